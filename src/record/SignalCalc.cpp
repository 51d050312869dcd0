/*
 * Turns the two raw logger counts of a signal into one engineering value. TSignal::CalcEngValue
 * takes off the start zeros when asked, then convert picks the routine for the signal's
 * calculation method; a raise or a non-finite result that reaches CalcEngValue becomes 0 with the
 * failure flag set. The routines read calibrations from the signal's own holder or from sibling
 * signals, and share the small stress and force formulas at the top. The friction-jacket path also
 * reads shared stroke counts, and the magnetometer differences read other signals' latest values,
 * so those must be stored first.
 */
#include "record/SignalCalc.h"

#include "platform/rtl/SysUtils.h"
#include "record/CPTCalculations.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"
#include "record/SignalCalcBlocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

// Stroke counts shared by the whole program and read by frictionJacket. The high index is itself a
// usable slot, hence the extra element.
std::array<TValueRecAFric, qcCountsArrayHigh + 1> qcCountsArray {};
std::array<TValueRecAFric, fsCountsArrayHigh + 1> fsCountsArray {};

using namespace signalcalc;

namespace signalcalc {

// Raising here lets the formulas take a plain reference and leave out null checks of their own.
const TChannelCal &channel(const TChannelCalPtr &Cal)
{
    if (!Cal)
        throw rtl::Exception(QStringLiteral("The channel has no calibration"));
    return *Cal;
}

// Two kinds of absence are kept apart: no signal or no single-channel holder gives null, which the
// conversions below answer without a calibration, while a holder with an empty calibration raises.
const TChannelCal *chanCalOf(const TSignal *ASignal)
{
    if (!ASignal)
        return nullptr;
    const auto *holder = dynamic_cast<const TChanCal *>(ASignal->FCalDataPoint.get());
    return holder ? &channel(holder->FChannelCal) : nullptr;
}

const TSignal *sibling(const TSignal &ASignal, TSignalIdent Ident)
{
    return GetSignalFromList(Ident, ASignal.FSignalList);
}

// countsTo_mV is the number of counts in one millivolt, so dividing by it gives millivolts. Load
// over calibration value turns those into kN, and 10 over the area in cm² gives MPa. With 3 counts
// per millivolt, load 50, calibration value 10 and area 10, 30 counts are 10 mV, 50 kN and 50 MPa.
double stress(const TChannelCal &C, double v)
{
    return quotient(v * 10 * C.FLoad, countsTo_mV() * C.FArea * C.FCalValue);
}

// The same scaling as stress without the area step: the 30 counts of that example give 50 kN.
double force(const TChannelCal &C, double v)
{
    return quotient(v * C.FLoad, countsTo_mV() * C.FCalValue);
}

// The factor applies to counts directly, so the logger's millivolt scale plays no part.
double single(const TChannelCal &C, double v)
{
    return v * C.FSingleCalValue;
}

// The table is entered in millivolts, so the counts are scaled before the lookup.
double points10(const TChannelCal &C, double v)
{
    return Calc10Points(quotient(v, countsTo_mV()), C);
}

} // namespace signalcalc

