/*
 * Converts counts to engineering values through tables of cases, then calls single routines
 * directly. Each ConversionCase gives a method, a Setup for the signal's calibration, two inputs
 * and the expected outcome, and the Conversion test plays it on a fresh record. Three tables share
 * that test: ordinary paths, failures a routine answers itself, and failures reported through a
 * flag. The remaining tests cover zero correction, inclination limits, calibration curves and
 * rounding. The counts factor is global state, so it has to be set before a conversion runs.
 */
#include "record/SignalCalc.h"

#include "SignalCalcTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace calctest;

namespace {

using Setup = std::function<void(SignalSet &, TSignal &)>;

// An aggregate filled by position, so the order of the fields is part of every table row. A row
// that sets failed must also spell out countsFactor, as in "0, 0, 1000, true".
struct ConversionCase
{
    const char *name;
    TCalcMethod method;
    Setup setup;
    double value1;
    double value2;
    double expected;
    // Counts per mV: at the default, 2500 counts are 2.5 mV. Rows that give 0 here provoke a
    // division by zero.
    double countsFactor = 1000;
    // Whether the conversion must report failure, which is separate from the value: a guarded
    // routine may return 1 or 0 with this still false.
    bool failed = false;
};

// GoogleTest finds this by argument-dependent lookup and uses it in failure messages; without it
// the case would be printed as raw bytes.
void PrintTo(const ConversionCase &c, std::ostream *os)
{
    *os << c.name;
}

// The name becomes part of the test name, so it must be unique within its table and use only
// letters, digits and underscores.
std::string caseName(const testing::TestParamInfo<ConversionCase> &info)
{
    return info.param.name;
}

// Changes the calibration in place and hands the same one on, so it should be given a newly made
// one. An area of 0 serves to break the conversions that divide by it.
TChannelCalPtr withArea(TChannelCalPtr cal, double area)
{
    cal->FArea = area;
    return cal;
}

// Swaps only the channel type and leaves load, area and calibration value alone, so a changed
// result can come only from the branch chosen by type.
TChannelCalPtr withType(TChannelCalPtr cal, TChannelType type)
{
    cal->FChannelType = type;
    return cal;
}

// The calibration value is a divisor in the load formula; the tables pass 0 to make that division
// fail.
TChannelCalPtr withCalValue(TChannelCalPtr cal, double calValue)
{
    cal->FCalValue = calValue;
    return cal;
}

// Keeps a maker rather than a finished holder. The signal takes sole ownership of its holder, and
// std::function needs a copyable callable, so a captured unique_ptr would not compile. The holder
// is built when the setup runs inside the test.
Setup holder(std::function<std::unique_ptr<TCalHolder>()> make, TCaltype caltype = TCaltype::ctLine)
{
    return [make, caltype](SignalSet &, TSignal &s) {
        s.FCalDataPoint = make();
        s.FCaltype = caltype;
    };
}

// Wraps a single channel calibration in its holder, again only when the setup runs.
Setup one(std::function<TChannelCalPtr()> make, TCaltype caltype = TCaltype::ctLine)
{
    return holder([make] { return chanCal(make()); }, caltype);
}

// The first calibration is the tip's and the second the sleeve's. The holder type matters as well
// as its contents: calcm2 accepts both two-channel holders, while calcm5 gives 0 for
// TChanSubfsCal.
template<typename Holder>
Setup two(std::function<TChannelCalPtr()> first, std::function<TChannelCalPtr()> second)
{
    return holder([first, second] { return twoChannels<Holder>(first(), second()); });
}

Setup rf(TConeType coneType, std::function<TChannelCalPtr()> first = tipCal)
{
    return holder([coneType, first] { return rfCal(first(), sleeveCal(), coneType); });
}

// Leaves the signal as the record made it, which serves the cases without a holder and the methods
// that need none.
const Setup none = [](SignalSet &, TSignal &) {};

// The Conversion test creates its signal as qc, and calcm13 depends on the identity, so this
// replaces it before the conversion.
Setup ident(TSignalIdent id)
{
    return [id](SignalSet &, TSignal &s) { s.FSignalIdent = id; };
}

// Point i has load i², so each segment has its own slope: 1, 3, 5 and so on. Picking the wrong
// segment then changes the result, which a straight line would hide.
TChannelCalPtr squares()
{
    return pointsCal([](int i) { return double(i * i); });
}

// Every segment has the same slope, so the expected value is simply ten times the mV: 2500 counts
// are 2.5 mV and give 25.
TChannelCalPtr tenTimes()
{
    return pointsCal([](int i) { return 10.0 * i; });
}

// Half the area of 10 doubles the pressure: 25 x 10 / 5 = 50.
TChannelCalPtr tenTimesArea5()
{
    return pointsCal([](int i) { return 10.0 * i; }, 5);
}

// With all outputs equal, a segment has no width and interpolation would divide by zero.
TChannelCalPtr flatPoints()
{
    auto cal = tenTimes();
    // Only the outputs are levelled; the loads keep rising, so the points still differ.
    for (TCalPoint &p : *cal->FCalValuesList)
        p.FOutput = 0;
    return cal;
}

// The outputs belong to -20, 0 and +20 degrees, which makes 5 mV one degree: 50000 counts are 50
// mV and 10 degrees.
TChannelCalPtr incl()
{
    return inclCal(-100, 0, 100);
}

// Outputs at 0, 5, 10, 15, 20 and 25 degrees, so 2 mV is one degree and 25 mV gives 12.5.
TChannelCalPtr slopes()
{
    return slopesCal(0, 10, 20, 30, 40, 50);
}

// The index is the power of x, giving 1 + 2x + 3x². Three different coefficients reveal a swapped
// order.
TChannelCalPtr polynomial()
{
    auto cal = sleeveCal();
    cal->SetPolynomeValues(0, 1);
    cal->SetPolynomeValues(1, 2);
    cal->SetPolynomeValues(2, 3);
    return cal;
}

// A ninth power is enough to leave the range of a double: 1e40 to the ninth is 1e360, while the
// largest double is about 1.8e308.
TChannelCalPtr overflowingPolynomial()
{
    auto cal = sleeveCal();
    cal->SetPolynomeValues(9, 1);
    return cal;
}

// Zero of the calibration 0.5 mV.
TChannelCalPtr zeroedCal()
{
    auto cal = loadCal(50, 10, 10);
    // 0.5 mV x 1000 = 500 counts come off first, so 2500 counts give 2000 x 50 / 10 / 1000 = 10.
    cal->FZeroCalValue = 0.5;
    return cal;
}

// Sets a correction of 2 whether or not there is a calibration; an empty maker leaves the holder
// out. That tells the two methods apart: calcm1000 subtracts it (10 - 2 = 8, or -2 without a
// holder), while calcm13001 ignores it and stays at 10.
Setup zeroedWithCorrection(std::function<TChannelCalPtr()> make)
{
    return [make](SignalSet &, TSignal &s) {
        if (make)
            s.FCalDataPoint = chanCal(make());
        s.FZeroCorrectionEngUnits = 2;
    };
}

// A holder that is present but empty is a different case from no holder. calcm1 gives 1 here and 0
// without a holder; calcm13001 reports a failure here and plain 0 without a holder.
Setup missingChannel = [](SignalSet &, TSignal &s) {
    auto h = std::make_unique<TChanCal>();
    h->FChannelCal.reset();
    s.FCalDataPoint = std::move(h);
};

class Conversion : public testing::TestWithParam<ConversionCase>
{ };

// One body serves all three tables, so a row needs nothing beyond its own fields. The setup runs
// after the signal joins the record and may override its identity, holder or curve kind.
TEST_P(Conversion, GivesTheTableValue)
{
    const ConversionCase &c = GetParam();
    const UseCountsFactor k(c.countsFactor);
    SignalSet record;
    TSignal &signal = record.add(TSignalIdent::qc, c.method);
    c.setup(record, signal);
    // Starts as the opposite of what is expected, so the check below passes only if the conversion
    // writes the flag, on success as well as on failure.
    bool failed = !c.failed;
    const double result = convert(signal, c.value1, c.value2, &failed);
    EXPECT_NEAR(result, c.expected, 1e-9);
    EXPECT_EQ(failed, c.failed);
}

using M = TCalcMethod;
using CT = TCaltype;
using CH = TChannelType;

// Rows whose sums are not noted beside them: m2_SingleCalValue has b = 1000 x 0.02 = 20, a = 1000
// x 0.01 = 10 and r = 5 / 10, so again 15. m2_OtherChannelTypeUsesCounts takes 30 and 10 as they
// are: (30 / 0.5 - 10) x 0.5 = 25. m4_SubtractionConeFriction is 100 x 6 / 10 = 60.
// m5_LoadCalibration adds 2000 / 200 and 1000 / 100. m13_SampleTime is 12 + 25 / 100.
INSTANTIATE_TEST_SUITE_P(MainPaths, Conversion,
    testing::Values(
        // 20000 x 10 x 50 / (1000 x 10 x 10)
        ConversionCase {"m1_LoadCalibration", M::calcm1, one(sleeveCal), 20000, 0, 100},
        ConversionCase {
            "m1_SingleCalValue", M::calcm1, one([] { return singleCal(0.5); }), 300, 0, 150},
        ConversionCase {
            "m1_TenPointsGivesZero", M::calcm1, one(sleeveCal, CT::ct10Points), 20000, 0, 0},
        ConversionCase {"m1_VoidChannel", M::calcm1,
            one([] { return withType(sleeveCal(), CH::chVoid); }), 20000, 0, 0},
        ConversionCase {"m1_OtherChannelType", M::calcm1,
            one([] { return withType(sleeveCal(), CH::chInclination); }), 20000, 0, 0},
        ConversionCase {"m1_NoHolder", M::calcm1, none, 20000, 0, 0},
        // b = 4000 / 200 = 20, a = 1000 / 100 = 10, r = 0.5: (20 / 0.5 - 10) x 0.5
        ConversionCase {
            "m2_LoadCalibration", M::calcm2, two<TChanSubfsCal>(tipCal, sleeveCal), 4000, 1000, 15},
        ConversionCase {
            "m2_TotalHolderPasses", M::calcm2, two<TChanQtCal>(tipCal, sleeveCal), 4000, 1000, 15},
        ConversionCase {"m2_SingleCalValue", M::calcm2,
            two<TChanSubfsCal>([] { return withArea(singleCal(0.01), 5); },
                [] { return withArea(singleCal(0.02), 10); }),
            1000, 1000, 15},
        ConversionCase {"m2_OtherChannelTypeUsesCounts", M::calcm2,
            two<TChanSubfsCal>([] { return withType(tipCal(), CH::chInclination); }, sleeveCal), 30,
            10, 25},
        ConversionCase {"m2_VoidChannel", M::calcm2,
            two<TChanSubfsCal>([] { return withType(tipCal(), CH::chVoid); }, sleeveCal), 4000,
            1000, 0},
        ConversionCase {"m2_SingleChannelHolder", M::calcm2, one(sleeveCal), 4000, 1000, 0},
        ConversionCase {
            "m3_SingleCalValue", M::calcm3, one([] { return singleCal(0.5); }), 300, 0, 150},
        ConversionCase {"m3_ResultantInclination", M::calcm3, one(slopes), 25000, 0, 12.5},
        ConversionCase {"m3_LoadChannelGivesZero", M::calcm3, one(sleeveCal), 25000, 0, 0},
        // q = 10, f = 0.2
        ConversionCase {"m4_Compression", M::calcm4, rf(TConeType::ctCompression), 40, 1000, 2},
        // q = 10, f = (11 / 0.5 - 10) x 0.5 = 6
        ConversionCase {
            "m4_SubtractionConeFriction", M::calcm4, rf(TConeType::ctSubtraction), 2200, 1000, 60},
        ConversionCase {"m4_ZeroTipGives100", M::calcm4, rf(TConeType::ctCompression), 40, 0, 100},
        ConversionCase {"m4_NegativeFrictionLimitedTo0", M::calcm4, rf(TConeType::ctCompression),
            -400, 1000, 0},
        ConversionCase {"m4_VoidChannel", M::calcm4,
            rf(TConeType::ctCompression, [] { return withType(tipCal(), CH::chVoid); }), 40, 1000,
            0},
        ConversionCase {
            "m5_LoadCalibration", M::calcm5, two<TChanQtCal>(tipCal, sleeveCal), 2000, 1000, 20},
        ConversionCase {"m5_OtherChannelTypeAddsCounts", M::calcm5,
            two<TChanQtCal>([] { return withType(tipCal(), CH::chInclination); }, sleeveCal), 2, 1,
            3},
        ConversionCase {"m5_SubtractionHolderIsNoTotal", M::calcm5,
            two<TChanSubfsCal>(tipCal, sleeveCal), 2000, 1000, 0},
        ConversionCase {"m6_InclinationX", M::calcm6, one(incl), 50000, 0, 10},
        ConversionCase {"m6_NoHolder", M::calcm6, none, 50000, 0, 0},
        ConversionCase {"m7_InclinationY", M::calcm7, one(incl), -50000, 0, -10},
        ConversionCase {"m8_Resultant", M::calcm8, one(incl), 40000, 30000, 10},
        ConversionCase {"m9_ForceInTens", M::calcm9, one(sleeveCal), 20000, 0, 10},
        ConversionCase {"m10_Unchanged", M::calcm10, none, 1234.5, 7, 1234.5},
        ConversionCase {"m11_One", M::calcm11, one(sleeveCal), 20000, 0, 1},
        ConversionCase {"m12_One", M::calcm12, one(sleeveCal), 20000, 0, 1},
        ConversionCase {
            "m13_SampleTime", M::calcm13, ident(TSignalIdent::SampleTime), 25, 12, 12.25},
        ConversionCase {"m13_OtherQuantity", M::calcm13, none, 25, 12, 1},
        ConversionCase {"m14_Two", M::calcm14, none, 25, 12, 2},
        ConversionCase {"m15_Force", M::calcm15, one(sleeveCal), 20000, 0, 100},
        ConversionCase {"m15_NoHolder", M::calcm15, none, 20000, 0, 0},
        ConversionCase {"m16_Millivolts", M::calcm16, none, 2500, 0, 2.5},
        ConversionCase {"m18_Line", M::calcm18, one(sleeveCal), 20000, 0, 100},
        ConversionCase {"m18_TenPoints", M::calcm18, one(tenTimes, CT::ct10Points), 2500, 0, 25},
        ConversionCase {
            "m18_OtherCaltype", M::calcm18, one(sleeveCal, CT::ctPolynomial), 2500, 0, 0},
        ConversionCase {"m101_LineWhateverChannelType", M::calcm101,
            one([] { return withType(tipCal(), CH::chSingleCalvalue); }), 2000, 0, 20},
        // 25 kN x 10 / 5 cm²
        ConversionCase {
            "m101_TenPoints", M::calcm101, one(tenTimesArea5, CT::ct10Points), 2500, 0, 50},
        ConversionCase {"m101_OtherCaltype", M::calcm101, one(tipCal, CT::ct3Points), 2000, 0, 0},
        ConversionCase {"m101_NoHolder", M::calcm101, none, 2000, 0, 0},
        ConversionCase {"m103_Line", M::calcm103, one(sleeveCal), 20000, 0, 10},
        ConversionCase {"m103_TenPoints", M::calcm103, one(tenTimes, CT::ct10Points), 2500, 0, 2.5},
        ConversionCase {"m105_Line", M::calcm105, one(sleeveCal), 20000, 0, 100},
        ConversionCase {"m105_TenPoints", M::calcm105, one(tenTimes, CT::ct10Points), 2500, 0, 25},
        // 1 + 2 x 2 + 3 x 2² on the raw counts
        ConversionCase {
            "m105_Polynomial", M::calcm105, one(polynomial, CT::ctPolynomial), 2, 0, 17},
        ConversionCase {"m105_OtherCaltype", M::calcm105, one(sleeveCal, CT::ct3Points), 2, 0, 0},
        ConversionCase {"m106_Line", M::calcm106, one(sleeveCal), 20000, 0, 100},
        ConversionCase {"m106_ThreePoints", M::calcm106, one(incl, CT::ct3Points), 50000, 0, 10},
        // 25 mV between the outputs at 10 (20 mV) and 15 degrees (30 mV)
        ConversionCase {"m106_SixPoints", M::calcm106, one(slopes, CT::ct6Points), 25000, 0, 12.5},
        // 9 mV beyond point 8 (64) on the segment 7-8 (slope 15)
        ConversionCase {
            "m106_NinePoints", M::calcm106, one(squares, CT::ct9PointsInc), 9000, 0, 79},
        ConversionCase {
            "m106_OtherCaltype", M::calcm106, one(sleeveCal, CT::ct10Points), 2500, 0, 0},
        ConversionCase {"m107_ThreePointsUsesY", M::calcm107,
            one(
                [] {
                    // Only an X field is spoiled, so the expected -10 must come from the Y fields:
                    // -50 mV is halfway to the -100 mV output at -20 degrees.
                    auto cal = incl();
                    cal->FSlope0_or_Xmin20 = -1000; // X slopes must not be used
                    return cal;
                },
                CT::ct3Points),
            -50000, 0, -10},
        ConversionCase {"m107_SixPoints", M::calcm107, one(slopes, CT::ct6Points), 25000, 0, 12.5},
        ConversionCase {"m109_Line", M::calcm109, one(sleeveCal), 20000, 0, 100},
        ConversionCase {"m109_SixSlopes", M::calcm109, one(slopes, CT::ct6Points), 25000, 0, 12.5},
        ConversionCase {"m109_OtherCaltype", M::calcm109, one(slopes, CT::ct3Points), 25000, 0, 0},
        // (2500 - 500) x 50 / 10 / 1000 - 2
        ConversionCase {
            "m1000_LessCorrection", M::calcm1000, zeroedWithCorrection(zeroedCal), 2500, 0, 8},
        ConversionCase {"m1000_NoHolder", M::calcm1000, zeroedWithCorrection(nullptr), 2500, 0, -2},
        ConversionCase {"m1001_Zero", M::calcm1001, one(sleeveCal), 2500, 0, 0},
        ConversionCase {"m1003_Zero", M::calcm1003, one(sleeveCal), 2500, 0, 0},
        ConversionCase {"m1006_Zero", M::calcm1006, one(sleeveCal), 2500, 0, 0},
        // The older inclinometers are on 3 counts per mV whatever the logger.
        ConversionCase {"m66_ThreeCountsPerMillivolt", M::calcm66, one(incl), 150, 0, 10},
        ConversionCase {"m77_ThreeCountsPerMillivolt", M::calcm77, one(incl), -150, 0, -10},
        ConversionCase {"m88_ThreeCountsPerMillivolt", M::calcm88, one(incl), 120, 90, 10},
        ConversionCase {
            "m13001_NoCorrection", M::calcm13001, zeroedWithCorrection(zeroedCal), 2500, 0, 10},
        ConversionCase {"m13001_NoHolder", M::calcm13001, none, 2500, 0, 0},
        ConversionCase {
            "UnknownMethodGivesOne", static_cast<M>(CalcMethodCount), one(sleeveCal), 2500, 0, 1}),
    caseName);

// Routines that answer their own failure with their neutral value; the conversion as such has
// not failed.
INSTANTIATE_TEST_SUITE_P(GuardedFailures, Conversion,
    testing::Values(ConversionCase {"m1_ZeroArea", M::calcm1,
                        one([] { return withArea(sleeveCal(), 0); }), 20000, 0, 1},
        ConversionCase {"m1_ZeroCalValue", M::calcm1,
            one([] { return withCalValue(sleeveCal(), 0); }), 20000, 0, 1},
        ConversionCase {"m1_ZeroCountsFactor", M::calcm1, one(sleeveCal), 20000, 0, 1, 0},
        ConversionCase {"m1_ZeroCountsAndZeroCalValue", M::calcm1,
            one([] { return withCalValue(sleeveCal(), 0); }), 0, 0, 1},
        ConversionCase {"m1_MissingChannelCalibration", M::calcm1, missingChannel, 20000, 0, 1},
        ConversionCase {"m2_ZeroSleeveArea", M::calcm2,
            two<TChanSubfsCal>([] { return withType(tipCal(), CH::chInclination); },
                [] { return withArea(sleeveCal(), 0); }),
            30, 10, 0},
        ConversionCase {"m2_ZeroCountsFactor", M::calcm2, two<TChanSubfsCal>(tipCal, sleeveCal),
            4000, 1000, 0, 0},
        ConversionCase {"m2_MissingChannelCalibration", M::calcm2,
            two<TChanSubfsCal>(tipCal, [] { return TChannelCalPtr(); }), 4000, 1000, 0},
        ConversionCase {"m3_ZeroCountsFactor", M::calcm3, one(slopes), 25000, 0, 0, 0},
        ConversionCase {"m4_ZeroSleeveArea", M::calcm4, holder([] {
                            // rf() supplies the standard sleeve calibration, so a zero sleeve area
                            // needs a holder made here. The area is a divisor in the subtraction
                            // formula, and the ratio falls back to 0.
                            return rfCal(
                                tipCal(), withArea(sleeveCal(), 0), TConeType::ctSubtraction);
                        }),
            2200, 1000, 0},
        ConversionCase {"m5_ZeroCalValue", M::calcm5,
            two<TChanQtCal>(tipCal, [] { return withCalValue(sleeveCal(), 0); }), 2000, 1000, 0},
        ConversionCase {"m9_ZeroCalValue", M::calcm9,
            one([] { return withCalValue(sleeveCal(), 0); }), 20000, 0, 0.1},
        ConversionCase {"m9_ZeroCountsFactor", M::calcm9, one(sleeveCal), 20000, 0, 0.1, 0},
        ConversionCase {"m15_ZeroCalValue", M::calcm15,
            one([] { return withCalValue(sleeveCal(), 0); }), 20000, 0, 1},
        ConversionCase {"m18_ZeroCalValue", M::calcm18,
            one([] { return withCalValue(sleeveCal(), 0); }), 20000, 0, 1},
        ConversionCase {"m18_TenPointsZeroCountsFactor", M::calcm18, one(tenTimes, CT::ct10Points),
            2500, 0, 1, 0},
        ConversionCase {
            "m18_TenPointsEqualOutputs", M::calcm18, one(flatPoints, CT::ct10Points), 2500, 0, 1},
        ConversionCase {
            "m101_ZeroArea", M::calcm101, one([] { return withArea(tipCal(), 0); }), 2000, 0, 1},
        ConversionCase {"m101_TenPointsZeroArea", M::calcm101,
            one([] { return withArea(tenTimes(), 0); }, CT::ct10Points), 2500, 0, 1},
        ConversionCase {"m103_ZeroCalValue", M::calcm103,
            one([] { return withCalValue(sleeveCal(), 0); }), 20000, 0, 0.1},
        ConversionCase {"m105_ZeroCalValue", M::calcm105,
            one([] { return withCalValue(sleeveCal(), 0); }), 20000, 0, 1},
        ConversionCase {"m105_PolynomialOverflow", M::calcm105,
            one(overflowingPolynomial, CT::ctPolynomial), 1e40, 0, 1},
        ConversionCase {"m106_ZeroCalValue", M::calcm106,
            one([] { return withCalValue(sleeveCal(), 0); }), 20000, 0, 0},
        ConversionCase {
            "m106_ZeroCountsFactor", M::calcm106, one(incl, CT::ct3Points), 50000, 0, 0, 0},
        ConversionCase {
            "m107_ZeroCountsFactor", M::calcm107, one(incl, CT::ct3Points), 50000, 0, 0, 0},
        ConversionCase {"m109_ZeroCalValue", M::calcm109,
            one([] { return withCalValue(sleeveCal(), 0); }), 20000, 0, 0},
        ConversionCase {"m109_EqualSlopes", M::calcm109,
            one([] { return slopesCal(10, 10, 20, 30, 40, 50); }, CT::ct6Points), 5000, 0, 0}),
    caseName);

// Failures that the routine leaves to the conversion: it gives 0 and reports them.
INSTANTIATE_TEST_SUITE_P(ReportedFailures, Conversion,
    testing::Values(
        ConversionCase {"m6_ZeroCountsFactor", M::calcm6, one(incl), 50000, 0, 0, 0, true},
        ConversionCase {"m7_ZeroCountsFactor", M::calcm7, one(incl), 50000, 0, 0, 0, true},
        ConversionCase {"m8_ZeroCountsFactor", M::calcm8, one(incl), 50000, 1, 0, 0, true},
        ConversionCase {"m16_ZeroCountsFactor", M::calcm16, none, 2500, 0, 0, 0, true},
        ConversionCase {"m150_ZeroCountsFactor", M::calcm150, none, 0, 0, 0, 0, true},
        ConversionCase {"m1000_ZeroCalValue", M::calcm1000,
            zeroedWithCorrection([] { return withCalValue(zeroedCal(), 0); }), 2500, 0, 0, 1000,
            true},
        ConversionCase {"m1000_ZeroCountsFactor", M::calcm1000, zeroedWithCorrection(zeroedCal),
            2500, 0, 0, 0, true},
        ConversionCase {"m13001_ZeroCalValue", M::calcm13001,
            one([] { return withCalValue(zeroedCal(), 0); }), 2500, 0, 0, 1000, true},
        ConversionCase {"m13001_MissingChannelCalibration", M::calcm13001, missingChannel, 2500, 0,
            0, 1000, true},
        ConversionCase {"m10_NotANumber", M::calcm10, none,
            std::numeric_limits<double>::quiet_NaN(), 0, 0, 1000, true}),
    caseName);

} // namespace

