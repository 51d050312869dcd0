// The main window's settings fields and run-time fields that the data and file code reads,
// as plain structs so that code needs no window. The main window holds the instances and points
// the globals at them; until then (and in tests) they point at defaults.
#pragma once

#include "record/CptTypes.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <utility>

class TCalDevice;
class TChartFrm;
class TCpt;
class TPPDTest;
class TSMPObject;

// The user-interface language; the settings file holds its ordinal.
enum class TLanguage : std::uint8_t { nl, en, fr, de, it, es, pt, pl, tr, zh, fa, ar };
// The kind of CPT logger; the settings file holds its ordinal.
enum class TDigitizerType : std::uint8_t { CPT_Logger_A, CPT_Logger_D };
// One measuring ring on the SMP module, or an upper and a lower one.
enum class TSMPType : std::uint8_t { SMP_one_ring, SMP_two_ring };

// The parent of removable-media mounts on this system, where the crew's USB sticks appear.
QString DefaultMediaDir();

struct TMainSettings
{
    // Use the pore pressure in the signal set when the cone has it.
    bool Use_U_if_pressent = true;
    // The logger's depth pulse counter counts down: negate it on every received line.
    bool InvertDepthPuls = false;

    // --- The settings file's fields, in its order (file keys in Settings.cpp). ---
    // [Communication]. SMP module port; 1000 in the file means "the logger's port".
    int SMP_Port = 2;
    TDigitizerType DigitizerType = TDigitizerType::CPT_Logger_A;
    // GPS receiver and depth sensor ports; 0: none.
    int GPS_port = 0;
    int DepthSensor_port = 0;
    // [General]. Sample every 50 ms instead of 100 ms (only with the 1000 counts/mV logger).
    bool HighSpeedSampling = false;
    // Simulate depth pulses for testing without a rig (read, never saved).
    bool DepthSimulationFunction = false;
    bool OffshoreMode = false;
    // Shorter measuring cycle for magnetometer modules.
    bool FastMagCycle = false;
    bool UseGPS = false;
    // The GPS sends "$POS" strings instead of NMEA sentences.
    bool GPS_Use_POS_Str_bool = false;
    // Antenna geometry relative to the push tower: m, m, degrees.
    double GPSAntenneHeight = 0.0;
    double DistanceTowerGPSAntenna = 0.0;
    double AngleBetweenGPS = 0.0;
    QString Manufacturer_unit;
    // Folders of projects, calibration files and "Today.log"/"Today.ini"; the settings file
    // puts them below the data folder (RootDir) when it names none.
    QString ProjectDirStr;
    // Entry of the reaction-force list and the text of its "other" entry.
    int Reaction_force_itemindex = 0;
    QString Reaction_Force_Other;
    QString OtherTypeOfRig;
    // Chart colours as 0x00BBGGRR values: white and silver.
    int BackgroundColor = 16777215;
    int GridColor = 12632256;
    // Store the resultant inclination together with its components in one file.
    bool ResultantIncStore = false;
    TDepthStart DepthStart = TDepthStart::dsGroundLevel;
    bool CopyToMediaEnable = true;
    bool CompressBackupFiles = false;
    bool EMailAfterCptEnable = false;
    bool ZeroWarnings = true;
    // Target folder of copies to removable media.
    QString MediaDir = DefaultMediaDir();
    int ChartLineWidth = 2;
    // Depth pulses per centimetre of push.
    double puls_per_cm = 10.0;
    bool AlarmEnabled = false;
    bool AlarmSound = false;
    int A10CFT_qc_use = 2;
    TCPTFileTypeSet CPTFileTypeSet {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    bool FilterTypeQuillon = true;
    bool ShiftFsForQuillon = false;
    // Depth interval of the Quillon files, cm: 1 or 2, never anything else.
    int QuillonDataInterval = 2;
    QString CPT_Unit_name;
    QString InstrumentDirStr;
    QString LogDir;
    QString SMPFileName;
    // Maximum pushing force of the rig, kN.
    int CapacityOfTheRig = 100;
    // Days that "Today.log" entries are kept.
    int LogFileStoredDays = 10;
    // Index into the CPT info page's coordinate-system list (0 to 7, 3: RD), not a TCoorSystem
    // ordinal: the settings dialog maps its own list (GetCoorSystemsItems) to this index by name,
    // so the number means the same in the settings file, the info page and the sounding files.
    int CoorSystem = 3;
    TPositionPPfilter PositionPPfilter = TPositionPPfilter::pf_U2;
    TStandard_ECPT Standard_ECPT = TStandard_ECPT::ISO_22476_1;
    TStandard_MCPT Standard_MCPT = TStandard_MCPT::ISO_22476_12_TM4;
    QString Standard_ECPT_Other;
    QString Standard_MCPT_Other;
    QString OtherStopCriterion;
    TSaturation_fluid Saturation_fluid = TSaturation_fluid::sf_Glycerin;
    QString OtherSaturation_fluidStr;
    THowStored HowStored = THowStored::hs_per_project;
    TSMPType SMPType = TSMPType::SMP_one_ring;
    // The depth charts scale themselves.
    bool AutoScale = true;
    TUnit_type Unit_type = TUnit_type::ut_Crawler_based;
    QString Company_executing;
    // The borehole plan loaded at start-up.
    QString XMLBoreplanFile;
    QString CPTOperator;
    // The user-interface language and its two-letter code.
    TLanguage LanguageGlobal = TLanguage::en;
    QString LanguageStr = QStringLiteral("en");
    // [Plot]
    bool ColorPlot = false;
    QString LogoBitmapFileName;
    // [SMPConst]: the SMP module's computation constants (its calibration file sets them too).
    double EcSpanMeasX = 0.0256647442;
    double EcSpanX = 2.0;
    double Wg_zerox = 0.0;
    double WgzeroMeasx = 6.0028079675e-12;
    double WgSpanX = 80.0;
    double WgSpanMeasX = 9.5009266223e-11;
    double EcZeroX = 0.0;
    double EcZeroMeasX = -0.00014693115372;
    double TempOffX = 0.0;
    double FOscX = 30000000.0;
    double LserialX = 7.0000000012e-08;
    double RSerialX = -5.1497295317e-10;
    double WgZeroMeasY = 2.1101938672e-11;
    double WgSpanMeasY = 1.2966986724e-10;
    double EcZeroMeasY = 0.0014019503355;
    double EcSpamEasY = 0.054286404965;
    double RSerialY = -5.1497295317e-10;
    double LSerialY = 7.0000000012e-08;
    double AnX = 0.0;
    // [Offset]: the cone-resistance-with-total-force correction (the others are below).
    bool Qst_OffsetEnabled = true;
    // [ZeroDrift]: allowed zero drift, %, before the test and during it.
    double qcZeroDrift = 5.0;
    double qcMZeroDrift = 5.0;
    double fsZeroDrift = 5.0;
    double QtZeroDrift = 5.0;
    double uZeroDrift = 5.0;
    double qcZeroDriftDuring = 1.0;
    double qcMZeroDriftDuring = 1.0;
    double fsZeroDriftDuring = 1.0;
    double QtZeroDriftDuring = 1.0;
    double uZeroDriftDuring = 1.0;
    // [CptChart]: depth scale step of the charts, m.
    int DepthInterval = 1;
    // [GEFSettings]: header values of the GEF files.
    QString CompanyAddressStr = QStringLiteral("Ostbeek");
    int CompanyLandCode = 31;
    QString FileOwnerStr;
    // Reference-level and coordinate-system codes of the GEF standard.
    int ZIDNumber = 31000;
    int XYIDNumber = 31000;
    bool AnchoringUsed = false;
    QString OwnRefLevelValueStr;
    QString OwnCoorSysValueStr;
    bool UseXYCoor = false;
    double CoorEastWest = 0.0;
    double CoorNorthSouth = 0.0;
    // [EMail]: the mail of the day's files. The password is kept in plain text.
    QString EMail_FromAddress;
    QString EMail_ToAddress;
    QString EMail_SMPT;
    QString EMail_AccountName;
    QString EMail_PassWord;
    QString EMail_DefaultSubject;
    QString EMail_Name;
    // --- End of the settings file's fields. ---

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
};

// The SMP module's calibration constants: [SMPConst] keys of the settings file and of the
// module's calibration file, in the files' order, and the fields they fill.
inline constexpr std::array<std::pair<const char *, double TMainSettings::*>, 19> SMPConstKeys {{
    {"EcSpanMeasX", &TMainSettings::EcSpanMeasX},
    {"EcSpanX", &TMainSettings::EcSpanX},
    {"Wg_zerox", &TMainSettings::Wg_zerox},
    {"WgzeroMeasx", &TMainSettings::WgzeroMeasx},
    {"WgSpanX", &TMainSettings::WgSpanX},
    {"WgSpanMeasX", &TMainSettings::WgSpanMeasX},
    {"EcZeroX", &TMainSettings::EcZeroX},
    {"EcZeroMeasX", &TMainSettings::EcZeroMeasX},
    {"TempOffX", &TMainSettings::TempOffX},
    {"FOscX", &TMainSettings::FOscX},
    {"LserialX", &TMainSettings::LserialX},
    {"RSerialX", &TMainSettings::RSerialX},
    {"WgZeroMeasY", &TMainSettings::WgZeroMeasY},
    {"WgSpanMeasY", &TMainSettings::WgSpanMeasY},
    {"EcZeroMeasY", &TMainSettings::EcZeroMeasY},
    {"EcSpamEasY", &TMainSettings::EcSpamEasY},
    {"RSerialY", &TMainSettings::RSerialY},
    {"LSerialY", &TMainSettings::LSerialY},
    {"AnX", &TMainSettings::AnX},
}};

// The sounding's state as every floor reads it: it reads as a TSoundingStates, and only
// TMainRunState::MoveSoundingState sets it, so that every move passes one place.
class TSoundingStateField
{
public:
    constexpr operator TSoundingStates() const { return state; }

private:
    friend struct TMainRunState;
    TSoundingStates state = TSoundingStates::sdIdle;
};

// Told of every move of the sounding's state, after it was made; a write of the state it already
// had is no move. The shell installs one that logs each move.
using TSoundingStateObserver = std::function<void(TSoundingStates From, TSoundingStates To)>;
// Installs Observer (null: none) and returns the one it replaced.
TSoundingStateObserver SetSoundingStateObserver(TSoundingStateObserver Observer);

struct TMainRunState
{
    // sdIdle at start; moved by MoveSoundingState only.
    TSoundingStateField SoundingStates;
    // The one way to move the sounding's state, for the state machine and for every floor that
    // moves it (the logger link on its answers, the sounding window's commands, the dissipation
    // commands); the observer is told of the move.
    void MoveSoundingState(TSoundingStates Next);

