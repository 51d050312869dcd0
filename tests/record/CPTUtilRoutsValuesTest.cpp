// Values along a sounding: samples by length, shifts, zero readings and drifts in engineering
// units, the zero value of an older zero file and the logger's counts range.
#include "RecordFixtures.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using recordtest::loggerLine;
using recordtest::makeSignal;
using recordtest::UseCountsTo_mV;
using recordtest::valuesOf;
using enum TSignalIdent;

// Builds a channel 1 signal in which every field of a sample can be worked out from its index:
// sample 3 has time 3, length 0.03 and raw value 1003. A test can therefore tell whether a field
// stayed with its step when Value moved.
TSignalPtr withValues(TSignalIdent Ident, const std::vector<double> &Values)
{
    TSignalPtr signal = makeSignal(Ident, TSignalSource::ch1);
    for (std::size_t i = 0; i < Values.size(); ++i) {
        TSignalValue sample;
        sample.Time = static_cast<double>(i);
        // One centimetre per sample, in metres: the tenth sample lies at 0.09, which GetMaxDepth
        // reports as 9.
        sample.Length = static_cast<float>(i) / 100;
        sample.SrcValue1 = 1000.0 + static_cast<double>(i);
        sample.Value = Values[i];
        signal->FValueList.push_back(sample);
    }
    return signal;
}

// Ten distinct values, so the number found at a position after a shift names the sample it came
// from: a 4 in front means a shift of 3.
std::vector<double> oneToTen()
{
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
}

// One call with filler -1 and the whole value list it must leave. Where result is false, expected
// equals the starting list, because a refused shift may not change anything.
struct ShiftCase
{
    int shift;
    bool fillFirstValues;
    bool result;
    std::vector<double> expected;
};

// A shift of s puts the value of sample i + s into sample i and the filler into the last s
// samples. With fillFirstValues the first s samples are overwritten as well, after the move: for a
// shift of 3, sample 3 holds 7 while samples 0 to 2 hold -1 instead of 4, 5 and 6.
TEST(ShiftSignalValues, MovesValuesTowardsTheStart)
{
    // The rows sit on the limits. A shift of 10 equals the sample count and replaces every value,
    // 11 is longer than the list and is refused, and negative shifts are refused too. The smallest
    // int has no positive counterpart, so a range check that negated it would overflow.
    const ShiftCase cases[] = {
        {3, false, true, {4, 5, 6, 7, 8, 9, 10, -1, -1, -1}},
        {3, true, true, {-1, -1, -1, 7, 8, 9, 10, -1, -1, -1}},
        {1, false, true, {2, 3, 4, 5, 6, 7, 8, 9, 10, -1}},
        {0, true, true, oneToTen()},
        {10, true, true, std::vector<double>(10, -1)},
        {11, false, false, oneToTen()},
        {51, false, false, oneToTen()},
        {-1, false, false, oneToTen()},
        {-51, false, false, oneToTen()},
        {std::numeric_limits<int>::min(), false, false, oneToTen()},
    };
    for (const ShiftCase &c : cases) {
        // Each row needs a new record, since the shift works in place on the signal's own samples.
        TCpt cpt;
        cpt.AddSignal(withValues(fs, oneToTen()));
        EXPECT_EQ(ShiftSignalValues(cpt, fs, NoSignal, c.shift, -1, c.fillFirstValues), c.result)
            << c.shift;
        const TSignal &signal = *cpt.FSignalList.front();
        EXPECT_EQ(valuesOf(signal), c.expected) << c.shift;
        // Only engineering values move: times, lengths and raw values stay with their step.
        for (std::size_t i = 0; i < signal.FValueList.size(); ++i) {
            EXPECT_EQ(signal.FValueList[i].Time, static_cast<double>(i));
            EXPECT_EQ(signal.FValueList[i].SrcValue1, 1000.0 + static_cast<double>(i));
        }
    }
}

