/*
 * Checks that settings, record header, chart limits and ports come back from the settings file as
 * they were saved, and what absent, odd or damaged input gives instead. The fixture's tests work
 * in a temporary user folder: they write lines or save settings, read them into fresh objects and
 * compare. The macro list of saved fields is expanded with different bodies to vary and to compare
 * them, so a new saved field is entered there once. Chart limits and the logger factor are globals
 * that a read overwrites, and the language has a read routine of its own that must be called
 * separately.
 */
#include "shell/Settings.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "platform/system/UserFolders.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/DigitiserRoutines.h"
#include "record/MySysUtils.h"
#include "support/ConeFiles.h"
#include "support/DataFolders.h"
#include "support/LegacyConeFiles.h"
#include "support/LogMessages.h"
#include "support/ScriptedDialogs.h"
#include "views/ChartScaleVars.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The program's log lines of the warning kind and above while Run runs.
QStringList capturedWarnings(const std::function<void()> &Run)
{
    // Static, because the message handler is a plain function pointer and its lambda can capture
    // nothing; the pointer leads it to the local list.
    static QStringList *sink = nullptr;
    QStringList lines;
    sink = &lines;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            // The kinds are compared by name, not by size: in Qt's numbering the info kind comes
            // after the fatal one, so "greater than debug" would let info lines in.
            if (type != QtDebugMsg && type != QtInfoMsg && sink)
                sink->append(text);
        });
    Run();
    // The previous handler is put back before the pointer is cleared, so later messages take their
    // normal way again.
    qInstallMessageHandler(previous);
    sink = nullptr;
    return lines;
}

// The settings fields that a save and a read give back as they were. Left out, each with a test
// of its own: DepthSimulationFunction and UseSMP (read, never saved) and the five start-zero
// corrections (always on after reading).
#define SAVED_SETTINGS(X)                                                                          \
    X(Use_U_if_pressent)                                                                           \
    X(InvertDepthPuls)                                                                             \
    X(UseTotalForce)                                                                               \
    X(TotalForceFileName)                                                                          \
    X(UseFFD)                                                                                      \
    X(FFDFileName)                                                                                 \
    X(SpecialeModuleShiftValue)                                                                    \
    X(SMP_Port)                                                                                    \
    X(DigitizerType)                                                                               \
    X(GPS_port)                                                                                    \
    X(DepthSensor_port)                                                                            \
    X(HighSpeedSampling)                                                                           \
    X(OffshoreMode)                                                                                \
    X(FastMagCycle)                                                                                \
    X(UseGPS)                                                                                      \
    X(GPS_Use_POS_Str_bool)                                                                        \
    X(GPSAntenneHeight)                                                                            \
    X(DistanceTowerGPSAntenna)                                                                     \
    X(AngleBetweenGPS)                                                                             \
    X(Manufacturer_unit)                                                                           \
    X(ProjectDirStr)                                                                               \
    X(Reaction_force_itemindex)                                                                    \
    X(Reaction_Force_Other)                                                                        \
    X(OtherTypeOfRig)                                                                              \
    X(BackgroundColor)                                                                             \
    X(GridColor)                                                                                   \
    X(ResultantIncStore)                                                                           \
    X(DepthStart)                                                                                  \
    X(CopyToMediaEnable)                                                                           \
    X(CompressBackupFiles)                                                                         \
    X(EMailAfterCptEnable)                                                                         \
    X(ZeroWarnings)                                                                                \
    X(MediaDir)                                                                                    \
    X(ChartLineWidth)                                                                              \
    X(puls_per_cm)                                                                                 \
    X(AlarmEnabled)                                                                                \
    X(AlarmSound)                                                                                  \
    X(A10CFT_qc_use)                                                                               \
    X(CPTFileTypeSet)                                                                              \
    X(FilterTypeQuillon)                                                                           \
    X(ShiftFsForQuillon)                                                                           \
    X(QuillonDataInterval)                                                                         \
    X(CPT_Unit_name)                                                                               \
    X(InstrumentDirStr)                                                                            \
    X(LogDir)                                                                                      \
    X(SMPFileName)                                                                                 \
    X(CapacityOfTheRig)                                                                            \
    X(LogFileStoredDays)                                                                           \
    X(CoorSystem)                                                                                  \
    X(PositionPPfilter)                                                                            \
    X(Standard_ECPT)                                                                               \
    X(Standard_MCPT)                                                                               \
    X(Standard_ECPT_Other)                                                                         \
    X(Standard_MCPT_Other)                                                                         \
    X(OtherStopCriterion)                                                                          \
    X(Saturation_fluid)                                                                            \
    X(OtherSaturation_fluidStr)                                                                    \
    X(HowStored)                                                                                   \
    X(SMPType)                                                                                     \
    X(AutoScale)                                                                                   \
    X(Unit_type)                                                                                   \
    X(Company_executing)                                                                           \
    X(XMLBoreplanFile)                                                                             \
    X(CPTOperator)                                                                                 \
    X(LanguageGlobal)                                                                              \
    X(LanguageStr)                                                                                 \
    X(ColorPlot)                                                                                   \
    X(LogoBitmapFileName)                                                                          \
    X(EcSpanMeasX)                                                                                 \
    X(EcSpanX)                                                                                     \
    X(Wg_zerox)                                                                                    \
    X(WgzeroMeasx)                                                                                 \
    X(WgSpanX)                                                                                     \
    X(WgSpanMeasX)                                                                                 \
    X(EcZeroX)                                                                                     \
    X(EcZeroMeasX)                                                                                 \
    X(TempOffX)                                                                                    \
    X(FOscX)                                                                                       \
    X(LserialX)                                                                                    \
    X(RSerialX)                                                                                    \
    X(WgZeroMeasY)                                                                                 \
    X(WgSpanMeasY)                                                                                 \
    X(EcZeroMeasY)                                                                                 \
    X(EcSpamEasY)                                                                                  \
    X(RSerialY)                                                                                    \
    X(LSerialY)                                                                                    \
    X(AnX)                                                                                         \
    X(qcZeroDrift)                                                                                 \
    X(qcMZeroDrift)                                                                                \
    X(fsZeroDrift)                                                                                 \
    X(QtZeroDrift)                                                                                 \
    X(uZeroDrift)                                                                                  \
    X(qcZeroDriftDuring)                                                                           \
    X(qcMZeroDriftDuring)                                                                          \
    X(fsZeroDriftDuring)                                                                           \
    X(QtZeroDriftDuring)                                                                           \
    X(uZeroDriftDuring)                                                                            \
    X(DepthInterval)                                                                               \
    X(CompanyAddressStr)                                                                           \
    X(CompanyLandCode)                                                                             \
    X(FileOwnerStr)                                                                                \
    X(ZIDNumber)                                                                                   \
    X(XYIDNumber)                                                                                  \
    X(AnchoringUsed)                                                                               \
    X(OwnRefLevelValueStr)                                                                         \
    X(OwnCoorSysValueStr)                                                                          \
    X(UseXYCoor)                                                                                   \
    X(CoorEastWest)                                                                                \
    X(CoorNorthSouth)                                                                              \
    X(EMail_FromAddress)                                                                           \
    X(EMail_ToAddress)                                                                             \
    X(EMail_SMPT)                                                                                  \
    X(EMail_AccountName)                                                                           \
    X(EMail_PassWord)                                                                              \
    X(EMail_DefaultSubject)                                                                        \
    X(EMail_Name)

// The chart-scale limits, all kept by the settings file.
std::array<double *, 26> chartLimits()
{
    // The order has to match the list of values in the save test, which is applied by position.
    // The first eight pairs have FS before MS, the last five, from FFD1 on, MS before FS.
    return {&FS_qc_var, &MS_qc_var, &FS_fs_var, &MS_fs_var, &FS_pp_var, &MS_pp_var, &FS_Rf_var,
        &MS_Rf_var, &FS_Qt_var, &MS_Qt_var, &FS_Qst_var, &MS_Qst_var, &FS_inc_var, &MS_inc_var,
        &FS_Temp_var, &MS_Temp_var, &MS_FFD1_var, &FS_FFD1_var, &MS_FFD2_var, &FS_FFD2_var,
        &MS_aux_var, &FS_aux_var, &MS_Er_ave_var, &FS_Er_ave_var, &MS_conducave_var,
        &FS_conducave_var};
}

