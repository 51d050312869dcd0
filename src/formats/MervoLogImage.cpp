#include "formats/MervoLogImage.h"

#include "formats/FormatsLog.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileWrites.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace formats {

namespace {

const QByteArray LineEnd = QByteArrayLiteral("\r\n");

std::optional<QString> sectionName(const QString &Line)
{
    const QString trimmed = Line.trimmed();
    const auto close = trimmed.lastIndexOf(QLatin1Char(']'));
    if (!trimmed.startsWith(QLatin1Char('[')) || close < 1)
        return std::nullopt;
    return trimmed.mid(1, close - 1).trimmed();
}

// The case-folded key of a key line, as the ini class reads it; empty for any other line.
QString keyOf(const QString &Line)
{
    const QString trimmed = Line.trimmed();
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char(';')))
        return QString();
    const auto equals = Line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : Line.left(equals).trimmed().toCaseFolded();
}

// A key line's value, from its section's start: where the value begins and where the line ends
// (before its line end).
struct KeyPlace
{
    qint64 value = 0;
    qint64 end = 0;
};

struct Section
{
    qint64 start = 0;              // the header line; 0 for the lines before any header
    qint64 insertAt = 0;           // from start: behind the last key line, else behind the header
    QHash<QString, KeyPlace> keys; // case-folded; the first of a name
};

// The log's bytes as this writer left them, and where its sections and keys are.
class LogImage
{
public:
    bool holds(const QString &Path) const
    {
        return !path.isEmpty() && path == Path && QFileInfo(Path).size() == bytes.size();
    }

    void reset(const QString &Path, QByteArray Bytes)
    {
        path = Path;
        bytes = std::move(Bytes);
        parse();
    }

    void load(const QString &Path)
    {
        QByteArray read;
        QFile file(Path);
        if (file.exists()) {
            if (!file.open(QIODevice::ReadOnly))
                rtl::RaiseFileError(file, rtl::TFileAction::Open, Path);
            read = file.readAll();
        }
        reset(Path, std::move(read));
    }

    void forget()
    {
        path.clear();
        bytes.clear();
        sections.clear();
        first.clear();
    }

    // The keys into their section as the ini class writes them one by one, then the changed
    // bytes into the file: the bytes that moved, from the first of them to the end, in one write
    // (put back as they were when it fails, so the file never holds half a group); the values
    // changed in place last, so that the count never names a key that is not in.
    void write(const QString &SectionName, const std::vector<std::pair<QString, QString>> &Keys)
    {
        const qint64 oldSize = bytes.size();
        from = -1;
        oldTail.clear();
        same.clear();
        std::size_t index = sectionIndex(SectionName);
        for (const auto &[key, value] : Keys)
            setKey(index, key, value);
        try {
            store(oldSize);
        } catch (...) {
            // The file may not be what the image says: read it again at the next write.
            forget();
            throw;
        }
    }

private:
    void parse()
    {
        sections.assign(1, Section {});
        first.clear();
        qint64 offset = 0;
        while (offset < bytes.size()) {
            const qsizetype newLine = bytes.indexOf('\n', offset);
            const qint64 next = newLine < 0 ? bytes.size() : newLine + 1;
            qint64 end = newLine < 0 ? bytes.size() : newLine;
            if (end > offset && bytes[end - 1] == '\r')
                --end;
            const QString line = rtl::FromAnsi(bytes.mid(offset, end - offset));
            if (const auto name = sectionName(line)) {
                Section added;
                added.start = offset;
                added.insertAt = next - offset;
                const QString folded = name->toCaseFolded();
                if (!first.contains(folded))
                    first.insert(folded, sections.size());
                sections.push_back(std::move(added));
            } else if (const QString key = keyOf(line); !key.isEmpty()) {
                Section &current = sections.back();
                const qint64 value =
                    offset + rtl::ToAnsi(line.left(line.indexOf(QLatin1Char('=')) + 1)).size();
                if (!current.keys.contains(key))
                    current.keys.insert(key, {value - current.start, end - current.start});
                current.insertAt = next - current.start;
            }
            offset = next;
        }
    }

    std::size_t sectionIndex(const QString &Name)
    {
        const QString folded = Name.trimmed().toCaseFolded();
        if (const auto found = first.constFind(folded); found != first.cend())
            return *found;
        const QByteArray header = rtl::ToAnsi(QLatin1Char('[') + Name.trimmed() + QLatin1Char(']'));
        Section added;
        added.start = bytes.size();
        added.insertAt = header.size() + LineEnd.size();
        keepOld(added.start);
        bytes += header + LineEnd;
        first.insert(folded, sections.size());
        sections.push_back(std::move(added));
        return sections.size() - 1;
    }

    void setKey(std::size_t Index, const QString &Key, const QString &Value)
    {
        Section &section = sections[Index];
        const QString folded = Key.trimmed().toCaseFolded();
        const QByteArray text = rtl::ToAnsi(Value);
        if (const auto found = section.keys.find(folded); found != section.keys.end()) {
            const qint64 at = section.start + found->value;
            const qint64 size = found->end - found->value;
            if (QByteArrayView(bytes).sliced(at, size) == text)
                return;
            const qint64 delta = text.size() - size;
            if (delta == 0) {
                same.push_back({at, bytes.mid(at, size)});
                bytes.replace(at, size, text);
                return;
            }
            keepOld(at);
            bytes.replace(at, size, text);
            const qint64 after = found->value;
            for (KeyPlace &place : section.keys) {
                if (place.value > after)
                    place.value += delta;
                if (place.end > after)
                    place.end += delta;
            }
            section.insertAt += delta;
            shiftAfter(Index, delta);
            changed(at, delta);
            return;
        }
        const QByteArray keyText = rtl::ToAnsi(Key.trimmed() + QLatin1Char('='));
        const QByteArray line = keyText + text + LineEnd;
        const qint64 at = section.start + section.insertAt;
        keepOld(at);
        bytes.insert(at, line);
        section.keys.insert(folded,
            {section.insertAt + keyText.size(), section.insertAt + line.size() - LineEnd.size()});
        section.insertAt += line.size();
        shiftAfter(Index, line.size());
        changed(at, line.size());
    }

