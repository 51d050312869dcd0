// The settings dialog's values: loaded from the settings and stored back, with the fallbacks of
// text that is no number and the ports set up on their new numbers.
#include "shell/SettingsHambModel.h"

#include "platform/rtl/IniFiles.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/RecordFixtures.h"
#include "shell/Settings.h"
#include "support/ScopedUserFormat.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// The number is read from the fourth character on, whatever the first three are: "com7" gives 7,
// and "COM 3" gives 3 because a blank before the digits is accepted. "/dev/ttyUSB0" leaves
// "v/ttyUSB0" and "abc" leaves nothing, so both end at port 1.
TEST(SettingsDialogText, APortNumberIsWhatFollowsTheFirstThreeCharactersElseOne)
{
    const std::vector<std::pair<QString, int>> cases {{"COM4", 4}, {"COM12", 12}, {"com7", 7},
        {"COM", 1}, {"COMx", 1}, {"abc", 1}, {"/dev/ttyUSB0", 1}, {"COM 3", 3}};
    for (const auto &[text, number] : cases)
        EXPECT_EQ(ComNumberOfText(text), number) << text.toStdString();
    // The way back from number to text. Number 0 has no port name and shows as an empty text;
    // storing an empty text in the dialog gives 0 again, as the port test at the end checks.
    EXPECT_EQ(ComPortText(3), "COM3");
    EXPECT_EQ(ComPortText(0), "");
}

// A text that is no finite number gives an empty optional and not 0, so that the caller can choose
// a fallback per field. "1e400" is refused because it overflows a double, "nan" and "inf" although
// they name floating-point values, and "1,2,3" because of its second separator.
TEST(SettingsDialogText, NumbersTakeAPointOrACommaAndNothingElse)
{
    const std::vector<std::pair<QString, std::optional<double>>> cases {{"12,5", 12.5},
        {"12.5", 12.5}, {" 3 ", 3.0}, {"-0,25", -0.25}, {"abc", std::nullopt},
        {"1e400", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"", std::nullopt},
        {"1,2,3", std::nullopt}};
    for (const auto &[text, value] : cases)
        EXPECT_EQ(DecimalOfText(text), value) << text.toStdString();
}

// The key filter is narrower than DecimalOfText: "-0,25" can be read as a number, yet the minus
// cannot be typed here. Backspace and Tab have to pass, since they arrive as characters too and
// the edit could otherwise not be corrected or left.
TEST(SettingsDialogText, TheNumberEditsLetThroughDigitsSeparatorsBackspaceAndTabOnly)
{
    // The key is printed as its code on failure, because Backspace and Tab would not be visible as
    // characters.
    for (const char key : {'0', '5', '9', ',', '.', '\b', '\t'})
        EXPECT_TRUE(NumberEditKeyAccepted(QLatin1Char(key))) << int(key);
    for (const char key : {'a', 'E', '-', '+', ' ', 'e', '/'})
        EXPECT_FALSE(NumberEditKeyAccepted(QLatin1Char(key))) << key;
}

TEST(SettingsDialogCoordinates, EachDialogEntryMapsToTheInfoPageEntryOfItsSystem)
{
    const QStringList names = GetCoorSystemsItems();
    // An assertion that stops the test, because the table below indexes the list up to entry 7.
    ASSERT_EQ(names.size(), 9);
    // The dialog and the setting number the systems differently. Lambert, NTF and WGS84 have no
    // number of their own in the setting: they are stored as 0 with their name as the own text.
    // "Other" is 0 with the typed text, so only number and text together lead back to the entry: 0
    // with names[7] is entry 7, 0 with "kept" is entry 8.
    struct Case
    {
        int dialogIndex;
        int coorSystem;
        QString own;
    };
    // Geographic, Lambert, NTF, RD, SPCS, UTM-3N, UTM-9N, WGS84, Other.
    const std::vector<Case> cases {{0, 1, "kept"}, {1, 0, names[1]}, {2, 0, names[2]},
        {3, 3, "kept"}, {4, 2, "kept"}, {5, 4, "kept"}, {6, 5, "kept"}, {7, 0, names[7]},
        {8, 0, "kept"}};
    for (const Case &c : cases) {
        // Start values that no row of the table expects, so an entry that stores nothing fails the
        // comparison.
        int coorSystem = 6;
        QString own = QStringLiteral("old");
        StoreCoorSys(c.dialogIndex, QStringLiteral("kept"), coorSystem, own);
        EXPECT_EQ(coorSystem, c.coorSystem) << c.dialogIndex;
        EXPECT_EQ(own, c.own) << c.dialogIndex;
        // And back: the setting shows the entry it came from.
        EXPECT_EQ(CoorSysDialogIndex(coorSystem, own), c.dialogIndex) << c.dialogIndex;
    }
    // Belgian Bessel and Gauss-Krüger have no entry here: no selection, and the setting stays.
    for (const int infoPageOnly : {6, 7}) {
        EXPECT_EQ(CoorSysDialogIndex(infoPageOnly, {}), -1);
        int coorSystem = infoPageOnly;
        QString own = QStringLiteral("own");
        // Index -1 must leave number and text alone, even with something typed. Otherwise closing
        // the dialog would lose a system that was chosen on the info page.
        StoreCoorSys(-1, QStringLiteral("typed"), coorSystem, own);
        EXPECT_EQ(coorSystem, infoPageOnly);
        EXPECT_EQ(own, "own");
    }
}