    TMeasurinMRVthod MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
    // The record for the next sounding.
    TCpt *CurrentCPT = nullptr;
    // The sounding of the measuring window (the active sounding window), if any.
    TCpt *ActiveChartFormSounding = nullptr;
    // Store one sample at the start depth before the first step.
    bool MeasureValuesAt0_cm = false;
    // The record is a module cone: the MRV files are written whatever formats are selected.
    bool MAG_CPT_Force_MRV_format = false;
    // The calibration in use (loaded by the settings), and whether its files could not be read;
    // the main loop reports the latter once, with the refused file and its reason when the file
    // stated one (ReadCalibrationInfo's Refusal).
    std::shared_ptr<TCalDevice> ACalDevice;
    bool CalFileCorruptOrDamaged = false;
    QString CalFileRefusal;
    // The program's data folder, ending in a separator.
    QString RootDir;
    // The projects folder below RootDir, ending in a separator.
    QString ProjectsStr = QStringLiteral("Projects/");
    // Shown when the header file of a stored MRV pair is nowhere to be found.
    QString CanNotFindHeaderFileStr = QStringLiteral("Can not find the MRV header file");
    // The operator has overridden the limit alarms for this push.
    bool AlarmOverRule = false;
    // GetTickCount / 1000 when the info page was confirmed: the time base of the offshore log.
    double StartTijdstip_offshore_cpt = 0;
    // The dissipation test in progress, if any.
    TPPDTest *CurrentPPD = nullptr;