namespace {

// The two readings of a two-channel holder, by the kind of channel 1: the tip from Value2 on
// channel 1 and the sleeve from Value1 on channel 2 (raw counts for other kinds); nothing for a
// void channel.
struct TwoChannelReadings
{
    double tip;
    double sleeve;
};

// Channel 2's own kind is not looked at: both readings use the formula chosen by channel 1, so the
// pair must be calibrated in the same way.
std::optional<TwoChannelReadings> twoChannelReadings(
    const TChannelCal &C1, const TChannelCal &C2, double Value1, double Value2)
{
    switch (C1.FChannelType) {
    case TChannelType::chVoid:
        return std::nullopt;
    case TChannelType::ch1PCalValue:
        return TwoChannelReadings {stress(C1, Value2), stress(C2, Value1)};
    case TChannelType::chSingleCalvalue:
        return TwoChannelReadings {single(C1, Value2), single(C2, Value1)};
    default:
        return TwoChannelReadings {Value2, Value1};
    }
}

// The sleeve friction of a subtraction cone, whose sleeve channel also carries the tip load.
double subtractTip(const TChannelCal &C1, const TChannelCal &C2, const TwoChannelReadings &r)
{
    // Dividing the sleeve stress by the area ratio expresses the whole load over the tip area,
    // where the tip stress can be subtracted; multiplying brings the rest back to the sleeve area.
    // With areas 10 and 150, a sleeve reading of 4 and a tip of 45, the ratio is 1/15 and the
    // friction is (60 - 45) / 15 = 1.
    const double areaRatio = quotient(C1.FArea, C2.FArea);
    return (quotient(r.sleeve, areaRatio) - r.tip) * areaRatio;
}

double basic(const TChannelCal &C, double v)
{
    switch (C.FChannelType) {
    case TChannelType::ch1PCalValue:
        return stress(C, v);
    case TChannelType::chSingleCalvalue:
        return single(C, v);
    default:
        return 0;
    }
}

// Differs from basic only for the load-calibrated kind, which stays a force here; a single factor
// gives the same number in both.
double basicF(const TChannelCal &C, double v)
{
    switch (C.FChannelType) {
    case TChannelType::ch1PCalValue:
        return force(C, v);
    case TChannelType::chSingleCalvalue:
        return single(C, v);
    default:
        return 0;
    }
}

// Force by the calibration curve kind: the straight line or the ten-point table; 0 for others.
double forceByCaltype(TCaltype Caltype, const TChannelCal &C, double v)
{
    switch (Caltype) {
    case TCaltype::ctLine:
        return force(C, v);
    case TCaltype::ct10Points:
        return points10(C, v);
    // A polynomial also ends here. CalcEngUnit105 handles that kind before calling, while
    // CalcEngUnit102 and CalcEngUnit103 take the force as 0.
    default:
        return 0;
    }
}

// Friction of the automatic friction-jacket cone (kN of the jacket over its 150 cm², in MPa).
double frictionJacket(
    const TSignal &ASignal, const TChannelCal &Cf, const TChannelCal &Cq, double Value1)
{
    // The qc candidates are the counts of the first centimetres of the cone stroke ahead of the
    // depth, kept in the slots numbered by that centimetre: only centimetres 1 and 2 are tried,
    // slot 0 holds nothing. The fs candidates are centimetres 1 to 4 of the jacket stroke.
    constexpr int qcCandidateLast = 2;
    constexpr int fsCandidateLast = 4;
    // The loops below index the arrays up to these limits without a bounds check, so a shortened
    // array has to stop the build.
    static_assert(qcCandidateLast <= qcCountsArrayHigh && fsCandidateLast <= fsCountsArrayHigh);

    // This signal's start zero is taken off the stored cone and jacket counts; Value1 is used as
    // passed, since CalcEngValue may already have corrected it.
    const double z = getCh1ZeroCounts(&ASignal);
    // One curve kind, that of the friction signal, serves both cone and jacket.
    double (*curve)(const TChannelCal &, double) = nullptr;
    switch (ASignal.FCaltype) {
    case TCaltype::ctLine:
        curve = force;
        break;
    case TCaltype::ct10Points:
        curve = points10;
        break;
    default:
        return 0;
    }

    double tip = curve(Cq, qcCountsToUse - z);
    double total = curve(Cf, Value1);
    // The jacket stroke carries the cone as well, so its total should not be below the tip force.
    // If it is, the first stored cone count that gives a smaller force replaces the tip: with
    // total 30, tip 32 and candidates 31 and 29, the second is taken and the friction is 1 * 10 /
    // 150, about 0.067 MPa.
    if (total - tip < 0) {
        for (int i = 1; i <= qcCandidateLast; ++i) {
            if (!qcCountsArray[i].Valid)
                continue;
            const double candidate = curve(Cq, qcCountsArray[i].Value - z);
            if (total - candidate > 0) {
                tip = candidate;
                break;
            }
        }
    }
    // Still negative only when no cone candidate fitted, so the tip is unchanged here and a later
    // jacket count is tried instead. With tip 32 and a jacket candidate of 35 the result is 3 * 10
    // / 150 = 0.2 MPa. If none fits either, the negative difference is returned.
    if (total - tip < 0) {
        for (int i = 1; i <= fsCandidateLast; ++i) {
            if (!fsCountsArray[i].Valid)
                continue;
            const double candidate = curve(Cf, fsCountsArray[i].Value - z);
            if (candidate > tip) {
                total = candidate;
                break;
            }
        }
    }
    return (total - tip) * 10 / 150;
}

} // namespace

