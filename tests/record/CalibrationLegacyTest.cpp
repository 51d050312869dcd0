/*
 * Checks the reader of the older calibration file layout against files built in memory and written
 * to a temporary folder. A test edits a default file, reads it into a device and a measurement
 * record, and compares the fields, signal lists and settings with values worked out by hand. Reads
 * in one test share the same device and record, so leftovers from an earlier read would show up in
 * a later one. Refused files are also offered to objects that already hold a set-up, to tell a
 * reader that leaves them alone from one that empties them. The clock and the warning form are
 * global and are put back after each fixture test.
 */
#include "record/CalibrationLegacy.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "record/MainAppFields.h"
#include "record/NoodStop.h"
#include "record/RecordFixtures.h"
#include "support/ConeFiles.h"
#include "support/LegacyConeFiles.h"
#include "support/ScopedUserFormat.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace {

// Stands in for the warning form, so that a test can see whether reading a file raised an expiry
// warning. Hiding clears the caption but keeps the count, so a warning that was shown and hidden
// again is still noticed.
class LegacyExpiryWarning : public TExpiryWarning
{
public:
    void ShowExpiryWarning(const QString &coneInfo) override
    {
        ++shows;
        caption = coneInfo;
    }
    void HideExpiryWarning() override { caption.clear(); }
    int shows = 0;
    QString caption;
};

// GoogleTest builds a new fixture for each test, so device, record and folder never carry over
// between tests, only between the reads inside one test.
class LegacyCalibrationReading : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The global points at a member of this fixture, so it must be cleared again before the
        // fixture is destroyed; TearDown does that.
        NoodStopForm = &warning;
        // Every older calibration is long expired: reads must still show nothing.
        rtl::Clock::SetManual(rtl::EncodeDate(2026, 12, 13));
    }
    void TearDown() override
    {
        NoodStopForm = nullptr;
        // The manual date is global too; without this reset, later tests in the same program would
        // keep running on the fixed day.
        rtl::Clock::SetAutomatic();
    }
    QString path(const QString &name) const { return dir.filePath(name); }
    // The default name is the same for each call, so successive reads in a test go through one
    // path, and FFilename can be compared with path("old.cal").
    QString write(const LegacyConeFile &file, const QString &name = QStringLiteral("old.cal"))
    {
        return file.write(path(name));
    }
    // Reads the file into the fixture's device and record; false when refused.
    bool read(const LegacyConeFile &file)
    {
        return ReadCalibrationFileLegacy(device, record, write(file));
    }
    // Looks in the record, not in the device. A null result means that no signal has this ident,
    // which several tests expect. Fetch the pointer again after another read, because a read
    // replaces the list.
    TSignal *signal(TSignalIdent ident) { return GetASignal(&record, ident); }
    // Gives the calibration of the signal with this ident, or a blank one when the signal or its
    // calibration is missing, so that a failing test reports wrong values and does not crash. The
    // blank is one static object shared by all calls, so callers must only read from the result.
    TChannelCal &calOf(TSignalIdent ident)
    {
        TSignal *s = signal(ident);
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and do not
        // compile in a function that returns a reference.
        EXPECT_NE(s, nullptr) << GetSignalName(ident).toStdString();
        static TChannelCal none;
        return s && s->ChanCal() ? *s->ChanCal()->FChannelCal : none;
    }

    // Removes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir dir;
    LegacyExpiryWarning warning;
    TCalDevice device;
    TCpt record;
};

// A device and record holding an earlier read, to see what a refused read leaves alone.
struct EarlierSetUp
{
    TCalDevice device;
    TCpt record;
    TSignalPtr signal = std::make_shared<TSignal>();
    EarlierSetUp()
    {
        device.FSerialNumber = QStringLiteral("OLD.1");
        // 90 and true differ from what a successful read of a default file leaves, which is 70 and
        // no value. A reader that resets the device before it refuses the file is therefore
        // caught.
        device.FDist_tip_sleeve_mm = 90;
        device.FEc_Module = true;
        signal->FSignalIdent = TSignalIdent::u1;
        device.FSignalList.push_back(signal);
        record.AddSignal(signal);
        record.F_ConeInformation.SetConeSerialnr(QStringLiteral("1"));
    }
    // The text passed in is added to each failure message, since this check runs for many files in
    // a loop. A failing ASSERT leaves only this function; the calling test goes on.
    void expectUntouched(const char *what) const
    {
        SCOPED_TRACE(what);
        EXPECT_EQ(device.FSerialNumber, QStringLiteral("OLD.1"));
        // The constructor never sets this flag, so true here would mean that a refused read had
        // already marked the device.
        EXPECT_FALSE(device.FLegacyFile);
        EXPECT_EQ(device.FDist_tip_sleeve_mm, 90);
        EXPECT_EQ(device.FEc_Module, std::optional<bool>(true));
        // The size is asserted first, because indexing an empty list on the next line would be
        // undefined behaviour.
        ASSERT_EQ(device.FSignalList.size(), 1U);
        EXPECT_EQ(device.FSignalList[0], signal);
        ASSERT_EQ(record.FSignalList.size(), 1U);
        EXPECT_EQ(record.FSignalList[0], signal);
        EXPECT_EQ(record.F_ConeInformation.F_ConeSerialnr, QStringLiteral("1"));
    }
};

} // namespace

