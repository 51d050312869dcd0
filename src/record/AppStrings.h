// Shared texts: message texts set by the windows, and the translated names of reference levels,
// coordinate systems, header options and sounding states.
#pragma once

#include "record/CptTypes.h"

#include <QString>

extern QString PreDrillPositiveStr;
extern QString GroundLevelValueStr;
extern QString ConefileNameStr;
extern QString FileAlreadyExistsStr;
extern QString WarningStr;
extern QString ConeFileNamePath;
extern QString ModuleFileNamePath;
extern QString TestNumberStr;
extern QString ProjectNumberStr;

extern QString RefLevOwnreferencelevelStr;
extern QString RefLevLowLowWaterSpringStr;
extern QString RefLevNAPStr;
extern QString RefLevOstendLevelStr;
extern QString RefLevTAWStr;
extern QString RefLevNormalNullStr;
extern QString CoorOwnCoorStr;
extern QString CoorGeoCoorSysStr;
extern QString CoorSPCSStr;
extern QString CoorRDStr;
extern QString CoorUTM_3NStr;
extern QString CoorUTM_9NStr;
extern QString CoorBelBesselStr;
extern QString CoorGaussGrugerStr;

// Sets the display texts of reference levels and coordinate systems in the current language.
void InitCptStrings();

// The reference-level text of a GEF reference-level code; empty for an unknown code.
void SetRefLevStr(int ZID, QString &s);
// The list index of a reference-level code; unknown codes give the index of NAP.
int GetIndexFromZIDNumber(int ZID);
// The coordinate-system text of a GEF coordinate code; empty for an unknown code.
void SetCoorSysStr(int XYID, QString &s);

QString GetPositionPPfilterStr(TPositionPPfilter Position);
QString GetSaturation_fluitStr(TSaturation_fluid Fluid);

// The state's own name ("sdIdle"); empty for a value outside the enumeration.
QString SoundingStateName(TSoundingStates State);
// The text the state machine shows for a state: the error text of a step of the end-of-sounding
// chain, else the state's own name.
QString GetStateDescription(TSoundingStates State);