// A value other than the given one that the file holds exactly (floats are kept to 15 digits,
// and four times a short decimal is a short decimal).
void vary(bool &v)
{
    v = !v;
}
// The overloads let one macro vary fields of different types. Some fields take only a few numbers
// and would be refused after adding 7; those are set by hand once all fields have been varied.
void vary(int &v)
{
    v += 7;
}
void vary(double &v)
{
    // Zero times four would still be zero, so a zero becomes 2.5.
    v = v == 0.0 ? 2.5 : v * 4;
}
void vary(QString &v)
{
    // The accented letters also test the file's ANSI encoding. Text is added to a filled field and
    // not replaced, so the result differs from any default.
    v = v.isEmpty() ? QStringLiteral("\u00e9t\u00e9 7") : v + QStringLiteral(" \u00e9t\u00e9 7");
}
void vary(TCPTFileTypeSet &v)
{
    // A set that differs from the default one, which holds GEF, MRV, Quillon and MERVO.
    v = {TCPTFileType::MRV, TCPTFileType::CSV, TCPTFileType::XLSX};
}
// Every enumeration has the ordinals 0 and 1.
template<typename Enum>
requires std::is_enum_v<Enum>
void vary(Enum &v)
{
    // Ordinal 0 becomes 1 and anything else becomes 0, so the result differs from the value given.
    v = static_cast<Enum>(static_cast<int>(v) == 0 ? 1 : 0);
}

// Settings with every saved field off its default; the folders lie below base.
TMainSettings otherThanDefaults(const QString &base)
{
    TMainSettings s;
#define VARY(field) vary(s.field);
    // The general pass comes first and the statements below overwrite what it cannot choose well:
    // the language code has to belong to the language, and some numbers are accepted in a narrow
    // range only.
    SAVED_SETTINGS(VARY)
#undef VARY
    s.LanguageStr = GetLanguageStr(s.LanguageGlobal);
    s.CoorSystem = 5;           // an index into the 8-entry list
    s.QuillonDataInterval = 1;  // 1 or 2 only
    s.HighSpeedSampling = true; // kept with the 1000 counts/mV logger only
    // Reading makes missing folders on the disk, so these have to lie inside the temporary folder.
    // The blank and the accent test such paths as well.
    s.ProjectDirStr = base + QStringLiteral("/projects \u00e9");
    s.InstrumentDirStr = base + QStringLiteral("/cal/instruments");
    s.LogDir = base + QStringLiteral("/logs/today");
    return s;
}

// Settings read from and saved in a temporary user folder.
class SettingsFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        // Has to come before any call that asks for a settings path; from here on these paths lead
        // into the temporary folder and not to the user's own files.
        sys::SetUserFolders(
            home.filePath(QStringLiteral("appdata")), home.filePath(QStringLiteral("documents")));
        // Taken after the folders are set, since it is derived from them. It ends with a
        // separator, as the tests append folder names to it directly.
        runState.RootDir = GetMyDocsAndSettingsLocationAndMake(QString());
    }

    void writeFile(const QStringList &lines)
    {
        // Opening for writing empties the file, so each call replaces the whole earlier content.
        QFile file(SettingsFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtl::joinAnsiLines(lines));
    }
    // Without ports the read gets null pointers and has to leave the ports out.
    void read(TMainSettings &s, TCpt &cpt, const TSettingsPorts &ports = {})
    {
        ReadSettings(s, cpt, runState, ports);
    }
    // Reads a file of these lines into fresh settings.
    TMainSettings readLines(const QStringList &lines)
    {
        writeFile(lines);
        // Fresh objects, so that a value kept from an earlier read cannot pass as one from the
        // file. The run state is the fixture's and is shared by the reads of one test.
        TMainSettings s;
        TCpt cpt;
        read(s, cpt);
        return s;
    }
    QString fileValue(const QString &section, const QString &key)
    {
        // The file is opened anew on each call, so the answer is what stands on the disk now.
        const rtl::TMemIniFile ini(SettingsFileName());
        // The marker tells a missing key from a key with an empty value.
        return ini.ReadString(section, key, QStringLiteral("<absent>"));
    }

    QTemporaryDir home;
    TMainRunState runState;
};

// The three ports of the main window on fake devices.
struct Ports
{
    // First member on purpose: the ports below are built while the fakes are in place and are
    // destroyed before them.
    serial::FakeComPorts fakes;
    serial::TApdComPort logger;
    serial::TApdComPort gps;
    serial::TApdComPort depthSensor;
    // Initialised after the three ports, so the last device made is the depth sensor's. Another
    // port declared between them, or another order, would make this point to the wrong device.
    serial::TFakeComPortDevice *depthSensorDevice = fakes.last();
    // The result points into this object, which therefore has to outlive the calls that use it.
    TSettingsPorts all() { return {&logger, &gps, &depthSensor}; }
};