TEST_F(LegacyCalibrationReading, FillsTheDeviceAndTheRecordFromTheGeneralSectionAndChannels)
{
    MainSettings->qc_OffsetEnabled = true;
    ASSERT_TRUE(read(LegacyConeFile().set("Signal0", "SignalUnitStr", "MN/m2")));

    EXPECT_TRUE(device.FLegacyFile);
    EXPECT_EQ(device.FDevice, TDevice::dCompressCone);
    EXPECT_EQ(device.FSerialNumber, QStringLiteral("XY7.1234"));
    EXPECT_EQ(device.FCalDateStr, QStringLiteral("14-03-2017"));
    EXPECT_EQ(device.FCalDate, rtl::EncodeDate(2017, 3, 14));
    EXPECT_EQ(device.FCertificate, QStringLiteral("bench 4"));
    EXPECT_EQ(device.FFilename, path("old.cal"));
    EXPECT_EQ(record.F_ConeInformation.F_ConeSerialnr, QStringLiteral("1234"));
    EXPECT_EQ(record.F_ConeInformation.F_CalDate, QStringLiteral("14-03-2017"));
    EXPECT_EQ(record.F_ConeInformation.F_ConeType, TConeType::ctCompression);

    // The same signals in both lists, in channel order, each pointing at the record's list.
    ASSERT_EQ(record.FSignalList.size(), 2U);
    // The elements are shared pointers, so this compares identity and order: both lists must hold
    // the same objects, not equal copies.
    EXPECT_EQ(device.FSignalList, record.FSignalList);
    for (const TSignalPtr &s : record.FSignalList) {
        EXPECT_EQ(s->FSignalList, &record.FSignalList);
        EXPECT_TRUE(s->FMeasured);
    }
    const TSignal &qc = *record.FSignalList[0];
    EXPECT_EQ(qc.FSignalIdent, TSignalIdent::qc);
    EXPECT_EQ(qc.FSignalSource, TSignalSource::ch1);
    EXPECT_EQ(qc.FCalcMethod, TCalcMethod::calcm101);
    EXPECT_TRUE(qc.FZeroCorValue1);
    EXPECT_EQ(qc.FCaltype, TCaltype::ctLine);
    EXPECT_EQ(qc.FUnitStr, QStringLiteral("Cone resistance"));
    EXPECT_EQ(qc.FSignalUnitStr, QStringLiteral("MN/m2"));
    EXPECT_EQ(qc.FMaxValue, 50.0F);
    EXPECT_EQ(qc.FMinChart, 0.0F);
    EXPECT_EQ(qc.FMaxChart, 30.0F);
    const TChannelCal &qcCal = calOf(TSignalIdent::qc);
    // The calibration numbers come straight from the channel's section. For this line type the
    // calibration value is the stored number itself, while temperature works its value out from
    // two keys.
    EXPECT_EQ(qcCal.FChannelType, TChannelType::ch1PCalValue);
    EXPECT_EQ(qcCal.FArea, 10.0);
    EXPECT_EQ(qcCal.FZeroCalValue, 1.5);
    EXPECT_EQ(qcCal.FLoad, 100.0);
    EXPECT_EQ(qcCal.FCalValue, 48.25);

    // Absent keys read as their markers and defaults.
    const TSignal &fs = *record.FSignalList[1];
    EXPECT_EQ(fs.FSignalIdent, TSignalIdent::fs);
    EXPECT_EQ(fs.FSignalSource, TSignalSource::ch2);
    EXPECT_EQ(fs.FSignalUnitStr, GetSignalUnitString(TSignalIdent::fs));
    EXPECT_EQ(fs.FMinChart, float(CalFileNoChartMin));
    EXPECT_EQ(fs.FMaxChart, float(CalFileNoValue));
    EXPECT_EQ(calOf(TSignalIdent::fs).FZeroCalValue, 0.0);

    // The reader shows nothing and changes no setting.
    EXPECT_EQ(warning.shows, 0);
}

