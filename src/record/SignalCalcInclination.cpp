#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"
#include "record/SignalCalc.h"
#include "record/SignalCalcBlocks.h"

#include <array>
#include <cmath>
#include <limits>
#include <numbers>

using namespace signalcalc;

namespace {

// Inclination in degrees from three calibration outputs (mV) at -20, 0 and +20 degrees.
double incl3(double m, double Xm, double X0, double Xp)
{
    if (Xp == X0)
        return 0;
    if (m > Xp)
        return 20;
    if (m < Xm)
        return -20;
    if (m >= X0)
        return quotient(m - X0, Xp - X0) * 20;
    return quotient(m - X0, X0 - Xm) * 20;
}

// Piecewise-linear curve over points 0..Last, Output(i) and Load(i) giving point i; the end
// segments extend beyond their points. FirstSegmentBelow sends a value below point 0 to the
// first segment at once, whatever the later outputs are.
template<class OutputOf, class LoadOf>
double curve(double Value, int Last, bool FirstSegmentBelow, OutputOf Output, LoadOf Load)
{
    const auto segment = [&](int Low) {
        return Interpolation(Value, Output(Low), Output(Low + 1), Load(Low), Load(Low + 1));
    };
    if (FirstSegmentBelow && Value < Output(0))
        return segment(0);
    for (int i = 1; i <= Last; ++i) {
        if (Value < Output(i))
            return segment(i - 1);
    }
    return segment(Last - 1);
}

// The curve over the calibration points of C.
double pointsCurve(double Value, const TChannelCal &C, int Last, bool FirstSegmentBelow)
{
    return curve(
        Value, Last, FirstSegmentBelow, [&C](int i) { return C.GetCalValuesOutput(i); },
        [&C](int i) { return C.GetCalValuesLoad(i); });
}

// Inclination in radians of a sibling's channel, 0 without the signal or its calibration.
double inclinationRadians(const TSignal *ASignal, double m, bool AxisX)
{
    const TChannelCal *C = chanCalOf(ASignal);
    if (!C)
        return 0;
    const double degrees = AxisX ? incl3X(*C, m) : incl3Y(*C, m);
    return degrees * std::numbers::pi / 180;
}

} // namespace

namespace signalcalc {

double incl3X(const TChannelCal &C, double m)
{
    return incl3(m, C.FSlope0_or_Xmin20, C.FSlope5_or_X0, C.FSlope10_or_X20);
}

double incl3Y(const TChannelCal &C, double m)
{
    return incl3(m, C.FSlope15_or_Ymin20, C.FSlope20_or_Y0, C.FSlope25_or_Y20);
}

// Resultant inclination in degrees from the outputs at 0, 5, ..., 25 degrees. The calibration
// file stores the outputs in single precision, so the segment bounds are compared at that.
double incl25(const TChannelCal &C, double m)
{
    // An output beyond a single's range stays as it is: narrowing it is undefined.
    const auto single = [](double v) {
        return std::fabs(v) <= std::numeric_limits<float>::max() ? double(float(v)) : v;
    };
    const double s0 = single(C.FSlope0_or_Xmin20);
    const double s5 = single(C.FSlope5_or_X0);
    const double s10 = single(C.FSlope10_or_X20);
    const double s15 = single(C.FSlope15_or_Ymin20);
    const double s20 = single(C.FSlope20_or_Y0);
    const double s25 = single(C.FSlope25_or_Y20);
    if (m < 0)
        return 0;
    if (m >= s25)
        return 25;
    if (m < s5)
        return quotient(m - s0, s5 - s0) * 5;
    if (m < s10)
        return 5 + quotient(m - s5, s10 - s5) * 5;
    if (m < s15)
        return 10 + quotient(m - s10, s15 - s10) * 5;
    if (m < s20)
        return 15 + quotient(m - s15, s20 - s15) * 5;
    return 20 + quotient(m - s20, s25 - s20) * 5;
}

} // namespace signalcalc

double Interpolation(double x, double xa, double xb, double ya, double yb)
{
    return quotient(x - xb, xa - xb) * ya - quotient(x - xa, xa - xb) * yb;
}

double Calc10Points(double Value, const TChannelCal &ACal)
{
    return pointsCurve(Value, ACal, 10, true);
}

double Calc9Points(double Value, const TChannelCal &ACal)
{
    return pointsCurve(Value, ACal, 8, true);
}