// Both counts are passed by reference and come back corrected. calcm10 returns value 1 unchanged,
// so the result shows the correction alone: 2.5 mV x 1000 = 2500 counts, and 10000 - 2500 = 7500.
TEST(CalcEngValue, CorrectsByTheStartZerosInCountsAndWritesThemBack)
{
    const UseCountsFactor k(1000);
    SignalSet record;
    TSignal &signal = record.add(TSignalIdent::qc, TCalcMethod::calcm10);
    signal.FZeroValue1Start_mv = 2.5F;
    signal.FZeroValue2Start_mv = 1.5F;
    signal.FZeroCorValue1 = true;

    double v1 = 10000;
    double v2 = 4000;
    EXPECT_DOUBLE_EQ(signal.CalcEngValue(v1, v2, 0, 0, true, false), 7500);
    EXPECT_DOUBLE_EQ(v1, 7500);
    EXPECT_DOUBLE_EQ(v2, 4000) << "value 2 is corrected only when its own flag is set";

    // Each value has its own switch; with this one on, 4000 - 1.5 x 1000 = 2500.
    signal.FZeroCorValue2 = true;
    // The call above overwrote the counts, so they are set again; reusing them would take the zero
    // off twice.
    v1 = 10000;
    v2 = 4000;
    signal.CalcEngValue(v1, v2, 0, 0, true, false);
    EXPECT_DOUBLE_EQ(v2, 2500);

    v1 = 10000;
    v2 = 4000;
    // Both signal flags are still set, but the fifth argument is false, and the correction needs
    // the two together.
    EXPECT_DOUBLE_EQ(signal.CalcEngValue(v1, v2, 0, 0, false, false), 10000);
    EXPECT_DOUBLE_EQ(v1, 10000) << "no correction unless the caller asks";
    EXPECT_DOUBLE_EQ(v2, 4000);
}

