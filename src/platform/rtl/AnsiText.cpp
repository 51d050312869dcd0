/*
 * Turns text into code page 1252 or UTF-8 bytes and back, splits and joins lines, and reads,
 * replaces and extends files. Splitting works on raw bytes in splitTextLines, which decodes each
 * line by itself; the joiners encode line by line in the same way. A file replaced whole has its
 * bytes built first and handed to writeFileAtomically, while TAnsiTextWriter holds one QFile open
 * across calls. File failures leave as EInOutError, and the writer closes its file before it lets
 * such an error out, so it can be opened again.
 */
#include "platform/rtl/AnsiText.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileWrites.h"

#include <QSaveFile>

#include <array>

namespace rtl {

namespace {

// Where code page 1252 differs from Latin-1: bytes 0x80 to 0x9F. The five bytes the code page
// leaves undefined keep their Latin-1 control character so that every byte survives a round trip.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// Units below 0x80 and from 0xA0 to 0xFF equal their byte. The rest are looked up backwards in
// HighControls: U+20AC stands at index 0 and gives 0x80, U+0178 at index 31 gives 0x9F.
char toAnsiByte(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return char(unit);
    for (std::size_t i = 0; i < HighControls.size(); ++i)
        if (HighControls[i] == unit)
            return char(0x80 + i);
    return '?';
}

QString decode(const QByteArray &bytes, TTextCodec codec)
{
    return codec == TTextCodec::Utf8 ? QString::fromUtf8(bytes) : FromAnsi(bytes);
}

} // namespace

QByteArray ToAnsi(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A pair of surrogates is one character, so it becomes one '?'.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        // After a skipped pair c still holds the high surrogate, which the table lacks, so '?'
        // comes out; a lone surrogate ends the same way.
        bytes.append(toAnsiByte(c.unicode()));
    }
    return bytes;
}

QString FromAnsi(const QByteArray &bytes)
{
    // Each byte gives exactly one QChar, so the loop fills the uninitialized text completely.
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and would miss the range test and
        // the table index.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = (b >= 0x80 && b < 0xA0) ? QChar(HighControls[b - 0x80]) : QChar(b);
    }
    return text;
}

QStringList splitAnsiLines(const QByteArray &bytes, TTextCodec codec)
{
    QStringList lines;
    for (TTextLine &line : splitTextLines(bytes, codec))
        lines.append(std::move(line.text));
    return lines;
}

QByteArray joinAnsiLines(const QStringList &lines, TTextCodec codec)
{
    QByteArray bytes;
    // An estimate only: UTF-8 text beyond ASCII needs more bytes, and the array then grows as it
    // is filled.
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 2;
    bytes.reserve(size);
    for (const QString &line : lines) {
        bytes.append(codec == TTextCodec::Utf8 ? line.toUtf8() : ToAnsi(line));
        bytes.append("\r\n", 2);
    }
    return bytes;
}

// Splitting before decoding also holds for UTF-8, whose multi-byte characters contain no byte
// below 0x80. The bytes "a\r\n\nb" give "a" with CrLf, an empty line with Lf, and "b" with None.
std::vector<TTextLine> splitTextLines(const QByteArray &bytes, TTextCodec codec)
{
    std::vector<TTextLine> lines;
    qsizetype start = 0;
    const qsizetype size = bytes.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = bytes.at(i);
        if (c != '\r' && c != '\n')
            continue;
        TLineEnd end = c == '\n' ? TLineEnd::Lf : TLineEnd::Cr;
        // Measured before i steps over the LF of a CR LF pair, so no byte of the line end gets
        // into the text.
        const qsizetype length = i - start;
        if (c == '\r' && i + 1 < size && bytes.at(i + 1) == '\n') {
            end = TLineEnd::CrLf;
            ++i;
        }
        lines.push_back({decode(bytes.mid(start, length), codec), end});
        start = i + 1;
    }
    // Bytes that finish with a line end leave start equal to size, so no empty line is added after
    // it.
    if (start < size)
        lines.push_back({decode(bytes.mid(start), codec), TLineEnd::None});
    return lines;
}

QByteArray joinTextLines(const std::vector<TTextLine> &lines, TLineEnd defaultEnd, TTextCodec codec)
{
    QByteArray bytes;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const TTextLine &line = lines[i];
        bytes.append(codec == TTextCodec::Utf8 ? line.text.toUtf8() : ToAnsi(line.text));
        // A None in the middle would fuse two lines into one, hence defaultEnd there; the last
        // line keeps None, so a file without a final line end is written back without one.
        const TLineEnd end =
            line.end == TLineEnd::None && i + 1 < lines.size() ? defaultEnd : line.end;
        switch (end) {
        case TLineEnd::CrLf:
            bytes.append("\r\n", 2);
            break;
        case TLineEnd::Lf:
            bytes.append('\n');
            break;
        case TLineEnd::Cr:
            bytes.append('\r');
            break;
        case TLineEnd::None:
            break;
        }
    }
    return bytes;
}

