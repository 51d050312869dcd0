// The main window's settings fields and run-time fields that the data and file code reads,
// as plain structs so that code needs no window. The main window holds the instances and points
// the globals at them; until then (and in tests) they point at defaults.
#pragma once

#include "record/CptTypes.h"

#include <QString>

#include <cstdint>

class TCpt;

struct TMainSettings
{
    // Use the pore pressure in the signal set when the cone has it.
    bool Use_U_if_pressent = true;
    // The logger's depth pulse counter counts down: negate it on every received line.
    bool InvertDepthPuls = false;
    // Correct each quantity by its start zero (the settings always hold true).
    bool qc_OffsetEnabled = true;
    bool fs_OffsetEnabled = true;
    bool u_OffsetEnabled = true;
    bool Qt_OffsetEnabled = true;
    // A hydraulic total-force sensor is fitted; the calibration file of that sensor.
    bool UseTotalForce = false;
    QString TotalForceFileName;
    // An FFD sensor is fitted; the calibration file of that sensor.
    bool UseFFD = false;
    QString FFDFileName;
    // An SMP module is fitted to the cone in use.
    bool UseSMP = false;
    // Distance between cone tip and extra sensor module, cm.
    int SpecialeModuleShiftValue = 36;
    // Background and grid colours of the depth charts, as 0xRRGGBB.
    std::uint32_t BackgroundColor = 0xFFFFFF;
    std::uint32_t GridColor = 0xC0C0C0;
    // Depth window of the charts in metres; new sounding windows start from it.
    int DepthInterval = 1;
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
    // The program's data folder, ending in a separator.
    QString RootDir;
    // The projects folder below RootDir, ending in a separator.
    QString ProjectsStr = QStringLiteral("Projects/");
    // Shown when the header file of a stored MRV pair is nowhere to be found.
    QString CanNotFindHeaderFileStr = QStringLiteral("Can not find the MRV header file");
};

// Never null.
extern TMainSettings *MainSettings;
extern TMainRunState *MainRunState;