int getCh1ZeroCounts(const TSignal *ASignal)
{
    if (!ASignal)
        return 0;
    // Limited to the count range so that a damaged zero cannot wrap around; a zero that is not a
    // number raises, which the friction conversion turns into its failure value.
    constexpr double low = std::numeric_limits<int>::min();
    constexpr double high = std::numeric_limits<int>::max();
    // The zero is stored in millivolts: 12.4 mV at 3 counts per millivolt is 37.2, rounded to 37
    // counts.
    const double counts = ASignal->FZeroValue1Start_mv * countsTo_mV();
    return static_cast<int>(rtl::Round(std::clamp(counts, low, high)));
}

double CalcEngUnit1(const TSignal &ASignal, double Value1)
{
    // The first argument of guarded is the value this conversion gives when it raises. It differs
    // between the routines, so it must not be unified; a missing holder is no raise and gives 0.
    return guarded(1, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C || ASignal.FCaltype != TCaltype::ctLine)
            return 0;
        return basic(*C, Value1);
    });
}

double CalcEngUnit2(const TSignal &ASignal, double Value1, double Value2)
{
    return guarded(0, [&]() -> double {
        // The cast also accepts a TChanQtCal holder, which derives from TChanSubfsCal.
        const auto *holder = dynamic_cast<const TChanSubfsCal *>(ASignal.FCalDataPoint.get());
        if (!holder)
            return 0;
        const TChannelCal &C1 = channel(holder->FChannel1Cal);
        const TChannelCal &C2 = channel(holder->FChannel2Cal);
        const auto readings = twoChannelReadings(C1, C2, Value1, Value2);
        return readings ? subtractTip(C1, C2, *readings) : 0;
    });
}

double CalcEngUnit4(const TSignal &ASignal, double Value1, double Value2)
{
    return guarded(0, [&]() -> double {
        const auto *holder = dynamic_cast<const TChanRfCal *>(ASignal.FCalDataPoint.get());
        if (!holder)
            return 0;
        const TChannelCal &C1 = channel(holder->FChannel1Cal);
        const TChannelCal &C2 = channel(holder->FChannel2Cal);
        const auto readings = twoChannelReadings(C1, C2, Value1, Value2);
        if (!readings)
            return 0;
        // A subtraction cone's sleeve reading includes the tip load, which must come off before
        // the ratio is taken; for other cones the reading is already the friction.
        const double friction = holder->FConeType == TConeType::ctSubtraction
            ? subtractTip(C1, C2, *readings)
            : readings->sleeve;
        return CalcFrictionRatio(readings->tip, friction);
    });
}

double CalcEngUnit5(const TSignal &ASignal, double Value1, double Value2)
{
    return guarded(0, [&]() -> double {
        const auto *holder = dynamic_cast<const TChanQtCal *>(ASignal.FCalDataPoint.get());
        if (!holder)
            return 0;
        const auto readings = twoChannelReadings(
            channel(holder->FChannel1Cal), channel(holder->FChannel2Cal), Value1, Value2);
        return readings ? readings->tip + readings->sleeve : 0;
    });
}

double CalcEngUnit9(const TSignal &ASignal, double Value1)
{
    return guarded(0.1, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        return C ? quotient(basicF(*C, Value1), 10) : 0;
    });
}

// Passes the count through unscaled, with the start zero gone if CalcEngValue removed it.
double CalcEngUnit10(const TSignal &, double Value1)
{
    return Value1;
}

double CalcEngUnit13(const TSignal &ASignal, double Value1, double Value2)
{
    // The sample-time field carries seconds and hundredths as two counts.
    if (ASignal.FSignalIdent != TSignalIdent::SampleTime)
        return 1;
    // Value1 holds the hundredths and Value2 the seconds: 37 and 12 give 12.37.
    return Value1 / 100 + Value2;
}

double CalcEngUnit14(const TSignal &, double)
{
    return 2;
}

// The curve kind is not consulted, only the channel kind; CalcEngUnit18 is the variant that also
// follows the ten-point table.
double CalcEngUnit15(const TSignal &ASignal, double Value1)
{
    return guarded(1, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        return C ? basicF(*C, Value1) : 0;
    });
}

double CalcEngUnit16(const TSignal &, double Value1)
{
    return quotient(Value1, countsTo_mV());
}

