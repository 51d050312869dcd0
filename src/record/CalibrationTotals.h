// What a sounding writes back about its calibration: the copy of the calibration in use into the
// header of its log, and the cone's lifetime totals in the [conestats] section of the cone file.
#pragma once

class TCalDevice;
class TCpt;

namespace rtl {
class TCustomIniFile;
}

// Writes the device's calibration into the open file in the layout that ReadCalibrationFile
// reads: [Instrument], one [Signal<p>] per measured signal (p being its position in the device's
// list) and [ChannelList] "Count", the number of measured signals. Numbers carry "."; single
// precision values are written as their double (0.1 as 0.100000001490116). Chart limits are
// not written, nor "Type"/"Name" in [Instrument] for devices without a cone type code.
void WriteCalibrationFileFromListInOpenInifile(const TCalDevice &CalDevice, rtl::TCustomIniFile &I);

// Writes [conestats] "totalmeters": the stored total loaded into the record plus its
// penetration length, with 2 decimals and ".", into the open file. Always true.
bool WriteTotalMetersInFile(const TCpt &ACpt, rtl::TCustomIniFile &I);

// At the end of a sounding: reads the cone file's stored total (loading it into the record as
// GetTotalMeters does) and writes that total plus the penetration length, and the end zero of each
// main channel the record holds, into the cone file's [conestats], in the user's number format.
// Every other line of the file stays as it was; the file is made writable first and rewritten
// through a temporary file. Nothing is written when the record names no cone file or that file no
// longer exists. A file that cannot be written is reported as a result file's failure is
// (ReportStepWriteFailure), never raised. True when the totals were written.
bool WriteTotalMetersAndZerValNewCalFile(TCpt &ACpt);

// Loads the cone file's [conestats] "totalmeters" ("." or ",", rounded to whole metres; 0 when
// the file or key is missing or holds no number) into the record's cone information. False, with
// nothing changed, when the record names no cone file.
bool GetTotalMeters(TCpt &ACpt);