// Settings, the record for the next sounding and the four ports on in-memory devices.
struct SettingsDialogModel : ::testing::Test
{
    // Declared before the ports: members are built in this order, so the fakes are in place when
    // the ports get their devices, and they outlive the ports because destruction runs in reverse.
    serial::FakeComPorts fakes;
    // CountsTo_mV is a global that the form is loaded from and stored to. The tests start with
    // 1000, the fast logger.
    recordtest::UseCountsTo_mV counts {1000};
    ScopedUserFormat userFormat;
    serial::TApdComPort logger;
    serial::TApdComPort smp;
    serial::TApdComPort gps;
    serial::TApdComPort depthSensor;
    // Holds plain pointers to the four members above; the fixture stays their owner.
    TSettingsDialogPorts ports {&logger, &smp, &gps, &depthSensor};
    TMainSettings settings;
    TCpt cpt;

    SettingsDialogModel()
    {
        // The logger's number is held by the port object, while the numbers of the other three
        // ports come from the settings. Numbers and rates differ between the ports, so that a
        // mix-up shows.
        logger.SetComNumber(4);
        logger.SetBaud(115200);
        gps.SetBaud(38400);
        settings.SMP_Port = 5;
        settings.GPS_port = 6;
        settings.DepthSensor_port = 7;
    }
    ~SettingsDialogModel() override { cpt.ClearSignalList(); }

    TSettingsFormModel load() { return LoadSettingsForm(settings, ports); }
    // Storing changes three things at once: the settings, the record for the next sounding and the
    // ports. Loading needs no record.
    void store(const TSettingsFormModel &form) { StoreSettingsForm(form, settings, cpt, ports); }
    // The settings file's text of the settings and the record.
    QStringList fileText()
    {
        // The settings are written through the same routine as the real file, so comparing two
        // such texts covers every written key without naming them one by one.
        rtl::TMemIniFile ini {QString()};
        WriteSettings(ini, settings, cpt, {&logger, &gps, &depthSensor});
        QStringList lines;
        ini.GetStrings(lines);
        return lines;
    }
};