// Only the cone's calibration comes from the qc_a sibling. Its counts come from the shared stroke
// state, so that state must be up to date before the jacket sample is converted.
double CalcEngUnit17(const TSignal &ASignal, double Value1)
{
    return guarded(1, [&]() -> double {
        const TChannelCal *Cf = chanCalOf(&ASignal);
        const TChannelCal *Cq = chanCalOf(sibling(ASignal, TSignalIdent::qc_a));
        if (!Cf || !Cq)
            return 0;
        return frictionJacket(ASignal, *Cf, *Cq, Value1);
    });
}

double CalcEngUnit18(const TSignal &ASignal, double Value1)
{
    return guarded(1, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C)
            return 0;
        switch (ASignal.FCaltype) {
        case TCaltype::ctLine:
            return basicF(*C, Value1);
        case TCaltype::ct10Points:
            return points10(*C, Value1);
        default:
            return 0;
        }
    });
}

double CalcEngUnit101(const TSignal &ASignal, double Value1)
{
    return guarded(1, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C)
            return 0;
        switch (ASignal.FCaltype) {
        case TCaltype::ctLine:
            return stress(*C, Value1);
        case TCaltype::ct10Points:
            // The table yields a force, so the step to MPa that stress includes is made here: 50
            // kN on 10 cm² gives 50.
            return quotient(points10(*C, Value1) * 10, C->FArea);
        default:
            return 0;
        }
    });
}

// Value1 is the sleeve count and Value2 the tip count. Each becomes a force by its own signal's
// curve kind, so the tip can be subtracted directly and only the rest is spread over the sleeve
// area: 60 kN less 45 kN on 150 cm² is 1 MPa.
double CalcEngUnit102(const TSignal &ASignal, double Value1, double Value2)
{
    return guarded(1, [&]() -> double {
        const TChannelCal *Cs = chanCalOf(&ASignal);
        const TSignal *qcSignal = sibling(ASignal, TSignalIdent::qc);
        const TChannelCal *Cq = chanCalOf(qcSignal);
        // Cq can be set only if the qc signal was found, so this test also covers the use of
        // qcSignal below.
        if (!Cs || !Cq)
            return 0;
        const double s = forceByCaltype(ASignal.FCaltype, *Cs, Value1);
        const double q = forceByCaltype(qcSignal->FCaltype, *Cq, Value2);
        return quotient((s - q) * 10, Cs->FArea);
    });
}

// Follows the curve kind where CalcEngUnit9 follows the channel kind, so the two can differ for
// the same calibration.
double CalcEngUnit103(const TSignal &ASignal, double Value1)
{
    return guarded(0.1, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        return C ? quotient(forceByCaltype(ASignal.FCaltype, *C, Value1), 10) : 0;
    });
}

double CalcEngUnit104(const TSignal &ASignal, double Value1, double Value2)
{
    return guarded(0, [&]() -> double {
        const TSignal *qcSignal = sibling(ASignal, TSignalIdent::qc);
        const TSignal *fsSignal = sibling(ASignal, TSignalIdent::fs);
        // A sounding may carry its sleeve under either identity; the plain sleeve is preferred
        // when both are present.
        if (!fsSignal)
            fsSignal = sibling(ASignal, TSignalIdent::fs_SubCone);
        if (!qcSignal || !fsSignal)
            return 0;
        const double q = CalcEngUnit101(*qcSignal, Value2);
        // The sleeve formula follows the signal that was found: a subtraction cone needs the tip
        // count Value2 as well, a plain sleeve needs Value1 alone.
        const double f = fsSignal->FSignalIdent == TSignalIdent::fs_SubCone
            ? CalcEngUnit102(*fsSignal, Value1, Value2)
            : CalcEngUnit101(*fsSignal, Value1);
        return CalcFrictionRatio(q, f);
    });
}

double CalcEngUnit105(const TSignal &ASignal, double Value1)
{
    return guarded(1, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C)
            return 0;
        if (ASignal.FCaltype != TCaltype::ctPolynomial)
            return forceByCaltype(ASignal.FCaltype, *C, Value1);
        // The polynomial runs on the raw counts; Horner's scheme keeps unused high coefficients
        // from overflowing into the result.
        double sum = 0;
        // Runs from the highest coefficient down: with coefficients 1, 2, 3 and a count of 2 the
        // sum goes 3, 8, 17, which equals 1 + 2*2 + 3*4.
        for (int i = PolynomeValueCount - 1; i >= 0; --i)
            sum = sum * Value1 + C->GetPolynomeValues(i);
        return sum;
    });
}

