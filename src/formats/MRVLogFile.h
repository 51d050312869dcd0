// The Mervo log of a sounding (".MVO"): an ini-style record of the header, calibration, zero
// readings, one data line per depth step and the dissipation tests. The header is written when
// recording starts and again at the end; steps and dissipation samples are added as they come.
//
// Every write leaves the file exactly as writing its keys one by one through the write-through
// ini class would (MervoLogImage.h): a step writes its key line and the bytes behind it, and its
// count in place, never the whole log. The header at the start, the steps, and the dissipation
// sections wait in the record when the disk is full, and go in, in order, once it has room.
#pragma once

#include "platform/rtl/SysUtils.h"
#include "record/CptTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

class TCpt;
class TSignal;

namespace rtl {
class TCustomIniFile;
}

// The zero texts of the inclination channels, which the logger link makes; the shell fills
// them in. Empty members write an empty text.
struct TMervoZeroTexts
{
    using TText = std::function<QString(
        const TSignal &ASignal, double Value, const rtl::TFormatSettings &Settings)>;
    TText BeforeTest;
    TText AfterTest;
    TText DriftDuringTest;
};
TMervoZeroTexts &MervoZeroTexts();

// The shell calls these steps by the same names; here they are the file formats' own.
namespace formats {

// Writes the header, the zero sections and [Data] Format (with Samples = 0 before the start).
void WriteCPT_MERVO_LOGFile_header(TCpt &ACpt, bool BeforeStart);
// Adds the depth step: [Data] Samples and C<n>.
void WriteCPT_MERVO_LOGFile_dataline(
    TCpt &ACpt, const QString &DATALine, double Length, double Depth);
// A dissipation test's section head, Length being the depth in centimetres.
void WritePPDT_header(TCpt &ACpt, double Length);
// The newest test's latest stored sample; qc and u are not used (the sample has them).
void WritePPDT_Data_log(TCpt &ACpt, double qc, double u);

// Every key of the header write, in their order, into an ini file held open: the header keys,
// the zero sections and [Data] Format (and Samples = 0 before the start).
void WriteCPT_MERVO_LOGFile_headerInOpenIni(
    const TCpt &ACpt, bool BeforeStart, rtl::TCustomIniFile &I);
void WriteCPT_MERVO_LOGFile_headerKeys(const TCpt &ACpt, bool BeforeStart, rtl::TCustomIniFile &I);
void WriteZeroStartCPT_LOGFileInOpenIni(const TCpt &ACpt, rtl::TCustomIniFile &I);
void WriteZeroEndCPT_LOGFileInOpenIni(const TCpt &ACpt, rtl::TCustomIniFile &I);
void WriteZeroDriftDuringCPT_LOGFileInOpenIni(const TCpt &ACpt, rtl::TCustomIniFile &I);
// One empty line before every section line but the first line's.
void InsertSectionLineBreaks(QStringList &Lines);
void InsertSectionLineBreaks(const QString &IniFile);

// A step's key number (the largest sample count of the stored signals) and its value.
struct TMervoDataLine
{
    int Number = 0;
    QString Text;
};
TMervoDataLine MervoDataLine(
    const TCpt &ACpt, const QString &DATALine, double Length, double Depth);

// The Mervo log at Path lacks the header that only the end of its sounding writes: its end-of-test
// time is still the "N.A." of the start of recording, or not there at all. Reads only the lines up
// to that key, near the top; a log that cannot be read is not taken for one.
bool MervoLogLacksItsEnd(const QString &Path);

QString GetMVOAppClassStr(TApplicationclass Application_class);
// The stop criterion as the Mervo log and the Quillon files name it (the GEF files have texts of
// their own); indexes outside 0..8 give that of 0.
QString GetStopCriteriaString(int Index);

} // namespace formats