    void shiftAfter(std::size_t Index, qint64 Delta)
    {
        for (std::size_t i = Index + 1; i < sections.size(); ++i)
            sections[i].start += Delta;
    }

    // Bytes from At on are about to move: they are written from At to the end, and what the file
    // holds there now is kept to be put back if that write fails.
    void keepOld(qint64 At)
    {
        if (from < 0) {
            from = At;
            oldTail = bytes.mid(At);
            return;
        }
        if (At >= from)
            return;
        QByteArray before = bytes.mid(At, from - At);
        for (const InPlace &edit : same)
            if (edit.at >= At && edit.at < from)
                before.replace(edit.at - At, edit.old.size(), edit.old);
        oldTail.prepend(before);
        from = At;
    }

    // Bytes from At on moved by Delta.
    void changed(qint64 At, qint64 Delta)
    {
        for (InPlace &edit : same)
            if (edit.at >= At)
                edit.at += Delta;
    }

    void store(qint64 OldSize)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
            rtl::RaiseFileError(file, rtl::TFileAction::Open, path);
        const auto writeAt = [&](qint64 At, const QByteArray &Bytes) {
            if (!file.seek(At))
                rtl::RaiseFileError(file, rtl::TFileAction::Write, path);
            rtl::WriteAll(file, Bytes, path);
        };
        const qint64 newSize = bytes.size();
        if (from >= 0) {
            try {
                writeAt(from, bytes.mid(from));
                if (newSize < OldSize && !file.resize(newSize))
                    rtl::RaiseFileError(file, rtl::TFileAction::Write, path);
            } catch (...) {
                // Only bytes the file held are written back: no room is needed for them.
                try {
                    writeAt(from, oldTail);
                    file.resize(OldSize);
                } catch (...) {
                    qCWarning(lcFormats).noquote()
                        << "The Mervo log could not be put back:" << rtl::CaughtExceptionText();
                }
                throw;
            }
        }
        for (const InPlace &edit : same)
            if (from < 0 || edit.at < from)
                writeAt(edit.at, bytes.mid(edit.at, edit.old.size()));
    }

    QString path;
    QByteArray bytes;
    std::vector<Section> sections;
    QHash<QString, std::size_t> first; // case-folded name -> the first section of that name
    // The group being written: where its first moved byte is and what the file holds from there,
    // and the values changed in place with what they were.
    struct InPlace
    {
        qint64 at = 0;
        QByteArray old;
    };
    qint64 from = -1;
    QByteArray oldTail;
    std::vector<InPlace> same;
};

LogImage &image()
{
    static LogImage log;
    return log;
}

} // namespace

namespace {

// Writes the groups of Lines from line First on, each whole or not at all; Written grows by the
// bytes of each group that went in.
void writeGroups(LogImage &Log, const QStringList &Lines, qsizetype First, qint64 &Written)
{
    QString section;
    std::vector<std::pair<QString, QString>> keys;
    qint64 groupBytes = 0;
    const auto flush = [&] {
        if (!section.isEmpty() && !keys.empty())
            Log.write(section, keys);
        Written += groupBytes;
        groupBytes = 0;
        keys.clear();
    };
    for (qsizetype i = First; i < Lines.size(); ++i) {
        const QString &line = Lines[i];
        if (const auto name = sectionName(line)) {
            flush();
            section = *name;
        } else if (const auto equals = line.indexOf(QLatin1Char('=')); equals > 0) {
            keys.emplace_back(line.left(equals), line.mid(equals + 1));
        }
        groupBytes += rtl::ToAnsi(line).size() + LineEnd.size();
    }
    flush();
}

// The lines that begin the log as they are: up to the first section that comes a second time,
// which is a later write into a section that is there already.
qsizetype headerLines(const QStringList &Lines)
{
    QSet<QString> seen;
    for (qsizetype i = 0; i < Lines.size(); ++i)
        if (const auto name = sectionName(Lines[i])) {
            const QString folded = name->toCaseFolded();
            if (seen.contains(folded))
                return i;
            seen.insert(folded);
        }
    return Lines.size();
}

} // namespace

void WriteMervoLogLines(const QString &Path, const QByteArray &Lines, bool Begin, qint64 &Written)
{
    Written = 0;
    LogImage &log = image();
    const QStringList lines = rtl::splitAnsiLines(Lines);
    qsizetype first = 0;
    try {
        if (Begin) {
            log.forget();
            first = headerLines(lines);
            const QByteArray header = rtl::joinAnsiLines(lines.first(first));
            rtl::writeFileAtomically(Path, header);
            log.reset(Path, header);
            Written = header.size();
        } else if (!log.holds(Path)) {
            log.load(Path);
        }
    } catch (...) {
        log.forget();
        throw;
    }
    writeGroups(log, lines, first, Written);
    Written = std::min<qint64>(Written, Lines.size());
}

void ForgetMervoLogImage()
{
    image().forget();
}

} // namespace formats
