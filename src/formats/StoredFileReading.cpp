/*
 * Turns the bytes of a stored file into numbered lines, numbers and times for the readers.
 * Failures to open or read raise rtl::EInOutError and damaged content raises EDamagedSoundingFile,
 * while a text that does not parse gives an empty optional, leaving the caller to decide whether
 * that is damage.
 */
#include "formats/StoredFileReading.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/SysUtils.h"

#include <QFile>

#include <cmath>

void RaiseDamagedLine(const QString &FileName, qsizetype LineNumber)
{
    throw EDamagedSoundingFile(
        _("The file %1 cannot be opened: line %2 is damaged.").arg(FileName).arg(LineNumber));
}

void RaiseDamagedKey(const QString &FileName, const QString &Key)
{
    throw EDamagedSoundingFile(
        _("The file %1 cannot be opened: key %2 is damaged.").arg(FileName, Key));
}

std::vector<TNumberedLine> CompleteLines(const QByteArray &Bytes)
{
    // Everything up to the last line end; a cut-off line after it is left out.
    qsizetype end = Bytes.size();
    // Either line-end character stops the search: "12\r\n34" keeps "12\r\n", and bytes without a
    // line end give an end of 0.
    while (end > 0 && Bytes.at(end - 1) != '\n' && Bytes.at(end - 1) != '\r')
        --end;
    std::vector<TNumberedLine> lines;
    qsizetype number = 0;
    for (const QString &text : rtl::splitAnsiLines(Bytes.left(end)))
        lines.push_back({++number, text});
    return lines;
}

QByteArray ReadFileBytes(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::EInOutError(
            rtl::FileErrorText(rtl::TFileAction::Open, FileName, file.errorString()));
    QByteArray bytes = file.readAll();
    // readAll returns what it got even when reading breaks off, so only the error state tells a
    // partial file from a whole one.
    if (file.error() != QFileDevice::NoError)
        throw rtl::EInOutError(
            rtl::FileErrorText(rtl::TFileAction::Read, FileName, file.errorString()));
    return bytes;
}

std::optional<double> DotNumber(const QString &Text)
{
    double value = 0;
    if (rtl::TryStrToFloat(Text.trimmed(), value, rtl::InvariantFormatSettings()) &&
        std::isfinite(value))
        return value;
    return std::nullopt;
}

double DotNumberOr0(const QString &Text)
{
    // A caller cannot tell a stored 0 from an unreadable text here; DotNumber keeps them apart.
    return DotNumber(Text).value_or(0);
}

std::optional<rtl::TDateTime> ResultFileTimeOf(const QString &Text)
{
    rtl::TDateTime value = 0;
    const QString text = Text.trimmed();
    if (rtl::TryStrToTime(text, value, rtl::UserFormatSettings()))
        return value;
    rtl::TFormatSettings colon = rtl::UserFormatSettings();
    colon.TimeSeparator = u':';
    if (rtl::TryStrToTime(text, value, colon))
        return value;
    return std::nullopt;
}