// The calls build on each other: the second shifts fs_SubCone by 2, and the later checks expect
// exactly that state again, so their order matters.
TEST(ShiftSignalValues, TakesTheAlternativeSignalOnlyWhenTheFirstIsMissing)
{
    TCpt cpt;
    cpt.AddSignal(withValues(fs_SubCone, oneToTen()));
    cpt.AddSignal(withValues(u2, oneToTen()));

    // The record has no fs and NoSignal names no substitute, so there is nothing to shift and the
    // call reports false.
    EXPECT_FALSE(ShiftSignalValues(cpt, fs, NoSignal, 2, 0, false));
    EXPECT_TRUE(ShiftSignalValues(cpt, fs, fs_SubCone, 2, 0, false));
    EXPECT_EQ(valuesOf(*GetASignal(&cpt, fs_SubCone)),
        (std::vector<double> {3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));
    // u2 is present here, so the alternative must stay as the previous call left it. A shift of 8
    // leaves 9 and 10 in front and eight zeros behind.
    EXPECT_TRUE(ShiftSignalValues(cpt, u2, fs_SubCone, 8, 0, false));
    EXPECT_EQ(
        valuesOf(*GetASignal(&cpt, u2)), (std::vector<double> {9, 10, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(valuesOf(*GetASignal(&cpt, fs_SubCone)),
        (std::vector<double> {3, 4, 5, 6, 7, 8, 9, 10, 0, 0}));

    // The largest shift is allowed.
    TCpt longer;
    // Sixty samples make the list longer than the largest shift, so that limit is tested and not
    // the list length. The first 50 and the last 50 samples are filled and overlap, which turns
    // all 60 into 0.
    longer.AddSignal(withValues(fs, std::vector<double>(60, 1)));
    EXPECT_TRUE(ShiftSignalValues(longer, fs, NoSignal, 50, 0, true));
    EXPECT_EQ(valuesOf(*longer.FSignalList.front()), std::vector<double>(60, 0));
}

// Both the wanted length and the sample lengths are compared after rounding to whole centimetres,
// and the first sample that matches wins.
TEST(GetSignalValAtLength, MatchesWholeCentimetres)
{
    TSignalPtr signal = makeSignal(qc, TSignalSource::ch1);
    // 1.01 and 1.012 both round to 101 cm, which gives one centimetre with two samples.
    for (const auto &[length, value] :
        std::vector<std::pair<float, double>> {{1.00F, 1}, {1.01F, 2}, {1.012F, 3}, {1.02F, 4}}) {
        TSignalValue sample;
        sample.Length = length;
        sample.Value = value;
        signal->FValueList.push_back(sample);
    }
    // Turns a null result into -1, a value no sample holds, so found and not found can be compared
    // in the same way.
    const auto valueAt = [&](float length) {
        const TSignalValue *sample = GetSignalValAtLength(signal.get(), length);
        return sample ? sample->Value : -1.0;
    };
    EXPECT_EQ(valueAt(1.00F), 1);
    EXPECT_EQ(valueAt(1.0104F), 2); // the first of two samples in that centimetre
    // 101.96 cm rounds to 102 and finds value 4; cutting off the decimals would give 101 and value
    // 2.
    EXPECT_EQ(valueAt(1.0196F), 4);
    EXPECT_EQ(valueAt(1.05F), -1);
    EXPECT_EQ(valueAt(std::nanf("")), -1);
    EXPECT_EQ(GetSignalValAtLength(nullptr, 1.0F), nullptr);
}

// The last sample alone decides: once its length is not a number the depth is 0, although the
// sample before it still lies at 0.08. A signal without samples and a null pointer give 0 as well.
TEST(GetMaxDepth, LastSampleInCentimetres)
{
    TSignalPtr signal = withValues(qc, oneToTen());
    EXPECT_EQ(GetMaxDepth(signal.get()), 9);
    signal->FValueList.back().Length = 12.5F;
    EXPECT_EQ(GetMaxDepth(signal.get()), 1250);
    signal->FValueList.back().Length = std::nanf("");
    EXPECT_EQ(GetMaxDepth(signal.get()), 0);
    EXPECT_EQ(GetMaxDepth(makeSignal(qc, TSignalSource::ch1).get()), 0);
    EXPECT_EQ(GetMaxDepth(nullptr), 0);
}

// ---------------------------------------------------------------------------------------------
// Zero readings and drifts. The channel: 50 kN on 10 cm² at 10 mV, calibration zero 2 mV;
// inclination outputs -9.5, 0.5 and 10.5 mV at -20, 0 and 20 degrees on both axes.

TSignalPtr calibrated(TCalcMethod Method, TCaltype Caltype = TCaltype::ctLine)
{
    // The samples stay empty, because the zero and drift routines convert a value handed to them
    // and need just the method, the calibration type and the calibration itself.
    TSignalPtr signal = makeSignal(qc, TSignalSource::ch1, Method);
    signal->FCaltype = Caltype;
    auto holder = recordtest::stressHolder(50, 10, 10);
    TChannelCal &C = *holder->FChannelCal;
    C.FZeroCalValue = 2;
    // Both axes get the same three outputs, so one calibration serves calcm106 and calcm107. From
    // 0.5 mV at 0 degrees to 10.5 mV at 20 degrees makes 2 degrees per millivolt.
    C.FSlope0_or_Xmin20 = C.FSlope15_or_Ymin20 = -9.5;
    C.FSlope5_or_X0 = C.FSlope20_or_Y0 = 0.5;
    C.FSlope10_or_X20 = C.FSlope25_or_Y20 = 10.5;
    signal->FCalDataPoint = std::move(holder);
    return signal;
}

// One reading put through both routines. Where a conversion uses the calibration zero, the two
// results differ by that zero times the slope: 2 mV at 5 units per millivolt is 10.
struct ZeroCase
{
    TCalcMethod method;
    TCaltype caltype;
    double value; // millivolts
    // The reading less the calibration zero, converted: 7 mV gives (7 - 2) × 5 = 25.
    double zeroAgainstCalibration;
    // The reading taken as a difference already, so no zero comes off: 7 mV gives 7 × 5 = 35.
    double drift;
};

TEST(ZeroReadings, InEngineeringUnitsByConversion)
{
    using M = TCalcMethod;
    using T = TCaltype;
    // 50 kN on 10 cm² is 50 MPa, reached at 10 mV, hence 5 MPa per millivolt. calcm109 leaves the
    // calibration zero out, so 3 mV gives 15 from both routines. For the inclinations 5.5 mV gives
    // (5.5 - 0.5) × 2 = 10 degrees against the calibration and 5.5 × 2 = 11 as drift.
    const ZeroCase cases[] = {
        // Stress: 5 MPa per millivolt, taken from the calibration zero or from 0 mV.
        {M::calcm1, T::ctLine, 7, 25, 35},
        {M::calcm101, T::ctLine, 7, 25, 35},
        {M::calcm102, T::ctLine, 0, -10, 0},
        // Force: 5 kN per millivolt, or a tenth of it.
        {M::calcm15, T::ctLine, 3, 5, 15},
        {M::calcm18, T::ctLine, 3, 5, 15},
        {M::calcm9, T::ctLine, 3, 0.5, 1.5},
        {M::calcm103, T::ctLine, 3, 0.5, 1.5},
        {M::calcm105, T::ctLine, 3, 5, 15},
        {M::calcm109, T::ctLine, 3, 15, 15},
        // Millivolts.
        {M::calcm16, T::ctLine, 7, 5, 7},
        // The inclination curves hold their own zero point: a drift of 0 is no angle.
        {M::calcm106, T::ct3Points, 5.5, 10, 11},
        {M::calcm106, T::ct3Points, 0, -1, 0},
        {M::calcm107, T::ct3Points, -4, -9, -8},
        {M::calcm6, T::ctLine, 5.5, 10, 11},
        {M::calcm7, T::ctLine, 0, -1, 0},
        // The straight line through the calibration zero: 5 units per millivolt.
        {M::calcm1000, T::ctLine, 7, 25, 35},
        {M::calcm1000, T::ctLine, 0, -10, 0},
        {M::calcm1000, T::ctLine, -1, -15, -5},
        // Conversions without zero readings.
        {M::calcm4, T::ctLine, 7, 0, 0},
        {M::calcm10, T::ctLine, 7, 0, 0},
        {M::calcm1007, T::ctLine, 7, 0, 0},
    };
    UseCountsTo_mV counts(1000);
    for (const ZeroCase &c : cases) {
        TSignalPtr signal = calibrated(c.method, c.caltype);
        SCOPED_TRACE(static_cast<int>(c.method));
        EXPECT_NEAR(GetDifZeroToCalVal(signal.get(), c.value), c.zeroAgainstCalibration, 1e-9);
        EXPECT_NEAR(GetDriftDuringTestVal(signal.get(), c.value), c.drift, 1e-9);
    }
}

TEST(ZeroReadings, LoadCurveLeavesTheLiveCorrectionOut)
{
    // The correction the live conversion subtracts belongs to the live values, not to zeros.
    UseCountsTo_mV counts(3);
    TSignalPtr signal = calibrated(TCalcMethod::calcm1000);
    // A correction that would show at once: subtracting it would turn the first result below from
    // 10 into 3.
    signal->FZeroCorrectionEngUnits = 7;
    // (4 - 2) × 5 = 10. The reading is in millivolts already, so the counts factor of 3 has no
    // part in it.
    EXPECT_NEAR(GetDifZeroToCalVal(signal.get(), 4), 10, 1e-9);
    EXPECT_NEAR(GetDriftDuringTestVal(signal.get(), 0), 0, 1e-9);
    EXPECT_NEAR(GetDriftDuringTestVal(signal.get(), 0.5), 2.5, 1e-9);
}

// A subtraction cone's sleeve: the tip on channel 1 (10 cm²), the sleeve on channel 2 with
// 10 kN on 150 cm² at 5 mV and a calibration zero of 1 mV.
TSignalPtr subtractionSleeve(std::unique_ptr<TChanSubfsCal> Holder)
{
    TSignalPtr signal = makeSignal(fs_SubCone, TSignalSource::ch2, TCalcMethod::calcm2);
    // The pointer is copied out of a holder that lives for this statement only, so the calibration
    // has to be shared to outlast it.
    Holder->FChannel1Cal = recordtest::stressHolder(50, 10, 10)->FChannelCal;
    Holder->FChannel2Cal = recordtest::stressHolder(10, 150, 5)->FChannelCal;
    Holder->FChannel2Cal->FZeroCalValue = 1;
    signal->FCalDataPoint = std::move(Holder);
    return signal;
}

TEST(ZeroReadings, TwoChannelSleeveUsesItsOwnChannel)
{
    UseCountsTo_mV counts(1000);
    // 10 kN over 150 cm² per 5 mV: 2/15 MPa per millivolt.
    const double perMillivolt = 10.0 * 10 / (150 * 5);
    // Both holder kinds keep the sleeve in FChannel2Cal, and the second converts to a pointer to
    // the first, so one builder and one set of expectations cover both.
    for (TSignalPtr signal : {subtractionSleeve(std::make_unique<TChanSubfsCal>()),
             subtractionSleeve(std::make_unique<TChanQtCal>())}) {
        // The sleeve's own zero of 1 mV comes off: (6 - 1) × 2/15 is about 0.667 MPa. The tip's 5
        // MPa per millivolt would give a far larger number.
        EXPECT_NEAR(GetDifZeroToCalVal(signal.get(), 6), 5 * perMillivolt, 1e-9);
        EXPECT_NEAR(GetDriftDuringTestVal(signal.get(), 6), 6 * perMillivolt, 1e-9);
        EXPECT_NEAR(GetDriftDuringTestVal(signal.get(), 0), 0, 1e-9);
        // The signal's source is channel 2, so the second field counts: 3000 counts at 1000 per
        // millivolt are 3 mV, or 0.4 MPa. No calibration zero is taken off.
        EXPECT_NEAR(GetEngUnits(signal.get(), loggerLine({9, 3000})), 3 * perMillivolt, 1e-9);
    }

    // Holders of other kinds and signals without one have no zero in engineering units.
    TSignalPtr ratio = makeSignal(Rf, TSignalSource::ch2, TCalcMethod::calcm104);
    ratio->FCalDataPoint = std::make_unique<TChanRfCal>();
    // calcm1 can convert, but without a calibration behind the signal there is no slope to use,
    // and the result is 0.
    TSignalPtr bare = makeSignal(qc, TSignalSource::ch1, TCalcMethod::calcm1);
    // The cast gives the null pointer the type of the other two, since the elements of a braced
    // list in a loop must share one type.
    for (const TSignal *signal : {ratio.get(), bare.get(), static_cast<TSignal *>(nullptr)}) {
        EXPECT_EQ(GetDifZeroToCalVal(signal, 6), 0);
        EXPECT_EQ(GetDriftDuringTestVal(signal, 6), 0);
        EXPECT_EQ(GetEngUnits(signal, loggerLine({6000, 6000})), 0);
    }
}

struct LineCase
{
    TCalcMethod method;
    TCaltype caltype;
    TSignalSource source;
    double expected;
};

TEST(GetEngUnits, ConvertsTheSignalsOwnFieldFromZeroMillivolts)
{
    using M = TCalcMethod;
    using T = TCaltype;
    using S = TSignalSource;
    // At 1000 counts per millivolt the first four fields are 7, 3, 5.5 and -4 mV. There are five
    // fields, so a signal on channel 6 finds none.
    const QString line = loggerLine({7000, 3000, 5500, -4000, 12});
    // The source picks the field and the method converts it without a calibration zero: channel 1
    // gives 7 × 5 = 35, channel 2 gives 3 × 5 = 15 and channel 3 gives 5.5 × 2 = 11 degrees.
    const LineCase cases[] = {
        {M::calcm101, T::ctLine, S::ch1, 35},
        {M::calcm1, T::ctLine, S::ch2, 15},
        {M::calcm16, T::ctLine, S::ch1, 7},
        {M::calcm106, T::ct3Points, S::ch3, 11},
        {M::calcm107, T::ct3Points, S::ch4, -8},
        {M::calcm1000, T::ctLine, S::ch2, 15},
        {M::calcm15, T::ctLine, S::ch6, 0}, // a field the line does not have
        {M::calcm10, T::ctLine, S::ch1, 0},
    };
    UseCountsTo_mV counts(1000);
    for (const LineCase &c : cases) {
        TSignalPtr signal = calibrated(c.method, c.caltype);
        // Replaces the channel 1 that calibrated() set, so the same calibration is tried on
        // different fields.
        signal->FSignalSource = c.source;
        // Zero correction is never applied here, whatever the signal asks for.
        signal->FZeroCorValue1 = true;
        // If this start zero of 1 mV were applied, the first row would give 30 instead of 35.
        signal->FZeroValue1Start_mv = 1;
        EXPECT_NEAR(GetEngUnits(signal.get(), line), c.expected, 1e-9)
            << static_cast<int>(c.method);
    }
    EXPECT_EQ(GetEngUnits(calibrated(TCalcMethod::calcm101).get(), QStringLiteral("garbage")), 0);
}

// ---------------------------------------------------------------------------------------------

// Writes the zero file of an older MRV pair: lines 29 to 32 hold the start zeros of channels 1 to
// 4, each "Channel n  : <value>   mV".
class ZeroFile : public ::testing::Test
{
protected:
    // Points the search for zero files at the temporary folder, so a test finds just what it
    // wrote. Both parts end in a slash, so that put together they form the path of the projects
    // folder.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        MainRunState->RootDir = dir.path() + QLatin1Char('/');
        MainRunState->ProjectsStr = QStringLiteral("Projects/");
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    static QStringList lines(const QStringList &zeros)
    {
        QStringList text;
        for (int i = 1; i <= 28; ++i)
            text << QStringLiteral("Header line %1: 99.9 mV").arg(i);
        for (qsizetype i = 0; i < zeros.size(); ++i)
            text << QStringLiteral("Channel %1  : %2").arg(i + 1).arg(zeros[i]);
        text << QStringLiteral("Zeroshifts after penetration :")
             << QStringLiteral("Channel 1  : 7.7   mV");
        return text;
    }

    // Writes the bytes as they are, for damaged files as well. A failed ASSERT ends this helper
    // only, and the calling test goes on with the failure recorded.
    void write(const QString &name, const QByteArray &bytes) const
    {
        // Opening a file for writing does not create its folders, and names such as
        // "Projects/P1/Moved.000" need them.
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // The text form: Latin-1 with CR LF after every line, the last one included.
    void write(const QString &name, const QStringList &text) const
    {
        write(name, text.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    }
    QTemporaryDir dir;
};

TEST_F(ZeroFile, ReadsTheStartZeroOfEachChannel)
{
    // Channel 3 has blanks in front, an exponent and no space before the unit, and must still read
    // as 100.
    write(QStringLiteral("S1.000"),
        lines({QStringLiteral("12.3   mV"), QStringLiteral("-0.5   mV"), QStringLiteral("  1e2mV"),
            QStringLiteral("4.25   mV")}));
    // The data file is never written; its path alone leads to S1.000 beside it.
    const QString one = path(QStringLiteral("S1.100"));
    using S = TSignalSource;
    EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(S::ch1, one), 12.3);
    EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(S::ch2, one), -0.5);
    EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(S::ch3, one), 100);
    EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(S::ch4, one), 4.25);
    // Channel 5 has no line of its own and gets channel 4's zero; the sources in the loop after it
    // get 0.
    EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(S::ch5, one), 4.25);
    for (S other : {S::ch6, S::ch8, S::timepos, S::ss_Calulated})
        EXPECT_EQ(GetJVXZeroValuesFromFile(other, one), 0);
    // An older pair's data file ".105" belongs to the zero file ".005".
    write(QStringLiteral("S2.005"), lines({QStringLiteral("3.5 mV")}));
    EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(S::ch1, path(QStringLiteral("S2.105"))), 3.5);
}

