// Conversions that read other signals of the record, the record of the next sounding or the
// measuring window's record, and the signal look-ups they use.
#include "SignalCalcTestSupport.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/SignalCalc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace calctest;

namespace {

// The flag starts true, so the expectation also catches a conversion that does not write it. The 0
// and 1 that many tests below expect are therefore ordinary results, not reported failures.
double convertOk(TSignal &signal, double value1, double value2, double depth = 0)
{
    bool failed = true;
    const double result = convert(signal, value1, value2, &failed, depth);
    EXPECT_FALSE(failed);
    return result;
}

// Puts a signal in a real record and points it back at that record's list. The list is a member of
// cpt, so cpt must outlive any use of that pointer. Ownership is shared: the list holds one
// reference and the caller may keep another.
TSignalPtr addTo(TCpt &cpt, TSignalIdent ident, TCalcMethod method,
    std::unique_ptr<TCalHolder> holder = nullptr, TCaltype caltype = TCaltype::ctLine)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = ident;
    signal->FCalcMethod = method;
    signal->FCalDataPoint = std::move(holder);
    signal->FCaltype = caltype;
    signal->FSignalList = &cpt.FSignalList;
    cpt.FSignalList.push_back(signal);
    return signal;
}

} // namespace

// Empty entries stand before and between the signals, so a search that dereferenced each entry
// unchecked would fail at the first one. The second fs signal must not displace the first.
TEST(SignalLookup, FindsTheFirstSignalOfAnIdentitySkippingEmptyEntries)
{
    SignalSet record;
    record.list.push_back(nullptr);
    TSignal &first = record.add(TSignalIdent::fs);
    record.list.push_back(nullptr);
    record.add(TSignalIdent::fs);
    TSignal &tip = record.add(TSignalIdent::qc);

    EXPECT_EQ(GetSignalFromList(TSignalIdent::fs, &record.list), &first);
    EXPECT_EQ(GetSignalFromList(TSignalIdent::qc, &record.list), &tip);
    EXPECT_EQ(GetSignalFromList(TSignalIdent::u2, &record.list), nullptr);
    EXPECT_EQ(GetSignalFromList(TSignalIdent::qc, nullptr), nullptr);
    const TSignalList empty;
    EXPECT_EQ(GetSignalFromList(TSignalIdent::qc, &empty), nullptr);
}

// A null record gives null, just like an identity that is not in the record's list.
TEST(SignalLookup, ASignalOfARecord)
{
    TCpt cpt;
    addTo(cpt, TSignalIdent::qc, TCalcMethod::calcm1);
    const TSignalPtr fs = addTo(cpt, TSignalIdent::fs, TCalcMethod::calcm1);
    EXPECT_EQ(GetASignal(&cpt, TSignalIdent::fs), fs.get());
    EXPECT_EQ(GetASignal(&cpt, TSignalIdent::u1), nullptr);
    EXPECT_EQ(GetASignal(nullptr, TSignalIdent::qc), nullptr);
    // The record lets go of its signals while the list they point back to still exists.
    cpt.FSignalList.clear();
}

// Goes from no record to two samples. Each incomplete stage gives 0, so a result of 0 does not
// tell an absent signal from a depth of zero.
TEST(SignalLookup, DepthIsTheValueOfTheLastDepthSample)
{
    EXPECT_EQ(GetDepthFromDepthSignal(nullptr), 0);
    TCpt cpt;
    EXPECT_EQ(GetDepthFromDepthSignal(&cpt), 0) << "no depth signal";
    const TSignalPtr depth = addTo(cpt, TSignalIdent::Depth_signal, TCalcMethod::calcm150);
    EXPECT_EQ(GetDepthFromDepthSignal(&cpt), 0) << "no samples";
    TSignalValue sample;
    sample.Value = 1.25;
    depth->FValueList.push_back(sample);
    // The list keeps its own copy of the sample, so changing the local one leaves 1.25 first and
    // makes 1.26 the last.
    sample.Value = 1.26;
    depth->FValueList.push_back(sample);
    EXPECT_DOUBLE_EQ(GetDepthFromDepthSignal(&cpt), 1.26);
    cpt.FSignalList.clear();
}

