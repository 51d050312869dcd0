/*
 * Moves the program's settings between an ini file and memory: the TMainSettings record, the
 * header of the last sounding in TCpt, the serial ports, and globals such as CountsTo_mV and the
 * chart limits. ReadSettings opens the file and passes it to its overload, which runs the read
 * helpers in a fixed order because later ones use what earlier ones set. SaveSettings goes the
 * other way through WriteSettings. Tables pairing a key with a field serve both directions, so an
 * entry added there is both read and written. The language is read apart from the rest, by
 * ReadLanguageSetting.
 */
#include "shell/Settings.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ApdComPort.h"
#include "platform/vcl/Dialogs.h"
#include "record/AppStrings.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/CalibrationLegacy.h"
#include "record/DigitiserRoutines.h"
#include "record/MySysUtils.h"
#include "shell/ShellLog.h"
#include "views/ChartScaleVars.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <limits>
#include <utility>

namespace {

const QString Communication = QStringLiteral("Communication");
const QString General = QStringLiteral("General");
const QString LastCpt = QStringLiteral("LastCpt");
const QString Plot = QStringLiteral("Plot");
const QString SMPConst = QStringLiteral("SMPConst");
const QString Offset = QStringLiteral("Offset");
const QString ZeroDrift = QStringLiteral("ZeroDrift");
const QString SignalList = QStringLiteral("SignalList");
const QString CptChart = QStringLiteral("CptChart");
const QString GEFSettings = QStringLiteral("GEFSettings");
const QString EMail = QStringLiteral("EMail");
const QString SignalSectionPrefix = QStringLiteral("Signal");

constexpr int DefaultGPSBaudrate = 115200;
// The depth encoders in use give a few to a few hundred pulses per cm.
constexpr double DefaultPulsesPerCm = 10.0;
// Both limits are accepted values. At 0.5 the encoder gives one pulse every 2 cm, at 10000 one
// pulse per micrometre.
constexpr double MinPulsesPerCm = 0.5;
constexpr double MaxPulsesPerCm = 10000.0;
// Stands in the file for an empty place in the signal list, and is assumed when a signal section
// has no SignalIdent.
constexpr int NoSignalOrdinal = static_cast<int>(TSignalIdent::NoSignal);
// The coordinate-system list of the CPT info page has this many entries.
constexpr int CoorSystemCount = 8;

// Floats in the settings file always carry ".", whatever the user's number format.
const rtl::TFormatSettings &fileNumbers()
{
    return rtl::InvariantFormatSettings();
}

// Typed access to one ini file with the settings file's number format.
class Keys
{
public:
    explicit Keys(const rtl::TCustomIniFile &ini)
        : ini(ini)
    { }

    QString str(const QString &section, const char *key, const QString &fallback) const
    {
        return ini.ReadString(section, QLatin1String(key), fallback);
    }
    int integer(const QString &section, const char *key, int fallback) const
    {
        return ini.ReadInteger(section, QLatin1String(key), fallback);
    }
    bool boolean(const QString &section, const char *key, bool fallback) const
    {
        return ini.ReadBool(section, QLatin1String(key), fallback);
    }
    double real(const QString &section, const char *key, double fallback) const
    {
        return ini.ReadFloat(section, QLatin1String(key), fallback, fileNumbers());
    }
    // For the record's single-precision fields: a value a float cannot hold is no value.
    float single(const QString &section, const char *key, float fallback) const
    {
        // For example, 1e39 is a valid double but lies above the largest float, about 3.4e38, so
        // the fallback is used.
        return rtl::SingleOr(real(section, key, fallback), fallback);
    }
    // An enumeration's ordinal; one outside the enumeration gives the fallback.
    template<typename Enum>
    Enum ordinal(const QString &section, const char *key, Enum fallback, Enum last) const
    {
        // The range is checked on the integer, before the cast. The enumeration must run from 0 to
        // last without gaps, last itself being allowed: with Application_class_7 as last and
        // Application_class_3 as fallback, a stored -1 gives class 3.
        const int value = integer(section, key, static_cast<int>(fallback));
        return value >= 0 && value <= static_cast<int>(last) ? static_cast<Enum>(value) : fallback;
    }

private:
    // Only a reference is kept, so the ini file has to outlive this object.
    const rtl::TCustomIniFile &ini;
};

// The write side of Keys.
class Writer
{
public:
    explicit Writer(rtl::TCustomIniFile &ini)
        : ini(ini)
    { }