    // Sounding window
    // The measuring window; cleared by itself when the window goes.
    QPointer<TChartFrm> ActiveChartForm;
    // Every open sounding window; a window takes itself out when it closes.
    QList<QPointer<TChartFrm>> ChartFormList;
    // Take the start zeros from a stored file instead of measuring them.
    bool UsePrevZeros = false;
    // The main window's last GPS texts, copied into the record by the info page.
    QString GPS_GGAStr;
    QString GPS_HDTStr;
    QString LongitudeStr;
    QString LatidudeStr;
    QString NortSouthStr;
    QString EastWestStr;

    // --- Shell: the main window's sounding control ---
    // Re-entry guard of the zero-reading states and the end-of-sounding chain (modal dialogs
    // keep the event loop running).
    bool ZeroCheckActive = false;
    // The record has a pore-pressure signal that is used.
    bool U_pressent = false;
    // The final save step of the end-of-sounding chain ran.
    bool sdSaveData_atEnd_bool = false;
    // The next tick looks for USB drives once (set when the main window is shown).
    bool USBDriveCheckOneTime = false;

    // Dissipation tests
    // A start or stop question of a dissipation test is open: a second command (key "D" or
    // button) while it waits is ignored, so one test gets one section start and one end.
    bool DissQuestionActive = false;

    // SMP module
    // The module's link while a sounding or the SMP view uses it; owned by the main window.
    QPointer<TSMPObject> ASMP;
};

// Never null.
extern TMainSettings *MainSettings;
extern TMainRunState *MainRunState;