TEST_F(ZeroFile, ReadsDotsWhateverTheUsersNumbersAndTakesCommas)
{
    // A lone comma is taken as a decimal sign, so "7,5" is 7.5. "1,234.5" then has two decimal
    // signs and "mV 2.5 mV" keeps one unit text, so neither is a number and both give 0.
    write(QStringLiteral("S1.000"),
        lines({QStringLiteral("12.3   mV"), QStringLiteral("7,5   mV"),
            QStringLiteral("1,234.5 mV"), QStringLiteral("mV 2.5 mV")}));
    const QString one = path(QStringLiteral("S1.100"));
    for (const QChar decimal : {QChar(u'.'), QChar(u',')}) {
        rtl::TFormatSettings format = rtl::UserFormatSettings();
        format.DecimalSeparator = decimal;
        // The thousands separator becomes the other character. With a decimal comma the point in
        // "12.3" then means thousands, and a reader that followed the user's settings would not
        // get 12.3.
        format.ThousandSeparator = decimal == u',' ? QChar(u'.') : QChar(u',');
        rtl::SetUserFormatSettings(format);
        EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch1, one), 12.3);
        EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch2, one), 7.5);
        // No thousands separators; only the first unit text goes.
        EXPECT_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch3, one), 0);
        EXPECT_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch4, one), 0);
    }
}

