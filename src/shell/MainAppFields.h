// The main window's settings fields and run-time fields that the data and file code reads,
// as plain structs so that code needs no window. The main window holds the instances and points
// the globals at them; until then (and in tests) they point at defaults.
#pragma once

#include "record/CptTypes.h"

class TCpt;
class TPPDTest;

struct TMainSettings
{
    // Use the pore pressure in the signal set when the cone has it.
    bool Use_U_if_pressent = true;
    // The logger's depth pulse counter counts down: negate it on every received line.
    bool InvertDepthPuls = false;
    // Sample every 50 ms in place of 100 ms (only the 10,000,000-count logger).
    bool HighSpeedSampling = false;
    // The cone is lowered to the seabed: seabed zero readings and the offshore log.
    bool OffshoreMode = false;
    // An SMP module is fitted behind the cone.
    bool UseSMP = false;
    // Where the depth starts: at ground level or at the bottom of the predrilled hole.
    TDepthStart DepthStart = TDepthStart::dsGroundLevel;
    // Depth pulses per centimetre; never 0 once the settings are read.
    double puls_per_cm = 10.0;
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
    // The dissipation test in progress, if any.
    TPPDTest *CurrentPPD = nullptr;
};

// Never null.
extern TMainSettings *MainSettings;
extern TMainRunState *MainRunState;
