/*
 * Reads and edits ini text line by line, so that lines a change does not concern keep their text.
 * IniDocument sorts the lines into sections and finds sections and keys by trimmed, case-folded
 * names; the TCustomIniFile methods work on it and convert values to and from text. They call
 * prepareRead() or prepareWrite() before touching the document and written() after a real change.
 * TIniFile uses these calls to compare its copy with the disk and to save each change at once.
 * TMemIniFile loads when constructed and writes the file only in UpdateFile().
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>
#include <vector>

namespace rtl {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Only blanks and tabs count: other control characters are part of a name or value.
QStringView trimBlanks(QStringView text)
{
    // The result is a view into the caller's text and must not outlive it. Text of blanks alone
    // gives an empty view, as the second loop stops at begin.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.sliced(begin, end - begin);
}

// Names are compared in this form, so " Main " and "MAIN" are the same. IniSection::find() and
// IniDocument::section() expect names that have already been through it.
QString fold(QStringView name)
{
    return trimBlanks(name).toString().toCaseFolded();
}

bool hasLineBreak(QStringView text)
{
    return text.contains(u'\r') || text.contains(u'\n');
}

// A section header is "[name]" with blanks allowed around; the last "]" closes the name, so a
// comment after the header does not end up in the name.
std::optional<QStringView> headerName(QStringView trimmed)
{
    if (!trimmed.startsWith(u'['))
        return std::nullopt;
    // "[ Main ] ; note" gives "Main", and "[a]b]" gives "a]b".
    const qsizetype close = trimmed.lastIndexOf(u']');
    // Without a "]" the line is no header and is handled like other lines. "[]" does pass, with
    // close at 1, and opens a section with an empty name.
    if (close < 1)
        return std::nullopt;
    return trimBlanks(trimmed.sliced(1, close - 1));
}

std::optional<int> parseInteger(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    // The sign comes before the base prefix, so "-$10" is -16, while "$-10" is refused at the "-".
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+')) {
        negative = text[0] == u'-';
        text = text.sliced(1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text = text.sliced(1);
    } else if (text.startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    // Hexadecimal text is a 32-bit pattern ("$FFFFFFFF" is -1); decimal text must fit an int.
    const quint64 limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    // Checking the limit after each digit also prevents overflow: value is at most 0xFFFFFFFF
    // before the next step, and sixteen times that fits easily in 64 bits.
    quint64 value = 0;
    for (const QChar c : text) {
        const int digit = c.isDigit() && c.unicode() < 0x80 ? c.unicode() - u'0'
            : (base == 16 && c.toLower() >= u'a' && c.toLower() <= u'f')
            ? c.toLower().unicode() - u'a' + 10
            : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > limit)
            return std::nullopt;
    }
    // The sign is applied to the 32-bit pattern with wraparound. "-2147483648" has the bits
    // 0x80000000, which negate to themselves and give the lowest int; "-$FFFFFFFF" gives 1.
    const auto bits = static_cast<quint32>(value);
    return static_cast<int>(negative ? 0u - bits : bits);
}

} // namespace

// One line of the file, kept as it was read, with its key name when it holds one.
struct IniLine
{
    QString text;
    QString folded; // empty for comments, blank lines and lines without a key
    // Position of the "=" that ends the key name, or -1 when the line holds no key; isKey() relies
    // on this.
    qsizetype equals = -1;
    TLineEnd end;

    IniLine(QString line, TLineEnd lineEnd)
        : text(std::move(line))
        , end(lineEnd)
    {
        // Comment lines are left out before the search for "=", so "; a=1" does not count as a
        // key.
        const QStringView trimmed = trimBlanks(text);
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            return;
        // The first "=" separates, so "a=b=c" is key "a" with value "b=c".
        const qsizetype at = text.indexOf(u'=');
        if (at < 0)
            return;
        // A line such as "=x" has no name; equals stays -1 and the line is carried along as plain
        // text.
        folded = fold(QStringView(text).first(at));
        if (!folded.isEmpty())
            equals = at;
    }
    bool isKey() const { return equals >= 0; }
    // key() and value() may be called only when isKey() is true, since they cut the text at
    // equals. They return views into text, which end with the line or its replacement.
    QStringView key() const { return trimBlanks(QStringView(text).first(equals)); }
    QStringView value() const { return trimBlanks(QStringView(text).sliced(equals + 1)); }
};

struct IniSection
{
    QString header; // the header line as read; empty for the lines before the first section
    TLineEnd headerEnd = TLineEnd::CrLf;
    QString name;
    QString folded;
    std::vector<IniLine> lines;

    // Expects a folded key. When a key occurs twice in the section, the first line wins.
    const IniLine *find(const QString &key) const
    {
        for (const IniLine &line : lines)
            if (line.isKey() && line.folded == key)
                return &line;
        return nullptr;
    }
};

// The file as a list of sections, each owning its lines, so that adding a key touches only its
// section. The first section holds the lines before any header and has no name. Every line keeps
// the end it was read with; new lines get the end of the file's first line (CR LF in a new file).
class IniDocument
{
public:
    IniDocument() { clear(); }

    void clear()
    {
        // One unnamed section always remains at index 0, so sections.front() and sections.back()
        // can be used without a check.
        sections.assign(1, IniSection());
        first.clear();
        newLineEnd = TLineEnd::CrLf;
    }

    // The strings carry no line ends, so each line gets CR LF, whatever the document had before.
    void setLines(const QStringList &lines)
    {
        std::vector<TTextLine> text;
        text.reserve(std::size_t(lines.size()));
        for (const QString &line : lines)
            text.push_back({line, TLineEnd::CrLf});
        setText(text);
    }

    void setText(const std::vector<TTextLine> &lines)
    {
        clear();
        // A single line without a line end says nothing about the file's style, so the CR LF set
        // by clear() stays.
        if (!lines.empty() && lines.front().end != TLineEnd::None)
            newLineEnd = lines.front().end;
        for (const TTextLine &line : lines) {
            if (const auto name = headerName(trimBlanks(line.text))) {
                IniSection section;
                section.header = line.text;
                section.headerEnd = line.end;
                section.name = name->toString();
                section.folded = section.name.toCaseFolded();
                // A repeated header opens another section instead of joining the earlier one, so
                // the lines keep their order when written back. Lookups by name reach only the
                // first of them.
                sections.push_back(std::move(section));
            } else {
                sections.back().lines.emplace_back(line.text, line.end);
            }
        }
        reindex();
    }

    std::vector<TTextLine> text() const
    {
        std::vector<TTextLine> result;
        for (const IniSection &section : sections) {
            // The unnamed first section has no header line; writing one would put an empty line at
            // the top on each save.
            if (&section != &sections.front())
                result.push_back({section.header, section.headerEnd});
            for (const IniLine &line : section.lines)
                result.push_back({line.text, line.end});
        }
        return result;
    }

    QStringList lines() const
    {
        QStringList result;
        for (TTextLine &line : text())
            result.append(std::move(line.text));
        return result;
    }

    QByteArray bytes(TTextCodec codec) const { return joinTextLines(text(), newLineEnd, codec); }

    // Takes a folded name and returns null if there is no such section. The pointer is good only
    // until sections are added or removed.
    const IniSection *section(const QString &folded) const
    {
        const auto at = first.constFind(folded);
        return at == first.cend() ? nullptr : &sections[*at];
    }
    IniSection *section(const QString &folded)
    {
        // Dropping const is allowed because this overload runs only on a non-const document.
        return const_cast<IniSection *>(std::as_const(*this).section(folded));
    }

    const IniLine *find(const QString &section, const QString &key) const
    {
        const IniSection *found = this->section(section);
        return found ? found->find(key) : nullptr;
    }

    // Returns whether the document changed.
    bool write(const QString &sectionName, const QString &keyName, const QString &value)
    {
        // A key is replaced where it stands, or added to the first section of that name; a missing
        // section is appended at the end together with its first key.
        const QString folded = fold(keyName);
        IniSection *section = this->section(fold(sectionName));
        if (!section) {
            IniSection added;
            added.name = trimBlanks(sectionName).toString();
            added.folded = added.name.toCaseFolded();
            added.header = u'[' + added.name + u']';
            added.headerEnd = newLineEnd;
            added.lines.emplace_back(trimBlanks(keyName).toString() + u'=' + value, newLineEnd);
            // Must come before push_back: at this point the size is the index that the new section
            // is about to get.
            first.insert(added.folded, sections.size());
            sections.push_back(std::move(added));
            return true;
        }
        auto &lines = section->lines;
        // Remembers the last key, so that a new one goes right after it and before trailing blank
        // lines or comments. With "a=1", an empty line and "; note", the key "b" lands directly
        // below "a=1".
        auto lastKey = lines.end();
        for (auto line = lines.begin(); line != lines.end(); ++line) {
            if (!line->isKey())
                continue;
            if (line->folded == folded) {
                // Keep the key as the file spells it; only this line changes.
                const QString text = line->key().toString() + u'=' + value;
                // An unchanged line returns false, which spares the caller a save. The whole line
                // is compared: writing 1 over "a = 1" gives "a=1" and counts as a change.
                if (text == line->text)
                    return false;
                *line = IniLine(text, line->end);
                return true;
            }
            lastKey = line;
        }
        // In a section without keys the new line goes directly below the header, above any
        // comments.
        const auto at = lastKey == lines.end() ? lines.begin() : lastKey + 1;
        lines.emplace(at, trimBlanks(keyName).toString() + u'=' + value, newLineEnd);
        return true;
    }

    bool eraseSection(const QString &name)
    {
        const QString folded = fold(name);
        // Removes every section of that name, not just the first, as otherwise a later duplicate
        // would show up in its place. Comparing addresses with the front works during the removal
        // because the front element is never removed and so never moves.
        const auto removed = std::erase_if(sections, [&](const IniSection &section) {
            return &section != &sections.front() && section.folded == folded;
        });
        // Sections behind a removed one have moved down, so the stored indexes no longer fit.
        reindex();
        return removed > 0;
    }

    bool deleteKey(const QString &sectionName, const QString &keyName)
    {
        IniSection *section = this->section(fold(sectionName));
        if (!section)
            return false;
        const QString folded = fold(keyName);
        // Removes all lines with this key in the section; if only the first went, a duplicate
        // further down would become the key's value.
        return std::erase_if(section->lines,
                   [&](const IniLine &line) { return line.isKey() && line.folded == folded; }) > 0;
    }

    QStringList sectionNames() const
    {
        QStringList names;
        // A name is listed only at the index stored for it, so duplicate sections appear once, in
        // file order and with the first one's spelling.
        for (std::size_t i = 1; i < sections.size(); ++i)
            if (!sections[i].folded.isEmpty() && first.value(sections[i].folded) == i)
                names.append(sections[i].name);
        return names;
    }

private:
    // Has to run whenever section indexes may have changed. The unnamed first section and "[]"
    // headers are left out, so no lookup by name finds them.
    void reindex()
    {
        first.clear();
        for (std::size_t i = 1; i < sections.size(); ++i)
            if (!sections[i].folded.isEmpty() && !first.contains(sections[i].folded))
                first.insert(sections[i].folded, i);
    }

    std::vector<IniSection> sections;
    QHash<QString, std::size_t> first; // folded name -> index of its first section
    TLineEnd newLineEnd = TLineEnd::CrLf;
};

namespace {

bool validSection(const QString &name)
{
    return !trimBlanks(name).isEmpty() && !hasLineBreak(name);
}

// A key that would read back as something else (a comment, a header, another key) is refused.
bool validKey(const QString &name)
{
    // For example, "a=b" would read back as key "a", and ";a" as a comment.
    const QStringView key = trimBlanks(name);
    return !key.isEmpty() && !hasLineBreak(key) && !key.contains(u'=') && !key.startsWith(u';') &&
        !key.startsWith(u'[');
}

QString oneLine(const QString &value)
{
    if (!hasLineBreak(value))
        return value;
    QString line = value;
    // The pair is replaced first so that CR LF becomes one space; the other way round it would
    // become two.
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace(u'\r', u' ');
    line.replace(u'\n', u' ');
    return line;
}

QString unquote(QStringView value)
{
    // Only one matching pair is removed, and a lone quote character stays because two characters
    // are required. "'abc'" becomes "abc", while text that opens with one kind of quote and closes
    // with the other is left alone.
    if (value.size() >= 2 && value.front() == value.back() &&
        (value.front() == u'"' || value.front() == u'\''))
        return value.sliced(1, value.size() - 2).toString();
    return value.toString();
}

} // namespace

TCustomIniFile::TCustomIniFile(const QString &FileName)
    : fileName(FileName)
    , document(std::make_unique<IniDocument>())
{ }

TCustomIniFile::~TCustomIniFile() = default;

// Default is returned only when the key is missing; a key with nothing after "=" gives an empty
// string.
QString TCustomIniFile::ReadString(
    const QString &Section, const QString &Ident, const QString &Default) const
{
    prepareRead();
    const IniLine *line = document->find(fold(Section), fold(Ident));
    if (!line)
        return Default;
    return unquotesValues() ? unquote(line->value()) : line->value().toString();
}

void TCustomIniFile::WriteString(const QString &Section, const QString &Ident, const QString &Value)
{
    // Unusable names are ignored without an error, and before prepareWrite() runs.
    if (!validSection(Section) || !validKey(Ident))
        return;
    prepareWrite();
    if (document->write(Section, Ident, oneLine(Value)))
        written();
}

int TCustomIniFile::ReadInteger(const QString &Section, const QString &Ident, int Default) const
{
    // A missing key, an empty value and text that is no integer all lead to Default, because
    // parseInteger() returns nothing for each.
    return parseInteger(ReadString(Section, Ident, QString())).value_or(Default);
}

void TCustomIniFile::WriteInteger(const QString &Section, const QString &Ident, int Value)
{
    WriteString(Section, Ident, QString::number(Value));
}

bool TCustomIniFile::ReadBool(const QString &Section, const QString &Ident, bool Default) const
{
    // Any integer other than 0 counts as true. Words are not understood: "yes" is no integer and
    // gives Default.
    return ReadInteger(Section, Ident, Default ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBool(const QString &Section, const QString &Ident, bool Value)
{
    WriteString(Section, Ident, Value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TCustomIniFile::ReadFloat(const QString &Section, const QString &Ident, double Default,
    const TFormatSettings &Format) const
{
    return StrToFloatDef(ReadString(Section, Ident, QString()), Default, Format);
}

void TCustomIniFile::WriteFloat(
    const QString &Section, const QString &Ident, double Value, const TFormatSettings &Format)
{
    WriteString(Section, Ident, FloatToStr(Value, Format));
}

// A section without keys exists too, as its header alone is enough.
bool TCustomIniFile::SectionExists(const QString &Section) const
{
    prepareRead();
    return document->section(fold(Section)) != nullptr;
}

bool TCustomIniFile::ValueExists(const QString &Section, const QString &Ident) const
{
    prepareRead();
    return document->find(fold(Section), fold(Ident)) != nullptr;
}

QStringList TCustomIniFile::ReadSection(const QString &Section) const
{
    prepareRead();
    QStringList keys;
    if (const IniSection *section = document->section(fold(Section))) {
        // A repeated key is listed once, as its first line spells it, which is also the line that
        // ReadString() uses.
        QSet<QString> seen;
        for (const IniLine &line : section->lines)
            if (line.isKey() && !seen.contains(line.folded)) {
                seen.insert(line.folded);
                keys.append(line.key().toString());
            }
    }
    return keys;
}

QStringList TCustomIniFile::ReadSections() const
{
    prepareRead();
    return document->sectionNames();
}

void TCustomIniFile::ReadSectionValues(const QString &Section, QStringList &Strings) const
{
    prepareRead();
    // Cleared before the lookup, so a missing section leaves the list empty rather than with old
    // content.
    Strings.clear();
    const IniSection *section = document->section(fold(Section));
    if (!section)
        return;
    QSet<QString> seen;
    for (const IniLine &line : section->lines) {
        if (!line.isKey() || seen.contains(line.folded))
            continue;
        seen.insert(line.folded);
        // Quotes are treated as in ReadString(), so both report the same value for a key.
        const QString value = unquotesValues() ? unquote(line.value()) : line.value().toString();
        Strings.append(line.key().toString() + u'=' + value);
    }
}

void TCustomIniFile::EraseSection(const QString &Section)
{
    // A blank name folds to empty text, which would match the "[]" sections and remove them.
    if (trimBlanks(Section).isEmpty())
        return;
    prepareWrite();
    if (document->eraseSection(Section))
        written();
}

void TCustomIniFile::DeleteKey(const QString &Section, const QString &Ident)
{
    if (trimBlanks(Section).isEmpty() || trimBlanks(Ident).isEmpty())
        return;
    prepareWrite();
    if (document->deleteKey(Section, Ident))
        written();
}

// ---- TIniFile

TIniFile::TIniFile(const QString &FileName)
    : TCustomIniFile(FileName)
{ }

TIniFile::~TIniFile() = default;

void TIniFile::prepareRead() const
{
    // On reading, a file that can't be opened or read counts as empty, so callers get their
    // defaults instead of an exception.
    refresh(false);
}

void TIniFile::prepareWrite()
{
    // Before a write the same failure must throw: otherwise the change would go into an emptied
    // document, and saving that would replace the file's whole content.
    refresh(true);
}

void TIniFile::refresh(bool mustRead) const
{
    QFile file(fileName);
    QByteArray bytes;
    // A missing file is no error, even before a write: bytes stays empty, the document becomes
    // empty, and the later save starts from there.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            if (mustRead)
                throw EInOutError(FileErrorText(TFileAction::Open, fileName, file.errorString()));
            document->clear();
            // The document no longer matches diskBytes. Without this reset, a later read that
            // finds the same bytes would keep the emptied document.
            loaded = false;
            return;
        }
        bytes = file.readAll();
        // readAll() may return part of the data when it fails, so the error state decides, not the
        // bytes.
        if (file.error() != QFileDevice::NoError) {
            if (mustRead)
                throw EInOutError(FileErrorText(TFileAction::Read, fileName, file.errorString()));
            document->clear();
            loaded = false;
            return;
        }
    }
    // The file is read on each call, but parsed again only if its bytes differ, so changes made by
    // other programs are picked up.
    if (loaded && bytes == diskBytes)
        return;
    document->setText(splitTextLines(bytes));
    diskBytes = bytes;
    loaded = true;
}

void TIniFile::written()
{
    // Built once, so that the bytes saved and the bytes remembered below are the same.
    const QByteArray bytes = document->bytes(TTextCodec::Ansi);
    try {
        writeFileAtomically(fileName, bytes);
    } catch (...) {
        // The document holds a change the disk does not; read the disk again next time.
        loaded = false;
        throw;
    }
    // Reached only after a successful save. Our own write then doesn't look like an outside change
    // at the next refresh().
    diskBytes = bytes;
}

// ---- TMemIniFile

TMemIniFile::TMemIniFile(const QString &FileName, TTextCodec Codec)
    : TCustomIniFile(FileName)
    , codec(Codec)
{
    load();
}

TMemIniFile::~TMemIniFile() = default;

void TMemIniFile::load()
{
    // A missing file gives an empty document. In both cases the previous content goes, with any
    // changes not yet saved.
    if (QFile::exists(fileName))
        document->setText(splitTextLines(ReadFileBytes(fileName), codec));
    else
        document->clear();
}

void TMemIniFile::UpdateFile(TFileAccess Access)
{
    writeFileAtomically(fileName, document->bytes(codec), Access);
}

// Empties the document in memory only; the file keeps its content until UpdateFile().
void TMemIniFile::Clear()
{
    document->clear();
}

void TMemIniFile::GetStrings(QStringList &List) const
{
    List = document->lines();
}

// Replaces the whole document. The lines are parsed like those of a file, so headers and keys
// among them take effect at once.
void TMemIniFile::SetStrings(const QStringList &List)
{
    // A string with line breaks is several lines, as it would be after a save and a load.
    QStringList lines;
    lines.reserve(List.size());
    for (const QString &text : List) {
        if (!hasLineBreak(text)) {
            lines.append(text);
            continue;
        }
        QString normal = text;
        // CR LF goes first; if lone CRs were replaced before it, each pair would turn into two
        // breaks and add an empty line.
        normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        // A final break ends the last line and does not start another: "a\nb\n" is two lines, not
        // three.
        if (normal.endsWith(u'\n'))
            normal.chop(1);
        lines.append(normal.split(u'\n'));
    }
    document->setLines(lines);
}

void TMemIniFile::Rename(const QString &FileName, bool Reload)
{
    // Without Reload the document stays as it is, and the next UpdateFile() writes it under the
    // new name. With Reload, unsaved changes are lost.
    fileName = FileName;
    if (Reload)
        load();
}

// Returns the numbers from 1 to Last that follow the prefix, ascending and without duplicates.
// With prefix "Signal" and Last 8, the names "Signal3", "signal1", "Signal9" and "SIGNAL3" give 1
// and 3.
std::vector<int> NumberedNames(const QStringList &Names, QStringView Prefix, int Last)
{
    std::vector<int> numbers;
    for (const QString &name : Names) {
        const QStringView trimmed = trimBlanks(name);
        if (!trimmed.startsWith(Prefix, Qt::CaseInsensitive))
            continue;
        const QStringView number = trimmed.sliced(Prefix.size());
        // Only the spelling that the number itself gives ("Signal3", not "Signal03" or "Signal+3").
        const bool plain = !number.isEmpty() && number.size() <= 10 && number.front() != u'0' &&
            std::all_of(
                number.begin(), number.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // Ten digits can exceed an int but not 64 bits, so the comparison with Last comes before
        // the narrowing. Names that are not plain give 0, which the lower bound drops.
        const qint64 n = plain ? number.toLongLong() : 0;
        if (n >= 1 && n <= Last)
            numbers.push_back(int(n));
    }
    // Sorting must come first, since std::unique removes only neighbouring duplicates.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

} // namespace rtl