// Value2 belongs to the tip and Value1 to the rods. Both siblings are required: with one missing
// the result is 0, not the part that is known.
double CalcEngUnit110(const TSignal &ASignal, double Value1, double Value2)
{
    const TSignal *tip = sibling(ASignal, TSignalIdent::qc_a);
    const TSignal *rods = sibling(ASignal, TSignalIdent::Qst);
    if (!tip || !rods)
        return 0;
    return CalcEngUnit101(*tip, Value2) + CalcEngUnit105(*rods, Value1);
}

// The correction is in engineering units, so it comes off after the conversion: 120 with a
// correction of 5 gives 115. It is applied even without a calibration, which then gives its
// negative. There is no guard here, so an empty calibration raises to the caller.
double CalcEngUnit1000(const TSignal &ASignal, double Value1)
{
    const TChannelCal *C = chanCalOf(&ASignal);
    if (!C)
        return 0 - ASignal.FZeroCorrectionEngUnits;
    return CalcEngUnit13001(ASignal, Value1) - ASignal.FZeroCorrectionEngUnits;
}

double CalcEngUnit1007(const TSignal &ASignal)
{
    TSignalIdent first = TSignalIdent::NoSignal;
    TSignalIdent second = TSignalIdent::NoSignal;
    switch (ASignal.FSignalIdent) {
    case TSignalIdent::MagX_dif:
        first = TSignalIdent::MagX;
        second = TSignalIdent::MagX2;
        break;
    case TSignalIdent::MagY_dif:
        first = TSignalIdent::MagY;
        second = TSignalIdent::MagY2;
        break;
    case TSignalIdent::MagZ_Dif:
        first = TSignalIdent::MagZ;
        second = TSignalIdent::MagZ2;
        break;
    default:
        return 0;
    }
    // The pair is looked up in the sounding of the active chart form, not through this signal's
    // own list.
    const TCpt *cpt = MainRunState->ActiveChartFormSounding;
    const TSignal *upper = GetASignal(cpt, first);
    const TSignal *lower = GetASignal(cpt, second);
    if (!upper || !lower)
        return 0;
    // FLatestValue is written when a sample is added, so both source signals must be added before
    // this one in a depth step; otherwise the difference uses an earlier step. A void step leaves
    // FLatestValue as it was.
    return upper->FLatestValue - lower->FLatestValue;
}

double CalcEngUnit13001(const TSignal &ASignal, double Value1)
{
    const TChannelCal *C = chanCalOf(&ASignal);
    if (!C)
        return 0;
    const double K = countsTo_mV();
    // The calibration's own zero is in millivolts and is scaled to counts before subtracting,
    // separately from the start zero. At 3 counts per millivolt, with zero 2, load 50 and
    // calibration value 10, 36 counts give (36 - 6) * 50 / 10 / 3 = 50.
    return quotient(quotient((Value1 - C->FZeroCalValue * K) * C->FLoad, C->FCalValue), K);
}

