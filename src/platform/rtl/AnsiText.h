// Code page 1252 text: the codec, and text files with CR LF line ends that raise on failure.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace rtl {

// How a text file's characters become bytes. Sounding files and settings are code page 1252; the
// day's own records (file list, work log, daily report) are read by no other program and hold any
// path, so they are UTF-8, the user's encoding on this system.
enum class TTextCodec : std::uint8_t { Ansi, Utf8 };

// Who may read a file that is replaced whole: as the file was (a new one as the user's umask
// makes it), or its owner only (a file that holds a password).
enum class TFileAccess : std::uint8_t { AsBefore, OwnerOnly };

// How a line of a text file ends; None only for a last line without an end.
enum class TLineEnd : std::uint8_t { CrLf, Lf, Cr, None };

// A line of a text file with the end it was read with.
struct TTextLine
{
    QString text;
    TLineEnd end = TLineEnd::CrLf;
};

// Characters that code page 1252 cannot hold become '?' (one per character, surrogate pairs
// included).
QByteArray ToAnsi(const QString &text);
QString FromAnsi(const QByteArray &bytes);

// Splits code page 1252 bytes into lines at CR LF, LF or CR. A last line without an end is
// kept; the empty text has no lines.
QStringList splitAnsiLines(const QByteArray &bytes, TTextCodec codec = TTextCodec::Ansi);
// The lines in code page 1252 (or codec), each followed by CR LF.
QByteArray joinAnsiLines(const QStringList &lines, TTextCodec codec = TTextCodec::Ansi);
// The same split and join keeping each line's own end: joined, a line without an end that
// another line follows gets defaultEnd.
std::vector<TTextLine> splitTextLines(const QByteArray &bytes, TTextCodec codec = TTextCodec::Ansi);
QByteArray joinTextLines(
    const std::vector<TTextLine> &lines, TLineEnd defaultEnd, TTextCodec codec = TTextCodec::Ansi);

// Reads a whole file as lines; raises EInOutError when it cannot be opened or read.
QStringList ReadAnsiLines(const QString &path, TTextCodec codec = TTextCodec::Ansi);
// Reads a code page 1252 file's lines in turn, without their ends, until found takes one, and no
// further: a mark near the top of a long file costs only the lines before it. A line longer than
// 64 KiB comes cut to that length. True when found took a line; raises EInOutError when the file
// cannot be opened or read.
bool FindAnsiLine(const QString &path, const std::function<bool(const QString &line)> &found);
// The whole file's bytes; raises EInOutError when it cannot be opened or read.
QByteArray ReadFileBytes(const QString &path);
// Replaces the file with the lines, through a temporary file and a rename, so a failure leaves
// the old file whole. Raises EInOutError on failure.
void WriteAnsiFile(
    const QString &path, const QStringList &lines, TTextCodec codec = TTextCodec::Ansi);
// The same for bytes that are ready to go. With OwnerOnly the file is never readable by others,
// not even for a moment: the temporary file is restricted before a byte goes in.
void writeFileAtomically(
    const QString &path, const QByteArray &bytes, TFileAccess access = TFileAccess::AsBefore);

// A text file written line by line; every line reaches the operating system before WriteLine
// returns, so a crash loses at most the line being written.
class TAnsiTextWriter
{
public:
    enum class Mode : std::uint8_t { Rewrite, Append };

    TAnsiTextWriter() = default;
    // Opens at once; see Open.
    TAnsiTextWriter(const QString &path, Mode mode);
    ~TAnsiTextWriter();
    TAnsiTextWriter(const TAnsiTextWriter &) = delete;
    TAnsiTextWriter &operator=(const TAnsiTextWriter &) = delete;

    // Rewrite empties the file; Append adds to its end. Both create a missing file (never a
    // missing folder). Closes a file that was open before.
    void Open(const QString &path, Mode mode);
    // Writes the text and CR LF, then flushes.
    void WriteLine(const QString &line);
    // Closes the file; raises when the last bytes could not be written. Closing a closed writer
    // does nothing.
    void Close();

    bool isOpen() const { return file.isOpen(); }
    QString fileName() const { return file.fileName(); }

private:
    [[noreturn]] void fail(TFileAction Action);

    QFile file;
};

} // namespace rtl