// Channel n of the file has two sections, Channeln and Signaln. Signal0 gives qc its 75.5, while
// the 12 put in Channel1 must not reach fs, which stays at 0.0.
TEST_F(LegacyCalibrationReading, TheSignalSectionOfAChannelGivesItsFullScaleValue)
{
    // A full-scale value in the channel's own section is not the one read.
    ASSERT_TRUE(read(LegacyConeFile()
                         .set("Signal0", "FullscaleValueEng", "75.5")
                         .set("Channel1", "FullscaleValueEng", "12")));

    ASSERT_EQ(record.FSignalList.size(), 2U);
    const TSignal &qc = *record.FSignalList[0];
    EXPECT_EQ(qc.F_FullscaleValueEng, 75.5);
    EXPECT_EQ(qc.FFormatId, GetFormatID(TSignalIdent::qc));
    // The expected colour is taken from the shared colour function on a blank signal, so the test
    // still holds when the colour table changes.
    TSignal coloured;
    coloured.FSignalIdent = TSignalIdent::qc;
    SetSignalColor(coloured);
    EXPECT_EQ(qc.FColor, coloured.FColor);
    EXPECT_EQ(record.FSignalList[1]->F_FullscaleValueEng, 0.0);
}

// The number under Type picks the device kind, the cone type and the quantity of the second
// channel. Types 0 and 4 give the same result, and numbers outside the known range, such as 120,
// end as dUnknown with qc on channel 2.
TEST_F(LegacyCalibrationReading, DeviceKindGivesTheFrictionChannelAndConeType)
{
    struct Case
    {
        int type;
        TDevice device;
        std::optional<TConeType> coneType; // nothing: a new cone's type stays
        TSignalIdent friction;
    };
    // Taken from a new record, so kinds without a cone type are compared with the real default.
    // Type 5 follows type 4 in the table and must show this default again, not the ctSubtraction
    // of the read before.
    const TConeType fresh = TCpt().F_ConeInformation.F_ConeType;
    const Case cases[] = {
        {0, TDevice::dSubCone, TConeType::ctSubtraction, TSignalIdent::fs_SubCone},
        {1, TDevice::dCompressCone, TConeType::ctCompression, TSignalIdent::fs},
        {2, TDevice::dMechanical, TConeType::ctMechanical, TSignalIdent::Qst},
        {3, TDevice::dAutoDisConMec, TConeType::ctDiscDoubleAuto, TSignalIdent::Qt_a},
        {4, TDevice::dSubCone, TConeType::ctSubtraction, TSignalIdent::fs_SubCone},
        {5, TDevice::dFFD, std::nullopt, TSignalIdent::qc},
        {6, TDevice::dCdTotalForce, std::nullopt, TSignalIdent::qc},
        {7, TDevice::dAutoDisFricMec, TConeType::ctDiscFrictionAuto, TSignalIdent::qc},
        {8, TDevice::dMagnetometer, std::nullopt, TSignalIdent::fs_SubCone},
        {9, TDevice::dUnknown, std::nullopt, TSignalIdent::qc},
        {120, TDevice::dUnknown, std::nullopt, TSignalIdent::qc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        // The previous case's cone leaves nothing behind.
        ASSERT_TRUE(read(LegacyConeFile().set("General", "Type", QString::number(c.type))));
        EXPECT_EQ(device.FDevice, c.device);
        EXPECT_EQ(record.F_ConeInformation.F_ConeType, c.coneType.value_or(fresh));
        ASSERT_EQ(record.FSignalList.size(), 2U);
        // Checked by position and not by ident, because for several types the second channel is
        // expected to be qc, the ident the first channel of a default file has as well.
        EXPECT_EQ(record.FSignalList[1]->FSignalIdent, c.friction);
        EXPECT_EQ(record.FSignalList[1]->FSignalSource, TSignalSource::ch2);
    }
}

TEST_F(LegacyCalibrationReading, InclinationChannelsGetTheirPoints)
{
    // Sensitivity 3.0 around a zero of 100.0: 98, 100 and 102 at -20, 0 and +20 degrees.
    const LegacyConeFile threePoint =
        LegacyConeFile()
            .channel(3, {{"CalibrationSensivity", "3.0"}, {"CalibrationZeroPoint", "100.0"}})
            .channel(4, {{"CalibrationSensivity", "3.0"}, {"CalibrationZeroPoint", "100.0"}});
    ASSERT_TRUE(read(threePoint));
    const TSignal *ix = signal(TSignalIdent::i_x);
    ASSERT_NE(ix, nullptr);
    EXPECT_EQ(ix->FSignalSource, TSignalSource::ch4);
    EXPECT_EQ(ix->FCaltype, TCaltype::ct3Points);
    EXPECT_EQ(ix->FCalcMethod, TCalcMethod::calcm106);
    const TChannelCal &x = calOf(TSignalIdent::i_x);
    // The outer points lie two thirds of the sensitivity from the zero point: 3.0 * 2 / 3 = 2.0,
    // so 100.0 gives 98.0 and 102.0.
    EXPECT_DOUBLE_EQ(x.FSlope0_or_Xmin20, 98.0);
    EXPECT_DOUBLE_EQ(x.FSlope5_or_X0, 100.0);
    EXPECT_DOUBLE_EQ(x.FSlope10_or_X20, 102.0);
    const TChannelCal &y = calOf(TSignalIdent::i_y);
    EXPECT_EQ(signal(TSignalIdent::i_y)->FSignalSource, TSignalSource::ch5);
    // Both directions use the same calibration type. The x channel fills the first three slope
    // fields and the y channel the last three, so the x fields of the y channel must stay 0.
    EXPECT_DOUBLE_EQ(y.FSlope15_or_Ymin20, 98.0);
    EXPECT_DOUBLE_EQ(y.FSlope20_or_Y0, 100.0);
    EXPECT_DOUBLE_EQ(y.FSlope25_or_Y20, 102.0);
    EXPECT_EQ(y.FSlope0_or_Xmin20, 0.0);

    // A resistance inclinometer on channel 4 gives its six angles.
    ASSERT_TRUE(read(LegacyConeFile().channel(3,
        {{"ChannelType", "1"}, {"Angle0", "1.5"}, {"Angle1", "2.5"}, {"Angle2", "3.5"},
            {"Angle3", "4.5"}, {"Angle4", "5.5"}, {"Angle5", "6.5"}})));
    // The earlier read put i_x in this record, so a null here also shows that the old signals were
    // dropped.
    EXPECT_EQ(signal(TSignalIdent::i_x), nullptr);
    const TSignal *ires = signal(TSignalIdent::i_res);
    ASSERT_NE(ires, nullptr);
    EXPECT_EQ(ires->FCaltype, TCaltype::ct6Points);
    EXPECT_EQ(ires->FCalcMethod, TCalcMethod::calcm109);
    const TChannelCal &r = calOf(TSignalIdent::i_res);
    EXPECT_EQ(r.FSlope0_or_Xmin20, 1.5);
    EXPECT_EQ(r.FSlope5_or_X0, 2.5);
    EXPECT_EQ(r.FSlope10_or_X20, 3.5);
    EXPECT_EQ(r.FSlope15_or_Ymin20, 4.5);
    EXPECT_EQ(r.FSlope20_or_Y0, 5.5);
    EXPECT_EQ(r.FSlope25_or_Y20, 6.5);
}

TEST_F(LegacyCalibrationReading, TemperatureIsALineOfForceTimesSensitivity)
{
    ASSERT_TRUE(read(LegacyConeFile().channel(5,
        {{"MathDescription", "T"}, {"CalibrationForce", "20"}, {"CalibrationSensivity", "0.5"},
            {"CalibrationNumber", "77"}})));
    const TSignal *t = signal(TSignalIdent::Temperature);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->FSignalSource, TSignalSource::ch6);
    EXPECT_EQ(t->FCaltype, TCaltype::ctLine);
    EXPECT_EQ(calOf(TSignalIdent::Temperature).FLoad, 20.0);
    EXPECT_EQ(calOf(TSignalIdent::Temperature).FCalValue, 10.0);

    // Without a sensitivity the factor is the absent-value marker.
    ASSERT_TRUE(
        read(LegacyConeFile().channel(5, {{"MathDescription", "T"}, {"CalibrationForce", "2"}})));
    // The marker is multiplied like any other number, so a missing sensitivity gives twice the
    // marker for a force of 2, not the marker itself.
    EXPECT_EQ(calOf(TSignalIdent::Temperature).FCalValue, 2 * CalFileNoValue);
}

