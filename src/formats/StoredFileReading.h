// What the readers of stored sounding files share: the refusal of a damaged file, the complete
// lines of a text file, and numbers and times as the result files write them.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A file that a reader recognised but cannot read. The message names the file and the first
// damaged line or key; the reader has left the record as it was.
class EDamagedSoundingFile : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
};

// A file of a reader's format that is no sounding the reader can open (a dissipation report, a
// GEF file without lengths); the message says why. The reader has left the record as it was.
class ERefusedSoundingFile : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
};

// Raises EDamagedSoundingFile for line LineNumber (1-based) of FileName.
[[noreturn]] void RaiseDamagedLine(const QString &FileName, qsizetype LineNumber);
// Raises EDamagedSoundingFile for a key ("[Data] C12") of FileName.
[[noreturn]] void RaiseDamagedKey(const QString &FileName, const QString &Key);

// The complete lines of code page 1252 bytes, each with its 1-based line number. A last line
// without its line end is what a crash mid-write leaves: it is dropped.
struct TNumberedLine
{
    qsizetype Number;
    QString Text;
};
std::vector<TNumberedLine> CompleteLines(const QByteArray &Bytes);
// The bytes of a file; raises rtl::EInOutError when it cannot be opened or read.
QByteArray ReadFileBytes(const QString &FileName);

// A finite number with "." as decimal separator, blanks around it allowed; nothing for any other
// text.
std::optional<double> DotNumber(const QString &Text);
// The same with 0 for a text that is no number.
double DotNumberOr0(const QString &Text);

// A time of day "hh:nn:ss" in the user's time format or with ":" as separator, as the result
// files write it; nothing for a text that is neither.
std::optional<rtl::TDateTime> ResultFileTimeOf(const QString &Text);
