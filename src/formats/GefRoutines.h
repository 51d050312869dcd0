// The GEF CPT file writer and the fixed vocabulary of the GEF writers: labels, column units,
// names and quantity numbers, stop criteria, application classes and reference codes.
#pragma once

#include "platform/gef/GefDocument.h"
#include "record/CPTclass.h"
#include "record/ConeInformation.h"
#include "record/CptTypes.h"
#include "record/Signal.h"

#include <QString>

#include <functional>

// Translated labels, filled by InitGefStrings at the start of every GEF write.
extern QString lengthStr;
extern QString qcStr;
extern QString fsStr;
extern QString u1Str;
extern QString u2Str;
extern QString u3Str;
extern QString RfStr;
extern QString TemperatureStr;
extern QString TemperatureECStr;
extern QString QstStr;
extern QString QtStr;
extern QString Qt_Hydr_Str;
extern QString i_resStr;
extern QString i_xStr;
extern QString i_yStr;
extern QString timeGEFStr;
extern QString conductivityStr;
extern QString GroundLevelStr;
extern QString ClientStr;
extern QString NameProjectStr;
extern QString NameLocationStr;
extern QString ConeTypeSerialStr;
extern QString StandardStr;
extern QString HorRefLevelStr;
extern QString ISO22476klasse1Str;
extern QString AppliesStandardStr;
extern QString ISO22476_12Str;
extern QString PenetraEquipStr;
extern QString YesAnchoringStr;
extern QString NoAnchoringStr;
extern QString AreaQuotientStr;
extern QString AreaQuotientSleeveStr;
extern QString DistanceTipSleeveStr;

void InitGefStrings();

// The GEF column of a signal: quantity number (0 for identities without a column), unit and
// name. Pore pressures follow the setting PositionPPfilter, not their identity.
int GetQunatityNumber(const TSignal *Asignal);
// Where two columns of a file would share a quantity number, the later one gets the number of
// its own identity from a range that the column table leaves free; the reader maps it back.
inline constexpr int FirstOwnQuantityNumber = 300;
inline constexpr int FirstFreeQuantityNumber = FirstOwnQuantityNumber + SignalIdentCount;
int OwnQuantityNumber(TSignalIdent Ident);
// The identity of an own quantity number; NoSignal for any other number.
TSignalIdent IdentOfOwnQuantityNumber(int Number);
// Likewise no column name appears twice: a later column whose table name is taken gets this
// text, which tells it from the other (the module's temperature from the cone's).
QString OwnQuantityName(const TSignal *Asignal);
QString GetUnit(const TSignal *Asignal);
QString GetQuantityName(const TSignal *Asignal);
// Indexes outside 0..8 give the text of 0.
QString GetStopCriteriaString(int Index);
QString GetGEfAppClassStr(TApplicationclass Application_class);
// The GEF height code of the reference-level list's index; unknown indexes give 1.
int GetZIDNumberFromIndex(int AItemIndex);
// The GEF coordinate code of a coordinate-system text; unknown texts give 0.
int GetXYIDNumber(const QString &AStr);
// The rig kind as the result files write it; empty for another kind of rig.
QString GetUnit_TypeStr(TUnit_type Unit_type);

// What the after-test form holds of the stop criterion; the form fills it when it closes.
struct TAfterTestStopCriterion
{
    // Item 9 of the form's list is "Other, namely:".
    int StopCriteriaItemIndex = -1;
    QString OtherStopCriterionText;
};
// Never null.
extern TAfterTestStopCriterion *AfterTestStopCriterion;

// Writes the sounding as a GEF CPT file under its FFileName. Moves samples of ACpt (the sleeve
// friction and module shifts), so the caller hands over a record that is not shown afterwards.
// True when every step ran; a failed step still leaves a file with what was set, and its
// exception (rtl::Exception) passes to the caller.
bool WriteGEFFile(TCpt &ACpt, bool ShiftfsAllowed);
// Measurement text 5 of the GEF files: the rig's name, kind, capacity and anchoring.
QString GetPenetrationEquipmentStr(const TCpt &ACpt);
// The sounding's groundwater level as a number ("," or "." decimal); 0 when it is no number.
double GetWaterLevelValue(const TCpt &ACpt);
// The zero readings before and after the test as measurement variables.
void WriteNulpuntInfo(gef::GefDocument &Gef, const TCpt &ACpt);
// "[12.3][mV] ": a zero reading in millivolts, five digits, one decimal, "." decimal.
QString GetMvVoltString(double Value);
// 1 + the stored signals.
int GetColCount(const TCpt &ACpt);
// The rows the sounding fills: the deepest stored signal's last length in centimetres + 1 (0
// without samples); for the automatic discontinuous method its strokes + 2.
int GetScanCount(const TCpt &ACpt);

// Parts of the GEF write for the stroke-wise data of the automatic discontinuous cones (the
// stroke rows by default) and for the SMP module; an empty part is not called.
using TGefDataPartWriter = std::function<void(TCpt &ACpt, gef::GefDocument &Gef)>;
extern TGefDataPartWriter WriteAutoDiscDataPartGEF;
extern TGefDataPartWriter WriteAutoDiscFricDataPartGEF;
extern std::function<void(TCpt &ACpt)> AddSMPSignals;