TEST_F(ZeroFile, ShortOrDamagedFilesGiveZero)
{
    write(QStringLiteral("Short.000"), lines({QStringLiteral("12.3   mV")}).mid(0, 29));
    const QString shortOne = path(QStringLiteral("Short.100"));
    EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch1, shortOne), 12.3);
    EXPECT_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch2, shortOne), 0);
    EXPECT_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch4, shortOne), 0);

    // A word, an empty entry, "nan" and a number too large for a double all become 0, so no NaN or
    // infinity reaches the calculations.
    write(QStringLiteral("Text.000"),
        lines({QStringLiteral("twelve mV"), QStringLiteral(""), QStringLiteral("nan mV"),
            QStringLiteral("1e999 mV")}));
    for (TSignalSource source :
        {TSignalSource::ch1, TSignalSource::ch2, TSignalSource::ch3, TSignalSource::ch4})
        EXPECT_EQ(GetJVXZeroValuesFromFile(source, path(QStringLiteral("Text.100"))), 0);

    QByteArray binary;
    // 7919 is odd, so each run of 256 bytes holds every byte value once, zero bytes and line ends
    // included.
    for (int i = 0; i < 4096; ++i)
        binary.append(static_cast<char>((i * 7919) & 0xFF));
    write(QStringLiteral("Binary.000"), binary);
    EXPECT_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch1, path(QStringLiteral("Binary.100"))), 0);

    write(QStringLiteral("Empty.000"), QByteArray());
    EXPECT_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch1, path(QStringLiteral("Empty.100"))), 0);
}