QStringList ReadAnsiLines(const QString &path, TTextCodec codec)
{
    return splitAnsiLines(ReadFileBytes(path), codec);
}

bool FindAnsiLine(const QString &path, const std::function<bool(const QString &line)> &found)
{
    // What one line may take in memory, whatever the file holds.
    constexpr qint64 maxLine = qint64(64) * 1024;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFileError(file, TFileAction::Open, path);
    while (!file.atEnd()) {
        // readLine keeps a byte of its size for a terminating zero.
        QByteArray line = file.readLine(maxLine + 1);
        // The rest of a longer line is passed over.
        for (QByteArray rest = line; !rest.endsWith('\n') && !file.atEnd();)
            rest = file.readLine(maxLine + 1);
        // Checked after both reads and before found is called, so found is not given a line from a
        // failed read.
        if (file.error() != QFileDevice::NoError)
            RaiseFileError(file, TFileAction::Read, path);
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        if (found(FromAnsi(line)))
            return true;
    }
    return false;
}

QByteArray ReadFileBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        RaiseFileError(file, TFileAction::Open, path);
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when it fails, so only the error state tells a cut-off read
    // from a full one.
    if (file.error() != QFileDevice::NoError)
        RaiseFileError(file, TFileAction::Read, path);
    return bytes;
}

void WriteAnsiFile(const QString &path, const QStringList &lines, TTextCodec codec)
{
    writeFileAtomically(path, joinAnsiLines(lines, codec));
}

void writeFileAtomically(const QString &path, const QByteArray &bytes, TFileAccess access)
{
    QSaveFile file(path);
    // Unbuffered: a buffered save file drops the error of a short write (a full disk) at commit
    // and renames the cut-off file over the old one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        RaiseFileError(file, TFileAction::Create, path);
    // The open gave the temporary file the old file's permissions; the rename keeps these.
    if (access == TFileAccess::OwnerOnly &&
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        // The reason is copied before cancelWriting touches the file, since the exception needs it
        // afterwards.
        const QString reason = file.errorString();
        file.cancelWriting();
        throw EInOutError(FileErrorText(TFileAction::Create, path, reason), path, reason);
    }
    try {
        WriteAll(file, bytes, path);
    } catch (const EInOutError &) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        RaiseFileError(file, TFileAction::Save, path);
}

TAnsiTextWriter::TAnsiTextWriter(const QString &path, Mode mode)
{
    Open(path, mode);
}

TAnsiTextWriter::~TAnsiTextWriter()
{
    // A destructor must not throw; every line was flushed already, so nothing is lost here.
    file.close();
}

void TAnsiTextWriter::Open(const QString &path, Mode mode)
{
    // If closing the earlier file raises, the new one is not opened.
    Close();
    file.setFileName(path);
    const QIODevice::OpenMode openMode = mode == Mode::Append
        ? QIODevice::WriteOnly | QIODevice::Append
        : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file.open(openMode))
        fail(TFileAction::Create);
}

void TAnsiTextWriter::WriteLine(const QString &line)
{
    if (!file.isOpen())
        throw EInOutError(_("Cannot write a line: no file is open"));
    QByteArray bytes = ToAnsi(line);
    bytes.append("\r\n", 2);
    try {
        WriteAll(file, bytes, file.fileName());
    } catch (const EInOutError &) {
        // After a failed write the writer is closed, so a further WriteLine raises instead of
        // adding text behind a half-written line.
        file.close();
        file.unsetError();
        throw;
    }
    if (!file.flush())
        fail(TFileAction::Write);
}

void TAnsiTextWriter::Close()
{
    if (!file.isOpen())
        return;
    // The result is kept because QFile's close ignores errors from its own flush.
    const bool flushed = file.flush();
    file.close();
    if (!flushed || file.error() != QFileDevice::NoError)
        fail(TFileAction::Close);
}

// RaiseFileError gets the file while its error still stands; closing and unsetting first would
// lose the reason. Afterwards the writer is closed and without an error, ready for another Open.
void TAnsiTextWriter::fail(TFileAction Action)
{
    try {
        RaiseFileError(file, Action, file.fileName());
    } catch (const EInOutError &) {
        file.close();
        file.unsetError();
        throw;
    }
}

} // namespace rtl