    void str(const QString &section, const char *key, const QString &value)
    {
        ini.WriteString(section, QLatin1String(key), value);
    }
    void integer(const QString &section, const char *key, int value)
    {
        ini.WriteInteger(section, QLatin1String(key), value);
    }
    void boolean(const QString &section, const char *key, bool value)
    {
        ini.WriteBool(section, QLatin1String(key), value);
    }
    void real(const QString &section, const char *key, double value)
    {
        ini.WriteFloat(section, QLatin1String(key), value, fileNumbers());
    }
    template<typename Enum> void ordinal(const QString &section, const char *key, Enum value)
    {
        // The file holds the bare number. Inserting or reordering enumerators would therefore give
        // files already saved another meaning; new ones belong at the end.
        integer(section, key, static_cast<int>(value));
    }

private:
    rtl::TCustomIniFile &ini;
};

// The keys of the output formats, in the file's order.
const std::array<std::pair<const char *, TCPTFileType>, 7> fileTypeKeys {{
    {"FileTypeGEF", TCPTFileType::GEF},
    {"FileType01", TCPTFileType::MRV},
    {"FileTypeQLX", TCPTFileType::Quillon},
    {"FileTypeXLS", TCPTFileType::XLSX},
    {"FileTypeASCII", TCPTFileType::ASCII_format},
    {"FileTypeCSV", TCPTFileType::CSV},
    {"FileTypeMERVO", TCPTFileType::MERVO},
}};

// [Offset], in the file's order.
constexpr std::array<std::pair<const char *, bool TMainSettings::*>, 5> offsetKeys {{
    {"qc_OffsetEnabled", &TMainSettings::qc_OffsetEnabled},
    {"fs_OffsetEnabled", &TMainSettings::fs_OffsetEnabled},
    {"u_OffsetEnabled", &TMainSettings::u_OffsetEnabled},
    {"Qst_OffsetEnabled", &TMainSettings::Qst_OffsetEnabled},
    {"Qt_OffsetEnabled", &TMainSettings::Qt_OffsetEnabled},
}};

// [ZeroDrift], in the file's order.
constexpr std::array<std::pair<const char *, double TMainSettings::*>, 10> zeroDriftKeys {{
    {"qcZeroDrift", &TMainSettings::qcZeroDrift},
    {"qcMZeroDrift", &TMainSettings::qcMZeroDrift},
    {"fsZeroDrift", &TMainSettings::fsZeroDrift},
    {"QtZeroDrift", &TMainSettings::QtZeroDrift},
    {"uZeroDrift", &TMainSettings::uZeroDrift},
    {"qcZeroDriftDuring", &TMainSettings::qcZeroDriftDuring},
    {"qcMZeroDriftDuring", &TMainSettings::qcMZeroDriftDuring},
    {"fsZeroDriftDuring", &TMainSettings::fsZeroDriftDuring},
    {"QtZeroDriftDuring", &TMainSettings::QtZeroDriftDuring},
    {"uZeroDriftDuring", &TMainSettings::uZeroDriftDuring},
}};

// [CptChart] limits with their defaults, in the file's order.
struct ChartLimit
{
    const char *key;
    // Points at the chart variable itself: reading sets the global in place and writing saves it
    // from there, with no copy in TMainSettings.
    double *value;
    double fallback;
};
const std::array<ChartLimit, 26> chartLimits {{
    {"FS_qc_var", &FS_qc_var, 50.0},
    {"MS_qc_var", &MS_qc_var, 0.0},
    {"FS_fs_var", &FS_fs_var, 1.0},
    {"MS_fs_var", &MS_fs_var, 0.0},
    {"FS_pp_var", &FS_pp_var, 2.0},
    {"MS_pp_var", &MS_pp_var, -0.5},
    {"FS_Rf_var", &FS_Rf_var, 50.0},
    {"MS_Rf_var", &MS_Rf_var, 0.0},
    {"FS_Qt_var", &FS_Qt_var, 200.0},
    {"MS_Qt_var", &MS_Qt_var, 0.0},
    {"FS_Qst_var", &FS_Qst_var, 100.0},
    {"MS_Qst_var", &MS_Qst_var, 0.0},
    {"FS_inc_var", &FS_inc_var, 25.0},
    {"MS_inc_var", &MS_inc_var, 0.0},
    {"FS_Temp_var", &FS_Temp_var, 50.0},
    {"MS_Temp_var", &MS_Temp_var, 0.0},
    {"MS_FFD1_var", &MS_FFD1_var, 0.0},
    {"FS_FFD1_var", &FS_FFD1_var, 10000.0},
    {"MS_FFD2_var", &MS_FFD2_var, 0.0},
    {"FS_FFD2_var", &FS_FFD2_var, 10000.0},
    {"MS_aux_var", &MS_aux_var, 0.0},
    {"FS_aux_var", &FS_aux_var, 1000.0},
    {"MS_Er_ave_var", &MS_Er_ave_var, 0.0},
    {"FS_Er_ave_var", &FS_Er_ave_var, 80.0},
    {"MS_conducave_var", &MS_conducave_var, 0.0},
    {"FS_conducave_var", &FS_conducave_var, 10.0},
}};

// [EMail], in the file's order.
constexpr std::array<std::pair<const char *, QString TMainSettings::*>, 7> emailKeys {{
    {"EMail_FromAddress", &TMainSettings::EMail_FromAddress},
    {"EMail_ToAddress", &TMainSettings::EMail_ToAddress},
    {"EMail_SMPT", &TMainSettings::EMail_SMPT},
    {"EMail_AccountName", &TMainSettings::EMail_AccountName},
    {"EMail_PassWord", &TMainSettings::EMail_PassWord},
    {"EMail_DefaultSubject", &TMainSettings::EMail_DefaultSubject},
    {"EMail_Name", &TMainSettings::EMail_Name},
}};

// The start values of the fields, for keys whose default is the field's.
const TMainSettings &startValues()
{
    // Built once, on first use, and never changed. Taking defaults from here rather than from the
    // record being filled means that a missing key gives the initial value even when the record
    // already holds other values.
    static const TMainSettings values;
    return values;
}

// The Quillon writer divides by the interval; the settings dialog offers 1 and 2 cm only.
int quillonInterval(int value)
{
    // Anything but 1 becomes 2, so a stored 0 or 5 gives 2 and the divisor cannot be zero. Reading
    // and writing both pass through here.
    return value == 1 ? 1 : 2;
}

// Lets the calibration readers, which work on the global settings, fill the ones being read.
class ScopedMainSettings
{
public:
    explicit ScopedMainSettings(TMainSettings &settings)
        : saved(MainSettings)
    {
        // Keeps the address only, so the settings passed in must outlive this object. The
        // destructor puts the old pointer back on every way out of the scope, exceptions included.
        MainSettings = &settings;
    }
    ~ScopedMainSettings() { MainSettings = saved; }
    // A copy would restore the pointer a second time, perhaps while the original still needs it
    // redirected.
    ScopedMainSettings(const ScopedMainSettings &) = delete;
    ScopedMainSettings &operator=(const ScopedMainSettings &) = delete;

private:
    TMainSettings *saved;
};

void closePort(serial::TApdComPort *port)
{
    // Callers may run without some of the ports; a null pointer is passed over.
    if (port)
        port->SetOpen(false);
}

// Steps 2 to 6 of reading: the logger, SMP, GPS and depth-sensor ports.
void readCommunication(const Keys &keys, TMainSettings &s, const TSettingsPorts &ports)
{
    const int loggerPort = keys.integer(Communication, "Port", 1);
    if (ports.ApdDigitizerPort)
        ports.ApdDigitizerPort->SetComNumber(loggerPort);
    // A global rather than a field of the settings. It has to be read before the logger's baud
    // rate is chosen, since its value decides that rate.
    CountsTo_mV = keys.real(Communication, "CPT_Logger_Full_Scale_Const", 1000.0);
    s.HighSpeedSampling = keys.boolean(General, "HighSpeedSampling", false);
    s.DepthSimulationFunction = keys.boolean(General, "DepthSymDebugFunctie", false);
    s.OffshoreMode = keys.boolean(General, "OffshoreMode", false);
    s.FastMagCycle = keys.boolean(General, "FastMagCycle", false);

    // Only the 10,000,000-count logger runs at 115200 baud and can sample fast.
    const bool fastLogger = CountsTo_mV == 1000.0;
    // The comparison with 1000.0 can be exact, because that number has an exact binary form. Any
    // other constant, say 100, sets 9600 baud and switches fast sampling off even when the file
    // asks for it, and the next save stores it as off.
    if (!fastLogger)
        s.HighSpeedSampling = false;
    if (ports.ApdDigitizerPort)
        ports.ApdDigitizerPort->SetBaud(fastLogger ? 115200 : 9600);

    // Can come back as 1000, the number WriteSettings stores when the SMP port equals the logger's
    // port.
    s.SMP_Port = keys.integer(Communication, "SMP_Port", 2);
    const int digitizerType = keys.integer(Communication, "DigitizerType", 0);

    // The port is closed before its number and baud rate change, and this function does not open
    // it again.
    closePort(ports.ApdGPSComPort);
    s.GPS_port = keys.integer(Communication, "GPS_port", 0);
    int baud = 0;
    // The rate is read as text, so that a value that is no number can be told from a valid one.
    // "abc", "0" and "-9600" all end up as 115200.
    if (!rtl::TryStrToInt(
            keys.str(Communication, "GPS_Baudrate", QString::number(DefaultGPSBaudrate)), baud) ||
        baud <= 0)
        baud = DefaultGPSBaudrate;
    if (ports.ApdGPSComPort) {
        ports.ApdGPSComPort->SetComNumber(s.GPS_port);
        ports.ApdGPSComPort->SetBaud(baud);
    }
    s.UseGPS = keys.boolean(General, "UseGPS", false);
    s.GPS_Use_POS_Str_bool = keys.boolean(General, "GPS_Use_POS_Str_bool", false);
    s.GPSAntenneHeight = keys.real(General, "GPSAntenneHeight", 0.0);
    s.DistanceTowerGPSAntenna = keys.real(General, "DistanceTowerGPSAntenna", 0.0);
    s.AngleBetweenGPS = keys.real(General, "AngleBetweenGPS", 0.0);

    closePort(ports.DepthSensorApdComPort);
    // Port 0, the default, counts as not configured: openDepthSensor then leaves the port closed.
    s.DepthSensor_port = keys.integer(Communication, "DepthSensor_port", 0);
    if (ports.DepthSensorApdComPort)
        ports.DepthSensorApdComPort->SetComNumber(s.DepthSensor_port);
    // Only a stored 1 selects CPT_Logger_D; any other number, also one out of range, gives
    // CPT_Logger_A.
    s.DigitizerType =
        digitizerType == 1 ? TDigitizerType::CPT_Logger_D : TDigitizerType::CPT_Logger_A;
}

// Step 7: the header of the last sounding.
void readLastCpt(const Keys &keys, TMainSettings &s, TCpt &cpt)
{
    // Kept twice, in the settings and in the sounding's header. WriteSettings saves the copy in
    // the settings.
    s.Manufacturer_unit = keys.str(General, "Manufacturer unit", QString());
    cpt.F_Manufacturer_unit = s.Manufacturer_unit;

    cpt.f_FrictionReducerUsed = keys.boolean(LastCpt, "Friction reducer used", true);
    // Stored numbers 1 to 4 are cast straight to the enumeration. 0, a negative number or 5 and
    // above mean no pilot hole. The back filling method below follows the same rule, with the hole
    // not filled as its fallback.
    const int predrilling = keys.integer(LastCpt, "Predrilling or trenching type", 0);
    cpt.f_PredrillingType = predrilling >= 1 && predrilling <= 4
        ? static_cast<TPredrilling>(predrilling)
        : TPredrilling::pt_No_pilot_hole;
    cpt.f_PredrillingText = keys.str(LastCpt, "PredrillingOtherText", QString());
    const int backfilling = keys.integer(LastCpt, "Method of back filling the hole", 0);
    cpt.f_BackfillingType = backfilling >= 1 && backfilling <= 4
        ? static_cast<TFillingHole>(backfilling)
        : TFillingHole::fh_Hole_not_filled;
    cpt.f_BackfillingText = keys.str(LastCpt, "BackfillingText", QString());
    // The fallback decides what a missing key does. Where it is the field itself, as here, the
    // sounding keeps its present value; where it is an empty string, as for the client name, the
    // field is cleared.
    cpt.SetPreDrill(keys.single(LastCpt, "PreDrill", cpt.F_PreDrill));
    cpt.SetClientName(keys.str(LastCpt, "ClientName", QString()));
    cpt.SetJobNumber(keys.str(LastCpt, "JobNumber", cpt.F_JobNumber));
    cpt.SetSoundingNr(keys.str(LastCpt, "Soundingnr", cpt.F_SoundingNr));
    cpt.SetLocation(keys.str(LastCpt, "Location", cpt.F_Location));
    cpt.SetGroundLevel(keys.single(LastCpt, "Groundlevel", cpt.F_GroundLevel));
    cpt.FWaterLevel = keys.str(LastCpt, "WaterLevel", cpt.FWaterLevel);
    cpt.FProjectName = keys.str(LastCpt, "ProjectName", cpt.FProjectName);
    // The name is stored in the header and in the global path alike. loadCalibration later works
    // from the header's copy, so this has to run before it.
    cpt.F_ConeInformation.FConeFile = keys.str(LastCpt, "ConeFile", QString());
    ConeFileNamePath = cpt.F_ConeInformation.FConeFile;
    cpt.F_ConeInformation.FModulefile = keys.str(LastCpt, "ModuleFile", QString());
    ModuleFileNamePath = cpt.F_ConeInformation.FModulefile;
    cpt.F_Client_representative = keys.str(LastCpt, "Client_representative", QString());
    cpt.f_CPTNumberClient = keys.str(LastCpt, "CPTNumberClient", QString());
    // Reading still accepts classes up to 7, though WriteSettings stores those above 4 as 3. A
    // file with class 6 therefore shows 6 until the settings are next saved.
    cpt.F_Application_class = keys.ordinal(LastCpt, "Application class",
        TApplicationclass::Application_class_3, TApplicationclass::Application_class_7);
    cpt.F_Test_type = keys.str(LastCpt, "Test type", QStringLiteral("TE2"));
}

// A folder key: its default when absent or empty (an empty folder would put files in whatever
// folder the program happens to run in).
QString folderKey(const Keys &keys, const char *key, const QString &fallback)
{
    const QString value = keys.str(General, key, fallback);
    return value.isEmpty() ? fallback : value;
}

// Steps 8 to 11 and 13 and 14: the rest of [General] and [Offset] and [Plot].
void readGeneral(const Keys &keys, TMainSettings &s, TCpt &cpt, const QString &rootDir)
{
    // The folder name is appended without a separator, so rootDir has to end in one. The
    // instrument and log folders below are built the same way.
    s.ProjectDirStr = folderKey(keys, "ProjectDirStr", rootDir + QStringLiteral("Projects"));

    s.Reaction_force_itemindex = keys.integer(General, "Reaction force itemindex", 0);
    // The reaction force is held in both records, and WriteSettings saves the header's copy. A
    // change has to reach the header to be there at the next start.
    cpt.f_reaction_force_itemindex = s.Reaction_force_itemindex;
    s.Reaction_Force_Other = keys.str(General, "Reaction force other", QString());
    cpt.f_reaction_force_other = s.Reaction_Force_Other;
    s.OtherTypeOfRig = keys.str(General, "Other type of rig", QString());
    cpt.f_OtherTypeOfRig = s.OtherTypeOfRig;
    s.BackgroundColor = keys.integer(General, "BackgroundColor", 16777215);
    s.GridColor = keys.integer(General, "GridColor", 12632256);
    s.ResultantIncStore = keys.boolean(General, "IResInOneFile", false);
    // Written out as a switch instead of through Keys::ordinal, because an unknown number has to
    // leave the present value alone rather than give a fixed fallback.
    switch (keys.integer(General, "DepthStart", 0)) {
    case 0:
        s.DepthStart = TDepthStart::dsGroundLevel;
        break;
    case 1:
        s.DepthStart = TDepthStart::dsPreDrillDepth;
        break;
    default:
        break; // unknown: the depth start stays as it is
    }
    s.CopyToMediaEnable = keys.boolean(General, "CopyToMediaEnable", true);
    s.CompressBackupFiles = keys.boolean(General, "CompressBackupFiles", false);
    s.EMailAfterCptEnable = keys.boolean(General, "EMailAfterCptEnable", false);
    s.ZeroWarnings = keys.boolean(General, "ZeroWarnings", true);
    // Read without folderKey: an empty folder in the file stays empty here, and the default serves
    // only when the key is absent.
    s.MediaDir = keys.str(General, "MediaDir", DefaultMediaDir());
    s.ChartLineWidth = keys.integer(General, "ChartLineWidth", 2);

    // A whole number of pulses per cm sits in the integer key, any other in the float key, the
    // other key being 0; files without the float key are older than fractional pulse counts.
    const int wholePulses = keys.integer(General, "puls_per_cm", 10);
    const double pulses = keys.real(General, "puls_per_cm_Float", 10.0);
    // A float key of 0 hands over to the integer key. With 25 and 0.0 in the file the result is
    // 25; with 0 and 12.5 it is 12.5; with both at 0 it is the default of 10.
    if (pulses != 0.0)
        s.puls_per_cm = pulses;
    else
        s.puls_per_cm = wholePulses != 0 ? wholePulses : DefaultPulsesPerCm;
    // A count far off any depth encoder would make each line jump metres (or never step at all).
    if (!PulsesPerCmAccepted(s.puls_per_cm)) {
        const QString note = QStringLiteral(
            "Settings: %1 pulses per cm is outside %2 to %3; %4 pulses per cm is used");
        qWarning().noquote() << note.arg(s.puls_per_cm)
                                    .arg(MinPulsesPerCm)
                                    .arg(MaxPulsesPerCm)
                                    .arg(DefaultPulsesPerCm);
        // The replacement goes into the settings themselves, so the next save also writes 10 in
        // place of the refused count.
        s.puls_per_cm = DefaultPulsesPerCm;
    }

    s.AlarmEnabled = keys.boolean(General, "AlarmEnabled", false);
    s.AlarmSound = keys.boolean(General, "AlarmSound", false);
    s.A10CFT_qc_use = keys.integer(General, "A10CFT_qc_use", 2);
    const TCPTFileTypeSet defaultTypes = startValues().CPTFileTypeSet;
    // Emptied first, since the loop only inserts. A format that the file switches off would
    // otherwise remain from the earlier contents; one whose key is missing follows the start
    // values.
    s.CPTFileTypeSet = {};
    for (const auto &[key, type] : fileTypeKeys)
        if (keys.boolean(General, key, defaultTypes.contains(type)))
            s.CPTFileTypeSet.insert(type);
    s.FilterTypeQuillon = keys.boolean(General, "FilterTypeQuillon", true);
    s.ShiftFsForQuillon = keys.boolean(General, "ShiftFsForQuillon", false);
    s.QuillonDataInterval = quillonInterval(keys.integer(General, "QuillonDataInterval", 2));
    s.CPT_Unit_name = keys.str(General, "CPT_Unit_name", QString());
    cpt.F_CPT_Unit_name = s.CPT_Unit_name;
    s.InstrumentDirStr =
        folderKey(keys, "InstrumentDirStr", rootDir + QStringLiteral("Instruments"));
    s.LogDir = folderKey(keys, "LogDir", rootDir + QStringLiteral("Log files"));
    s.UseSMP = keys.boolean(General, "UseSMP", false);
    s.UseTotalForce = keys.boolean(General, "UseTotalForce", false);
    s.TotalForceFileName = keys.str(General, "TotalForceFileName", QString());
    s.SMPFileName = keys.str(General, "SMPFileName", QString());
    s.InvertDepthPuls = keys.boolean(General, "InvertDepthPuls", false);
    s.CapacityOfTheRig = keys.integer(General, "CapacityOfTheRig", 100);
    s.LogFileStoredDays = keys.integer(General, "LogFileStoredDays", 10);
    const int coorSystem = keys.integer(General, "CoorSystem", 3);
    // Valid numbers are 0 to 7. A stored 8 or -1 falls back to 3, the same value a missing key
    // gives.
    s.CoorSystem = coorSystem >= 0 && coorSystem < CoorSystemCount ? coorSystem : 3;
    s.PositionPPfilter = keys.ordinal(
        General, "PositionPPfilter", TPositionPPfilter::pf_U2, TPositionPPfilter::pf_U3);
    s.Standard_ECPT = keys.ordinal(
        General, "Standard_ECPT", TStandard_ECPT::ISO_22476_1, TStandard_ECPT::Other_Standard_ECPT);
    s.Standard_MCPT = keys.ordinal(General, "Standard_MCPT", TStandard_MCPT::ISO_22476_12_TM4,
        TStandard_MCPT::Other_Standard_MCPT);
    s.Standard_ECPT_Other = keys.str(General, "Standard_ECPT_Other", QString());
    s.Standard_MCPT_Other = keys.str(General, "Standard_MCPT_Other", QString());
    s.OtherStopCriterion = keys.str(General, "Criterion_Other", QString());
    s.Saturation_fluid = keys.ordinal(
        General, "Saturation_fluid", TSaturation_fluid::sf_Glycerin, TSaturation_fluid::Sf_Other);
    s.OtherSaturation_fluidStr = keys.str(General, "OtherSaturation_fluid", QString());
    s.HowStored =
        keys.ordinal(General, "HowStored", THowStored::hs_per_project, THowStored::hs_per_project);
    // Only a stored 1 means two rings; every other number gives one ring.
    s.SMPType =
        keys.integer(General, "SMPType", 0) == 1 ? TSMPType::SMP_two_ring : TSMPType::SMP_one_ring;
    s.SpecialeModuleShiftValue = keys.integer(General, "SpecialeModuleShiftValue", 38);
    s.AutoScale = keys.boolean(General, "AutoScale", true);
    s.UseFFD = keys.boolean(General, "UseFFD", false);
    s.FFDFileName = keys.str(General, "FFDFileName", QString());
    s.Use_U_if_pressent = keys.boolean(General, "Use_U_if_pressent", true);
    s.Unit_type = keys.ordinal(
        General, "Unit_type", TUnit_type::ut_Crawler_based, TUnit_type::ut_OtherTypeOfRig);
    // The header gets its own copy of the unit type, as with the operator below, so a sounding
    // starts with the values of the settings.
    cpt.F_Unit_type = s.Unit_type;
    s.XMLBoreplanFile = keys.str(General, "XMLBoreplanFile", QString());
    s.CPTOperator = keys.str(General, "Operator", QString());
    cpt.SetOperator(s.CPTOperator);

    for (const auto &[key, field] : offsetKeys)
        s.*field = keys.boolean(Offset, key, true);
    // Every start-zero correction is always on, whatever an older file says.
    for (const auto &[key, field] : offsetKeys)
        s.*field = true;

    s.ColorPlot = keys.boolean(Plot, "ColorPlot", false);
    s.LogoBitmapFileName = keys.str(Plot, "LogoBitmapFileName", QString());
}

void readConstants(const Keys &keys, TMainSettings &s)
{
    // Missing keys are handled in three ways in this function: table fields of the settings take
    // their start value, chart limits take the default in their table row, and fields that pass
    // themselves as fallback, such as CoorEastWest, keep what they hold.
    for (const auto &[key, field] : SMPConstKeys)
        s.*field = keys.real(SMPConst, key, startValues().*field);
    for (const auto &[key, field] : zeroDriftKeys)
        s.*field = keys.real(ZeroDrift, key, startValues().*field);
    // Writes straight into the global chart variables, so the new limits hold for whatever reads
    // those variables from now on.
    for (const ChartLimit &limit : chartLimits)
        *limit.value = keys.real(CptChart, limit.key, limit.fallback);
    s.DepthInterval = keys.integer(CptChart, "DepthInterval", 1);

    s.Company_executing = keys.str(GEFSettings, "CompanyNameStr", s.Company_executing);
    s.CompanyAddressStr = keys.str(GEFSettings, "CompanyAddressStr", QStringLiteral("Ostbeek"));
    s.CompanyLandCode = keys.integer(GEFSettings, "CompanyLandCode", 31);
    s.FileOwnerStr = keys.str(GEFSettings, "FileOwnerStr", QString());
    s.ZIDNumber = keys.integer(GEFSettings, "ZIDNumber", 31000);
    s.XYIDNumber = keys.integer(GEFSettings, "XYIDNumber", 31000);
    s.AnchoringUsed = keys.boolean(GEFSettings, "AnchoringUsed", false);
    s.OwnRefLevelValueStr = keys.str(GEFSettings, "OwnRefLevel", QString());
    s.OwnCoorSysValueStr = keys.str(GEFSettings, "OwnCoorSystem", QString());
    s.UseXYCoor = keys.boolean(GEFSettings, "UseXYCoor", false);
    s.CoorEastWest = keys.real(GEFSettings, "CoorEastWest", s.CoorEastWest);
    s.CoorNorthSouth = keys.real(GEFSettings, "CoorNorthSouth", s.CoorNorthSouth);
    // The [General] key is the one the settings dialog edits.
    s.Company_executing = keys.str(General, "Company executing the test", QString());

    for (const auto &[key, field] : emailKeys)
        s.*field = keys.str(EMail, key, QString());
}

// Step 12: the depth sensor's port opens at start-up when it is configured.
void openDepthSensor(const TMainSettings &s, const TSettingsPorts &ports)
{
    serial::TApdComPort *port = ports.DepthSensorApdComPort;
    // Needs readCommunication and its results first: the port number and UseGPS are set there. The
    // depth sensor is opened only while UseGPS is on.
    if (!port || !s.UseGPS || port->ComNumber() == 0)
        return;
    try {
        port->SetOpen(true);
    } catch (const std::exception &) {
        // Puts the port back to closed after a failed opening. The operator is told and reading
        // goes on, so a missing sensor does not keep the other settings from loading.
        port->SetOpen(false);
        vcl::MessageDlg(_("Can not find the selected com port for the depth sensor"),
            vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    }
}

// Step 15: the calibration files of the last sounding.
void loadCalibration(TMainSettings &s, TCpt &cpt, TMainRunState &runState)
{
    // Made before the early return below, so a device object exists afterwards even when the last
    // sounding names no calibration file. One that is already there is used again.
    if (!runState.ACalDevice)
        runState.ACalDevice = std::make_shared<TCalDevice>();
    const QString coneFile = cpt.F_ConeInformation.FConeFile;
    const QString moduleFile = cpt.F_ConeInformation.FModulefile;
    // No file named is a normal state, not a failure: the damaged flag is left untouched.
    if (coneFile.isEmpty() && moduleFile.isEmpty())
        return;

    // Has to stay alive until the calibration has been applied. ApplyCalibrationToSettings gets no
    // settings passed to it and would otherwise work on whatever MainSettings pointed to before.
    const ScopedMainSettings calibrationSees(s);
    bool loaded = false;
    QString refusal;
    try {
        // The legacy reader is tried only when the first one returns false, and it gets the cone
        // file alone. When the first one throws, the legacy reader is skipped and the calibration
        // counts as not loaded.
        loaded = ReadCalibrationInfo(*runState.ACalDevice, &cpt, coneFile, moduleFile, &refusal) ||
            ReadCalibrationInfoLegacy(*runState.ACalDevice, &cpt, coneFile);
        if (loaded)
            ApplyCalibrationToSettings(*runState.ACalDevice);
    } catch (const std::exception &) {
        // Reported as a damaged calibration file; the log keeps the reason.
        qCWarning(lcShell).noquote() << "Calibration files" << coneFile << moduleFile
                                     << "not read:" << rtl::CaughtExceptionText();
        // Needed because loaded may already be true when ApplyCalibrationToSettings throws;
        // without the reset a half-applied calibration would pass as loaded.
        loaded = false;
    }
    if (!loaded) {
        // The refusal text can be empty, for example after an exception, so the flag is what tells
        // that loading failed. Clearing the cone file also means that the next save stores an
        // empty ConeFile key, while the module file keeps its name.
        runState.CalFileCorruptOrDamaged = true;
        runState.CalFileRefusal = refusal;
        cpt.F_ConeInformation.FConeFile.clear();
    }
}

// Step 16: which signals are shown and logged. A signal can be switched off for logging here,
// never on.
void readSignalList(const rtl::TCustomIniFile &ini, TCpt &cpt)
{
    const Keys keys(ini);
    const int count = keys.integer(SignalList, "Count", 0);
    // An absent section would change nothing: only those present are read, however large the
    // count.
    for (const int n : rtl::NumberedNames(ini.ReadSections(), SignalSectionPrefix, count)) {
        // Section names are the prefix and the number joined, so number 3 is read from [Signal3].
        const QString section = SignalSectionPrefix + QString::number(n);
        const int ident = keys.integer(section, "SignalIdent", NoSignalOrdinal);
        // Signals are matched by identity, not by position, so a list in another order than at the
        // last save still gets the right switches. Empty places in the list are skipped, and a
        // section whose signal is no longer in the list is ignored.
        const auto found = std::find_if(
            cpt.FSignalList.begin(), cpt.FSignalList.end(), [ident](const TSignalPtr &signal) {
                return signal && static_cast<int>(signal->FSignalIdent) == ident;
            });
        if (found == cpt.FSignalList.end())
            continue;
        TSignal &signal = **found;
        // Without a View key the signal keeps its present visibility.
        signal.FView = keys.boolean(section, "View", signal.FView);
        if (signal.FStore)
            signal.FStore = keys.boolean(section, "Log", true);
    }
}

// The number of a water level, written with "." or ",".
bool isWaterLevelNumber(const QString &text)
{
    double value = 0;
    // Only whether the text can be converted matters; the value itself is dropped. The separator
    // is brought to "." first, because the settings file's number format accepts no other.
    return rtl::TryStrToFloat(CheckSeperatorForDot(text), value, fileNumbers());
}

// The position in this table is the TLanguage ordinal and also the number stored as
// LanguageStrIndex: 0 is "nl", 1 is "en". The order must follow the enumeration, and a new
// language goes at the end of both.
constexpr std::array<const char *, 12> languageCodes {
    "nl", "en", "fr", "de", "it", "es", "pt", "pl", "tr", "zh", "fa", "ar"};

} // namespace

QString SettingsFileName()
{
    // Reading, saving and the language setting all take the name from here, so they work on the
    // same file. The folder is joined without a separator and must therefore end in one.
    return GetAPPDataDocsAndSettingsLocationAndMake() + QStringLiteral("Sondara.ini");
}

bool PulsesPerCmAccepted(double Value)
{
    // NaN is refused as well, since both comparisons are false for it.
    return Value >= MinPulsesPerCm && Value <= MaxPulsesPerCm;
}

bool ForceSettingsFolder(const QString &Dir)
{
    // An empty name is refused before the file system is asked, so the result is true only for a
    // named folder that exists or could be made, parents included.
    if (Dir.isEmpty())
        return false;
    return QFileInfo(Dir).isDir() || QDir().mkpath(Dir);
}

void ReadSettings(
    TMainSettings &Settings, TCpt &CurrentCPT, TMainRunState &RunState, const TSettingsPorts &Ports)
{
    std::unique_ptr<rtl::TMemIniFile> ini;
    try {
        ini = std::make_unique<rtl::TMemIniFile>(SettingsFileName());
    } catch (const std::exception &) {
        // A file that cannot be read is no file: every setting takes its default.
        qCWarning(lcShell).noquote()
            << "The settings were not read, all take their defaults:" << rtl::CaughtExceptionText();
        ini = std::make_unique<rtl::TMemIniFile>(QString());
    }
    // Besides the settings this fills RunState.RootDir when it was empty, which the default
    // project folder below depends on.
    ReadSettings(*ini, Settings, CurrentCPT, RunState, Ports);

    const QString defaultProjects = RunState.RootDir + QStringLiteral("Projects");
    if (!QFileInfo::exists(defaultProjects))
        QDir().mkdir(defaultProjects);
    // A fresh install must find them: the first end of a sounding writes into the log folder.
    ForceSettingsFolder(Settings.InstrumentDirStr);
    // Comes after reading because the folder names come from the file, or from the defaults built
    // on RootDir.
    ForceSettingsFolder(Settings.LogDir);
}

void ReadSettings(const rtl::TCustomIniFile &Ini, TMainSettings &Settings, TCpt &CurrentCPT,
    TMainRunState &RunState, const TSettingsPorts &Ports)
{
    // A root folder set by the caller is respected; otherwise it is filled here, before
    // readGeneral builds the default folders from it.
    if (RunState.RootDir.isEmpty())
        RunState.RootDir = GetMyDocsAndSettingsLocationAndMake(QString());
    // The order of the calls below matters. openDepthSensor needs the port number and UseGPS from
    // readCommunication. loadCalibration needs the file names from readLastCpt, and follows
    // readGeneral and readConstants so that they cannot overwrite what the calibration puts into
    // the settings. readSignalList comes last and adjusts the signals that are in the list by
    // then.
    const Keys keys(Ini);
    readCommunication(keys, Settings, Ports);
    readLastCpt(keys, Settings, CurrentCPT);
    CurrentCPT.FFileName = keys.str(LastCpt, "FileName", QString());
    readGeneral(keys, Settings, CurrentCPT, RunState.RootDir);
    openDepthSensor(Settings, Ports);
    readConstants(keys, Settings);
    loadCalibration(Settings, CurrentCPT, RunState);
    readSignalList(Ini, CurrentCPT);
}

void WriteSettings(rtl::TCustomIniFile &Ini, const TMainSettings &Settings, TCpt &CurrentCPT,
    const TSettingsPorts &Ports)
{
    // The settings are only read here, but the sounding can change: a water level that is no
    // number is cleared in the sounding too, hence the non-const parameter.
    const TMainSettings &s = Settings;
    TCpt &cpt = CurrentCPT;
    Writer w(Ini);

    serial::TApdComPort *logger = Ports.ApdDigitizerPort;
    // Without a port object its key is not written, so the ini file keeps the number it had. The
    // GPS baud rate below follows the same rule.
    if (logger)
        w.integer(Communication, "Port", logger->ComNumber());
    w.real(Communication, "CPT_Logger_Full_Scale_Const", CountsTo_mV);
    w.ordinal(Communication, "DigitizerType", s.DigitizerType);
    // 1000 stands for "on the logger's port", which no module can share.
    w.integer(
        Communication, "SMP_Port", logger && s.SMP_Port == logger->ComNumber() ? 1000 : s.SMP_Port);
    w.integer(Communication, "GPS_port", s.GPS_port);
    if (Ports.ApdGPSComPort)
        w.integer(Communication, "GPS_Baudrate", Ports.ApdGPSComPort->Baud());
    w.integer(Communication, "DepthSensor_port", s.DepthSensor_port);

    w.boolean(LastCpt, "Friction reducer used", cpt.f_FrictionReducerUsed);
    w.ordinal(LastCpt, "Predrilling or trenching type", cpt.f_PredrillingType);
    w.str(LastCpt, "PredrillingOtherText", cpt.f_PredrillingText);
    w.ordinal(LastCpt, "Method of back filling the hole", cpt.f_BackfillingType);
    w.str(LastCpt, "BackfillingText", cpt.f_BackfillingText);
    w.real(LastCpt, "PreDrill", cpt.F_PreDrill);
    w.str(LastCpt, "JobNumber", cpt.F_JobNumber);
    w.str(LastCpt, "Soundingnr", cpt.F_SoundingNr);
    w.str(LastCpt, "Location", cpt.F_Location);
    w.str(LastCpt, "Client_representative", cpt.F_Client_representative);
    w.str(LastCpt, "CPTNumberClient", cpt.f_CPTNumberClient);
    w.real(LastCpt, "Groundlevel", cpt.F_GroundLevel);
    // "1,25" and "1.25" are kept as typed, while a text such as "unknown" is emptied both in the
    // sounding and in the file.
    if (!isWaterLevelNumber(cpt.FWaterLevel))
        cpt.FWaterLevel.clear();
    w.str(LastCpt, "WaterLevel", cpt.FWaterLevel);
    w.str(LastCpt, "ProjectName", cpt.FProjectName);
    w.str(LastCpt, "ClientName", cpt.F_ClientName);
    // Classes above 4 are not offered any more; such a sounding's header starts again from 3.
    w.ordinal(LastCpt, "Application class",
        cpt.F_Application_class > TApplicationclass::Application_class_4
            ? TApplicationclass::Application_class_3
            : cpt.F_Application_class);
    w.str(LastCpt, "Test type", cpt.F_Test_type);

    w.integer(General, "BackgroundColor", s.BackgroundColor);
    w.integer(General, "GridColor", s.GridColor);
    w.str(General, "XMLBoreplanFile", s.XMLBoreplanFile);
    w.str(General, "Company executing the test", s.Company_executing);
    w.str(General, "Manufacturer unit", s.Manufacturer_unit);
    w.str(General, "Operator", s.CPTOperator);
    w.integer(General, "Reaction force itemindex", cpt.f_reaction_force_itemindex);
    w.str(General, "Reaction force other", cpt.f_reaction_force_other);
    w.str(General, "Other type of rig", s.OtherTypeOfRig);
    // Taken from the header, which loadCalibration empties when the calibration cannot be loaded,
    // and not from the global path.
    w.str(LastCpt, "ConeFile", cpt.F_ConeInformation.FConeFile);
    w.str(LastCpt, "ModuleFile", cpt.F_ConeInformation.FModulefile);
    w.str(LastCpt, "FileName", cpt.FFileName);

    w.str(General, "ProjectDirStr", s.ProjectDirStr);
    w.ordinal(General, "DepthStart", s.DepthStart);
    w.boolean(General, "CopyToMediaEnable", s.CopyToMediaEnable);
    w.boolean(General, "CompressBackupFiles", s.CompressBackupFiles);
    w.boolean(General, "EMailAfterCptEnable", s.EMailAfterCptEnable);
    w.boolean(General, "ZeroWarnings", s.ZeroWarnings);
    w.str(General, "MediaDir", s.MediaDir);
    // A language this program does not know is saved as English, which every version reads.
    w.ordinal(General, "LanguageStrIndex",
        static_cast<std::size_t>(s.LanguageGlobal) < languageCodes.size() ? s.LanguageGlobal
                                                                          : TLanguage::en);
    w.integer(General, "A10CFT_qc_use", s.A10CFT_qc_use);
    w.str(General, "SMPFileName", s.SMPFileName);
    w.boolean(General, "UseTotalForce", s.UseTotalForce);
    w.boolean(General, "UseGPS", s.UseGPS);
    w.boolean(General, "GPS_Use_POS_Str_bool", s.GPS_Use_POS_Str_bool);
    w.real(General, "GPSAntenneHeight", s.GPSAntenneHeight);
    w.real(General, "DistanceTowerGPSAntenna", s.DistanceTowerGPSAntenna);
    w.real(General, "AngleBetweenGPS", s.AngleBetweenGPS);
    w.str(General, "TotalForceFileName", s.TotalForceFileName);
    w.boolean(General, "UseFFD", s.UseFFD);
    w.str(General, "FFDFileName", s.FFDFileName);
    w.boolean(General, "AutoScale", s.AutoScale);
    w.boolean(General, "InvertDepthPuls", s.InvertDepthPuls);
    w.ordinal(General, "SMPType", s.SMPType);
    w.integer(General, "SpecialeModuleShiftValue", s.SpecialeModuleShiftValue);
    w.boolean(General, "IResInOneFile", s.ResultantIncStore);

    for (const auto &[key, field] : SMPConstKeys)
        w.real(SMPConst, key, s.*field);

    w.integer(General, "ChartLineWidth", s.ChartLineWidth);
    // A whole number goes into the integer key, any other into the float key (see reading).
    const double pulses = s.puls_per_cm;
    // The finite check and the limit of an int make the cast below well defined, as converting a
    // larger double or NaN to int is not. So 10.0 is stored as 10 and 0.0, and 12.5 as 0 and 12.5.
    const bool whole = std::isfinite(pulses) && pulses == std::round(pulses) &&
        std::fabs(pulses) <= std::numeric_limits<int>::max();
    w.integer(General, "puls_per_cm", whole ? static_cast<int>(pulses) : 0);
    w.real(General, "puls_per_cm_Float", whole ? 0.0 : pulses);
    w.integer(General, "CapacityOfTheRig", s.CapacityOfTheRig);
    w.integer(General, "LogFileStoredDays", s.LogFileStoredDays);
    w.integer(General, "CoorSystem", s.CoorSystem);
    w.ordinal(General, "PositionPPfilter", s.PositionPPfilter);
    w.ordinal(General, "Standard_ECPT", s.Standard_ECPT);
    w.ordinal(General, "Standard_MCPT", s.Standard_MCPT);
    w.str(General, "Standard_ECPT_Other", s.Standard_ECPT_Other);
    w.str(General, "Standard_MCPT_Other", s.Standard_MCPT_Other);
    w.str(General, "Criterion_Other", s.OtherStopCriterion);
    w.ordinal(General, "Saturation_fluid", s.Saturation_fluid);
    w.str(General, "OtherSaturation_fluid", s.OtherSaturation_fluidStr);
    w.ordinal(General, "HowStored", s.HowStored);
    w.str(General, "InstrumentDirStr", s.InstrumentDirStr);
    w.str(General, "LogDir", s.LogDir);
    // Every format gets a key, also those switched off. Leaving one out would let its default
    // switch it on again at the next reading.
    for (const auto &[key, type] : fileTypeKeys)
        w.boolean(General, key, s.CPTFileTypeSet.contains(type));
    w.boolean(General, "FilterTypeQuillon", s.FilterTypeQuillon);
    w.boolean(General, "ShiftFsForQuillon", s.ShiftFsForQuillon);
    w.integer(General, "QuillonDataInterval", quillonInterval(s.QuillonDataInterval));
    w.str(General, "CPT_Unit_name", s.CPT_Unit_name);
    w.ordinal(General, "Unit_type", s.Unit_type);
    // Kept for older readers of the file; floats in it always carry ".".
    w.str(General, "DecimalSeparator", QStringLiteral("."));
    w.boolean(General, "Use_U_if_pressent", s.Use_U_if_pressent);
    w.boolean(General, "AlarmEnabled", s.AlarmEnabled);
    w.boolean(General, "OffshoreMode", s.OffshoreMode);
    w.boolean(General, "FastMagCycle", s.FastMagCycle);
    w.boolean(General, "AlarmSound", s.AlarmSound);
    w.boolean(General, "HighSpeedSampling", s.HighSpeedSampling);

    // The table gives the keys, so the same names are used here as in readGeneral.
    for (const auto &[key, field] : offsetKeys)
        w.boolean(Offset, key, s.*field);
    for (const auto &[key, field] : zeroDriftKeys)
        w.real(ZeroDrift, key, s.*field);
    w.boolean(Plot, "ColorPlot", s.ColorPlot);
    w.str(Plot, "LogoBitmapFileName", s.LogoBitmapFileName);

    // Sections of higher numbers left by earlier saves stay; the count keeps them unread.
    Ini.EraseSection(SignalList);
    // For an empty list no count is written. The section was erased just before, so reading then
    // finds a count of 0 and takes up no signal section.
    if (!cpt.FSignalList.empty())
        w.integer(SignalList, "Count", static_cast<int>(cpt.FSignalList.size()));
    int position = 0;
    for (const TSignalPtr &signal : cpt.FSignalList) {
        // The number is raised before use, so the first signal goes to [Signal1] and the last
        // number equals the count.
        const QString section = SignalSectionPrefix + QString::number(++position);
        // An empty place still takes a number, which keeps the numbering in step with the list. It
        // is stored with the NoSignal ident and with both switches off.
        w.integer(section, "SignalIdent",
            signal ? static_cast<int>(signal->FSignalIdent) : NoSignalOrdinal);
        w.boolean(section, "View", signal && signal->FView);
        w.boolean(section, "Log", signal && signal->FStore);
    }

    // The limits come from the global chart variables, so changes made to those since the start
    // are saved.
    for (const ChartLimit &limit : chartLimits)
        w.real(CptChart, limit.key, *limit.value);

    // The same field also goes to [General], and that copy is the one that holds after reading.
    w.str(GEFSettings, "CompanyNameStr", s.Company_executing);
    w.str(GEFSettings, "CompanyAddressStr", s.CompanyAddressStr);
    w.integer(GEFSettings, "CompanyLandCode", s.CompanyLandCode);
    w.str(GEFSettings, "FileOwnerStr", s.FileOwnerStr);
    w.integer(GEFSettings, "ZIDNumber", s.ZIDNumber);
    w.integer(GEFSettings, "XYIDNumber", s.XYIDNumber);
    w.str(GEFSettings, "OwnRefLevel", s.OwnRefLevelValueStr);
    w.str(GEFSettings, "OwnCoorSystem", s.OwnCoorSysValueStr);
    w.boolean(GEFSettings, "UseXYCoor", s.UseXYCoor);
    w.real(GEFSettings, "CoorEastWest", s.CoorEastWest);
    w.real(GEFSettings, "CoorNorthSouth", s.CoorNorthSouth);
    w.boolean(GEFSettings, "AnchoringUsed", s.AnchoringUsed);
    w.integer(CptChart, "DepthInterval", s.DepthInterval);

    for (const auto &[key, field] : emailKeys)
        w.str(EMail, key, s.*field);
}

void SaveSettings(const TMainSettings &Settings, TCpt &CurrentCPT, const TSettingsPorts &Ports)
{
    try {
        const QString fileName = SettingsFileName();
        // The file holds the mail password: neither it nor its folder is for other users.
        QFile::setPermissions(QFileInfo(fileName).path(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Starts from the file as it is now, so keys that WriteSettings does not touch are carried
        // over into the new file.
        rtl::TMemIniFile ini(fileName);
        WriteSettings(ini, Settings, CurrentCPT, Ports);
        // One write of the whole file through a temporary file: the old one stays whole when
        // anything fails.
        ini.UpdateFile(rtl::TFileAccess::OwnerOnly);
    } catch (...) {
        // Saving settings never interrupts what the operator is doing; the changes are lost.
        qCCritical(lcShell).noquote()
            << "The settings were not saved:" << rtl::CaughtExceptionText();
    }
}

void ReadLanguageSetting(TMainSettings &Settings)
{
    // Index 1 is "en" in the table of codes. It is used when the key is missing and when the file
    // cannot be read.
    int index = 1;
    try {
        const rtl::TMemIniFile ini(SettingsFileName());
        index = ini.ReadInteger(General, QStringLiteral("LanguageStrIndex"), 1);
    } catch (const std::exception &) {
        qCWarning(lcShell).noquote() << "The language setting was not read, the default is used:"
                                     << rtl::CaughtExceptionText();
        index = 1;
    }
    // Negative numbers are caught before the cast. With twelve codes 0 to 11 are valid, so 11
    // gives "ar", while 12 and -1 give English.
    Settings.LanguageGlobal = index >= 0 && index < static_cast<int>(languageCodes.size())
        ? static_cast<TLanguage>(index)
        : TLanguage::en;
    Settings.LanguageStr = GetLanguageStr(Settings.LanguageGlobal);
}

QString GetLanguageStr(TLanguage ALanguageGlobal)
{
    // The unsigned cast turns a negative ordinal into a very large number, so the single
    // comparison catches values out of range on both sides.
    const auto index = static_cast<std::size_t>(ALanguageGlobal);
    return QLatin1String(index < languageCodes.size() ? languageCodes[index] : "en");
}