// Friction is (sleeve force - tip force) x 10 / sleeve area. Value 1 goes through the friction
// signal's own calibration, value 2 through that of the qc signal in the same list. Without a
// usable qc signal the result is 0, not the uncorrected sleeve force.
TEST(SubtractionConeFriction, SubtractsTheTipForceOfTheQcSignal)
{
    const UseCountsFactor k(1000);
    SignalSet record;
    TSignal &friction = record.add(
        TSignalIdent::fs_SubCone, TCalcMethod::calcm102, chanCal(sleeveCal()), TCaltype::ctLine);
    EXPECT_EQ(convertOk(friction, 6000, 2000), 0) << "without a qc signal";

    TSignal &tip = record.add(TSignalIdent::qc, TCalcMethod::calcm101);
    EXPECT_EQ(convertOk(friction, 6000, 2000), 0) << "qc signal without a holder";

    // s = 6000 / 200 = 30 kN, q = 2000 / 200 = 10 kN, over 10 cm².
    tip.FCalDataPoint = chanCal(sleeveCal());
    EXPECT_DOUBLE_EQ(convertOk(friction, 6000, 2000), 20);

    // The qc signal's own curve kind chooses its force: 2 mV on its ten points gives 20 kN.
    tip.FCalDataPoint = chanCal(pointsCal([](int i) { return 10.0 * i; }));
    // Now (30 - 20) x 10 / 10 = 10, while the sleeve force still comes from its line calibration.
    tip.FCaltype = TCaltype::ct10Points;
    EXPECT_DOUBLE_EQ(convertOk(friction, 6000, 2000), 10);

    // A tip force of 0 leaves (30 - 0) x 10 / 10 = 30, unlike the absent holder above, which makes
    // the whole result 0.
    tip.FCaltype = TCaltype::ct3Points;
    EXPECT_DOUBLE_EQ(convertOk(friction, 6000, 2000), 30) << "other curve kinds give no tip force";

    // The area is a divisor; the routine answers a zero with 1 and the failed flag stays clear.
    friction.FCalDataPoint = chanCal(loadCal(50, 0, 10));
    EXPECT_EQ(convertOk(friction, 6000, 2000), 1) << "zero sleeve area";
}

// The ratio is 100 x friction / tip resistance, with value 1 for the friction and value 2 for the
// tip. The order of the steps matters: fs_SubCone has to be tried before fs is added, since fs
// wins from then on.
TEST(FrictionRatioOfTheRecord, UsesQcAndTheFsOrSubtractionFrictionSignal)
{
    const UseCountsFactor k(1000);
    SignalSet record;
    record.list.push_back(nullptr);
    TSignal &ratio = record.add(TSignalIdent::Rf, TCalcMethod::calcm104);
    EXPECT_EQ(convertOk(ratio, 40, 1000), 0) << "no siblings";

    // q = 1000 / 100 = 10 MPa.
    record.add(TSignalIdent::qc, TCalcMethod::calcm101, chanCal(tipCal()));
    EXPECT_EQ(convertOk(ratio, 40, 1000), 0) << "no friction signal";

    // Subtraction cone: f = (2400 / 200 - 1000 / 200) x 10 / 10 = 7 MPa.
    record.add(TSignalIdent::fs_SubCone, TCalcMethod::calcm102, chanCal(sleeveCal()));
    EXPECT_DOUBLE_EQ(convertOk(ratio, 2400, 1000), 70);

    // An fs signal takes precedence: f = 40 / 200 = 0.2 MPa.
    record.add(TSignalIdent::fs, TCalcMethod::calcm101, chanCal(sleeveCal()));
    // 100 x 0.2 / 10 = 2. The fs_SubCone signal is still in the list; had it been used, the
    // friction would be 0.2 - 5 = -4.8.
    EXPECT_DOUBLE_EQ(convertOk(ratio, 40, 1000), 2);
    // Dividing by a tip resistance of 0 is avoided by answering 100.
    EXPECT_DOUBLE_EQ(convertOk(ratio, 40, 0), 100) << "no cone resistance";
}

