// Reader of cone calibration files of the older layout: a [General] section and one section per
// logger channel, [Channel0] to [Channel7]. Such files carry no certificate and no module file;
// they are accepted only for calibrations from before July 2018.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>

#include <memory>

class TCalDevice;
class TCpt;

namespace rtl {
class TCustomIniFile;
}

// Reads a file of the older layout ([General] "Type" present) into the device and the record,
// which lose their previous signals and identity and start from a new cone's defaults. False,
// with neither object touched, when the file is missing or unreadable, is not of this layout, or
// has a "Calibration_Date" that is no "dd-mm-yyyy" date (an absent date reads as 30-12-1899).
// What the file says about an SMP module is kept in the device; no setting is changed and no
// warning shown.
bool ReadCalibrationFileLegacy(TCalDevice &CalDevice, TCpt &ACpt, const QString &ConeFname);
// The same; a null device or record is created once the file is accepted.
bool ReadCalibrationFileLegacy(
    std::unique_ptr<TCalDevice> &CalDevice, std::unique_ptr<TCpt> &ACpt, const QString &ConeFname);
// The same from ini text already loaded; ConeFname is only recorded as the device's file name.
bool ReadCalibrationFileLegacy(
    TCalDevice &CalDevice, TCpt &ACpt, const rtl::TCustomIniFile &Ini, const QString &ConeFname);

// Reads the cone file of a set-up in the older layout and accepts it only when it is dated before
// 1 July 2018; then the derived signals are added and the cone information's first channel
// calibration is taken from qc. A refused set-up leaves neither the record nor the device with a
// signal. False for a null record. Like ReadCalibrationInfo, it changes no setting and shows
// nothing: the load of the calibration in use follows with ApplyCalibrationToSettings.
bool ReadCalibrationInfoLegacy(TCalDevice &CalDevice, TCpt *ACpt, const QString &ConeFname);

// True when the device was read from the older layout and is dated before 1 July 2018.
bool CheckCertificateLegacy(const TCalDevice *CalDevice);

// [General] "Calibration_Date" of an open file ("30-12-1899" when absent or empty): day, month
// and year between the dashes. Raises rtl::EConvertError when a part is no number or the date
// does not exist.
rtl::TDateTime ReadCalfileCalDateLegacy(const rtl::TCustomIniFile &I);