TEST_F(ZeroFile, LooksInTheProjectsFolderWhenItIsNotBesideTheDataFile)
{
    // The copy under P2 is written before the one under P1, so the order of writing differs from
    // the order by path. The copy in Elsewhere is outside the projects folder and must not be
    // found.
    write(QStringLiteral("Projects/P2/CPT data/Moved.000"), lines({QStringLiteral("2.5 mV")}));
    write(QStringLiteral("Projects/P1/Moved.000"), lines({QStringLiteral("1.5 mV")}));
    write(QStringLiteral("Elsewhere/Moved.000"), lines({QStringLiteral("9.5 mV")}));
    const QString one = path(QStringLiteral("Copied/Moved.100"));
    // Several copies: always the same one, the first by path.
    EXPECT_DOUBLE_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch1, one), 1.5);
}

TEST_F(ZeroFile, NowhereToBeFoundIsReported)
{
    write(QStringLiteral("Projects/P1/Other.000"), lines({QStringLiteral("2.5 mV")}));
    // A text of the test's own shows that the message comes from the run state and not from a
    // fixed string.
    MainRunState->CanNotFindHeaderFileStr = QStringLiteral("Kopfdatei fehlt");
    ScriptedDialogs dialogs;
    // The answer has to be scripted before the call, because the message box opens while the zero
    // is being read.
    dialogs.expect(vcl::TMsgDlgType::mtError, QStringLiteral("Kopfdatei fehlt"), vcl::mrOk);
    EXPECT_EQ(GetJVXZeroValuesFromFile(TSignalSource::ch1, path(QStringLiteral("Lost.100"))), 0);
    EXPECT_TRUE(dialogs.done());
    ASSERT_EQ(dialogs.shown().size(), 1U);
    EXPECT_TRUE(dialogs.shown().front().buttons == vcl::TMsgDlgButtons {vcl::TMsgDlgBtn::mbOK});
}