// The same text means different things on different channels. T is temperature on section 5, falls
// back to qc on section 6 and gives no signal on section 7; Ec gives no signal on section 6 but qc
// on section 7.
TEST_F(LegacyCalibrationReading, ChannelsSixToEightFollowTheirMathDescription)
{
    struct Case
    {
        int channel;
        const char *math;
        std::optional<TSignalIdent> ident; // nothing: no signal, the module measures it
    };
    const Case cases[] = {
        {5, "MagX", TSignalIdent::MagX},
        {5, "Wg", TSignalIdent::Watercontent},
        {5, "D", std::nullopt},
        {5, "other", TSignalIdent::qc},
        {6, "MagY", TSignalIdent::MagY},
        {6, "Ec", std::nullopt},
        {6, "T", TSignalIdent::qc},
        {7, "MagZ", TSignalIdent::MagZ},
        {7, "T", std::nullopt},
        {7, "Ec", TSignalIdent::qc},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.channel).arg(c.math).toStdString());
        ASSERT_TRUE(read(LegacyConeFile().channel(c.channel, {{"MathDescription", c.math}})));
        if (!c.ident) {
            // The two channels of the default file remain, and the described channel adds nothing.
            EXPECT_EQ(record.FSignalList.size(), 2U);
            continue;
        }
        ASSERT_EQ(record.FSignalList.size(), 3U);
        const TSignal &s = *record.FSignalList[2];
        EXPECT_EQ(s.FSignalIdent, *c.ident);
        // The source follows the section number, whatever the quantity: section 5 gives ch1 + 5,
        // which is ch6.
        EXPECT_EQ(int(s.FSignalSource), int(TSignalSource::ch1) + c.channel);
        EXPECT_EQ(s.FCaltype, TCaltype::ctLine);
    }
    const auto magnetometer = [this] { return signal(TSignalIdent::MagX); };
    ASSERT_TRUE(read(LegacyConeFile().channel(5, {{"MathDescription", "MagX"}})));
    EXPECT_EQ(magnetometer()->FCalcMethod, TCalcMethod::calcm1000);
}