// A friction signal alone gives 0, since the ratio has no divisor without qc.
TEST(FrictionRatioOfTheRecord, NeedsTheQcSignal)
{
    const UseCountsFactor k(1000);
    SignalSet record;
    TSignal &ratio = record.add(TSignalIdent::Rf, TCalcMethod::calcm104);
    record.add(TSignalIdent::fs, TCalcMethod::calcm101, chanCal(sleeveCal()));
    EXPECT_EQ(convertOk(ratio, 40, 1000), 0);
}

// The angles combine as the root of their squares: sqrt(6² + 8²) = 10. With 100 mV at 20 degrees,
// 30000 counts are 30 mV and so 6 degrees.
TEST(ResultantOfTheInclinometer, CombinesTheXAndYSignals)
{
    const UseCountsFactor k(1000);
    SignalSet record;
    TSignal &resultant = record.add(TSignalIdent::i_res, TCalcMethod::calcm108);
    record.add(TSignalIdent::i_x, TCalcMethod::calcm106, chanCal(inclCal(-100, 0, 100)),
        TCaltype::ct3Points);
    EXPECT_EQ(convertOk(resultant, 40000, 30000), 0) << "without the y signal";

    record.add(TSignalIdent::i_y, TCalcMethod::calcm107, chanCal(inclCal(-100, 0, 100)),
        TCaltype::ct3Points);
    // x from value 2 (6 degrees), y from value 1 (8 degrees).
    EXPECT_DOUBLE_EQ(convertOk(resultant, 40000, 30000), 10);
    // Here x is -6 degrees and y is 0; squaring drops the sign.
    EXPECT_DOUBLE_EQ(convertOk(resultant, 0, -30000), 6);
}

// Value 1 belongs to the rod signal and value 2 to the tip. With the tip alone the answer is 0,
// not the tip's own 10.
TEST(TotalForceOfAMechanicalCone, AddsTheTipAndTheRodForce)
{
    const UseCountsFactor k(1000);
    SignalSet record;
    TSignal &total = record.add(TSignalIdent::Qt, TCalcMethod::calcm110);
    record.add(TSignalIdent::qc_a, TCalcMethod::calcm101, chanCal(tipCal()));
    EXPECT_EQ(convertOk(total, 2000, 1000), 0) << "without the rod signal";

    // 1000 / 100 MPa of the tip plus 2000 / 200 kN of the rods.
    record.add(TSignalIdent::Qst, TCalcMethod::calcm105, chanCal(sleeveCal()));
    EXPECT_DOUBLE_EQ(convertOk(total, 2000, 1000), 20);
}

// Two records play different parts: measuring owns the depth signal, while next supplies the
// inclinometer through the global MainRunState. The conversion takes the previous depth and adds
// the vertical part of one centimetre.
class InclinationCorrectedDepth : public testing::Test
{
protected:
    InclinationCorrectedDepth()
    {
        // The x signal goes in first and so is next.FSignalList[0], which a test below relies on.
        addTo(next, TSignalIdent::i_x, TCalcMethod::calcm106, chanCal(inclCal(-100, 0, 100)),
            TCaltype::ct3Points);
        addTo(next, TSignalIdent::i_y, TCalcMethod::calcm107, chanCal(inclCal(-100, 0, 100)),
            TCaltype::ct3Points);
        MainRunState->CurrentCPT = &next;
        // With this flag set no centimetre is added, so the tests that expect a deeper result need
        // it false.
        MainRunState->MeasureValuesAt0_cm = false;
        depth = addTo(measuring, TSignalIdent::Depth_signal, TCalcMethod::calcm150);
    }
    ~InclinationCorrectedDepth() override
    {
        next.FSignalList.clear();
        measuring.FSignalList.clear();
    }