// The correction is written back before the outcome is known, so a caller sees 7500 in v1 even
// though the result is 0. The counts must not be corrected a second time after a failure.
TEST(CalcEngValue, AFailedConversionStillHandsBackTheCorrectedCounts)
{
    const UseCountsFactor k(1000);
    SignalSet record;
    // The third argument is the calibration value; as a divisor of 0 it makes calcm13001 fail.
    TSignal &signal =
        record.add(TSignalIdent::qc, TCalcMethod::calcm13001, chanCal(loadCal(1, 1, 0)));
    signal.FZeroValue1Start_mv = 2.5F;
    signal.FZeroCorValue1 = true;
    double v1 = 10000;
    double v2 = 0;
    // Starts false, so the true expected below can come only from the call.
    bool failed = false;
    EXPECT_EQ(signal.CalcEngValue(v1, v2, 0, 0, true, false, &failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_DOUBLE_EQ(v1, 7500);
}

// The flag is optional. Without it a failure shows only as the returned 0, which looks the same as
// a genuine zero.
TEST(CalcEngValue, ReportsSuccessAndNeedsNoFlag)
{
    // A counts factor of 0 makes calcm16 divide 5 by 0.
    const UseCountsFactor k(0);
    SignalSet record;
    TSignal &signal = record.add(TSignalIdent::qc, TCalcMethod::calcm16);
    double v1 = 5;
    double v2 = 0;
    EXPECT_EQ(signal.CalcEngValue(v1, v2, 0, 0, false, false), 0) << "no flag: still no raise";

    // The same signal and counts now succeed, 5 / 2 = 2.5, so only the factor separates the two
    // outcomes.
    CountsTo_mV = 2;
    bool failed = true;
    EXPECT_EQ(signal.CalcEngValue(v1, v2, 0, 0, false, false, &failed), 2.5);
    EXPECT_FALSE(failed) << "a successful conversion clears the flag";
}

// The routine takes mV directly, so no counts factor is set. On 100 mV for 20 degrees, 50 mV gives
// 10, and 150 mV would give 30 but is held at 20.
TEST(ThreePointInclination, IsLinearOnEachSideAndLimitedTo20Degrees)
{
    SignalSet record;
    TSignal &signal = record.add(TSignalIdent::i_x, TCalcMethod::calcm6, chanCal(incl()));
    const struct
    {
        double mV;
        double degrees;
    } cases[] = {{50, 10}, {-50, -10}, {150, 20}, {-150, -20}, {100, 20}, {-100, -20}, {0, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mV);
        EXPECT_DOUBLE_EQ(CalcEngUnit6(signal, c.mV), c.degrees);
    }
    // An asymmetric calibration scales each side by its own span.
    signal.FCalDataPoint = chanCal(inclCal(-50, 10, 210));
    // (110 - 10) / (210 - 10) x 20 = 10 on the positive side; on the negative side below, (-20 -
    // 10) / (10 + 50) x 20 = -10.
    EXPECT_DOUBLE_EQ(CalcEngUnit6(signal, 110), 10);
    EXPECT_DOUBLE_EQ(CalcEngUnit6(signal, -20), -10);
    // A calibration whose +20 output equals its zero output gives no inclination.
    signal.FCalDataPoint = chanCal(inclCal(-100, 0, 0));
    EXPECT_EQ(CalcEngUnit6(signal, 50), 0);
    // The Y routine gives 0 even for a negative input, although the side down to -20 degrees still
    // spans 100 mV.
    EXPECT_EQ(CalcEngUnit7(signal, -50), 0);
}

// On 2 mV per degree, 80 mV would give 40 degrees and is held at 25, while -1 mV is held at 0. The
// values 10 and 50 lie exactly on calibration points, and 45 falls in the last segment.
TEST(ResultantInclination, FollowsTheSixSlopesAndStaysWithin0To25)
{
    const UseCountsFactor k(1);
    SignalSet record;
    TSignal &signal = record.add(
        TSignalIdent::i_res, TCalcMethod::calcm109, chanCal(slopes()), TCaltype::ct6Points);
    const struct
    {
        double mV;
        double degrees;
    } cases[] = {{25, 12.5}, {50, 25}, {80, 25}, {-1, 0}, {0, 0}, {5, 2.5}, {10, 5}, {45, 22.5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mV);
        EXPECT_DOUBLE_EQ(CalcEngUnit109(signal, c.mV), c.degrees);
    }
}

// The output at 5 degrees is the boundary between the first two segments, so the precision of the
// comparison decides which one a value just above 10.1 uses.
TEST(ResultantInclination, ComparesWithTheSlopesInSinglePrecision)
{
    const UseCountsFactor k(1);
    SignalSet record;
    // 10.1 in single precision lies above 10.1 in double precision; a value between the two is
    // still on the first segment.
    TSignal &signal = record.add(TSignalIdent::i_res, TCalcMethod::calcm109,
        chanCal(slopesCal(0, 10.1, 20, 30, 40, 50)), TCaltype::ct6Points);
    // Halfway between the two roundings of 10.1, roughly 10.1000002.
    const double between = (10.1 + double(10.1F)) / 2;
    // Checks the premise: if single precision rounded 10.1 downwards, there would be no such gap
    // and the next check would prove nothing.
    ASSERT_GT(between, 10.1);
    // The first segment ends at 5 degrees only at its upper output, so the value stays just below
    // 5; the second segment would start at 5 or more.
    EXPECT_LT(CalcEngUnit109(signal, between), 5);
}

// Beyond the ends the outer segment is extended, not clamped: at 11 mV the last slope of 19 gives
// 100 + 19 = 119, and at -1 mV the first slope of 1 gives -1. Between points 4 and 5 the slope is
// 9, so 4.5 mV gives 16 + 4.5 = 20.5.
TEST(CalibrationPoints, InterpolateAndExtendTheEndSegments)
{
    // Point i: output i mV, load i². The six-point curve takes its outputs from the slope
    // fields: 0, 10, ..., 50 mV at 0, 5, ..., 25 degrees, and its calibration points are never
    // read (they are the squares here too).
    const TChannelCalPtr cal = squares();
    // This one keeps its slope fields and receives the squares as points. If the six-point curve
    // read the points, 30 mV would not give 15 degrees.
    const TChannelCalPtr six = slopes();
    *six->FCalValuesList = *cal->FCalValuesList;
    const struct
    {
        double (*curve)(double, const TChannelCal &);
        // A reference, so cal and six must stay alive for as long as the table is used.
        const TChannelCal &cal;
        const char *name;
        double mV;
        double load;
    } cases[] = {
        {Calc10Points, *cal, "10 at the last point", 10, 100},
        {Calc10Points, *cal, "10 beyond the last point", 11, 119},
        {Calc10Points, *cal, "10 below the first point", -1, -1},
        {Calc10Points, *cal, "10 at an inner point", 4, 16},
        {Calc10Points, *cal, "10 between points", 4.5, 20.5},
        {Calc9Points, *cal, "9 at its last point", 8, 64},
        {Calc9Points, *cal, "9 beyond its last point", 9, 79},
        {Calc9Points, *cal, "9 below the first point", -2, -2},
        {Calc6Points, *six, "6 at its last point", 50, 25},
        {Calc6Points, *six, "6 beyond its last point", 60, 30},
        {Calc6Points, *six, "6 below the first point", -10, -5},
        {Calc6Points, *six, "6 at an inner point", 30, 15},
        {Calc6Points, *six, "6 between points", 25, 12.5},
    };
    // The nine-point curve stops at point 8: at 9 mV it extends to 64 + 15 = 79, although point 9
    // itself holds 81. The six-point curve gives 30 degrees at 60 mV, so the limit of 25 belongs
    // to CalcEngUnit109 and not to the curve.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(c.curve(c.mV, c.cal), c.load);
    }
}

// Unordered outputs expose how a segment is chosen. Searching for the first output above 1.5 after
// point 0 would reach point 2 and use segment 1-2, giving 1 + 1.5 / 2 x 3 = 3.25 instead of 0.25.
TEST(CalibrationPoints, BelowTheFirstOutputTheTenAndNinePointCurvesUseTheFirstSegment)
{
    // Outputs that fall after point 1: a value below point 0 but above point 1 still takes the
    // first segment on the 10- and 9-point curves, while the 6-point curve looks for the first
    // output above it.
    auto cal = squares();
    (*cal->FCalValuesList)[0].FOutput = 2;
    (*cal->FCalValuesList)[1].FOutput = 0;
    // Segment 0-1 through (2, 0) and (0, 1): at 1.5 the load is 0.25.
    EXPECT_DOUBLE_EQ(Calc10Points(1.5, *cal), 0.25);
    // Same segment and sum as above: (1.5 - 2) / (0 - 2) x 1 = 0.25.
    EXPECT_DOUBLE_EQ(Calc9Points(1.5, *cal), 0.25);

    // Outputs 10 and 0 mV at 0 and 5 degrees: 5 mV lies below the first, and the output at 10
    // degrees (20 mV) is the first above it, so segment 5-10 degrees gives 5 + 5 / 20 x 5.
    EXPECT_DOUBLE_EQ(Calc6Points(5, *slopesCal(10, 0, 20, 30, 40, 50)), 6.25);
}

// The arguments are x, then the two x positions, then the two y values. Outside the interval the
// line simply continues: at 6 it gives 10 + (6 - 2) / (4 - 2) x 20 = 50.
TEST(Interpolation, PassesThroughBothPoints)
{
    EXPECT_DOUBLE_EQ(Interpolation(2, 2, 4, 10, 30), 10);
    EXPECT_DOUBLE_EQ(Interpolation(4, 2, 4, 10, 30), 30);
    EXPECT_DOUBLE_EQ(Interpolation(3, 2, 4, 10, 30), 20);
    EXPECT_DOUBLE_EQ(Interpolation(6, 2, 4, 10, 30), 50);
}

// A tie goes to the even neighbour, so 2.5 becomes 2 but 3.5 becomes 4, and -2.5 becomes -2.
// Rounding halves away from zero would give 3 and -3.
TEST(Ch1ZeroCounts, IsTheStartZeroInCountsRoundedHalfToEven)
{
    // At one count per mV the zero in mV is the number being rounded, so the table tests rounding
    // alone.
    const UseCountsFactor k(1);
    // No signal counts as no zero, so a caller can subtract the result unconditionally.
    EXPECT_EQ(getCh1ZeroCounts(nullptr), 0);
    TSignal signal;
    const struct
    {
        float mV;
        int counts;
    } cases[] = {{2.5F, 2}, {3.5F, 4}, {-2.5F, -2}, {2.6F, 3}, {0, 0}};
    for (const auto &c : cases) {
        signal.FZeroValue1Start_mv = c.mV;
        EXPECT_EQ(getCh1ZeroCounts(&signal), c.counts) << c.mV;
    }
    // Raising the factor shows that scaling comes before rounding: 2.5 x 1000 = 2500, whereas
    // rounding first would give 2000.
    CountsTo_mV = 1000;
    signal.FZeroValue1Start_mv = 2.5F;
    EXPECT_EQ(getCh1ZeroCounts(&signal), 2500);
    signal.FZeroValue1Start_mv = 1e30F;
    // 1e30 x 1000 is far above the range of int, where a plain cast would be undefined; the result
    // stops at the largest int.
    EXPECT_EQ(getCh1ZeroCounts(&signal), std::numeric_limits<int>::max());
}