// The module answer has three states: D gives true, another or no description on an enabled
// channel gives false, and a disabled or absent channel gives no value.
TEST_F(LegacyCalibrationReading, ChannelSixSaysWhetherAnSmpModuleIsFittedOnlyWhenApplied)
{
    struct Case
    {
        const char *what;
        std::function<void(LegacyConeFile &)> edit;
        std::optional<bool> module;
    };
    const Case cases[] = {
        {"D",
            [](LegacyConeFile &f) {
                f.channel(5, {{"MathDescription", "D"}});
            },
            true},
        {"T",
            [](LegacyConeFile &f) {
                f.channel(5, {{"MathDescription", "T"}});
            },
            false},
        {"no description", [](LegacyConeFile &f) { f.channel(5, {}); }, false},
        {"disabled D",
            [](LegacyConeFile &f) {
                f.channel(5, {{"MathDescription", "D"}}).set("Channel5", "Enabled", "0");
            },
            std::nullopt},
        {"absent", [](LegacyConeFile &) {}, std::nullopt},
    };
    for (const Case &c : cases) {
        // Both starting values are needed: a setting that is merely left alone looks right for one
        // of them by chance.
        for (const bool before : {false, true}) {
            SCOPED_TRACE(c.what);
            MainSettings->UseSMP = before;
            LegacyConeFile file;
            c.edit(file);
            ASSERT_TRUE(read(file));
            EXPECT_EQ(device.FEc_Module, c.module);
            // Reading alone changes no setting ...
            EXPECT_EQ(MainSettings->UseSMP, before);
            // ... the load of the calibration in use does.
            ApplyCalibrationToSettings(device);
            // No value keeps the old setting. With the setting true beforehand, T turns it off,
            // while a disabled D leaves it true.
            EXPECT_EQ(MainSettings->UseSMP, c.module.value_or(before));
        }
    }
}

TEST_F(LegacyCalibrationReading, AnyEnabledChannelWithArea15MovesTheSleeve)
{
    // An area of 15 on one enabled channel, here section 2, moves the sleeve distance from the
    // default 70 to 80, in the device and in the record alike.
    ASSERT_TRUE(read(LegacyConeFile().channel(2, {{"Area", "15"}})));
    EXPECT_EQ(device.FDist_tip_sleeve_mm, 80);
    EXPECT_EQ(record.F_ConeInformation.F_fs_offset_mm, 80);

    // Also on a channel whose quantity comes from the module.
    ASSERT_TRUE(read(LegacyConeFile().channel(5, {{"Area", "15"}, {"MathDescription", "D"}})));
    EXPECT_EQ(device.FDist_tip_sleeve_mm, 80);

    // A switched-off channel says nothing.
    ASSERT_TRUE(
        read(LegacyConeFile().channel(2, {{"Area", "15"}}).set("Channel2", "Enabled", "2")));
    // The previous read left 80 in the device, so 70 also shows that the distance is reset for
    // each file. An Enabled value of 2 counts as off, as 0 does.
    EXPECT_EQ(device.FDist_tip_sleeve_mm, 70);
    EXPECT_EQ(record.F_ConeInformation.F_fs_offset_mm, 70);
    EXPECT_EQ(signal(TSignalIdent::u2), nullptr);
}