// ---------------------------------------------------------------------------------------------

struct RangeCase
{
    const char *line;
    bool expected;
};

// A field counts when it is among the first seven, is closed by "|" and reads as an integer; it
// must then be greater than the threshold, so 45000 itself does not pass.
TEST(ContainsNumberAboveThreshold, TellsTheLoggersCountsRange)
{
    // 21 closed fields of 0, which is 42 characters.
    const QString longLine = QStringLiteral("0|").repeated(21);
    // "1.5e9" is no integer, 99999999999 does not fit an int, and -99999 is not above the
    // threshold, since the sign counts.
    const RangeCase cases[] = {
        {"100|200|50000|", true},
        {"45000|0|", false},
        {"45001|0|", true},
        {"0|0|0|0|0|0|45001|", true},
        {"0|0|0|0|0|0|0|99999|", false}, // beyond the seventh field
        {"0|99999", false},              // a field without its separator
        {"abc|99999|", true},            // fields that are no integers are skipped
        {"-99999|1.5e9|", false},
        {"99999999999|", false},
        {"", false},
        {"|||", false},
    };
    for (const RangeCase &c : cases)
        EXPECT_EQ(ContainsNumberAboveThreshold(QString::fromLatin1(c.line), 45000), c.expected)
            << c.line;
    // A line this long is reported as above the threshold although each field is 0. One field
    // fewer, 20 in all, is judged by its numbers again and gives false.
    EXPECT_TRUE(ContainsNumberAboveThreshold(longLine, 45000));
    EXPECT_FALSE(ContainsNumberAboveThreshold(longLine.chopped(2), 45000));
    EXPECT_TRUE(ContainsNumberAboveThreshold(QStringLiteral("5|"), 4));
}

} // namespace
