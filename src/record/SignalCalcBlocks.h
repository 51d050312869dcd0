// Building blocks shared by the conversion routines of SignalCalc: guarded evaluation, the
// calibration formulas and the inclination curves.
#pragma once

#include "platform/rtl/Exceptions.h"
#include "record/ConeInformation.h"
#include "record/CptTypes.h"
#include "record/DigitiserRoutines.h"

#include <cmath>

class TSignal;

namespace signalcalc {

// Every division that the calibration data can make impossible goes through rtl::Divide, so a
// zero area, calibration value or counts factor becomes a failure instead of an infinity.
inline double quotient(double numerator, double denominator)
{
    return rtl::Divide(numerator, denominator);
}

inline double countsTo_mV()
{
    return CountsTo_mV;
}

// Runs a conversion that answers its own failures: a raised error or a result that is not a
// number both give the routine's neutral failure value.
template<typename Compute> double guarded(double failureValue, Compute &&compute)
{
    try {
        const double result = compute();
        return std::isfinite(result) ? result : failureValue;
    } catch (const rtl::Exception &) {
        return failureValue;
    }
}

// A holder's channel calibration may be missing (a cone information that was never filled);
// using it raises, which is a failed conversion and not a crash.
const TChannelCal &channel(const TChannelCalPtr &Cal);
// The channel calibration of a signal with a single-channel holder; null without either.
const TChannelCal *chanCalOf(const TSignal *ASignal);
// The first signal of that quantity in the same record; null when there is none.
const TSignal *sibling(const TSignal &ASignal, TSignalIdent Ident);

// Cone resistance or sleeve friction in MPa from a load calibration (kN over cm²).
double stress(const TChannelCal &C, double v);
// Force in the calibration's load unit.
double force(const TChannelCal &C, double v);
double single(const TChannelCal &C, double v);
// The ten-point curve at the counts v.
double points10(const TChannelCal &C, double v);

// Inclinations in degrees from millivolts.
double incl3X(const TChannelCal &C, double m);
double incl3Y(const TChannelCal &C, double m);
double incl25(const TChannelCal &C, double m);

} // namespace signalcalc