TEST_F(LegacyCalibrationReading, EachReadStartsFromANewConesDefaults)
{
    // A current-layout set-up with a module, then an older file into the same objects.
    const QString cone = WriteCertifiedConeFile(path("cone.cal"));
    ASSERT_TRUE(ReadCalibrationFile(device, record, cone));
    device.FModuleSerialNumber = QStringLiteral("MAG.0042");
    device.FModuleCalDateStr = QStringLiteral("01-02-2024");
    device.FModuleFilename = path("module.cal");
    // These values are chosen to differ from the defaults checked below, so any field the older
    // reader forgets to reset keeps its value and fails.
    device.FDist_tip_sleeve_mm = 90;
    device.FNet_area_ratio = 0.65;
    device.FNet_area_ratio_sleeve = 0.9;
    device.FDist_tip_module_mm = 255;
    // Makes sure there is a module answer to lose; otherwise the check for no value after the
    // second read would prove nothing.
    ASSERT_TRUE(device.FEc_Module.has_value());

    // Type 9 is an unknown device, so the values checked next are a new cone's defaults and not
    // those of a particular kind.
    ASSERT_TRUE(read(LegacyConeFile().set("General", "Type", "9")));
    EXPECT_EQ(device.FDevice, TDevice::dUnknown);
    EXPECT_EQ(device.FDist_tip_sleeve_mm, 70);
    EXPECT_EQ(record.F_ConeInformation.F_fs_offset_mm, 70);
    EXPECT_EQ(device.FNet_area_ratio, 0.71);
    EXPECT_EQ(device.FNet_area_ratio_sleeve, 1.0);
    EXPECT_TRUE(device.FModuleSerialNumber.isEmpty());
    EXPECT_TRUE(device.FModuleCalDateStr.isEmpty());
    EXPECT_TRUE(device.FModuleFilename.isEmpty());
    EXPECT_FALSE(device.FDist_tip_module_mm.has_value());
    EXPECT_FALSE(device.FEc_Module.has_value());
    EXPECT_EQ(device.FSignalList, record.FSignalList);
    EXPECT_EQ(record.FSignalList.size(), 2U);
}

TEST_F(LegacyCalibrationReading, NumbersCarryAPointWhateverTheUserLocale)
{
    // The comma stays the user's decimal sign until the end of the test, so writing, reading and
    // checking all happen under it.
    const ScopedUserFormat comma(u',');
    ASSERT_TRUE(read(LegacyConeFile().channel(
        3, {{"CalibrationSensivity", "1.5"}, {"CalibrationZeroPoint", "0.25"}})));
    EXPECT_EQ(calOf(TSignalIdent::qc).FCalValue, 48.25);
    EXPECT_EQ(calOf(TSignalIdent::qc).FZeroCalValue, 1.5);
    EXPECT_EQ(signal(TSignalIdent::fs)->FMaxValue, 0.5F);
    // 0.25 + 1.5 * 2 / 3 = 1.25; a number cut off at its point would give another result.
    EXPECT_DOUBLE_EQ(calOf(TSignalIdent::i_x).FSlope10_or_X20, 1.25);
}

TEST_F(LegacyCalibrationReading, OnlyCalibrationsFromBeforeJuly2018AreAccepted)
{
    struct Case
    {
        const char *date; // nullptr: no "Calibration_Date" key
        bool accepted;
        double calDate;
    };
    // The first two dates are the two sides of the limit: 30 June 2018 is the last day accepted, 1
    // July 2018 the first refused. A missing or empty date is accepted and reads as 0.
    const Case cases[] = {
        {"30-06-2018", true, rtl::EncodeDate(2018, 6, 30)},
        {"01-07-2018", false, 0},
        {"15-03-2021", false, 0},
        {"1-2-2003", true, rtl::EncodeDate(2003, 2, 1)},
        {nullptr, true, 0},
        {"", true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.date ? c.date : "no date");
        LegacyConeFile file;
        if (c.date)
            file.set("General", "Calibration_Date", c.date);
        else
            file.remove("General", "Calibration_Date");
        // A good set-up is loaded before each case, so the empty lists expected after a refusal
        // show that the reader cleared them, not that they were never filled.
        ASSERT_TRUE(
            ReadCalibrationInfo(device, &record, WriteCertifiedConeFile(path("c.cal")), {}));
        EXPECT_EQ(ReadCalibrationInfoLegacy(device, &record, write(file)), c.accepted);
        if (c.accepted) {
            EXPECT_TRUE(CheckCertificateLegacy(&device));
            EXPECT_EQ(device.FCalDate, c.calDate);
            EXPECT_EQ(device.FCalDateStr, QString::fromLatin1(c.date ? c.date : ""));
            // The set-up is finished: derived signals, and qc's calibration as the first channel's.
            EXPECT_EQ(device.FSignalList.size(), 2U);
            // The device keeps only the two channels of the file, while the record may also hold
            // derived signals, so only a lower bound is checked here.
            EXPECT_GE(record.FSignalList.size(), 2U);
            // Compares pointers: the cone information must share the calibration object of qc, not
            // hold a copy.
            EXPECT_EQ(record.F_ConeInformation.F_Channel1Cal,
                signal(TSignalIdent::qc)->ChanCal()->FChannelCal);
        } else {
            // A refused set-up leaves nothing to measure with.
            EXPECT_TRUE(record.FSignalList.empty());
            EXPECT_TRUE(device.FSignalList.empty());
        }
    }
    EXPECT_FALSE(CheckCertificateLegacy(nullptr));
    TCalDevice current;
    EXPECT_FALSE(CheckCertificateLegacy(&current)); // not read from the older layout
    EXPECT_FALSE(ReadCalibrationInfoLegacy(device, nullptr, write(LegacyConeFile())));
}