    UseCountsFactor k {1000};
    TCpt next;
    TCpt measuring;
    // Shares ownership with measuring's list, so the signal survives the clear() in the destructor
    // until this member is destroyed.
    TSignalPtr depth;
};

TEST_F(InclinationCorrectedDepth, AddsOneCentimetreWhenVertical)
{
    EXPECT_DOUBLE_EQ(convertOk(*depth, 0, 0, 1.5), 1.51);
    // Without a current record the 200000 counts on both axes have no effect and the full
    // centimetre is added.
    MainRunState->CurrentCPT = nullptr;
    EXPECT_DOUBLE_EQ(convertOk(*depth, 200000, 200000, 1.5), 1.51) << "no inclinometer known";
}

// The vertical part is 1 / sqrt(1 + tan²x + tan²y), which is the plain cosine when one axis is at
// zero.
TEST_F(InclinationCorrectedDepth, ProjectsTheCentimetreOnTheVertical)
{
    // 200000 counts are 200 mV, twice the calibration's output at 20 degrees, so the angle is held
    // at 20.
    const double t20 = std::tan(20 * std::numbers::pi / 180);
    // x from value 2 at 20 degrees, y vertical.
    EXPECT_NEAR(convertOk(*depth, 0, 200000, 1.5),
        1.5 + std::cos(20 * std::numbers::pi / 180) / 100, 1e-12);
    // Both axes at 20 degrees: 1 / sqrt(1 + 2 x 0.1325) = 0.889, so the depth becomes about
    // 1.50889.
    EXPECT_NEAR(convertOk(*depth, 200000, 200000, 1.5),
        1.5 + 1 / std::sqrt(1 + 2 * t20 * t20) / 100, 1e-12);
    // y from value 1, the x signal's y slopes are not used.
    next.FSignalList[0]->FCalDataPoint = chanCal(inclCal(0, 0, 0));
    // The x calibration has no span left, so the whole inclination must come from y at -20
    // degrees. Its sign does not change the depth.
    EXPECT_NEAR(convertOk(*depth, -200000, 0, 1.5),
        1.5 + std::cos(20 * std::numbers::pi / 180) / 100, 1e-12);
}

TEST_F(InclinationCorrectedDepth, StaysAtThePreviousDepthWhileMeasuringAtTheStart)
{
    // The flag outranks the inclinometer: 20 degrees on x would otherwise add about 0.0094.
    MainRunState->MeasureValuesAt0_cm = true;
    EXPECT_DOUBLE_EQ(convertOk(*depth, 0, 200000, 1.5), 1.5);
}

// The counts passed in are 0 throughout, because the result comes from FLatestValue of signals in
// the active sounding, not from the signal's own list.
TEST(MagnetometerDifference, IsTheLatestUpperMinusLowerValueOfTheMeasuringRecord)
{
    TCpt measuring;
    SignalSet record;
    TSignal &difX = record.add(TSignalIdent::MagX_dif, TCalcMethod::calcm1007);
    TSignal &difY = record.add(TSignalIdent::MagY_dif, TCalcMethod::calcm1007);
    TSignal &difZ = record.add(TSignalIdent::MagZ_Dif, TCalcMethod::calcm1007);
    TSignal &other = record.add(TSignalIdent::MagX, TCalcMethod::calcm1007);

    MainRunState->ActiveChartFormSounding = nullptr;
    EXPECT_EQ(convertOk(difX, 0, 0), 0) << "no measuring window";

    MainRunState->ActiveChartFormSounding = &measuring;
    const struct
    {
        TSignalIdent ident;
        double latest;
    } values[] = {{TSignalIdent::MagX, 30}, {TSignalIdent::MagX2, 12}, {TSignalIdent::MagY, 5},
        {TSignalIdent::MagZ, -4}, {TSignalIdent::MagZ2, 6}};
    for (const auto &v : values)
        addTo(measuring, v.ident, TCalcMethod::calcm1)->FLatestValue = v.latest;

    // 30 - 12 = 18 for X, and below -4 - 6 = -10 for Z. Y has only its upper value, and the answer
    // is then 0 rather than 5.
    EXPECT_DOUBLE_EQ(convertOk(difX, 0, 0), 18);
    EXPECT_EQ(convertOk(difY, 0, 0), 0) << "no MagY2 signal";
    EXPECT_DOUBLE_EQ(convertOk(difZ, 0, 0), -10);
    EXPECT_EQ(convertOk(other, 0, 0), 0) << "not a difference signal";
    measuring.FSignalList.clear();
}