double Calc6Points(double Value, const TChannelCal &ACal)
{
    // A six-point calibration file gives the outputs at 0, 5, ..., 25 degrees, and the reader
    // keeps them in the six slope fields.
    const std::array<double, 6> outputs {ACal.FSlope0_or_Xmin20, ACal.FSlope5_or_X0,
        ACal.FSlope10_or_X20, ACal.FSlope15_or_Ymin20, ACal.FSlope20_or_Y0, ACal.FSlope25_or_Y20};
    return curve(
        Value, 5, false, [&outputs](int i) { return outputs[i]; }, [](int i) { return 5.0 * i; });
}

double CalcEngUnit3(const TSignal &ASignal, double Value1)
{
    return guarded(0, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C)
            return 0;
        switch (C->FChannelType) {
        case TChannelType::chSingleCalvalue:
            return single(*C, Value1);
        case TChannelType::chInclination:
            return incl25(*C, quotient(Value1, countsTo_mV()));
        default:
            return 0;
        }
    });
}

double CalcEngUnit6(const TSignal &ASignal, double Value1_mV)
{
    return guarded(0, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        return C ? incl3X(*C, Value1_mV) : 0;
    });
}

double CalcEngUnit7(const TSignal &ASignal, double Value1_mV)
{
    return guarded(0, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        return C ? incl3Y(*C, Value1_mV) : 0;
    });
}

double CalcEngUnit8(const TSignal &ASignal, double Value1_mV, double Value2_mV)
{
    return guarded(0, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C)
            return 0;
        const double x = incl3X(*C, Value2_mV);
        const double y = incl3Y(*C, Value1_mV);
        return std::sqrt(x * x + y * y);
    });
}

double CalcEngUnit106(const TSignal &ASignal, double Value1)
{
    return guarded(0, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C)
            return 0;
        switch (ASignal.FCaltype) {
        case TCaltype::ctLine:
            return force(*C, Value1);
        case TCaltype::ct3Points:
            return incl3X(*C, quotient(Value1, countsTo_mV()));
        case TCaltype::ct6Points:
            return Calc6Points(quotient(Value1, countsTo_mV()), *C);
        case TCaltype::ct9PointsInc:
            return Calc9Points(quotient(Value1, countsTo_mV()), *C);
        default:
            return 0;
        }
    });
}

double CalcEngUnit107(const TSignal &ASignal, double Value1)
{
    return guarded(0, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C)
            return 0;
        switch (ASignal.FCaltype) {
        case TCaltype::ctLine:
            return force(*C, Value1);
        case TCaltype::ct3Points:
            return incl3Y(*C, quotient(Value1, countsTo_mV()));
        case TCaltype::ct6Points:
            return Calc6Points(quotient(Value1, countsTo_mV()), *C);
        case TCaltype::ct9PointsInc:
            return Calc9Points(quotient(Value1, countsTo_mV()), *C);
        default:
            return 0;
        }
    });
}

double CalcEngUnit108(const TSignal &ASignal, double Value1, double Value2)
{
    return guarded(0, [&]() -> double {
        const TSignal *ix = sibling(ASignal, TSignalIdent::i_x);
        const TSignal *iy = sibling(ASignal, TSignalIdent::i_y);
        if (!ix || !iy)
            return 0;
        const double x = CalcEngUnit106(*ix, Value2);
        const double y = CalcEngUnit107(*iy, Value1);
        return std::sqrt(x * x + y * y);
    });
}

double CalcEngUnit109(const TSignal &ASignal, double Value1)
{
    return guarded(0, [&]() -> double {
        const TChannelCal *C = chanCalOf(&ASignal);
        if (!C)
            return 0;
        switch (ASignal.FCaltype) {
        case TCaltype::ctLine:
            return force(*C, Value1);
        case TCaltype::ct6Points:
            return incl25(*C, quotient(Value1, countsTo_mV()));
        default:
            return 0;
        }
    });
}

double CalcEngUnit150(const TSignal &, double Value1, double Value2, double Depth)
{
    // The inclinometer belongs to the record of the next sounding, which the start of recording
    // copied into this one: both carry the same calibration.
    const TCpt *cpt = MainRunState->CurrentCPT;
    const double ax = inclinationRadians(
        GetASignal(cpt, TSignalIdent::i_x), quotient(Value2, countsTo_mV()), true);
    const double ay = inclinationRadians(
        GetASignal(cpt, TSignalIdent::i_y), quotient(Value1, countsTo_mV()), false);
    const double tx = std::tan(ax);
    const double ty = std::tan(ay);
    // One centimetre of rod length, projected on the vertical.
    double step_cm = quotient(1, std::sqrt(1 + tx * tx + ty * ty));
    if (MainRunState->MeasureValuesAt0_cm)
        step_cm = 0;
    return Depth + step_cm / 100;
}