namespace {

// The switch has no default, so a compiler can point out an enumerator that was left out; a value
// outside the enumeration falls through to the last return.
double convert(const TSignal &S, double V1, double V2, double Depth)
{
    const double K = countsTo_mV();
    switch (S.FCalcMethod) {
    case TCalcMethod::calcm1:
        return CalcEngUnit1(S, V1);
    case TCalcMethod::calcm2:
        return CalcEngUnit2(S, V1, V2);
    case TCalcMethod::calcm3:
        return CalcEngUnit3(S, V1);
    case TCalcMethod::calcm4:
        return CalcEngUnit4(S, V1, V2);
    case TCalcMethod::calcm5:
        return CalcEngUnit5(S, V1, V2);
    case TCalcMethod::calcm6:
        // This routine and the next two are handed millivolts, so the scaling is done here; the
        // other routines receive counts, and scaling those here would apply it twice.
        return CalcEngUnit6(S, quotient(V1, K));
    case TCalcMethod::calcm7:
        return CalcEngUnit7(S, quotient(V1, K));
    case TCalcMethod::calcm8:
        return CalcEngUnit8(S, quotient(V1, K), quotient(V2, K));
    case TCalcMethod::calcm9:
        return CalcEngUnit9(S, V1);
    case TCalcMethod::calcm10:
        return CalcEngUnit10(S, V1);
    case TCalcMethod::calcm11:
    case TCalcMethod::calcm12:
        return 1;
    case TCalcMethod::calcm13:
        return CalcEngUnit13(S, V1, V2);
    case TCalcMethod::calcm14:
        return CalcEngUnit14(S, V1);
    case TCalcMethod::calcm15:
        return CalcEngUnit15(S, V1);
    case TCalcMethod::calcm16:
        return CalcEngUnit16(S, V1);
    case TCalcMethod::calcm17:
        return CalcEngUnit17(S, V1);
    case TCalcMethod::calcm18:
        return CalcEngUnit18(S, V1);
    case TCalcMethod::calcm101:
        return CalcEngUnit101(S, V1);
    case TCalcMethod::calcm102:
        return CalcEngUnit102(S, V1, V2);
    case TCalcMethod::calcm103:
        return CalcEngUnit103(S, V1);
    case TCalcMethod::calcm104:
        return CalcEngUnit104(S, V1, V2);
    case TCalcMethod::calcm105:
        return CalcEngUnit105(S, V1);
    case TCalcMethod::calcm106:
        return CalcEngUnit106(S, V1);
    case TCalcMethod::calcm107:
        return CalcEngUnit107(S, V1);
    case TCalcMethod::calcm108:
        return CalcEngUnit108(S, V1, V2);
    case TCalcMethod::calcm109:
        return CalcEngUnit109(S, V1);
    case TCalcMethod::calcm110:
        return CalcEngUnit110(S, V1, V2);
    case TCalcMethod::calcm150:
        return CalcEngUnit150(S, V1, V2, Depth);
    case TCalcMethod::calcm1000:
        return CalcEngUnit1000(S, V1);
    case TCalcMethod::calcm1001:
    case TCalcMethod::calcm1002:
    case TCalcMethod::calcm1003:
    case TCalcMethod::calcm1004:
    case TCalcMethod::calcm1005:
    case TCalcMethod::calcm1006:
        return 0;
    case TCalcMethod::calcm1007:
        return CalcEngUnit1007(S);
    // Older inclinometers report on the 3-counts-per-millivolt scale whatever the logger.
    case TCalcMethod::calcm66:
        return CalcEngUnit6(S, quotient(V1, 3));
    case TCalcMethod::calcm77:
        return CalcEngUnit7(S, quotient(V1, 3));
    case TCalcMethod::calcm88:
        return CalcEngUnit8(S, quotient(V1, 3), quotient(V2, 3));
    case TCalcMethod::calcm13001:
        return CalcEngUnit13001(S, V1);
    }
    // A method number this program does not know.
    return 1;
}

} // namespace

// Value1 and Value2 are corrected in place, and AddSignalValue stores them afterwards as the
// source values. Converting the same variables again with ZeroCor set would take the zeros off
// twice.
double TSignal::CalcEngValue(double &Value1, double &Value2, double /*length*/, double Depth,
    bool ZeroCor, bool /*DisplVal*/, bool *Failed)
{
    // Cleared first, so a flag reused from an earlier call does not report an old failure.
    if (Failed)
        *Failed = false;
    // Each value has its own switch, so one can be corrected without the other. A zero of 12.5 mV
    // at 3 counts per millivolt takes off 37.5 counts, unrounded.
    if (ZeroCor) {
        // The start zeros are kept in millivolts; the values are counts.
        if (FZeroCorValue1)
            Value1 -= FZeroValue1Start_mv * countsTo_mV();
        if (FZeroCorValue2)
            Value2 -= FZeroValue2Start_mv * countsTo_mV();
    }
    try {
        const double result = convert(*this, Value1, Value2, Depth);
        // Infinity and not-a-number raise nothing by themselves, so they are caught here and
        // handled as a failure, which keeps them out of the samples and the maximum.
        if (std::isfinite(result))
            return result;
    } catch (const rtl::Exception &) { }
    // A conversion never fails its caller: the sample gets the neutral 0 and the caller is told.
    if (Failed)
        *Failed = true;
    return 0;
}