TEST_F(LegacyCalibrationReading, AMissingFileAfterAnEarlierReadIsNoSuccess)
{
    ASSERT_TRUE(ReadCalibrationInfoLegacy(device, &record, write(LegacyConeFile())));
    // The first read filled the same objects, so this fails if success is judged by what they
    // still contain and not by the new file.
    EXPECT_FALSE(ReadCalibrationInfoLegacy(device, &record, path("gone.cal")));
    EXPECT_TRUE(record.FSignalList.empty());
    EXPECT_FALSE(ReadCalibrationInfoLegacy(device, &record, QString()));
}

TEST_F(LegacyCalibrationReading, DamagedOrForeignFilesAreRefusedBeforeAnythingChanges)
{
    // These helpers return functions, so a file is written only when its case runs. The edit is
    // captured by value because the returned function outlives the call that made it.
    const auto edited = [this](std::function<void(LegacyConeFile &)> edit) {
        return [this, edit] {
            LegacyConeFile f;
            edit(f);
            return write(f, "refused.cal");
        };
    };
    const auto bytes = [this](QByteArray content) {
        return [this, content] {
            QFile file(path("bytes.cal"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
            // The file object closes when the function returns, so its content has been written
            // out before the reader opens it.
            return file.fileName();
        };
    };
    const auto date = [&](const char *text) {
        return edited([text](LegacyConeFile &f) { f.set("General", "Calibration_Date", text); });
    };
    const QByteArray whole = LegacyConeFile().bytes();
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131 + 7) % 256));
    struct Case
    {
        const char *what;
        std::function<QString()> file;
    };
    const Case cases[] = {
        {"missing file", [this] { return path("none.cal"); }},
        {"empty name", [] { return QString(); }},
        {"a folder", [this] { return dir.path(); }},
        {"current layout", [this] { return WriteCertifiedConeFile(path("current.cal")); }},
        {"no type", edited([](LegacyConeFile &f) { f.remove("General", "Type"); })},
        {"text as type", edited([](LegacyConeFile &f) { f.set("General", "Type", "cone"); })},
        {"no such day", date("31-02-2017")},
        {"letter in the day", date("1a-12-2017")},
        {"one dash", date("12-2017")},
        {"slashes", date("14/03/2017")},
        {"year first", date("2017-03-14")},
        {"month 13", date("01-13-2017")},
        {"year 0", date("01-01-0")},
        {"huge year", date("01-01-99999999999")},
        {"truncated in the date", bytes(whole.left(whole.indexOf("Calibration_Date") + 20))},
        {"binary", bytes(binary)},
        {"empty", bytes({})},
    };
    for (const Case &c : cases) {
        EarlierSetUp earlier;
        const QString file = c.file();
        // The file reader must check everything before its first change, since callers keep using
        // the objects after a refusal.
        EXPECT_FALSE(ReadCalibrationFileLegacy(earlier.device, earlier.record, file)) << c.what;
        earlier.expectUntouched(c.what);

        std::unique_ptr<TCalDevice> noDevice;
        std::unique_ptr<TCpt> noRecord;
        EXPECT_FALSE(ReadCalibrationFileLegacy(noDevice, noRecord, file)) << c.what;
        // Objects that did not exist are not created for a refused file, so the caller's pointers
        // stay null.
        EXPECT_FALSE(noDevice || noRecord) << c.what;

        EXPECT_FALSE(ReadCalibrationInfoLegacy(device, &record, file)) << c.what;
        // This reader differs from the file reader on failure: it leaves the record without
        // signals, so there is nothing to measure with.
        EXPECT_TRUE(record.FSignalList.empty()) << c.what;
    }
}

