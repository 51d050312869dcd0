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
    // Zero correction of new calibrated signals, per quantity (the settings always hold true).
    bool qc_OffsetEnabled = true;
    bool fs_OffsetEnabled = true;
    bool u_OffsetEnabled = true;
    bool Qt_OffsetEnabled = true;
    // An SMP module is fitted to the cone in use.
    bool UseSMP = false;
    // Distance between cone tip and extra sensor module, cm.
    int SpecialeModuleShiftValue = 36;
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
};

// Never null.
extern TMainSettings *MainSettings;
extern TMainRunState *MainRunState;
