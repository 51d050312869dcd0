// The main window's settings fields and run-time fields that the data and file code reads,
// as plain structs so that code needs no window. The main window holds the instances and points
// the globals at them; until then (and in tests) they point at defaults.
#pragma once

#include "record/CptTypes.h"

#include <QString>

class TCpt;
class TCalDevice;

// The SMP module's electrode layout.
enum class TSMPType : std::uint8_t { SMP_one_ring, SMP_two_ring };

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

    // Read by the GEF writer.
    TDepthStart DepthStart = TDepthStart::dsGroundLevel;
    TSMPType SMPType = TSMPType::SMP_one_ring;
    TPositionPPfilter PositionPPfilter = TPositionPPfilter::pf_U2;
    bool UseXYCoor = false;
    int XYIDNumber = 31000;
    double CoorEastWest = 0;
    double CoorNorthSouth = 0;
    QString OwnCoorSysValueStr;
    int ZIDNumber = 31000;
    QString OwnRefLevelValueStr;
    QString Company_executing;
    QString CompanyAddressStr = QStringLiteral("Ostbeek");
    int CompanyLandCode = 31;
    // kN.
    int CapacityOfTheRig = 100;
    bool AnchoringUsed = false;
    TSaturation_fluid Saturation_fluid = TSaturation_fluid::sf_Glycerin;
    QString OtherSaturation_fluidStr;
    // The cone and module calibration in use; the main window owns it. Null: none read.
    TCalDevice *ACalDevice = nullptr;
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
