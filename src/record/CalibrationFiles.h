// Readers of the cone and module calibration files: they fill a calibration device and a
// sounding record with the instrument's identity and one calibrated signal per channel.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <QString>

#include <memory>

class TCalDevice;
class TCpt;
class TSignal;

namespace rtl {
class TCustomIniFile;
class TMemIniFile;
} // namespace rtl

// Absent-value markers of calibration files: what an absent float key, an absent chart minimum
// and an absent integer key read as (the last is what 32 bits keep of 9999999999).
inline constexpr double CalFileNoValue = 9999999999.0;
inline constexpr double CalFileNoChartMin = -9999999999.0;
inline constexpr int CalFileNoInteger = 1410065407;
// A file larger than this is no calibration file: the readers refuse it unread, and the lists of
// calibration files skip it.
inline constexpr qint64 MaxCalibrationFileSize = qint64(1024) * 1024;

// A calibration file that a reader refuses; the message says why.
class ERefusedCalibrationFile : public rtl::Exception
{
public:
    using rtl::Exception::Exception;
};

// Loads a cone, module or SMP calibration file whole. Raises ERefusedCalibrationFile, unread,
// for a file larger than MaxCalibrationFileSize, and rtl::EInOutError for one that cannot be read.
std::unique_ptr<rtl::TMemIniFile> LoadCalibrationFile(const QString &FileName);

// Reads a cone file (or any file with its sections, such as a log's copy of the calibration)
// into the device and the record: both lose their previous signals and identity, then receive
// the file's identity and one signal per [Signal<i>] section, shared by both lists. False, with
// neither object touched, when the file is missing or unreadable, of the older layout ([General]
// "Calibration_Date" set), has no "dd-mm-yyyy" [Instrument] "CalDate", names more signal
// sections in [ChannelList] than it holds or none at all, or is larger than a calibration file
// may be; the log says why a file of this layout was refused. Refusal, when given, receives the
// file's name and the reason of a refusal that states one (ERefusedCalibrationFile: no measured
// channel, too large), "<file>: <reason>", for the crew; it is left as it was otherwise. Changes
// no setting and shows nothing.
bool ReadCalibrationFile(
    TCalDevice &CalDevice, TCpt &ACpt, const QString &ConeFname, QString *Refusal = nullptr);
// The same; a null device or record is created once the file is accepted.
bool ReadCalibrationFile(
    std::unique_ptr<TCalDevice> &CalDevice, std::unique_ptr<TCpt> &ACpt, const QString &ConeFname);
// The same from ini text already loaded; ConeFname is only recorded as the device's file name.
bool ReadCalibrationFile(
    TCalDevice &CalDevice, TCpt &ACpt, const rtl::TCustomIniFile &Ini, const QString &ConeFname);

// Reads a module file and adds its signals to the record and the device (either may be null: a
// signal without a record is dropped). A module inclination or temperature signal that the record
// already has is dropped. Resets and fills the device's module identity only. False, with nothing
// touched, for the same reasons as ReadCalibrationFile (an empty name included), with Refusal as
// there.
bool ReadModuleFile(
    TCalDevice *CalDevice, TCpt *ACpt, const QString &Modulefile, QString *Refusal = nullptr);
bool ReadModuleFile(
    TCalDevice *CalDevice, TCpt *ACpt, const rtl::TCustomIniFile &Ini, const QString &Modulefile);

// Reads the set-up of a cone file and a module file (either name may be empty, not both) into the
// device and the record, which start empty. The set-up is accepted only when each named file is
// read and its certificate holds; then the derived signals are added and the cone information's
// first channel calibration is taken from qc (or qc_a). When it is refused, neither the record nor
// the device keeps a signal of the set-up. False for a null record. Refusal, when given, is emptied
// and, when a named file is refused for a reason it states, receives that file's name and reason
// as ReadCalibrationFile gives them (the cone's when both are). Changes no setting and shows
// nothing: the caller that loads the calibration in use follows with ApplyCalibrationToSettings.
bool ReadCalibrationInfo(TCalDevice &CalDevice, TCpt *ACpt, const QString &ConeFname,
    const QString &Modulefile, QString *Refusal = nullptr);

// For the calibration in use only (start-up, the instrument library's choice, the start of a
// CPT): puts what its files said into the main window's settings (an SMP module fitted, the
// module's distance from the tip in cm) and runs the expiry check, which may show the warning.
// Returns the expiry check's answer (false: a date could not be read).
bool ApplyCalibrationToSettings(const TCalDevice &CalDevice);

// One signal read from a section of a calibration file as a cone file's signal is read: its
// identity from "Type", its calibration points by "CalType". A new signal that nothing holds yet.
std::shared_ptr<TSignal> ReadCalibrationSignal(
    const rtl::TCustomIniFile &Ini, const QString &Section);

// True when the file exists and its [Instrument] "Type" (100 when absent) is FileType; Refusal,
// when given, as ReadCalibrationFile gives it for a file refused unread.
bool CheckCalFileType(const QString &Fname, int FileType, QString *Refusal = nullptr);
// The text after the first "." (all of it without one): "AB12.3456" gives "3456".
QString GetSerieNummer(const QString &AStr);
// The file's [Instrument] "CalDate" ("dd-mm-yyyy") as a date; 0 when the file does not exist or
// the date cannot be read.
double ReadCalfileCalDate(const QString &Filename);

// Shared by the readers of both file layouts.
// Empties the device and the record of the set-up they held: the signals of both lists, the
// device's identity and the cone information's calibration data.
void ForgetCalibrationSetUp(TCalDevice &CalDevice, TCpt &ACpt);
// Completes the record of an accepted set-up: the derived signals, and the cone information's
// first channel calibration from qc (or qc_a).
void FinishCalibrationSetUp(TCpt &ACpt);
// The conversion method and zero corrections of a signal just read, by its quantity.
void SetCalcMethodAndZeroCorrection(TSignal &ASignal);