// The automatic friction-jacket cone: friction = (total - tip) x 10 / 150 with
// tip from the qc_a signal (force = counts / 200) and total from this signal (counts / 100),
// both less this signal's start zero of 1000 counts.
class FrictionJacket : public testing::Test
{
protected:
    // The members record, qc and fs are initialised in the order they are declared, so record must
    // stay above the two references taken from it.
    FrictionJacket()
        : qc(record.add(TSignalIdent::qc_a, TCalcMethod::calcm101, chanCal(loadCal(50, 5, 10))))
        , fs(record.add(TSignalIdent::fs_a, TCalcMethod::calcm17, chanCal(loadCal(100, 150, 10))))
    {
        // 1 mV at 1000 counts per mV is the 1000 counts taken off the counts in the globals. Value
        // 1 is used as given: 15000 / 100 = 150, while an fsCountsArray entry of 11000 gives
        // (11000 - 1000) / 100 = 100.
        fs.FZeroValue1Start_mv = 1;
    }

    double friction(double value1) { return convertOk(fs, value1, 0); }

    // An entry takes part only while Valid is set, whatever its Value holds.
    static void entry(TValueRecAFric &e, double counts)
    {
        e.Value = counts;
        e.Valid = true;
    }

    UseCountsFactor k {1000};
    SignalSet record;
    TSignal &qc;
    TSignal &fs;
};

TEST_F(FrictionJacket, SubtractsTheTipForceFromTheTotal)
{
    // (21000 - 1000) / 200 = 100.
    qcCountsToUse = 21000; // tip 100 kN
    EXPECT_NEAR(friction(15000), (150 - 100) * 10 / 150.0, 1e-12);
}

// Candidates 1 and 2 are tried in turn until the tip drops below the total. Entry 0 would give a
// tip of 0 and a friction of 10, so the result shows that it was passed over.
TEST_F(FrictionJacket, TriesTheLaterQcCentimetresWhenTheTipExceedsTheTotal)
{
    qcCountsToUse = 41000;          // tip 200 kN, total 150 kN
    entry(qcCountsArray[0], 1000);  // no such centimetre: never read
    entry(qcCountsArray[1], 31000); // tip 150: total - tip is not above 0
    entry(qcCountsArray[2], 21000); // tip 100
    EXPECT_NEAR(friction(15000), (150 - 100) * 10 / 150.0, 1e-12);

    // The stored 21000 stays, but the entry no longer counts. Entry 3 would give tip 0 and a
    // positive friction, so the negative result marks the end of the range.
    qcCountsArray[2].Valid = false;
    entry(qcCountsArray[3], 1000); // beyond the centimetres tried
    // No qc candidate helps; no fs candidate either: the first tip stays.
    EXPECT_NEAR(friction(15000), (150 - 200) * 10 / 150.0, 1e-12);
}