TEST_F(SettingsDialogModel, OpeningAndClosingWithoutAChangeKeepsEverySetting)
{
    // An alias of the fixture's settings, so that what store() changes is seen through s; the copy
    // taken later keeps the values from before.
    TMainSettings &s = settings;
    s.LanguageGlobal = TLanguage::de;
    s.LanguageStr = "de";
    s.CPT_Unit_name = "Rig 7";
    s.Unit_type = TUnit_type::ut_OtherTypeOfRig;
    s.OtherTypeOfRig = "Pontoon";
    s.CapacityOfTheRig = 200;
    s.Reaction_force_itemindex = 2;
    s.Reaction_Force_Other = "Screw anchors";
    s.Company_executing = "Firm";
    s.CompanyAddressStr = "Street 1";
    s.CompanyLandCode = 49;
    s.BackgroundColor = 0x123456;
    s.GridColor = 0x808080;
    s.DepthInterval = 25;
    s.QuillonDataInterval = 1;
    s.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::CSV};
    s.ResultantIncStore = true;
    // A system without a number of its own: the dialog has to find its entry by the name in the
    // own text and to write both back unchanged.
    s.CoorSystem = 0;
    s.OwnCoorSysValueStr = GetCoorSystemsItems()[2];
    s.InstrumentDirStr = "/data/instruments";
    s.ProjectDirStr = "/data/projects";
    s.LogDir = "/data/logs";
    s.LogFileStoredDays = 30;
    s.MediaDir = "/media/stick";
    s.CopyToMediaEnable = false;
    s.CompressBackupFiles = true;
    s.EMailAfterCptEnable = true;
    s.FilterTypeQuillon = false;
    s.ShiftFsForQuillon = true;
    s.OffshoreMode = true;
    s.FastMagCycle = true;
    s.EMail_FromAddress = "a@b";
    s.EMail_ToAddress = "c@d";
    s.EMail_SMPT = "smtp.example";
    s.EMail_AccountName = "crew";
    s.EMail_PassWord = "secret";
    s.EMail_DefaultSubject = "CPT";
    s.EMail_Name = "Crew 7";
    s.puls_per_cm = 12.5;
    s.InvertDepthPuls = true;
    s.AlarmEnabled = true;
    s.SMPFileName = "/data/instruments/smp.cal";
    s.UseTotalForce = true;
    s.TotalForceFileName = "/data/instruments/force.cal";
    s.UseGPS = true;
    s.GPS_Use_POS_Str_bool = true;
    s.GPSAntenneHeight = 1.234;
    s.AngleBetweenGPS = 12.5;
    s.DistanceTowerGPSAntenna = 3.25;
    s.HighSpeedSampling = true;
    // Storing copies the rig and the reaction force into the record. The record starts with the
    // same values, so that this copy cannot by itself make the two file texts differ.
    cpt.f_reaction_force_itemindex = s.Reaction_force_itemindex;
    cpt.f_reaction_force_other = s.Reaction_Force_Other;
    cpt.F_CPT_Unit_name = s.CPT_Unit_name;
    cpt.F_Unit_type = s.Unit_type;
    cpt.f_OtherTypeOfRig = s.OtherTypeOfRig;
    // This port is open before the dialog closes and has to be open afterwards, while the SMP port
    // starts closed and is opened by the store.
    depthSensor.SetComNumber(7);
    depthSensor.SetOpen(true);

    const TMainSettings before = s;
    const QStringList file = fileText();
    store(load());

    // The antenna height shows with two decimals.
    EXPECT_DOUBLE_EQ(s.GPSAntenneHeight, 1.23);
    // The rounded height is put back by hand, so that the text comparison that follows tests the
    // remaining keys.
    s.GPSAntenneHeight = before.GPSAntenneHeight;
    EXPECT_EQ(fileText(), file);
    EXPECT_EQ(s.LanguageStr, "de");
    EXPECT_EQ(CountsTo_mV, 1000);
    EXPECT_EQ(cpt.F_Unit_type, TUnit_type::ut_OtherTypeOfRig);
    // The logger, SMP and depth-sensor ports are open on their numbers; the GPS port waits for a
    // sounding.
    for (auto [port, number] :
        {std::pair {&logger, 4}, std::pair {&smp, 5}, std::pair {&depthSensor, 7}}) {
        EXPECT_TRUE(port->Open()) << number;
        EXPECT_EQ(port->ComNumber(), number);
    }
    EXPECT_FALSE(gps.Open());
    EXPECT_EQ(gps.ComNumber(), 6);
    EXPECT_EQ(gps.Baud(), 38400);
    EXPECT_EQ(logger.Baud(), 115200);

    // A depth interval the list does not offer stays as it is.
    s.DepthInterval = 3;
    store(load());
    EXPECT_EQ(s.DepthInterval, 3);
}

// Both factors count as the slow logger, entry 0 of the list. Closing the dialog makes 2.5 into 3,
// sets the port to 9600 baud and drops fast sampling even where the setting had it on.
TEST_F(SettingsDialogModel,
    TheSlowLoggerIsStoredAtThreeCountsPerMillivoltAnd9600BaudWithoutFastSampling)
{
    for (const double counts : {2.5, 3.0}) {
        CountsTo_mV = counts;
        settings.HighSpeedSampling = true;
        const TSettingsFormModel form = load();
        EXPECT_EQ(form.FullScaleIndex, 0);
        EXPECT_FALSE(form.HighSpeedSampling);
        EXPECT_FALSE(form.HighSpeedSamplingEnabled);
        store(form);
        EXPECT_EQ(CountsTo_mV, 3.0);
        EXPECT_EQ(logger.Baud(), 9600);
        EXPECT_FALSE(settings.HighSpeedSampling);
    }
    // A ticked box with the slow logger chosen is not stored either.
    TSettingsFormModel form = load();
    // The loop left CountsTo_mV at 3, so the form still shows the slow logger. The tick is forced
    // here, as the disabled box would not let a user set it; the store has to check the logger
    // itself.
    form.HighSpeedSampling = true;
    store(form);
    EXPECT_FALSE(settings.HighSpeedSampling);
}