// Text where a number belongs, and a marker written out in the file, both read like a missing key.
// For Enabled that means off, so the fs signal disappears altogether.
TEST_F(LegacyCalibrationReading, NumberKeysWithTextOrMarkersReadAsAbsent)
{
    ASSERT_TRUE(read(LegacyConeFile()
                         .set("Channel0", "CalibrationNumber", "forty")
                         .set("Channel0", "RaiseAlarmValue", "9999999999.0")
                         .set("Channel0", "Area", "1410065407")
                         .set("Channel1", "Enabled", "yes")
                         .channel(3, {{"ChannelType", "one"}, {"CalibrationSensivity", "x"}})));
    EXPECT_EQ(calOf(TSignalIdent::qc).FCalValue, CalFileNoValue);
    EXPECT_EQ(calOf(TSignalIdent::qc).FArea, double(CalFileNoInteger));
    EXPECT_EQ(signal(TSignalIdent::qc)->FMaxValue, float(CalFileNoValue));
    EXPECT_EQ(signal(TSignalIdent::fs), nullptr);
    // The unreadable ChannelType still gives the three-point i_x, and the unreadable sensitivity
    // gives 0.0 here, not a multiple of the marker as for temperature.
    EXPECT_DOUBLE_EQ(calOf(TSignalIdent::i_x).FSlope10_or_X20, 0.0);
}

TEST_F(LegacyCalibrationReading, AnOlderFileWithoutADateIsLeftByTheCurrentReader)
{
    const QString file = write(LegacyConeFile().remove("General", "Calibration_Date"));
    EarlierSetUp earlier;
    EXPECT_FALSE(ReadCalibrationFile(earlier.device, earlier.record, file));
    earlier.expectUntouched("current reader");

    // The same objects and file now go to the older reader, which works because the current reader
    // refused the file without touching them.
    ASSERT_TRUE(ReadCalibrationFileLegacy(earlier.device, earlier.record, file));
    EXPECT_EQ(earlier.device.FCalDate, 0.0); // 30-12-1899
    EXPECT_TRUE(earlier.device.FCalDateStr.isEmpty());
    EXPECT_TRUE(CheckCertificateLegacy(&earlier.device));
}

TEST_F(LegacyCalibrationReading, NullObjectsAreCreatedAndIniTextIsReadFromMemory)
{
    std::unique_ptr<TCalDevice> newDevice;
    std::unique_ptr<TCpt> newRecord;
    ASSERT_TRUE(ReadCalibrationFileLegacy(newDevice, newRecord, write(LegacyConeFile())));
    ASSERT_TRUE(newDevice && newRecord);
    EXPECT_EQ(newRecord->FSignalList.size(), 2U);

    rtl::TMemIniFile ini {QString()};
    // An ini object with no file name has nothing on disk behind it, so the file name the device
    // should show is passed as a separate argument.
    ini.SetStrings(rtl::splitAnsiLines(LegacyConeFile().bytes()));
    ASSERT_TRUE(ReadCalibrationFileLegacy(device, record, ini, QStringLiteral("memory.cal")));
    EXPECT_EQ(device.FFilename, QStringLiteral("memory.cal"));
    EXPECT_EQ(record.FSignalList.size(), 2U);
}

// Uses no fixture, since the date function needs only an ini object: no folder, clock or record.
TEST(LegacyCalibrationDate, PartsBetweenTheDashesMakeTheDate)
{
    const auto dateOf = [](const QString &text) {
        rtl::TMemIniFile ini {QString()};
        ini.SetStrings({"[General]", "Calibration_Date=" + text});
        return ReadCalfileCalDateLegacy(ini);
    };
    EXPECT_EQ(dateOf("14-03-2017"), rtl::EncodeDate(2017, 3, 14));
    // Spaces around the parts are allowed and leading zeros are not needed; the order is day,
    // month, year, so this is 5 June 2004.
    EXPECT_EQ(dateOf(" 5 - 6 - 2004 "), rtl::EncodeDate(2004, 6, 5));
    EXPECT_EQ(dateOf(""), 0.0);
    // This function throws on a malformed date, while the file readers tested above answer false
    // for the same text.
    EXPECT_THROW(dateOf("31-02-2017"), rtl::EConvertError);
    EXPECT_THROW(dateOf("1a-12-2017"), rtl::EConvertError);
    EXPECT_THROW(dateOf("14-03"), rtl::EConvertError);
    // With neither section nor key the result is 0, the same as for an empty date, so callers
    // cannot tell the two apart.
    rtl::TMemIniFile none {QString()};
    EXPECT_EQ(ReadCalfileCalDateLegacy(none), 0.0);
}
