/*
 * Checks how a signal takes in samples, copies itself, reports its full scale and filters spikes.
 * A raw reading enters through AddSignalValue, may be zero corrected, is converted through the
 * calibration holder, stored in FValueList and drawn on the point series if one is set. The intake
 * tests share a stopped clock, a counts factor and a recording series; the others build bare
 * signals and lean on the defaults that the first test pins down.
 */
#include "record/Signal.h"

#include "RecordFixtures.h"
#include "platform/rtl/Clock.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace recordtest;

namespace {

// Stops the clock at a known moment for the test.
class SignalIntake : public ::testing::Test
{
protected:
    // 45000.25 has an exact binary form, so the stored Time can be compared with EXPECT_EQ.
    static constexpr rtl::TDateTime moment = 45000.25;
    void SetUp() override { rtl::Clock::SetManual(moment, 1000); }
    // The clock is shared by the whole program; left stopped, it would give later tests this
    // moment too.
    void TearDown() override { rtl::Clock::SetAutomatic(); }
    // 1000 counts per mV, so a zero offset of 2 mV is 2000 counts. The failed conversion test lays
    // a factor of 0 over it.
    UseCountsTo_mV counts {1000};
    RecordingSeries series;
};

TEST(Signal, NewSignalHasTheDefaults)
{
    const TSignal signal;
    EXPECT_EQ(signal.FMaxMeasuredValue, -1000.0);
    EXPECT_EQ(signal.FMaxChart, 20.0F);
    EXPECT_EQ(signal.FMinChart, 0.0F);
    EXPECT_TRUE(signal.FStore);
    EXPECT_TRUE(signal.FView);
    EXPECT_TRUE(signal.FAddSignalValEnable);
    EXPECT_EQ(signal.FSignalIdent, TSignalIdent::qc);
    EXPECT_EQ(signal.FSignalSource, TSignalSource::ch1);
    EXPECT_EQ(signal.FCalcMethod, TCalcMethod::calcm1);
    EXPECT_EQ(signal.FCaltype, TCaltype::ctLine);
    EXPECT_EQ(signal.FGeoChartPosition, TGeoChartPosition::Top1);
    EXPECT_EQ(signal.FFormatId, TFormatId::fi6_0);
    EXPECT_TRUE(signal.FValueList.empty());
    EXPECT_EQ(signal.FCalDataPoint, nullptr);
    EXPECT_EQ(signal.FSignalList, nullptr);
    EXPECT_EQ(signal.F_Pointseries, nullptr);
}

TEST_F(SignalIntake, StoresTheConvertedSampleAndChartsItAtValueAndLength)
{
    // Load 1000 over 10 cm² at 2 mV per load: 1000 counts (1 mV) give 1000*10*1000/(1000*10*2).
    auto signal = makeSignal(TSignalIdent::qc, TSignalSource::ch1, TCalcMethod::calcm1);
    signal->FCalDataPoint = stressHolder(1000, 10, 2);
    signal->F_Pointseries = &series;

    // The second raw value, 77, plays no part in this one-channel conversion but is stored all the
    // same.
    EXPECT_TRUE(signal->AddSignalValue(1000, 77, 0.25, 0, false));
    ASSERT_EQ(signal->FValueList.size(), 1U);
    const TSignalValue &sample = signal->FValueList[0];
    EXPECT_EQ(sample.Time, moment);
    EXPECT_EQ(sample.Length, 0.25F);
    EXPECT_EQ(sample.SrcValue1, 1000);
    EXPECT_EQ(sample.SrcValue2, 77);
    EXPECT_DOUBLE_EQ(sample.Value, 500);
    EXPECT_DOUBLE_EQ(signal->FLatestValue, 500);
    EXPECT_DOUBLE_EQ(signal->FMaxMeasuredValue, 500);
    ASSERT_EQ(series.points.size(), 1U);
    EXPECT_DOUBLE_EQ(series.points[0].first, 500);   // horizontal: the value
    EXPECT_DOUBLE_EQ(series.points[0].second, 0.25); // vertical: the length
}

// Zero values are in mV, readings in counts: 5000 - 2 * 1000 = 3000 and 4000 - 3 * 1000 = 1000.
// The last argument switches the correction per call, so the second sample keeps 5000 and 4000
// although both FZeroCor flags are still set.
TEST_F(SignalIntake, ZeroCorrectedRawValuesAreStored)
{
    auto signal = makeSignal(TSignalIdent::qc, TSignalSource::ch1, TCalcMethod::calcm10);
    signal->FZeroCorValue1 = true;
    signal->FZeroCorValue2 = true;
    signal->FZeroValue1Start_mv = 2;
    signal->FZeroValue2Start_mv = 3;

    EXPECT_TRUE(signal->AddSignalValue(5000, 4000, 0.01, 0, true));
    EXPECT_TRUE(signal->AddSignalValue(5000, 4000, 0.02, 0, false));
    ASSERT_EQ(signal->FValueList.size(), 2U);
    EXPECT_EQ(signal->FValueList[0].SrcValue1, 3000);
    EXPECT_EQ(signal->FValueList[0].SrcValue2, 1000);
    EXPECT_EQ(signal->FValueList[0].Value, 3000);
    EXPECT_EQ(signal->FValueList[1].SrcValue1, 5000);
    EXPECT_EQ(signal->FValueList[1].SrcValue2, 4000);
}

// The readings rise and then fall, so the maximum (5) and the latest value (3) must differ. The
// first, -2000, lies below the starting maximum of -1000.
TEST_F(SignalIntake, MaximumFollowsTheLargestStoredValue)
{
    auto signal = makeSignal(TSignalIdent::u2, TSignalSource::ch3, TCalcMethod::calcm10);
    for (double value : {-2000.0, -999.0, 5.0, 3.0})
        signal->AddSignalValue(value, 0, 0.01, 0, false);
    EXPECT_EQ(signal->FMaxMeasuredValue, 5.0);
    EXPECT_EQ(signal->FLatestValue, 3.0);
}

// False means here that nothing was kept. A failed conversion returns false too but still adds a
// sample, so the result alone does not tell the two apart.
TEST_F(SignalIntake, DisabledIntakeStoresAndChartsNothing)
{
    auto signal = makeSignal(TSignalIdent::qc, TSignalSource::ch1, TCalcMethod::calcm10);
    signal->F_Pointseries = &series;
    signal->FAddSignalValEnable = false;
    EXPECT_FALSE(signal->AddSignalValue(1, 2, 0.01, 0, false));
    EXPECT_TRUE(signal->FValueList.empty());
    EXPECT_TRUE(series.points.empty());
    EXPECT_EQ(signal->FMaxMeasuredValue, -1000.0);
}

TEST_F(SignalIntake, FailedConversionStoresANeutralSampleWithoutChartPoint)
{
    // The direct-force conversion divides by the counts factor and fails without one.
    UseCountsTo_mV noFactor(0);
    auto signal = makeSignal(TSignalIdent::Aux1, TSignalSource::ch6, TCalcMethod::calcm1000);
    signal->FCalDataPoint = stressHolder(100, 10, 2);
    signal->F_Pointseries = &series;
    // A leftover of 12 shows that a failure resets the latest value to 0 instead of keeping the
    // last good one.
    signal->FLatestValue = 12;

    EXPECT_FALSE(signal->AddSignalValue(1234, 55, 0.5, 0, false));
    ASSERT_EQ(signal->FValueList.size(), 1U);
    EXPECT_EQ(signal->FValueList[0].Value, 0);
    EXPECT_EQ(signal->FValueList[0].SrcValue1, 1234);
    EXPECT_EQ(signal->FValueList[0].Length, 0.5F);
    EXPECT_EQ(signal->FLatestValue, 0);
    EXPECT_TRUE(series.points.empty());
    // The neutral 0 is greater than -1000, so an unchanged maximum proves that failed samples do
    // not count towards it.
    EXPECT_EQ(signal->FMaxMeasuredValue, -1000.0);
}

TEST(Signal, CopyCopiesSettingsSamplesAndHolderButNotRunTimeState)
{
    RecordingSeries series;
    TSignalList someList;
    TSignal source;
    source.FZeroValue1Start_mv = 1;
    source.FZeroValue2End_mv = 2;
    source.FZeroValue2EndSeabed_mv = 3;
    source.FZeroValueCal_mV = 4;
    source.FZeroCorValue1 = true;
    source.FSignalSource = TSignalSource::ch4;
    source.FCaltype = TCaltype::ct10Points;
    source.FStore = false;
    source.FSignalIdent = TSignalIdent::Qt;
    source.FGeoChartPosition = TGeoChartPosition::NoPos;
    source.FCalcMethod = TCalcMethod::calcm5;
    source.FColor = RGB(1, 2, 3);
    source.FSignalUnitStr = QStringLiteral("mV");
    source.FUnitStr = QStringLiteral("kN");
    source.FDispPos = TDispPos::dp4;
    source.FMaxValue = 30;
    source.FAbsMaxMeasuredValue = 31;
    source.FFormatId = TFormatId::fi6_2;
    source.FSignalList = &someList;
    source.F_FullscaleValueEng = 50;
    source.FMaxChart = 40;
    source.FMinChart = -5;
    // A sample lists Time, Length, SrcValue1, SrcValue2 and Value, so 12 and 22 are the values and
    // 11 and 21 the second raw values.
    source.FValueList = {{1, 0.01F, 10, 11, 12}, {2, 0.02F, 20, 21, 22}};
    auto holder = std::make_unique<TChanQtCal>();
    holder->FChannel1Cal = std::make_shared<TChannelCal>();
    source.FCalDataPoint = std::move(holder);
    // Run-time state that stays behind.
    source.FZeroCorrectionEngUnits = 5;
    source.FUserMaxValue = 6;
    source.FAddSignalValEnable = false;
    source.FMaxMeasuredValue = 7;
    source.FZeroPointBeforeEngUnit = 8;
    source.FMeasured = true;
    source.FNewSignal = true;
    source.F_Pointseries = &series;
    source.FLatestValue = 9;
    source.OldChartValue = 10;

    TSignal dest;
    dest.FValueList = {{0, 0, 0, 0, 99}};
    source.AssignTo(dest);

    EXPECT_EQ(dest.FZeroValue1Start_mv, 1);
    EXPECT_EQ(dest.FZeroValue2End_mv, 2);
    EXPECT_EQ(dest.FZeroValue2EndSeabed_mv, 3);
    EXPECT_EQ(dest.FZeroValueCal_mV, 4);
    EXPECT_TRUE(dest.FZeroCorValue1);
    EXPECT_EQ(dest.FSignalSource, TSignalSource::ch4);
    EXPECT_EQ(dest.FCaltype, TCaltype::ct10Points);
    EXPECT_FALSE(dest.FStore);
    EXPECT_EQ(dest.FSignalIdent, TSignalIdent::Qt);
    EXPECT_EQ(dest.FGeoChartPosition, TGeoChartPosition::NoPos);
    EXPECT_EQ(dest.FCalcMethod, TCalcMethod::calcm5);
    EXPECT_EQ(dest.FColor, RGB(1, 2, 3));
    EXPECT_EQ(dest.FSignalUnitStr, QStringLiteral("mV"));
    EXPECT_EQ(dest.FUnitStr, QStringLiteral("kN"));
    EXPECT_EQ(dest.FDispPos, TDispPos::dp4);
    EXPECT_EQ(dest.FMaxValue, 30);
    EXPECT_EQ(dest.FAbsMaxMeasuredValue, 31);
    EXPECT_EQ(dest.FFormatId, TFormatId::fi6_2);
    EXPECT_EQ(dest.FSignalList, &someList);
    EXPECT_EQ(dest.F_FullscaleValueEng, 50);
    EXPECT_EQ(dest.FMaxChart, 40);
    EXPECT_EQ(dest.FMinChart, -5);
    // AssignTo appends: the 99 already in dest stays first, and the source's 12 and 22 follow. A
    // caller who wants the same list must start from an empty one. Index 2 below is therefore the
    // source's second sample.
    EXPECT_EQ(valuesOf(dest), (std::vector<double> {99, 12, 22}));
    EXPECT_EQ(dest.FValueList[2].SrcValue2, 21);

    ASSERT_TRUE(dest.FCalDataPoint);
    // Through a reference to a polymorphic class, typeid gives the type of the real object, so
    // this shows that the copy is a whole TChanQtCal and not cut down to its base.
    const TCalHolder &copied = *dest.FCalDataPoint;
    EXPECT_EQ(typeid(copied), typeid(TChanQtCal));
    EXPECT_NE(dest.FCalDataPoint.get(), source.FCalDataPoint.get());
    // The holder is a new object, but the calibration in it is the same shared one: a change made
    // through either signal is seen by both.
    EXPECT_EQ(dynamic_cast<TChanQtCal &>(*dest.FCalDataPoint).FChannel1Cal,
        dynamic_cast<TChanQtCal &>(*source.FCalDataPoint).FChannel1Cal);

    EXPECT_EQ(dest.FZeroCorrectionEngUnits, 0);
    EXPECT_EQ(dest.FUserMaxValue, 0);
    EXPECT_TRUE(dest.FAddSignalValEnable);
    EXPECT_EQ(dest.FMaxMeasuredValue, -1000.0);
    EXPECT_EQ(dest.FZeroPointBeforeEngUnit, 0);
    EXPECT_FALSE(dest.FMeasured);
    EXPECT_FALSE(dest.FNewSignal);
    EXPECT_EQ(dest.F_Pointseries, nullptr);
    EXPECT_EQ(dest.FLatestValue, 0);
    EXPECT_EQ(dest.OldChartValue, 0);
}

TEST(Signal, FullScaleComesFromTheHolder)
{
    TSignal none;
    EXPECT_EQ(none.GetFullScaleValue(), 1);

    TSignal line;
    line.FCalDataPoint = stressHolder(1000, 10, 2.5);
    EXPECT_EQ(line.GetFullScaleValue(), 2.5);

    // With ct10Points the full scale is the output set for point 10 (9.75), not the 2.5 that the
    // same holder gives for a line.
    TSignal points;
    points.FCaltype = TCaltype::ct10Points;
    auto holder = stressHolder(1000, 10, 2.5);
    holder->FChannelCal->SetCalValuesOutput(10, 9.75);
    points.FCalDataPoint = std::move(holder);
    EXPECT_EQ(points.GetFullScaleValue(), 9.75);

    // A two-channel holder answers with its first channel; the second stays unbound here and is
    // not needed.
    TSignal qt;
    auto qtHolder = std::make_unique<TChanQtCal>();
    qtHolder->FChannel1Cal = std::make_shared<TChannelCal>();
    qtHolder->FChannel1Cal->FCalValue = 3.5;
    qt.FCalDataPoint = std::move(qtHolder);
    EXPECT_EQ(qt.GetFullScaleValue(), 3.5);

    TSignal emptyQt; // a two-channel holder not yet bound to calibrations
    emptyQt.FCalDataPoint = std::make_unique<TChanSubfsCal>();
    EXPECT_EQ(emptyQt.GetFullScaleValue(), 1);

    TSignal rf; // the friction-ratio holder has no full scale of its own
    rf.FCalDataPoint = std::make_unique<TChanRfCal>();
    EXPECT_EQ(rf.GetFullScaleValue(), 1);
}

struct FilterCase
{
    const char *name;
    TSignalIdent ident;
    std::vector<double> values;
    std::vector<double> expected;
    int passes = 1;
};

TEST(Signal, SpikeFilter)
{
    using enum TSignalIdent;
    // A sample is compared with two neighbours on either side, so four samples are too few. A
    // spike becomes the mean of the two nearest: 8 between 2 and 4 gives 3. A qc spike must lie
    // strictly beyond its neighbours, up or down; u2 is filtered downwards only; i_res also
    // accepts an equal neighbour, so 9 between 9 and 5 gives 7. In the row "in place", 9 becomes
    // (2 + 1) / 2 = 1.5, then 1 becomes (1.5 + 2) / 2 = 1.75.
    const FilterCase cases[] = {
        {"four samples stay", qc, {1, 1, 5, 1}, {1, 1, 5, 1}},
        {"qc upward spike", qc, {1, 1, 5, 1, 1}, {1, 1, 1, 1, 1}},
        {"qc downward spike", Qst, {5, 5, 1, 5, 5}, {5, 5, 5, 5, 5}},
        {"fs spike", fs_SubCone, {2, 2, 8, 4, 2}, {2, 2, 3, 4, 2}},
        {"an outer neighbour equal keeps it", qc, {1, 5, 5, 1, 1}, {1, 5, 5, 1, 1}},
        {"u2 downward spike", u2, {5, 5, 1, 5, 5}, {5, 5, 5, 5, 5}},
        {"u2 upward spike stays", u2, {1, 1, 5, 1, 1}, {1, 1, 5, 1, 1}},
        {"i_res plateau", i_res, {3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}},
        {"i_res equal neighbour counts", i_res, {2, 9, 9, 5, 2}, {2, 9, 7, 5, 2}},
        {"qc equal neighbours stay", qc, {3, 3, 3, 3, 3}, {3, 3, 3, 3, 3}},
        {"other quantities stay", Temperature, {1, 1, 5, 1, 1}, {1, 1, 5, 1, 1}},
        // In place: the window of sample 3 already sees sample 2 filtered (1.5, not 9).
        {"in place", qc, {2, 2, 9, 1, 2, 2, 2}, {2, 2, 1.5, 1.75, 2, 2, 2}},
        {"second pass", qc, {2, 2, 9, 1, 2, 2, 2}, {2, 2, 1.875, 1.9375, 2, 2, 2}, 2},
        {"no pass", qc, {1, 1, 5, 1, 1}, {1, 1, 5, 1, 1}, 0},
    };
    for (const FilterCase &c : cases) {
        TSignal signal;
        signal.FSignalIdent = c.ident;
        for (double value : c.values)
            signal.FValueList.push_back({0, 0, 0, 0, value});
        // Another pass starts from the filtered list: 1.5 becomes (2 + 1.75) / 2 = 1.875, then
        // 1.75 becomes (1.875 + 2) / 2 = 1.9375.
        signal.Filter(c.passes);
        // The means are halves, quarters, eighths and sixteenths, which a double holds exactly, so
        // no tolerance is needed.
        EXPECT_EQ(valuesOf(signal), c.expected) << c.name;
    }
}

} // namespace
