// The main window's settings fields and run-time fields that the data and file code reads,
// as plain structs so that code needs no window. The main window holds the instances and points
// the globals at them; until then (and in tests) they point at defaults.
#pragma once

#include "record/CptTypes.h"

class TCpt;

struct TMainSettings
{
    // Use the pore pressure in the signal set when the cone has it.
    bool Use_U_if_pressent = true;
    // The logger's depth pulse counter counts down: negate it on every received line.
    bool InvertDepthPuls = false;
    // Close the rig's alarm valve through the logger when a value passes its limit.
    bool AlarmEnabled = false;
    // Beep while a value is over its limit.
    bool AlarmSound = false;
    // An offshore sounding: every logger line also goes to the sounding's side log.
    bool OffshoreMode = false;
};

struct TMainRunState
{
    TSoundingStates SoundingStates = TSoundingStates::sdIdle;
    TMeasurinMRVthod MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
    // The record for the next sounding.
    TCpt *CurrentCPT = nullptr;
    // The sounding of the measuring window (the active sounding window), if any.
    TCpt *ActiveChartFormSounding = nullptr;
    // Store one sample at the start depth before the first step.
    bool MeasureValuesAt0_cm = false;
    // The record is a module cone: the MRV files are written whatever formats are selected.
    bool MAG_CPT_Force_MRV_format = false;
    // The operator has overridden the limit alarms for this push.
    bool AlarmOverRule = false;
    // GetTickCount / 1000 when the info page was confirmed: the time base of the offshore log.
    double StartTijdstip_offshore_cpt = 0;
};

// Never null.
extern TMainSettings *MainSettings;
extern TMainRunState *MainRunState;