TEST_F(SettingsFileTest, NoFileGivesTheDefaultsAndMakesTheDataFolders)
{
    ASSERT_FALSE(QFileInfo::exists(SettingsFileName()));
    // Every field starts off its default, so a field that the read skips keeps a value that the
    // comparison rejects.
    TMainSettings s = otherThanDefaults(home.path());
    s.UseSMP = true;
    s.DepthSimulationFunction = true;
    s.DepthStart = TDepthStart::dsGroundLevel; // an absent key reads as 0, ground level
    TCpt cpt;
    Ports ports;
    // The rate and the factor also start away from what is expected, to show that the read sets
    // them without a file.
    ports.gps.SetBaud(4800);
    CountsTo_mV = 3;
    read(s, cpt, ports.all());

    const TMainSettings defaults;
    // Built the same way as s, so it tells what the fields held before the read.
    const TMainSettings before = otherThanDefaults(home.path());
    // Read by the language routine; defaults below the data folder; "current" as default; a
    // default of the file that differs from the field's start value.
    const QList<QByteArray> other {"LanguageGlobal", "LanguageStr", "ProjectDirStr",
        "InstrumentDirStr", "LogDir", "CoorEastWest", "CoorNorthSouth", "SpecialeModuleShiftValue"};
// The field's name as text decides whether it is compared here; the fields in the exception list
// are checked one by one below.
#define SAME_AS_DEFAULT(field)                                                                     \
    if (!other.contains(#field)) {                                                                 \
        EXPECT_EQ(s.field, defaults.field) << #field;                                              \
    }
    SAVED_SETTINGS(SAME_AS_DEFAULT)
#undef SAME_AS_DEFAULT
    EXPECT_EQ(s.LanguageGlobal, before.LanguageGlobal);
    // A missing coordinate key keeps the present value, unlike most fields, which go to their
    // default.
    EXPECT_EQ(s.CoorEastWest, before.CoorEastWest);
    EXPECT_EQ(s.CoorNorthSouth, before.CoorNorthSouth);
    EXPECT_EQ(s.SpecialeModuleShiftValue, 38);
    // These two are no part of the macro list; a missing key switches them off.
    EXPECT_FALSE(s.UseSMP);
    EXPECT_FALSE(s.DepthSimulationFunction);
    EXPECT_EQ(s.MediaDir, DefaultMediaDir());
    EXPECT_TRUE(s.MediaDir.startsWith(QStringLiteral("/media/")));
    EXPECT_EQ(s.CPTFileTypeSet,
        (TCPTFileTypeSet {
            TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO}));
    EXPECT_DOUBLE_EQ(s.puls_per_cm, 10.0);

    // Without a key the factor is 1000, the fast logger, which in turn gives the logger port
    // 115200 baud.
    EXPECT_EQ(CountsTo_mV, 1000.0);
    EXPECT_EQ(ports.logger.ComNumber(), 1);
    EXPECT_EQ(ports.logger.Baud(), 115200);
    EXPECT_EQ(ports.gps.Baud(), 115200);
    EXPECT_FALSE(ports.depthSensor.Open());
    EXPECT_EQ(FS_qc_var, 50.0);
    EXPECT_EQ(MS_pp_var, -0.5);
    EXPECT_EQ(FS_FFD2_var, 10000.0);

    EXPECT_EQ(cpt.F_Test_type, QStringLiteral("TE2"));
    EXPECT_EQ(cpt.F_Application_class, TApplicationclass::Application_class_3);
    EXPECT_TRUE(cpt.f_FrictionReducerUsed);
    // A file that names no cone is not a damaged calibration, and a calibration device is still
    // made.
    EXPECT_FALSE(runState.CalFileCorruptOrDamaged);
    ASSERT_TRUE(runState.ACalDevice);

    EXPECT_EQ(s.ProjectDirStr, runState.RootDir + QStringLiteral("Projects"));
    EXPECT_EQ(s.InstrumentDirStr, runState.RootDir + QStringLiteral("Instruments"));
    EXPECT_EQ(s.LogDir, runState.RootDir + QStringLiteral("Log files"));
    // The read makes the default folders itself; the paths alone would not be enough for the
    // writers.
    for (const QString &dir : {s.ProjectDirStr, s.InstrumentDirStr, s.LogDir})
        EXPECT_TRUE(QFileInfo(dir).isDir()) << dir.toStdString();
}

TEST_F(SettingsFileTest, ASaveFollowedByAReadGivesBackEveryField)
{
    const TMainSettings saved = otherThanDefaults(home.path());
    const TMainSettings defaults;
// Tests the test data: a field that still had its default would pass the comparison later even if
// it were not saved at all.
#define DIFFERS(field) EXPECT_NE(saved.field, defaults.field) << #field << " is not varied";
    SAVED_SETTINGS(DIFFERS)
#undef DIFFERS

    TCpt header;
    // The header is set away from its defaults for the same reason. The depths, such as 1.5 and
    // -2.25, are exact in a float, so the later comparison can be exact.
    header.f_FrictionReducerUsed = false;
    header.f_PredrillingType = TPredrilling::pt_Trenching;
    header.f_PredrillingText = QStringLiteral("hand auger");
    header.f_BackfillingType = TFillingHole::fh_Grout;
    header.f_BackfillingText = QStringLiteral("bentonite");
    header.SetPreDrill(1.5F);
    header.SetClientName(QStringLiteral("Client & Co"));
    header.SetJobNumber(QStringLiteral("J-2024-17"));
    header.SetSoundingNr(QStringLiteral("CPT 03"));
    header.SetLocation(QStringLiteral("Harbour quay"));
    header.SetGroundLevel(-2.25F);
    // The water level is a text, and its comma has to come back as a comma.
    header.FWaterLevel = QStringLiteral("-1,75");
    header.FProjectName = QStringLiteral("Quay wall");
    header.F_Client_representative = QStringLiteral("J. Jansen");
    header.f_CPTNumberClient = QStringLiteral("C-9");
    header.F_Application_class = TApplicationclass::Application_class_2;
    header.F_Test_type = QStringLiteral("TE1");
    header.FFileName = QStringLiteral("CPT03.GEF");
    // The settings and the record share one key in the file for each of these two, so both have to
    // hold the same value to come back equal.
    header.f_reaction_force_itemindex = saved.Reaction_force_itemindex;
    header.f_reaction_force_other = saved.Reaction_Force_Other;

    // Twenty-six values in the order of chartLimits(). None is 0, because 0 is what the limits are
    // wiped with before the read.
    const std::array<double, 26> limits {60, -1, 2, -0.25, 3, -1.5, 40, 1, 150, 2, 90, 3, 20, -20,
        40, -10, 5, 20000, 6, 30000, 7, 2000, 8, 90, 9, 12};
    for (std::size_t i = 0; i < limits.size(); ++i)
        *chartLimits()[i] = limits[i];
    // Fast sampling is kept with this factor only, and the saved settings have it on.
    CountsTo_mV = 1000;

    {
        // A block of its own, so that these ports are gone before the reading starts; what the new
        // ports hold afterwards comes from the file.
        Ports ports;
        ports.logger.SetComNumber(4);
        ports.gps.SetBaud(4800);
        SaveSettings(saved, header, ports.all());
    }
    // The limits and the factor are globals and would still hold the saved values. Wiping them
    // shows that the read brings them back.
    for (double *limit : chartLimits())
        *limit = 0;
    CountsTo_mV = 1;

    TMainSettings back;
    TCpt cpt;
    Ports ports;
    read(back, cpt, ports.all());
    // ReadSettings leaves the language alone; without this second call the comparison of the
    // language and its code would fail.
    ReadLanguageSetting(back);

#define SAME(field) EXPECT_EQ(back.field, saved.field) << #field;
    SAVED_SETTINGS(SAME)
#undef SAME
    for (std::size_t i = 0; i < limits.size(); ++i)
        EXPECT_EQ(*chartLimits()[i], limits[i]) << "chart limit " << i;
    EXPECT_EQ(CountsTo_mV, 1000.0);
    EXPECT_EQ(ports.logger.ComNumber(), 4);
    EXPECT_EQ(ports.logger.Baud(), 115200);
    // The number comes from the setting and the rate from the port that was saved; the two are
    // kept in different places.
    EXPECT_EQ(ports.gps.ComNumber(), saved.GPS_port);
    EXPECT_EQ(ports.gps.Baud(), 4800);
    EXPECT_EQ(ports.depthSensor.ComNumber(), saved.DepthSensor_port);
    EXPECT_TRUE(ports.depthSensor.Open()); // UseGPS with a depth-sensor port opens it

    EXPECT_EQ(cpt.f_FrictionReducerUsed, header.f_FrictionReducerUsed);
    EXPECT_EQ(cpt.f_PredrillingType, header.f_PredrillingType);
    EXPECT_EQ(cpt.f_PredrillingText, header.f_PredrillingText);
    EXPECT_EQ(cpt.f_BackfillingType, header.f_BackfillingType);
    EXPECT_EQ(cpt.f_BackfillingText, header.f_BackfillingText);
    EXPECT_EQ(cpt.F_PreDrill, header.F_PreDrill);
    EXPECT_EQ(cpt.F_ClientName, header.F_ClientName);
    EXPECT_EQ(cpt.F_JobNumber, header.F_JobNumber);
    EXPECT_EQ(cpt.F_SoundingNr, header.F_SoundingNr);
    EXPECT_EQ(cpt.F_Location, header.F_Location);
    EXPECT_EQ(cpt.F_GroundLevel, header.F_GroundLevel);
    EXPECT_EQ(cpt.FWaterLevel, header.FWaterLevel);
    EXPECT_EQ(cpt.FProjectName, header.FProjectName);
    EXPECT_EQ(cpt.F_Client_representative, header.F_Client_representative);
    EXPECT_EQ(cpt.f_CPTNumberClient, header.f_CPTNumberClient);
    EXPECT_EQ(cpt.F_Application_class, header.F_Application_class);
    EXPECT_EQ(cpt.F_Test_type, header.F_Test_type);
    EXPECT_EQ(cpt.FFileName, header.FFileName);
    // The header fields that mirror settings.
    EXPECT_EQ(cpt.F_Manufacturer_unit, saved.Manufacturer_unit);
    // The saved header was not given the unit, rig or operator, so the read has to fill them from
    // the values of the settings.
    EXPECT_EQ(cpt.F_CPT_Unit_name, saved.CPT_Unit_name);
    EXPECT_EQ(cpt.F_Unit_type, saved.Unit_type);
    EXPECT_EQ(cpt.F_Operator, saved.CPTOperator);
    EXPECT_EQ(cpt.f_reaction_force_itemindex, saved.Reaction_force_itemindex);
    EXPECT_EQ(cpt.f_reaction_force_other, saved.Reaction_Force_Other);
    EXPECT_EQ(cpt.f_OtherTypeOfRig, saved.OtherTypeOfRig);
}

TEST_F(SettingsFileTest, FloatsCarryAPointOnACommaLocale)
{
    // Starts from the present user format and swaps the two separators, so a point would even
    // count as a thousands sign for the user.
    rtl::TFormatSettings comma = rtl::UserFormatSettings();
    comma.DecimalSeparator = u',';
    comma.ThousandSeparator = u'.';
    rtl::SetUserFormatSettings(comma);

    TMainSettings s;
    s.GPSAntenneHeight = 1.25;
    s.puls_per_cm = 12.5;
    // A small number with many digits: it has to be written without an exponent and come back
    // exactly.
    s.EcZeroMeasX = -0.00014693115372;
    TCpt cpt;
    cpt.SetGroundLevel(-3.5F);
    SaveSettings(s, cpt, {});
    EXPECT_EQ(fileValue("General", "GPSAntenneHeight"), QStringLiteral("1.25"));
    EXPECT_EQ(fileValue("General", "puls_per_cm_Float"), QStringLiteral("12.5"));
    EXPECT_EQ(fileValue("SMPConst", "EcZeroMeasX"), QStringLiteral("-0.00014693115372"));
    EXPECT_EQ(fileValue("LastCpt", "Groundlevel"), QStringLiteral("-3.5"));
    // The key tells which separator the file uses, not which one the user has.
    EXPECT_EQ(fileValue("General", "DecimalSeparator"), QStringLiteral("."));

    TMainSettings back;
    TCpt backCpt;
    read(back, backCpt);
    // Reading also has to ignore the user's comma, which is still in force here.
    EXPECT_EQ(back.GPSAntenneHeight, 1.25);
    EXPECT_EQ(back.puls_per_cm, 12.5);
    EXPECT_EQ(back.EcZeroMeasX, -0.00014693115372);
    EXPECT_EQ(backCpt.F_GroundLevel, -3.5F);
    // A comma in the file is no decimal separator.
    EXPECT_EQ(readLines({"[General]", "GPSAntenneHeight=1,25"}).GPSAntenneHeight, 0.0);
}

TEST_F(SettingsFileTest, PulsesPerCentimetreFromTheIntegerAndTheFloatKey)
{
    struct Case
    {
        const char *name;
        QStringList keys;
        double expected;
    };
    // The float key leads. If it is missing or no number, the result is 10 although the integer
    // says 25. A float of 0 hands over to the integer, so 25 counts, and two zeros give 10.
    const std::vector<Case> cases {
        {"integer without the float key", {"puls_per_cm=25"}, 10.0},
        {"integer with float 0", {"puls_per_cm=25", "puls_per_cm_Float=0"}, 25.0},
        {"float alone", {"puls_per_cm_Float=12.5"}, 12.5},
        {"float beside an integer 0", {"puls_per_cm=0", "puls_per_cm_Float=12.5"}, 12.5},
        {"both 0", {"puls_per_cm=0", "puls_per_cm_Float=0"}, 10.0},
        {"float that is no number", {"puls_per_cm=25", "puls_per_cm_Float=abc"}, 10.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(readLines(QStringList {"[General]"} + c.keys).puls_per_cm, c.expected) << c.name;

    // A count beyond any encoder is still written as it is, and reads back as the default.
    const std::vector<std::tuple<double, std::pair<QString, QString>, double>> saves {
        {12.5, {"0", "12.5"}, 12.5}, {25.0, {"25", "0"}, 25.0},
        {1e12, {"0", "1000000000000"}, 10.0}};
    // A whole count goes into the integer key with a float of 0, a fraction into the float key
    // with an integer of 0. 1e12 is whole but does not fit an int, so it is written as a float;
    // reading refuses it as out of range and gives 10.
    for (const auto &[value, written, readBack] : saves) {
        TMainSettings s;
        s.puls_per_cm = value;
        TCpt cpt;
        SaveSettings(s, cpt, {});
        EXPECT_EQ(fileValue("General", "puls_per_cm"), written.first) << value;
        EXPECT_EQ(fileValue("General", "puls_per_cm_Float"), written.second) << value;
        TMainSettings back;
        read(back, cpt);
        EXPECT_EQ(back.puls_per_cm, readBack);
    }
}

TEST_F(SettingsFileTest, PulsesPerCentimetreOutsideAnyEncoderGiveTheDefaultAndSaySo)
{
    struct Case
    {
        const char *name;
        QStringList keys;
        double expected;
        bool logged;
    };
    // The accepted range runs from 0.5 to 10000, both included: 0.49 and 10000.5 are refused. An
    // integer key is tested against it too, as -25 shows.
    const std::vector<Case> cases {
        {"negative float", {"puls_per_cm_Float=-4"}, 10.0, true},
        {"negative integer", {"puls_per_cm=-25", "puls_per_cm_Float=0"}, 10.0, true},
        {"far below one pulse", {"puls_per_cm_Float=0.01"}, 10.0, true},
        {"just below the range", {"puls_per_cm_Float=0.49"}, 10.0, true},
        {"far above any encoder", {"puls_per_cm_Float=10000.5"}, 10.0, true},
        {"lowest sane", {"puls_per_cm_Float=0.5"}, 0.5, false},
        {"highest sane", {"puls_per_cm=10000", "puls_per_cm_Float=0"}, 10000.0, false},
        {"ordinary", {"puls_per_cm_Float=12.5"}, 12.5, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The read runs inside the capture, so the warnings it logs are collected while the value
        // is checked.
        const QStringList log = capturedWarnings([&] {
            EXPECT_EQ(readLines(QStringList {"[General]"} + c.keys).puls_per_cm, c.expected);
        });
        // A refused value is expected to give exactly one such line, not one per key.
        const bool logged = log.filter(QStringLiteral("pulses per cm")).size() == 1;
        EXPECT_EQ(logged, c.logged) << log.join(u'\n').toStdString();
        if (c.logged) {
            const QString line = log.filter(QStringLiteral("pulses per cm")).constFirst();
            EXPECT_TRUE(line.contains(QStringLiteral("10 pulses per cm is used")))
                << line.toStdString();
        }
    }
}

TEST_F(SettingsFileTest, LoggerCountsFactorSetsTheBaudRateAndHighSpeedSampling)
{
    struct Case
    {
        const char *counts;
        double factor;
        int baud;
        bool highSpeed;
    };
    // Reading keeps 2.5 as it stands, whereas closing the settings dialog makes it 3. Both slow
    // factors give 9600 baud and drop fast sampling, although the file asks for it.
    for (const Case c : {Case {"1000", 1000, 115200, true}, Case {"3", 3, 9600, false},
             Case {"2.5", 2.5, 9600, false}}) {
        writeFile({"[Communication]", QStringLiteral("CPT_Logger_Full_Scale_Const=") + c.counts,
            "[General]", "HighSpeedSampling=1"});
        TMainSettings s;
        TCpt cpt;
        Ports ports;
        read(s, cpt, ports.all());
        EXPECT_EQ(CountsTo_mV, c.factor) << c.counts;
        EXPECT_EQ(ports.logger.Baud(), c.baud) << c.counts;
        EXPECT_EQ(s.HighSpeedSampling, c.highSpeed) << c.counts;
    }
}

TEST_F(SettingsFileTest, OffsetCorrectionsAreAlwaysOnAfterReading)
{
    // All five are switched off in the file, and the read has to overrule that.
    const TMainSettings s = readLines({"[Offset]", "qc_OffsetEnabled=0", "fs_OffsetEnabled=0",
        "u_OffsetEnabled=0", "Qst_OffsetEnabled=0", "Qt_OffsetEnabled=0"});
    EXPECT_TRUE(s.qc_OffsetEnabled);
    EXPECT_TRUE(s.fs_OffsetEnabled);
    EXPECT_TRUE(s.u_OffsetEnabled);
    EXPECT_TRUE(s.Qst_OffsetEnabled);
    EXPECT_TRUE(s.Qt_OffsetEnabled);

    TCpt cpt;
    // The next save writes them as on, so an old file with zeros is put right.
    SaveSettings(s, cpt, {});
    for (const char *key : {"qc_OffsetEnabled", "fs_OffsetEnabled", "u_OffsetEnabled",
             "Qst_OffsetEnabled", "Qt_OffsetEnabled"})
        EXPECT_EQ(fileValue("Offset", key), QStringLiteral("1")) << key;
}

TSignalPtr addSignal(TCpt &cpt, TSignalIdent ident, bool store)
{
    // Test and record share the signal through the pointer, so the test sees directly what a read
    // changes in it.
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = ident;
    signal->FStore = store;
    cpt.AddSignal(signal);
    return signal;
}

TEST_F(SettingsFileTest, SignalListShowsAndStopsLoggingButNeverStartsLogging)
{
    const int qc = static_cast<int>(TSignalIdent::qc);
    const int fs = static_cast<int>(TSignalIdent::fs);
    const int u2 = static_cast<int>(TSignalIdent::u2);
    // The count is 4, so the fifth section is left unread. Signal3 names an ident that the record
    // does not have and has to be passed over, and Signal4 names qc a second time.
    writeFile({"[SignalList]", "Count=4", "[Signal1]", QStringLiteral("SignalIdent=%1").arg(qc),
        "View=0", "Log=0", "[Signal2]", QStringLiteral("SignalIdent=%1").arg(fs), "View=0", "Log=1",
        "[Signal3]", "SignalIdent=200", "View=0", "Log=0", "[Signal4]",
        QStringLiteral("SignalIdent=%1").arg(qc), "View=1", "Log=1", "[Signal5]",
        QStringLiteral("SignalIdent=%1").arg(u2), "View=0", "Log=0"});
    TMainSettings s;
    TCpt cpt;
    // qc and u2 start with logging on, fs with logging off. This way both directions are tested:
    // switching off is allowed, switching on is not.
    const TSignalPtr qcSignal = addSignal(cpt, TSignalIdent::qc, true);
    const TSignalPtr fsSignal = addSignal(cpt, TSignalIdent::fs, false);
    const TSignalPtr u2Signal = addSignal(cpt, TSignalIdent::u2, true);
    read(s, cpt);

    // Signal4 names qc again: qc is shown again, yet stays off for logging.
    EXPECT_TRUE(qcSignal->FView);
    // Signal1 switched logging off, and the Log=1 of Signal4 does not bring it back, although its
    // View=1 does show the signal again.
    EXPECT_FALSE(qcSignal->FStore);
    EXPECT_FALSE(fsSignal->FView);
    EXPECT_FALSE(fsSignal->FStore) << "Log=1 must not switch logging on";
    // Signal5 lies past the count and is not read.
    EXPECT_TRUE(u2Signal->FView);
    EXPECT_TRUE(u2Signal->FStore);

    // Saving writes one section per signal of the record and erases the old list.
    TCpt two;
    // u2 is added before qc, so the sections follow the order of the record and not that of the
    // idents.
    addSignal(two, TSignalIdent::u2, false)->FView = false;
    addSignal(two, TSignalIdent::qc, true);
    SaveSettings(s, two, {});
    EXPECT_EQ(fileValue("SignalList", "Count"), QStringLiteral("2"));
    EXPECT_EQ(fileValue("Signal1", "SignalIdent"), QString::number(u2));
    EXPECT_EQ(fileValue("Signal1", "View"), QStringLiteral("0"));
    EXPECT_EQ(fileValue("Signal1", "Log"), QStringLiteral("0"));
    EXPECT_EQ(fileValue("Signal2", "SignalIdent"), QString::number(qc));
    EXPECT_EQ(fileValue("Signal2", "Log"), QStringLiteral("1"));

    TCpt none;
    // A record without signals leaves no count behind; the two sections of the earlier save must
    // not live on as a list.
    SaveSettings(s, none, {});
    EXPECT_EQ(fileValue("SignalList", "Count"), QStringLiteral("<absent>"));
}

TEST_F(SettingsFileTest, ValuesOutsideTheirRangeGiveTheDefault)
{
    struct Case
    {
        QString key;
        QString value;
        // A test function per row lets one table check fields of different types.
        std::function<bool(const TMainSettings &)> isDefault;
    };
    // Declared before the table, because the row functions refer to it.
    const TMainSettings d;
    // The rows try the first number past the end, such as 8 for the eight coordinate systems 0 to
    // 7, and negative ones. An empty log folder counts as missing and gives the default folder.
    const std::vector<Case> cases {
        {"CoorSystem", "8", [&](const auto &s) { return s.CoorSystem == 3; }},
        {"CoorSystem", "9", [&](const auto &s) { return s.CoorSystem == 3; }},
        {"CoorSystem", "-1", [&](const auto &s) { return s.CoorSystem == 3; }},
        {"PositionPPfilter", "3",
            [&](const auto &s) { return s.PositionPPfilter == TPositionPPfilter::pf_U2; }},
        {"Standard_ECPT", "7", [&](const auto &s) { return s.Standard_ECPT == d.Standard_ECPT; }},
        {"Standard_MCPT", "-2", [&](const auto &s) { return s.Standard_MCPT == d.Standard_MCPT; }},
        {"Saturation_fluid", "3",
            [&](const auto &s) { return s.Saturation_fluid == d.Saturation_fluid; }},
        {"HowStored", "5",
            [&](const auto &s) { return s.HowStored == THowStored::hs_per_project; }},
        {"Unit_type", "6", [&](const auto &s) { return s.Unit_type == d.Unit_type; }},
        {"SMPType", "2", [&](const auto &s) { return s.SMPType == TSMPType::SMP_one_ring; }},
        {"QuillonDataInterval", "0", [&](const auto &s) { return s.QuillonDataInterval == 2; }},
        {"QuillonDataInterval", "5", [&](const auto &s) { return s.QuillonDataInterval == 2; }},
        {"QuillonDataInterval", "-1", [&](const auto &s) { return s.QuillonDataInterval == 2; }},
        {"LogDir", "", [&](const auto &s) { return s.LogDir.endsWith("/Log files"); }},
    };
    for (const Case &c : cases) {
        // A separate file per row, so one bad key cannot hide the effect of another.
        const TMainSettings s = readLines({"[General]", c.key + u'=' + c.value});
        EXPECT_TRUE(c.isDefault(s)) << c.key.toStdString() << "=" << c.value.toStdString();
    }
    // The counter-check: values on the edge of the range, 1 and 7, are taken as they are.
    EXPECT_EQ(readLines({"[General]", "QuillonDataInterval=1"}).QuillonDataInterval, 1);
    EXPECT_EQ(readLines({"[General]", "CoorSystem=7"}).CoorSystem, 7);
    EXPECT_EQ(readLines({"[Communication]", "DigitizerType=2"}).DigitizerType,
        TDigitizerType::CPT_Logger_A);
    EXPECT_EQ(readLines({"[Communication]", "DigitizerType=1"}).DigitizerType,
        TDigitizerType::CPT_Logger_D);

    // "DepthStart" other than 0 or 1 keeps the depth start as it is.
    writeFile({"[General]", "DepthStart=7"});
    TMainSettings s;
    // Set beforehand to show that an unknown number changes nothing here, while the other keys go
    // to a default.
    s.DepthStart = TDepthStart::dsPreDrillDepth;
    TCpt cpt;
    read(s, cpt);
    EXPECT_EQ(s.DepthStart, TDepthStart::dsPreDrillDepth);

    // Header enumerations: an unknown kind is the first, an unknown class is class 3.
    writeFile({"[LastCpt]", "Predrilling or trenching type=5", "Method of back filling the hole=-1",
        "Application class=8"});
    // Both kinds start away from the first one, so the result shows that the read sets them and
    // does not just keep them.
    cpt.f_PredrillingType = TPredrilling::pt_Trenching;
    cpt.f_BackfillingType = TFillingHole::fh_Grout;
    read(s, cpt);
    EXPECT_EQ(cpt.f_PredrillingType, TPredrilling::pt_No_pilot_hole);
    EXPECT_EQ(cpt.f_BackfillingType, TFillingHole::fh_Hole_not_filled);
    EXPECT_EQ(cpt.F_Application_class, TApplicationclass::Application_class_3);
}

TEST_F(SettingsFileTest, GPSBaudRateThatIsNoWholeNumberIs115200)
{
    // The whole text has to be a positive number that fits an int. "9600.5" is not cut to 9600,
    // "-9600" is not used without its sign, and "99999999999" is too large.
    const std::vector<std::pair<QString, int>> cases {{"4800", 4800}, {"fast", 115200},
        {"", 115200}, {"9600.5", 115200}, {"-9600", 115200}, {"99999999999", 115200}};
    for (const auto &[text, baud] : cases) {
        writeFile({"[Communication]", "GPS_Baudrate=" + text});
        TMainSettings s;
        TCpt cpt;
        Ports ports;
        read(s, cpt, ports.all());
        EXPECT_EQ(ports.gps.Baud(), baud) << text.toStdString();
    }
}

TEST_F(SettingsFileTest, WaterLevelIsKeptWithAPointOrACommaAndClearedWhenNoNumber)
{
    // The text is tested as a number but kept as typed, so "1,5" keeps its comma. A unit behind
    // the number makes the text invalid.
    const std::vector<std::pair<QString, QString>> cases {
        {"-0.75", "-0.75"}, {"1,5", "1,5"}, {"dry", ""}, {"", ""}, {"1.5 m", ""}};
    for (const auto &[level, written] : cases) {
        TMainSettings s;
        TCpt cpt;
        cpt.FWaterLevel = level;
        SaveSettings(s, cpt, {});
        // The save changes the record it is given: a refused text is cleared there too, so record
        // and file agree.
        EXPECT_EQ(cpt.FWaterLevel, written) << level.toStdString();
        EXPECT_EQ(fileValue("LastCpt", "WaterLevel"), written) << level.toStdString();
    }
}

TEST_F(SettingsFileTest, SavingWritesThePortsAndTheClassAsTheFileWantsThem)
{
    Ports ports;
    // The logger and the SMP module are both given port 3. The SMP number is then written as 1000
    // instead of 3.
    ports.logger.SetComNumber(3);
    ports.gps.SetBaud(9600);
    TMainSettings s;
    s.SMP_Port = 3;
    TCpt cpt;
    // Class 6 is written as 3, so the file does not give it back as class 6.
    cpt.F_Application_class = TApplicationclass::Application_class_6;
    SaveSettings(s, cpt, ports.all());
    EXPECT_EQ(fileValue("Communication", "Port"), QStringLiteral("3"));
    EXPECT_EQ(fileValue("Communication", "SMP_Port"), QStringLiteral("1000"));
    EXPECT_EQ(fileValue("Communication", "GPS_Baudrate"), QStringLiteral("9600"));
    EXPECT_EQ(fileValue("LastCpt", "Application class"), QStringLiteral("3"));

    // Without ports their keys keep what the file holds.
    s.SMP_Port = 2;
    SaveSettings(s, cpt, {});
    EXPECT_EQ(fileValue("Communication", "Port"), QStringLiteral("3"));
    EXPECT_EQ(fileValue("Communication", "GPS_Baudrate"), QStringLiteral("9600"));
    // The SMP number is a field of the settings and not taken from a port, so it is written also
    // without ports.
    EXPECT_EQ(fileValue("Communication", "SMP_Port"), QStringLiteral("2"));
}

// The sections and keys of a new file, in the order other programs and older versions of this
// one expect them: a key spelled otherwise would be read back by this program alone.
TEST_F(SettingsFileTest, ANewFileHoldsEverySectionAndKeyInTheFilesOrder)
{
    // The order within the sections counts too. A new key has to be entered here at the place
    // where the save writes it, otherwise the comparison of the whole list fails.
    const std::vector<std::pair<QString, QStringList>> layout {
        {"Communication",
            {"Port", "CPT_Logger_Full_Scale_Const", "DigitizerType", "SMP_Port", "GPS_port",
                "GPS_Baudrate", "DepthSensor_port"}},
        {"LastCpt",
            {"Friction reducer used", "Predrilling or trenching type", "PredrillingOtherText",
                "Method of back filling the hole", "BackfillingText", "PreDrill", "JobNumber",
                "Soundingnr", "Location", "Client_representative", "CPTNumberClient", "Groundlevel",
                "WaterLevel", "ProjectName", "ClientName", "Application class", "Test type",
                "ConeFile", "ModuleFile", "FileName"}},
        {"General",
            {"BackgroundColor", "GridColor", "XMLBoreplanFile", "Company executing the test",
                "Manufacturer unit", "Operator", "Reaction force itemindex", "Reaction force other",
                "Other type of rig", "ProjectDirStr", "DepthStart", "CopyToMediaEnable",
                "CompressBackupFiles", "EMailAfterCptEnable", "ZeroWarnings", "MediaDir",
                "LanguageStrIndex", "A10CFT_qc_use", "SMPFileName", "UseTotalForce", "UseGPS",
                "GPS_Use_POS_Str_bool", "GPSAntenneHeight", "DistanceTowerGPSAntenna",
                "AngleBetweenGPS", "TotalForceFileName", "UseFFD", "FFDFileName", "AutoScale",
                "InvertDepthPuls", "SMPType", "SpecialeModuleShiftValue", "IResInOneFile",
                "ChartLineWidth", "puls_per_cm", "puls_per_cm_Float", "CapacityOfTheRig",
                "LogFileStoredDays", "CoorSystem", "PositionPPfilter", "Standard_ECPT",
                "Standard_MCPT", "Standard_ECPT_Other", "Standard_MCPT_Other", "Criterion_Other",
                "Saturation_fluid", "OtherSaturation_fluid", "HowStored", "InstrumentDirStr",
                "LogDir", "FileTypeGEF", "FileType01", "FileTypeQLX", "FileTypeXLS",
                "FileTypeASCII", "FileTypeCSV", "FileTypeMERVO", "FilterTypeQuillon",
                "ShiftFsForQuillon", "QuillonDataInterval", "CPT_Unit_name", "Unit_type",
                "DecimalSeparator", "Use_U_if_pressent", "AlarmEnabled", "OffshoreMode",
                "FastMagCycle", "AlarmSound", "HighSpeedSampling"}},
        {"SMPConst",
            {"EcSpanMeasX", "EcSpanX", "Wg_zerox", "WgzeroMeasx", "WgSpanX", "WgSpanMeasX",
                "EcZeroX", "EcZeroMeasX", "TempOffX", "FOscX", "LserialX", "RSerialX",
                "WgZeroMeasY", "WgSpanMeasY", "EcZeroMeasY", "EcSpamEasY", "RSerialY", "LSerialY",
                "AnX"}},
        {"Offset",
            {"qc_OffsetEnabled", "fs_OffsetEnabled", "u_OffsetEnabled", "Qst_OffsetEnabled",
                "Qt_OffsetEnabled"}},
        {"ZeroDrift",
            {"qcZeroDrift", "qcMZeroDrift", "fsZeroDrift", "QtZeroDrift", "uZeroDrift",
                "qcZeroDriftDuring", "qcMZeroDriftDuring", "fsZeroDriftDuring", "QtZeroDriftDuring",
                "uZeroDriftDuring"}},
        {"Plot", {"ColorPlot", "LogoBitmapFileName"}},
        {"SignalList", {"Count"}},
        {"Signal1", {"SignalIdent", "View", "Log"}},
        {"Signal2", {"SignalIdent", "View", "Log"}},
        {"CptChart",
            {"FS_qc_var", "MS_qc_var", "FS_fs_var", "MS_fs_var", "FS_pp_var", "MS_pp_var",
                "FS_Rf_var", "MS_Rf_var", "FS_Qt_var", "MS_Qt_var", "FS_Qst_var", "MS_Qst_var",
                "FS_inc_var", "MS_inc_var", "FS_Temp_var", "MS_Temp_var", "MS_FFD1_var",
                "FS_FFD1_var", "MS_FFD2_var", "FS_FFD2_var", "MS_aux_var", "FS_aux_var",
                "MS_Er_ave_var", "FS_Er_ave_var", "MS_conducave_var", "FS_conducave_var",
                "DepthInterval"}},
        {"GEFSettings",
            {"CompanyNameStr", "CompanyAddressStr", "CompanyLandCode", "FileOwnerStr", "ZIDNumber",
                "XYIDNumber", "OwnRefLevel", "OwnCoorSystem", "UseXYCoor", "CoorEastWest",
                "CoorNorthSouth", "AnchoringUsed"}},
        {"EMail",
            {"EMail_FromAddress", "EMail_ToAddress", "EMail_SMPT", "EMail_AccountName",
                "EMail_PassWord", "EMail_DefaultSubject", "EMail_Name"}},
    };
    // Flattened to the form of the file: a line for the section, then its keys.
    QStringList expected;
    for (const auto &[section, keys] : layout)
        expected << u'[' + section + u']' << keys;

    TMainSettings s;
    TCpt cpt;
    // Two signals give the sections Signal1 and Signal2 and fix the place of the signal list in
    // the file.
    addSignal(cpt, TSignalIdent::qc, true);
    addSignal(cpt, TSignalIdent::fs, true);
    // Ports are needed here, since the logger's number and the GPS rate are written only when
    // there is a port to take them from.
    Ports ports;
    // An existing file would keep its own order, as a save updates keys in place.
    ASSERT_FALSE(QFileInfo::exists(SettingsFileName()));
    SaveSettings(s, cpt, ports.all());

    QStringList written;
    for (const QString &line : rtl::ReadAnsiLines(SettingsFileName())) {
        // Section lines are kept whole, blank lines are left out, and of the others the part
        // before the first equals sign remains.
        if (line.startsWith(u'['))
            written << line;
        else if (!line.isEmpty())
            written << line.section(u'=', 0, 0);
    }
    EXPECT_EQ(written, expected);
}

// Two keys are read and never written (the calibration sets one again, the other is a switch for
// the workshop), and one is written and never read.
TEST_F(SettingsFileTest, ReadOnlyKeysAreNotSavedAndTheSeparatorKeyIsNotRead)
{
    // The separator key says comma, yet "1.25" is read as a number and "1,5" is not: the file's
    // numbers have a point regardless of this key.
    const TMainSettings s = readLines({"[General]", "DepthSymDebugFunctie=1", "UseSMP=1",
        "DecimalSeparator=,", "GPSAntenneHeight=1.25", "AngleBetweenGPS=1,5"});
    EXPECT_TRUE(s.DepthSimulationFunction);
    EXPECT_TRUE(s.UseSMP);
    EXPECT_EQ(s.GPSAntenneHeight, 1.25);
    EXPECT_EQ(s.AngleBetweenGPS, 0.0) << "a comma in the file is no separator, whatever it says";

    // The file is removed first, because a save keeps lines it does not know; the two keys would
    // otherwise still stand there from the input.
    ASSERT_TRUE(QFile::remove(SettingsFileName()));
    TCpt cpt;
    SaveSettings(s, cpt, {});
    EXPECT_EQ(fileValue("General", "DepthSymDebugFunctie"), QStringLiteral("<absent>"));
    EXPECT_EQ(fileValue("General", "UseSMP"), QStringLiteral("<absent>"));
    EXPECT_EQ(fileValue("General", "DecimalSeparator"), QStringLiteral("."));
}

TEST_F(SettingsFileTest, SavingUpdatesKeysInPlaceAndKeepsForeignLines)
{
    // The comment, the unknown key and the unknown section have to survive. ChartLineWidth stands
    // first in its section here, unlike in a new file, and has to stay there.
    writeFile(
        {"; written by hand", "[General]", "ChartLineWidth=9", "MyOwnKey=kept", "[Other]", "x=1"});
    TMainSettings s;
    s.ChartLineWidth = 4;
    TCpt cpt;
    SaveSettings(s, cpt, {});
    const QStringList lines = rtl::ReadAnsiLines(SettingsFileName());
    // value() gives an empty text for a missing line, so a short file fails the comparison without
    // ending the test program.
    EXPECT_EQ(lines.value(0), QStringLiteral("; written by hand"));
    EXPECT_EQ(lines.value(1), QStringLiteral("[General]"));
    EXPECT_EQ(lines.value(2), QStringLiteral("ChartLineWidth=4"));
    EXPECT_EQ(lines.value(3), QStringLiteral("MyOwnKey=kept"));
    // Looked up anywhere in the file, because the keys added to [General] move the lines behind
    // it.
    EXPECT_TRUE(lines.contains(QStringLiteral("x=1")));
}

TEST_F(SettingsFileTest, ALogAndInstrumentsFolderThatIsMissingIsMadeWithItsParents)
{
    // Neither "crew" nor the folder below it exists, so more than one level has to be made.
    const QString log = home.filePath(QStringLiteral("crew/2024/Log files"));
    const QString instruments = home.filePath(QStringLiteral("crew/cal/Instruments"));
    const TMainSettings s =
        readLines({"[General]", "LogDir=" + log, "InstrumentDirStr=" + instruments});
    // The path from the file is kept; a missing folder is no reason to go to the default.
    EXPECT_EQ(s.LogDir, log);
    EXPECT_EQ(s.InstrumentDirStr, instruments);
    EXPECT_TRUE(QFileInfo(log).isDir());
    EXPECT_TRUE(QFileInfo(instruments).isDir());

    // Writers call the same before writing into a folder removed since.
    QDir(home.filePath(QStringLiteral("crew"))).removeRecursively();
    EXPECT_TRUE(ForceSettingsFolder(log));
    EXPECT_TRUE(QFileInfo(log).isDir());
    // An empty path names no folder, and the answer is false.
    EXPECT_FALSE(ForceSettingsFolder(QString()));
}

// The crew is not interrupted; the lost changes are logged as critical.
TEST_F(SettingsFileTest, ASaveThatCannotBeWrittenIsDroppedAndLogged)
{
    // A missing settings folder is made again.
    QDir(GetAPPDataDocsAndSettingsLocationAndMake()).removeRecursively();
    TMainSettings s;
    TCpt cpt;
    // Saving has to make the folder that was removed just before.
    SaveSettings(s, cpt, {});
    EXPECT_TRUE(QFileInfo::exists(SettingsFileName()));

    // Application data below a plain file: no folder can be made there.
    const QString blocker = home.filePath(QStringLiteral("blocker"));
    // Opening creates an empty plain file. A path that goes through it can never be a folder, so
    // making one fails whatever rights the user has.
    QFile(blocker).open(QIODevice::WriteOnly);
    sys::SetUserFolders(blocker + QStringLiteral("/appdata"), home.filePath("documents"));
    {
        // Has to stand before the save, so that it is in place when the message is logged.
        const ExpectCritical lost;
        SaveSettings(s, cpt, {});
        EXPECT_TRUE(lost.has(QtCriticalMsg, "sondara.shell", "The settings were not saved"));
    }
    EXPECT_FALSE(QFileInfo::exists(SettingsFileName()));
    TMainSettings back;
    // A start after the lost save still works: with no file the line width is the default of 2.
    read(back, cpt);
    EXPECT_EQ(back.ChartLineWidth, 2);
}

// The file holds the mail password in plain text: other users of the machine may not read it,
// whether it is new or was left readable for all by an earlier save.
TEST_F(SettingsFileTest, TheFileAndItsFolderAreForTheOwnerOnly)
{
    // The mask leaves the permission bits without the file type. When the file cannot be examined
    // the answer is 0xFFFF, which no masked value can equal, so the comparison fails.
    const auto modeOf = [](const QString &path) {
        struct stat status
        { };
        return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & 07777
                                                                         : 0xFFFFu;
    };
    const QString folder = GetAPPDataDocsAndSettingsLocationAndMake();
    for (const bool earlierFile : {false, true}) {
        SCOPED_TRACE(earlierFile ? "a file readable by all" : "no file yet");
        QFile::remove(SettingsFileName());
        // The folder is opened up on both passes, so the save has to narrow it again and cannot
        // rely on how it was made.
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        if (earlierFile) {
            writeFile({"[EMail]", "EMail_PassWord=old"});
            // Set by hand, because the rights of a newly made file depend on the user's umask.
            ASSERT_EQ(::chmod(QFile::encodeName(SettingsFileName()).constData(), 0644), 0);
        }
        TMainSettings s;
        s.EMail_PassWord = QStringLiteral("secret");
        TCpt cpt;
        SaveSettings(s, cpt, {});
        // Shows that the new password was really written; the rights of an untouched old file
        // would prove nothing.
        EXPECT_EQ(fileValue("EMail", "EMail_PassWord"), QStringLiteral("secret"));
        EXPECT_EQ(modeOf(SettingsFileName()), 0600u);
        EXPECT_EQ(modeOf(folder), 0700u);
    }
}

// Files of this process cannot grow past a few bytes while it lives, as on a full disk.
class ScopedFileSizeLimit
{
public:
    explicit ScopedFileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        previousHandler = std::signal(SIGXFSZ, SIG_IGN); // a failed write, not a killed process
        rlimit limit = saved;
        // Only the soft limit is lowered. A process may raise it again up to the hard limit
        // without special rights, and the destructor depends on that.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~ScopedFileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        // The limit is lifted before the signal gets its old handling back. The other way round, a
        // write in between could still end the process.
        std::signal(SIGXFSZ, previousHandler);
    }
    // Not copyable: a second object would restore the limit and the signal handling while the
    // first still needs them.
    ScopedFileSizeLimit(const ScopedFileSizeLimit &) = delete;
    ScopedFileSizeLimit &operator=(const ScopedFileSizeLimit &) = delete;

private:
    // The limit found at the start, hard part included, is put back unchanged.
    rlimit saved {};
    void (*previousHandler)(int) = nullptr;
};

// A file that cannot be opened gives no bytes, the same as an empty one, so a caller has to make
// sure that a comparison is not between two empty results.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST_F(SettingsFileTest, AFailedSaveLeavesThePreviousFileWhole)
{
    TMainSettings s;
    TCpt cpt;
    SaveSettings(s, cpt, {});
    const QByteArray before = fileBytes(SettingsFileName());
    // The first save has to be larger than the 512 bytes allowed below, or the second would
    // succeed. It also shows that the file could be read.
    ASSERT_GT(before.size(), 1000);

    // A change that would show in the bytes if any part of the second save reached the file.
    s.ChartLineWidth = 8;
    {
        // Limit and message check end with this block, so the comparisons and the last save run
        // under normal conditions.
        const ScopedFileSizeLimit full(512);
        const ExpectCritical lost;
        SaveSettings(s, cpt, {});
    }
    EXPECT_EQ(fileBytes(SettingsFileName()), before);
    // The settings file has to be alone in its folder: a failed save must not leave a half-written
    // helper file beside it.
    EXPECT_EQ(QDir(GetAPPDataDocsAndSettingsLocationAndMake()).entryList(QDir::Files),
        QStringList {QStringLiteral("Sondara.ini")});

    // The changed value is still in memory, so the next save that can be written brings it into
    // the file.
    SaveSettings(s, cpt, {});
    EXPECT_EQ(fileValue("General", "ChartLineWidth"), QStringLiteral("8"));
}

TEST_F(SettingsFileTest, BadInputLoadsWithDefaultsForWhatCannotBeRead)
{
    QFile::copy(TestDataFolder() + "/settings/bad-input.ini", SettingsFileName());
    TMainSettings s;
    TCpt cpt;
    // Given beforehand and expected unchanged after the read: for these two the record's value
    // stays, it does not become 0.
    cpt.SetPreDrill(2.0F);
    cpt.SetGroundLevel(1.0F);
    Ports ports;
    read(s, cpt, ports.all());

    EXPECT_EQ(ports.logger.ComNumber(), 1);
    EXPECT_EQ(CountsTo_mV, 1000.0);
    EXPECT_EQ(ports.gps.Baud(), 115200);
    EXPECT_EQ(s.SMP_Port, 2);
    // The first of two keys of a name counts, and the first of two sections of a name.
    EXPECT_EQ(s.CapacityOfTheRig, 100);
    EXPECT_EQ(s.ChartLineWidth, 2);
    EXPECT_TRUE(s.AutoScale);
    EXPECT_EQ(s.GPSAntenneHeight, 0.0);
    EXPECT_EQ(s.puls_per_cm, 10.0);
    EXPECT_EQ(s.CoorSystem, 3);
    EXPECT_EQ(s.HowStored, THowStored::hs_per_project);
    EXPECT_EQ(s.QuillonDataInterval, 2);
    EXPECT_EQ(s.LogFileStoredDays, 10);
    // The accented letter shows that the bytes of the file are decoded from its ANSI encoding.
    EXPECT_TRUE(s.CPTOperator.startsWith(QStringLiteral("M\u00fcller")));
    EXPECT_EQ(cpt.F_PreDrill, 2.0F);
    EXPECT_EQ(cpt.F_GroundLevel, 1.0F);
    EXPECT_TRUE(cpt.F_JobNumber.startsWith(u'J'));
    EXPECT_EQ(cpt.F_Application_class, TApplicationclass::Application_class_3);
    EXPECT_EQ(s.qcZeroDrift, 5.0);
    EXPECT_EQ(s.uZeroDrift, 5.0);

    // Saving over it and reading again gives the same settings.
    SaveSettings(s, cpt, ports.all());
    TMainSettings again;
    TCpt againCpt;
    Ports againPorts;
    read(again, againCpt, againPorts.all());
#define SAME(field) EXPECT_EQ(again.field, s.field) << #field;
    SAVED_SETTINGS(SAME)
#undef SAME
}

TEST_F(SettingsFileTest, LanguageSettingAndItsCode)
{
    // The indexes run from 0 to 11. 12 is one past the end, and "de" is a code and no index; these
    // and -1 give English.
    const std::vector<std::pair<QString, TLanguage>> cases {{"0", TLanguage::nl},
        {"1", TLanguage::en}, {"3", TLanguage::de}, {"11", TLanguage::ar}, {"12", TLanguage::en},
        {"-1", TLanguage::en}, {"de", TLanguage::en}};
    for (const auto &[index, language] : cases) {
        writeFile({"[General]", "LanguageStrIndex=" + index});
        TMainSettings s;
        // Polish is not expected by any row, so a language that is simply kept would fail.
        s.LanguageGlobal = TLanguage::pl;
        ReadLanguageSetting(s);
        EXPECT_EQ(s.LanguageGlobal, language) << index.toStdString();
        EXPECT_EQ(s.LanguageStr, GetLanguageStr(language)) << index.toStdString();
    }
    QFile::remove(SettingsFileName());
    TMainSettings s;
    // Without a file the language becomes English and does not stay Chinese. This differs from
    // ReadSettings, which does not touch it.
    s.LanguageGlobal = TLanguage::zh;
    ReadLanguageSetting(s);
    EXPECT_EQ(s.LanguageGlobal, TLanguage::en);

    // The ordinal is what the file stores, so the order of the enumeration is fixed: a language
    // inserted in the middle would change the meaning of saved files.
    const QStringList codes {
        "nl", "en", "fr", "de", "it", "es", "pt", "pl", "tr", "zh", "fa", "ar"};
    for (int i = 0; i < codes.size(); ++i)
        EXPECT_EQ(GetLanguageStr(static_cast<TLanguage>(i)), codes[i]);

    // Saved as its index; one past the list is saved as English.
    const std::vector<std::pair<TLanguage, QString>> saves {{TLanguage::nl, "0"},
        {TLanguage::ar, "11"}, {static_cast<TLanguage>(12), "1"},
        {static_cast<TLanguage>(200), "1"}};
    // Numbers outside the list are cast in to stand for a damaged value; the save writes the index
    // of English for them.
    for (const auto &[language, written] : saves) {
        s.LanguageGlobal = language;
        TCpt cpt;
        SaveSettings(s, cpt, {});
        EXPECT_EQ(fileValue("General", "LanguageStrIndex"), written) << int(language);
    }
}

// ---------------------------------------------------------------------------------------------
// The calibration of the last sounding.

TEST_F(SettingsFileTest, TheLastCalibrationIsLoadedBeforeTheSignalList)
{
    const QString cone = WriteCertifiedConeFile(home.filePath(QStringLiteral("C1.cal")));
    // The signal list switches fs off, while the record starts without signals. The entry can take
    // effect only once the calibration has added them, so this order of the two steps is what is
    // tested.
    writeFile({"[LastCpt]", "ConeFile=" + cone, "[General]", "UseSMP=0", "[SignalList]", "Count=1",
        "[Signal1]", QStringLiteral("SignalIdent=%1").arg(int(TSignalIdent::fs)), "View=0",
        "Log=0"});
    TMainSettings s;
    TCpt cpt;
    read(s, cpt);

    EXPECT_FALSE(runState.CalFileCorruptOrDamaged);
    EXPECT_EQ(cpt.F_ConeInformation.FConeFile, cone);
    // The path is also put into a global, which has to agree with the record.
    EXPECT_EQ(ConeFileNamePath, cone);
    ASSERT_TRUE(runState.ACalDevice);
    EXPECT_EQ(runState.ACalDevice->FFilename, cone);
    EXPECT_TRUE(s.UseSMP) << "the cone file says a module is fitted";
    const TSignal *qc = GetASignal(&cpt, TSignalIdent::qc);
    const TSignal *fs = GetASignal(&cpt, TSignalIdent::fs);
    // Both pointers are used below, so a missing signal has to stop the test here.
    ASSERT_TRUE(qc && fs);
    EXPECT_TRUE(qc->FView);
    // The calibration adds fs as a shown signal, like qc above; it is hidden because the list was
    // applied afterwards.
    EXPECT_FALSE(fs->FView);
    EXPECT_FALSE(fs->FStore);
}

TEST_F(SettingsFileTest, ACalibrationThatCannotBeReadIsMarkedAndItsNameCleared)
{
    const QString damaged = home.filePath(QStringLiteral("C2.cal"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file has an instrument section, but its date is no date, which makes the calibration
    // unreadable.
    file.write("[Instrument]\r\nType=1\r\nCalDate=yesterday\r\n");
    // Closed before the read, so that the text has left the buffer and stands on the disk.
    file.close();
    // This file is not made. Its name stays in the record all the same, as the cone alone decides
    // about the damage.
    const QString module = home.filePath(QStringLiteral("M10C.cal"));
    writeFile({"[LastCpt]", "ConeFile=" + damaged, "ModuleFile=" + module});
    TMainSettings s;
    TCpt cpt;
    read(s, cpt);
    EXPECT_TRUE(runState.CalFileCorruptOrDamaged);
    EXPECT_TRUE(cpt.F_ConeInformation.FConeFile.isEmpty());
    EXPECT_EQ(cpt.F_ConeInformation.FModulefile, module);
    // A refused calibration adds no signals.
    EXPECT_TRUE(cpt.FSignalList.empty());
}

TEST_F(SettingsFileTest, AnOlderLayoutConeFileIsLoadedWhenItIsFromBeforeJuly2018)
{
    // An SMP module on channel 6: the load of the calibration in use sets the setting.
    const QString old = LegacyConeFile("30-06-2018")
                            .channel(5, {{"MathDescription", "D"}})
                            .write(home.filePath(QStringLiteral("OLD.cal")));
    // The setting is off in the file, so a true value afterwards comes from the calibration.
    writeFile({"[LastCpt]", "ConeFile=" + old, "[General]", "UseSMP=0"});
    TMainSettings s;
    TCpt cpt;
    read(s, cpt);
    EXPECT_FALSE(runState.CalFileCorruptOrDamaged);
    EXPECT_EQ(cpt.F_ConeInformation.FConeFile, old);
    ASSERT_TRUE(runState.ACalDevice);
    // The layout is recognised and remembered on the device, so later steps can tell it from a
    // newer file.
    EXPECT_TRUE(runState.ACalDevice->FLegacyFile);
    EXPECT_TRUE(s.UseSMP);
    EXPECT_TRUE(GetASignal(&cpt, TSignalIdent::qc) && GetASignal(&cpt, TSignalIdent::fs));

    // One day later the layout was no longer in use: refused as damaged.
    LegacyConeFile("01-07-2018").write(old);
    // A new record, because the first one holds the signals and the name of the good file. The run
    // state is the same one and has to change to damaged.
    TCpt later;
    read(s, later);
    EXPECT_TRUE(runState.CalFileCorruptOrDamaged);
    EXPECT_TRUE(later.F_ConeInformation.FConeFile.isEmpty());
    EXPECT_TRUE(later.FSignalList.empty());
}

TEST_F(SettingsFileTest, ADepthSensorPortThatCannotBeOpenedIsReportedAndLeftClosed)
{
    writeFile({"[Communication]", "DepthSensor_port=5", "[General]", "UseGPS=1"});
    TMainSettings s;
    TCpt cpt;
    Ports ports;
    // Set before the read, since the read itself opens the port when GPS is in use.
    ports.depthSensorDevice->setOpenFailure(QStringLiteral("no such device"));
    ScriptedDialogs dialogs;
    // The message has to be expected in advance; the read shows it and waits for the answer.
    dialogs.expect(vcl::TMsgDlgType::mtError,
        QStringLiteral("Can not find the selected com port for the depth sensor"), vcl::mrOk);
    read(s, cpt, ports.all());
    // Passes when the expected message has really been shown.
    EXPECT_TRUE(dialogs.done());
    // The number stays on the closed port, so the choice is not lost when the device is missing
    // just now.
    EXPECT_EQ(ports.depthSensor.ComNumber(), 5);
    EXPECT_FALSE(ports.depthSensor.Open());

    // Without GPS it is not opened at all.
    writeFile({"[Communication]", "DepthSensor_port=5", "[General]", "UseGPS=0"});
    Ports others;
    read(s, cpt, others.all());
    EXPECT_FALSE(others.depthSensor.Open());
    // The count tells a port that was not tried from one that was opened and closed again.
    EXPECT_EQ(others.depthSensorDevice->openCount(), 0);
}

// The media folder's default names the account from the system: a start without $USER once
// gave "/media/" followed by the home folder's name.
TEST(SettingsDefaults, TheMediaFolderNamesTheAccountAlsoWithoutUser)
{
    // Name and presence are kept apart, because a variable that is set but empty reads the same as
    // one that is not set.
    const QByteArray user = qgetenv("USER");
    const bool hadUser = qEnvironmentVariableIsSet("USER");
    qunsetenv("USER");
    const QString withoutUser = DefaultMediaDir();
    // A wrong name must not count either: the account comes from the system and the variable has
    // no say.
    qputenv("USER", "somebody-else");
    const QString otherUser = DefaultMediaDir();
    // Put back before the checks, so that one that stops the test leaves the environment as it
    // was.
    if (hadUser)
        qputenv("USER", user);
    else
        qunsetenv("USER");
    QProcess id;
    // The system's own command gives the account name, a source independent of the code under test
    // and of the variable.
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished(30000));
    // The command ends its output with a line break, which would otherwise become part of the
    // path.
    const QString account = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(account.isEmpty());
    const QString expected = QStringLiteral("/media/") + account + QLatin1Char('/');
    EXPECT_EQ(withoutUser, expected);
    EXPECT_EQ(otherUser, expected);
}

} // namespace