TEST_F(SettingsDialogModel, TheQuillonIntervalIsOneOrTwoCentimetres)
{
    struct Case
    {
        int stored;
        int shownIndex;
        int afterClose;
        int afterCloseWithoutSelection;
    };
    // An interval of 5 is not offered and shows as the second entry, so closing makes it 2.
    for (const Case &c : {Case {1, 0, 1, 1}, Case {2, 1, 2, 2}, Case {5, 1, 2, 2}}) {
        settings.QuillonDataInterval = c.stored;
        TSettingsFormModel form = load();
        EXPECT_EQ(form.QuillonIntervalIndex, c.shownIndex) << c.stored;
        store(form);
        EXPECT_EQ(settings.QuillonDataInterval, c.afterClose) << c.stored;

        // The store above may have changed the setting, so the starting value is put back. Without
        // a selection a 1 stays 1, and 5 becomes 2.
        settings.QuillonDataInterval = c.stored;
        form.QuillonIntervalIndex = -1;
        store(form);
        EXPECT_EQ(settings.QuillonDataInterval, c.afterCloseWithoutSelection) << c.stored;
    }
}

TEST_F(SettingsDialogModel, TextThatIsNoNumberGivesEachFieldsFallback)
{
    settings.CapacityOfTheRig = 120;
    settings.LogFileStoredDays = 12;
    struct Case
    {
        QString text;
        double pulses;
        int capacity;
        int days;
        int countryCode;
        double antenna;
    };
    // Capacity and days are rounded, a half going to the even number: "150.5" gives 150 and
    // "151,5" gives 152. The country code takes whole numbers only, so "12,5" gives 31. Pulses
    // fall back to 10 also for numbers outside their range, such as 0 and 20000. Without a number,
    // capacity and days keep what the setting holds and the antenna fields become 0.
    const std::vector<Case> cases {
        {"12,5", 12.5, 12, 12, 31, 12.5},
        {"150.5", 150.5, 150, 150, 31, 150.5},
        {"151,5", 151.5, 152, 152, 31, 151.5},
        {"40", 40, 40, 40, 40, 40},
        {"abc", 10, 120, 12, 31, 0},
        {"0", 10, 0, 0, 0, 0},
        {"1e400", 10, 120, 12, 31, 0},
        {"nan", 10, 120, 12, 31, 0},
        {"inf", 10, 120, 12, 31, 0},
        {"20000", 10, 20000, 20000, 20000, 20000},
        {"", 10, 120, 12, 31, 0},
    };
    for (const Case &c : cases) {
        // Reset on each pass, because the fallback of these two is their present value; otherwise
        // the result of the previous row would be the fallback of the next.
        settings.CapacityOfTheRig = 120;
        settings.LogFileStoredDays = 12;
        TSettingsFormModel form = load();
        form.PulsesPerCm = c.text;
        form.CapacityOfTheRig = c.text;
        form.LogFileStoredDays = c.text;
        form.CountryCode = c.text;
        form.GPSAntenneHeight = c.text;
        form.AngleBetweenGPS = c.text;
        form.DistanceTowerGPSAntenna = c.text;
        // Text that cannot be read must not throw while the dialog closes.
        ASSERT_NO_THROW(store(form)) << c.text.toStdString();
        EXPECT_EQ(settings.puls_per_cm, c.pulses) << c.text.toStdString();
        EXPECT_EQ(settings.CapacityOfTheRig, c.capacity) << c.text.toStdString();
        EXPECT_EQ(settings.LogFileStoredDays, c.days) << c.text.toStdString();
        EXPECT_EQ(settings.CompanyLandCode, c.countryCode) << c.text.toStdString();
        EXPECT_EQ(settings.GPSAntenneHeight, c.antenna) << c.text.toStdString();
        EXPECT_EQ(settings.AngleBetweenGPS, c.antenna) << c.text.toStdString();
        EXPECT_EQ(settings.DistanceTowerGPSAntenna, c.antenna) << c.text.toStdString();
    }
}

