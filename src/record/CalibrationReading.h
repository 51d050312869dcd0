// What the readers of both calibration file layouts share: a file is read whole before the
// device or the record is touched, and a channel's sections become a new calibrated signal.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/RecordLog.h"

#include <QFileInfo>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace calfile {

// Logs why FileName was not read (Error); a refusal that states its reason
// (ERefusedCalibrationFile) gives Refusal, when given, the file's name and that reason.
inline void noteUnread(const QString &FileName, const std::exception &Error, QString *Refusal)
{
    qCWarning(lcRecord).noquote() << "Calibration file" << FileName
                                  << "not read:" << rtl::CaughtExceptionText();
    if (const auto *refused = dynamic_cast<const ERefusedCalibrationFile *>(&Error);
        refused && Refusal)
        *Refusal = QStringLiteral("%1: %2").arg(FileName, refused->message());
}

// Reads loaded ini text with Read, which gives the file's content or nothing for a file it
// refuses; nothing as well when reading raises (ERefusedCalibrationFile for a damaged file), with
// the reason in the log and in Refusal (see noteUnread).
template<typename Read>
auto readIni(const rtl::TCustomIniFile &Ini, Read read, QString *Refusal = nullptr)
    -> decltype(read(Ini))
{
    try {
        return read(Ini);
    } catch (const std::exception &e) {
        noteUnread(Ini.FileName(), e, Refusal);
        return std::nullopt;
    }
}

// The same for a file; nothing when it is missing or cannot be read.
template<typename Read>
auto readIni(const QString &FileName, Read read, QString *Refusal = nullptr)
    -> decltype(read(std::declval<const rtl::TCustomIniFile &>()))
{
    if (FileName.isEmpty() || !QFileInfo(FileName).isFile())
        return std::nullopt;
    try {
        return read(*LoadCalibrationFile(FileName));
    } catch (const std::exception &e) {
        // Refused (ERefusedCalibrationFile), unreadable (EInOutError) or out of memory.
        noteUnread(FileName, e, Refusal);
        return std::nullopt;
    }
}

// Reads Source (loaded ini text or a file's name) with Read and, when it gives a content, hands
// it to Apply(Device, Record, content, FileName); false, with nothing applied, when it gives none.
template<typename Device, typename Record, typename Source, typename Read, typename Apply>
bool readInto(Device &&device, Record &&record, const Source &source, const QString &FileName,
    Read read, Apply apply, QString *Refusal = nullptr)
{
    auto content = readIni(source, read, Refusal);
    if (!content)
        return false;
    apply(device, record, std::move(*content), FileName);
    return true;
}

// The same from a file into a device and a record that are made once the file is accepted.
template<typename Read, typename Apply>
bool readIntoNew(std::unique_ptr<TCalDevice> &device, std::unique_ptr<TCpt> &record,
    const QString &FileName, Read read, Apply apply)
{
    auto content = readIni(FileName, read);
    if (!content)
        return false;
    if (!device)
        device = std::make_unique<TCalDevice>();
    if (!record)
        record = std::make_unique<TCpt>();
    apply(*device, *record, std::move(*content), FileName);
    return true;
}

// Where a layout keeps a signal: the section of its unit text, limits, zero point and
// calibration, the section of its unit string and full-scale value, and the keys of the first.
struct SignalKeys
{
    QString section;
    QString signalSection;
    const char *unitText;
    const char *alarmLimit;
    const char *chartMinimum;
    const char *chartMaximum;
    const char *zeroPoint;
};

// A new measured signal from Source with its identity (none keeps a new signal's), colour,
// conversion method, format, units, limits and zero point as Keys say; ReadCalibration then
// reads its calibration type and points into the signal and its channel calibration.
TSignalPtr readSignal(const rtl::TCustomIniFile &Ini, const SignalKeys &Keys, TSignalSource Source,
    std::optional<TSignalIdent> Ident, int Area,
    const std::function<void(TSignal &, TChannelCal &)> &ReadCalibration);

} // namespace calfile
