// Reading a Mervo log (".MVO") back into a sounding: its header, its calibration with the
// record's signals, the values of every step, the derived signals, the start zeros and its
// dissipation tests.
#pragma once

#include "record/CPTclass.h"
#include "record/CptTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

class TGefReadTarget;
class TPPDReadTarget;
class TPPDTest;

namespace rtl {
class TCustomIniFile;
}

// True when the file holds [Instrument] SerialNumber (a calibration file does too).
bool IsItAMRVLogfileFile(const QString &FileName);

// Reads the log FileName into ACpt and binds its signals to ChartForm's charts (null: no
// window). False, with ACpt as it was, for a file without [General] Software_version or whose
// calibration gives no cone resistance, conductivity or magnetometer signal. Raises
// EDamagedSoundingFile, with ACpt as it was, for a damaged calibration or data line.
bool ReadCPT_MERVO_LOGFile(TGefReadTarget *ChartForm, const QString &FileName, TCpt &ACpt);
// The header keys; false, with ACpt as it was, when [General] Software_version is empty.
bool ReadCPT_MERVO_LOGFile_header(TCpt &ACpt, const QString &FileName);

// The 1-based field of [Data] Format that holds the quantity; 1 (the "CPT data" field) when
// none does. The second form takes the second field that matches.
int GetMVOColomnPos(const rtl::TCustomIniFile &I, TSignalIdent SignalIdent);
int GetMVOPosValue(const QString &Format, const QString &SearchStr);
int GetMVOPosValue2(const QString &Format, const QString &SearchStr);
// The number in field Position (1-based) of a data line; 0 when it is empty or no number.
double GetValueFromMVODataline(const QString &DataLine, int Position);
// The list index of the record's first signal of the quantity; 0 when there is none.
int Get_MVO_log_signalposition(const TCpt &ACpt, TSignalIdent ASignalIdent);
// Adds the three magnetometer difference signals.
void Create_MagDiff_Signals(TCpt &ACpt);

// Sets the start zeros (mV) of the record's qc, fs and u2 signals from the log's zero section.
// False, with nothing changed, when the file holds no zero (a number) for one of them; a
// calibration file holds none.
bool InitZeroValues_MVO_File(TCpt &CurrentCPT, const QString &FileName);

// The numbers n of the dissipation tests the log holds (its [PPDT<n>] sections, n from 1 to
// [PPDT] Count), ascending; however large a number, the list is as long as the tests held.
std::vector<int> PPDTestNumbersMRVlogfile(const QString &FileName);
// "3 At depth 12.34", one entry per test of PPDTestNumbersMRVlogfile, in its order.
QStringList NumberOfPPDsMRVlogfile(const QString &FileName);
// Reads dissipation test TstNumber of the log into APPDTest and its window (null: none), and
// the sounding's identity into ACpt. False when [General] Software_version is empty.
bool ImportPPDMRVLogfile(TPPDTest &APPDTest, TCpt &ACpt, const QString &FileName, int TstNumber,
    TPPDReadTarget *PPDForm);
