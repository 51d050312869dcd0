/*
 * Computes one percentage from two readings and keeps no state.
 */
#include "record/CPTCalculations.h"

#include <algorithm>

double CalcFrictionRatio(double qc, double fs)
{
    // Testing qc first avoids a division by zero; qc 10 with fs 0.05 gives 0.5.
    const double ratio = qc == 0 ? 100.0 : 100.0 * fs / qc;
    return std::clamp(ratio, 0.0, 100.0);
}