TEST_F(SettingsDialogModel, NumbersShowInTheUsersFormatAndAreReadBackFromIt)
{
    // Nested inside the fixture's own format guard, and destroyed before it.
    const ScopedUserFormat comma(QLatin1Char(','));
    settings.puls_per_cm = 12.5;
    settings.GPSAntenneHeight = 1.5;
    const TSettingsFormModel form = load();
    // Pulses show with four decimals and the antenna height with two, both with the user's comma,
    // and the store has to accept these texts again.
    EXPECT_EQ(form.PulsesPerCm, "12,5000");
    EXPECT_EQ(form.GPSAntenneHeight, "1,50");
    store(form);
    EXPECT_EQ(settings.puls_per_cm, 12.5);
    EXPECT_EQ(settings.GPSAntenneHeight, 1.5);
}

TEST_F(SettingsDialogModel, AChangedRigTypeGoesIntoTheNextSoundingToo)
{
    TSettingsFormModel form = load();
    // The entries stand in the order of the enumeration, so the ordinal serves as the list index.
    form.RigTypeIndex = static_cast<int>(TUnit_type::ut_Truck);
    form.CPTUnitName = "Truck 2";
    form.ReactionForceIndex = 1;
    store(form);
    EXPECT_EQ(settings.Unit_type, TUnit_type::ut_Truck);
    EXPECT_EQ(cpt.F_Unit_type, TUnit_type::ut_Truck);
    EXPECT_EQ(cpt.F_CPT_Unit_name, "Truck 2");
    EXPECT_EQ(cpt.f_reaction_force_itemindex, 1);
}

TEST_F(SettingsDialogModel, ALanguageWithoutAnEntryStaysUntilOneIsChosen)
{
    settings.LanguageGlobal = TLanguage::fa;
    settings.LanguageStr = "fa";
    TSettingsFormModel form = load();
    // No entry is selected, and storing -1 leaves the language and its code as they are.
    EXPECT_EQ(form.LanguageIndex, -1);
    store(form);
    EXPECT_EQ(settings.LanguageGlobal, TLanguage::fa);
    EXPECT_EQ(settings.LanguageStr, "fa");

    // A chosen entry sets both fields: the index becomes the language, and the two-letter code
    // follows from it.
    form.LanguageIndex = static_cast<int>(TLanguage::nl);
    store(form);
    EXPECT_EQ(settings.LanguageGlobal, TLanguage::nl);
    EXPECT_EQ(settings.LanguageStr, "nl");
}

TEST_F(SettingsDialogModel, TheGPSRateIsKeptWithoutASelection)
{
    // A rate that the list does not offer shows as an empty text, which the store takes as no
    // change.
    gps.SetBaud(14400);
    TSettingsFormModel form = load();
    EXPECT_EQ(form.GPSBaudrate, "");
    store(form);
    EXPECT_EQ(gps.Baud(), 14400);

    form.GPSBaudrate = "4800";
    store(form);
    EXPECT_EQ(gps.Baud(), 4800);
}

TEST_F(SettingsDialogModel, PortsFollowTheirTextsAndOneThatWillNotOpenStaysClosedQuietly)
{
    TSettingsFormModel form = load();
    EXPECT_EQ(form.LoggerPort, "COM4");
    // A port whose device is not present now keeps its number.
    settings.GPS_port = 9;
    EXPECT_EQ(load().GPSPort, "COM9");

    // "typed" has no number after its third character and gives port 1, while an empty text gives
    // port 0, which is no port.
    form.LoggerPort = "COM1";
    form.SMPPort = "";
    form.GPSPort = "typed";
    form.DepthSensorPort = "";
    // Both ports are open before the store, so the test sees that choosing no port closes them.
    smp.SetComNumber(5);
    smp.SetOpen(true);
    depthSensor.SetComNumber(7);
    depthSensor.SetOpen(true);
    // The cast holds because the fixture's fakes supply the device. The failure is set before the
    // store, which tries to open the port.
    static_cast<serial::TFakeComPortDevice *>(logger.device())->setOpenFailure("busy");
    ASSERT_NO_THROW(store(form));

    // The new number stays on the port although opening failed, so the dialog shows the chosen
    // port again next time.
    EXPECT_EQ(logger.ComNumber(), 1);
    EXPECT_FALSE(logger.Open());
    EXPECT_EQ(settings.SMP_Port, 0);
    EXPECT_EQ(smp.ComNumber(), 0);
    EXPECT_FALSE(smp.Open());
    EXPECT_EQ(settings.GPS_port, 1);
    EXPECT_EQ(gps.ComNumber(), 1);
    EXPECT_EQ(settings.DepthSensor_port, 0);
    EXPECT_FALSE(depthSensor.Open());
}

} // namespace