// Here the tip stays at 200 and the total is replaced. Entry 2 is not valid and is skipped; entry
// 3 is taken before entry 4, whose total of 400 would give 13.3 instead of 6.7.
TEST_F(FrictionJacket, ThenTriesTheFsCentimetresOfTheStroke)
{
    qcCountsToUse = 41000;          // tip 200 kN, total 150 kN
    entry(fsCountsArray[0], 91000); // no such centimetre: never read
    entry(fsCountsArray[1], 11000); // total 100: not above the tip
    entry(fsCountsArray[3], 31000); // total 300
    entry(fsCountsArray[4], 41000);
    EXPECT_NEAR(friction(15000), (300 - 200) * 10 / 150.0, 1e-12);

    fsCountsArray[3].Valid = false;
    fsCountsArray[4].Valid = false;
    entry(fsCountsArray[5], 91000); // beyond the centimetres tried
    EXPECT_NEAR(friction(15000), (150 - 200) * 10 / 150.0, 1e-12);
}

// The qc candidates give tips of 150 and 175, both above the total of 50. The result of -10 comes
// from the first pair, so failed candidates leave no trace and friction is not limited to 0.
TEST_F(FrictionJacket, KeepsTheFirstTipAndANegativeFrictionWhenNoCandidateHelps)
{
    qcCountsToUse = 41000; // tip 200 kN, total 50 kN
    entry(qcCountsArray[1], 31000);
    entry(qcCountsArray[2], 36000);
    entry(fsCountsArray[1], 11000);
    entry(fsCountsArray[2], 21000); // total 200: equal, not above the tip
    EXPECT_NEAR(friction(5000), (50 - 200) * 10 / 150.0, 1e-12);
}

// The test sets the curve kind on the friction signal alone. Value 1 of 4000 is 4 mV and 80 kN;
// the tip is (6000 - 1000) / 1000 = 5 mV and 50 kN, giving a friction of 2.
TEST_F(FrictionJacket, TenPointCalibrationsUseTheirCurves)
{
    // qc: 10 kN per mV, fs: 20 kN per mV; counts less 1000 over 1000 counts per mV.
    qc.FCalDataPoint = chanCal(pointsCal([](int i) { return 10.0 * i; }));
    fs.FCalDataPoint = chanCal(pointsCal([](int i) { return 20.0 * i; }));
    fs.FCaltype = TCaltype::ct10Points;
    qcCountsToUse = 6000; // tip 50
    EXPECT_NEAR(friction(4000), (80 - 50) * 10 / 150.0, 1e-12);

    qcCountsToUse = 11000;         // tip 100 exceeds 80
    entry(qcCountsArray[0], 1000); // would give tip 0: never read
    entry(qcCountsArray[1], 6000);
    EXPECT_NEAR(friction(4000), (80 - 50) * 10 / 150.0, 1e-12);
}

// Two neutral answers are kept apart: 0 when a signal, holder or suitable curve is absent, 1 when
// the calculation itself fails. Neither sets the failed flag.
TEST_F(FrictionJacket, GivesZeroWithoutCalibrationsAndOneOnFailure)
{
    qcCountsToUse = 21000;
    fs.FCaltype = TCaltype::ctPolynomial;
    EXPECT_EQ(friction(15000), 0) << "other curve kinds";
    fs.FCaltype = TCaltype::ctLine;

    qc.FCalDataPoint = chanCal(loadCal(50, 5, 0));
    EXPECT_EQ(friction(15000), 1) << "zero calibration value of the tip";

    qc.FCalDataPoint.reset();
    EXPECT_EQ(friction(15000), 0) << "tip signal without a holder";
    // The holder is put back as the identity changes, so the failed look-up is the one cause of
    // the 0.
    qc.FSignalIdent = TSignalIdent::qc;
    qc.FCalDataPoint = chanCal(loadCal(50, 5, 10));
    EXPECT_EQ(friction(15000), 0) << "no qc_a signal";
    qc.FSignalIdent = TSignalIdent::qc_a;
    fs.FCalDataPoint.reset();
    EXPECT_EQ(friction(15000), 0) << "friction signal without a holder";
}
