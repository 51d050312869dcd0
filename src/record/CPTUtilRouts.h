// The signal catalogue (type codes, names, units, captions, formats, colours), channel-source
// texts, cone signal-set texts, option lists of the header pages, and the signal look-ups.
#pragma once

#include "record/ConeInformation.h"
#include "record/CptTypes.h"
#include "record/MySysUtils.h"
#include "record/Signal.h"

#include <QString>
#include <QStringList>

#include <functional>

class TCpt;

TSignalIdent GetSignalIdent(int SigNumber);
int GetSignalNumber(TSignalIdent SignalId);
QString GetSignalName(TSignalIdent SignalId);
QString GetSignalEngUnitStr(TSignalIdent SignalId);
QString GetSignalUnitString(TSignalIdent SignalId);
TFormatId GetFormatID(TSignalIdent SignalId);
TSignalSource GetSignalSource(const QString &ChanStr);
QString GetSignalChanName(TSignalSource Chan);
void SetSignalColor(TSignal &ASignal);
QString GetConeTypeStr(TMRVConeSignals conetype);
// True when the file exists and its [Instrument] ChannelList is not empty.
bool NewCalFileType(const QString &Fname);

QStringList GetCoorSystemsItems();
QStringList GetLanguagesItems();
QStringList GetTypeOfRigItems();
QStringList GetRecationForceItems();
QString GetReactionForceText(int Index);
QString GetAppClassStr(TApplicationclass Application_class);

// Look-ups: the first signal of that identity, skipping empty entries; null when none.
TSignal *GetASignal(const TCpt *ACpt, TSignalIdent SignalIdent);
TSignal *GetSignalFromList(TSignalIdent SignalIdent, const TSignalList *AList);
// The engineering value of the last sample of the depth signal; 0 without one.
double GetDepthFromDepthSignal(const TCpt *ACpt);

// ---------------------------------------------------------------------------------------------
// Routines over a whole sounding: its signal set and designation, the derived signals added
// after a calibration file is read, moving values along the length, zero readings and drifts
// in engineering units, the instrument library's texts and the zero value of an older zero file.

// The single-channel holder of that signal; null without the signal or such a holder.
TChanCal *GetChanCal(const TCpt *ACpt, TSignalIdent SignalIdent);
// A u1, u2 or u3 signal is present.
bool UPressent(const TCpt *ACpt);
// UPressent, and the setting Use_U_if_pressent is on.
bool UPressent_and_used(const TCpt *ACpt);
bool Is_it_a_Magnetometer(const TCpt *ACpt);
bool Is_it_a_MRV_EC_meter(const TCpt *ACpt);
bool Is_it_a_Gamma_meter(const TCpt *ACpt);
// The sounding carries a module (magnetometer, conductivity or gamma). A test only: whether the
// MRV files are forced is decided once, when recording starts.
bool ModuleUsed(const TCpt *ACpt);
// Neither qc nor qc_a: a module without a cone.
bool OnlyModule(const TCpt *ACpt);
// When the record of the next sounding has a signal of that identity, the first one of that
// identity leaves ACpt's list; false when the record of the next sounding has none.
bool RemoveASignal(TCpt *ACpt, TSignalIdent SignalIdent);
// The first signal at chart position Pos goes to NoPos; false when there is none.
bool RemoveSigFromChartPos(TGeoChartPosition Pos, TCpt *ACpt);

// The signal set that the present signals form; NoSignals for no sounding.
TMRVConeSignals GetConeType(const TCpt *ACpt);
// The cone designation of the file headers, e.g. "C10-CFIP.12345".
QString GetVirtualConeTypeStrRout(const TCpt *ACpt);

// After a calibration file is read: the signal-set code, the inclinometer flag and the derived
// signals (resultant inclination, depth, friction ratio, total force, FFD, Qt, sample time,
// magnetometer differences).
void SetDispGraphPosAndCreateSecundarySignals(TCpt &ACpt);
void AddIResSignal(TCpt &ACpt);
void AddDepthSignal(TCpt &ACpt);
void AddSampleTimeSignal(TCpt &ACpt);
void AddRfsignal(TCpt &ACpt);
void AddQtSignal(TCpt &ACpt);
// Copies the Qt_Hydr signal of the file named by TotalForceFileName into ACpt.
void AddTotalForceSignal(TCpt &ACpt);
// Copies the ffd_signal1 and ffd_signal2 signals of the file named by FFDFileName into ACpt.
void AddFFDSignals(TCpt &ACpt);
void AddMagX_Dif(TCpt &ACpt);
void AddMagY_Dif(TCpt &ACpt);
void AddMagZ_Dif(TCpt &ACpt);

// How the total-force and FFD sensor files are read into an empty record (signals with their
// calibration; false when the file cannot be read). Empty: the calibration-file reader. Tests
// put a reader of their own in; returns the reader it replaces.
using TCalibrationFileReader = std::function<bool(const QString &FileName, TCpt &ACpt)>;
TCalibrationFileReader SetCalibrationFileReader(TCalibrationFileReader Reader);

// Instrument library texts: the full scale in engineering units, the calibration value and the
// calibration zero in millivolts, and the cone area; empty texts for quantities without them.
double GetFullScaleValue(const TSignal *ASignal);
QString GetFullScaleValue_mV(const TSignal *ASignal);
QString GetZeroValue_mV(const TSignal *ASignal);
QString GetArea(const TSignal *ASignal);

// The first sample at Length, both compared in whole centimetres; null when there is none.
const TSignalValue *GetSignalValAtLength(const TSignal *ASignal, float Length);
// The length of the last sample in whole centimetres; 0 without samples.
int GetMaxDepth(const TSignal *ASignal);

// Moves the engineering values of SignalIdent's signal (SignalIdent2's when there is none)
// ShiftIndex samples towards the start and fills the last ShiftIndex with InsertValue, and the
// first ShiftIndex too when FillFirstValues. The writers fill with VoidSampleValue: a sample that
// no value reaches holds nothing measured. False for a shift beyond 50, a negative shift, no
// signal or fewer samples than the shift.
bool ShiftSignalValues(TCpt &ACpt, TSignalIdent SignalIdent, TSignalIdent SignalIdent2,
    int ShiftIndex, double InsertValue, bool FillFirstValues);

// A zero reading (mV) less the calibration zero, in engineering units.
double GetDifZeroToCalVal(const TSignal *ASignal, double Value);
// A zero drift (mV) in engineering units: no drift gives 0.
double GetDriftDuringTestVal(const TSignal *ASignal, double Value);
// The signal's own field of a logger line in engineering units, without zero correction.
double GetEngUnits(const TSignal *ASignal, const QString &Digline);

// The start zero (mV) of a logger channel kept in the zero file of an older MRV pair, found
// beside OneFileName or else in the projects folder; 0 when it cannot be read.
double GetJVXZeroValuesFromFile(TSignalSource Source, const QString &OneFileName);
// The zero file of the older MRV pair whose data file is OneFileName, as the routine above
// finds it; empty when there is none.
QString FindJVXZeroFile(const QString &OneFileName);

// A line of the high-resolution logger: 21 or more separators, or one of its first seven fields
// above threshold.
bool ContainsNumberAboveThreshold(const QString &numbers, int threshold);
