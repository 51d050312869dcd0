/*
 * Turns the text of one frame into conductivity, permittivity, temperature and ionic conductivity.
 * ComputeSMPFrame reads and checks the 22 number groups, then compute first derives the detector's
 * phases and gains from the two reference networks, and uses them to solve both rings. The ring
 * results pass through the calibration polynomials, and the ionic values come last because they
 * need the finished conductivity and permittivity. Divisions by an exact zero are mostly avoided
 * with tiny substitutes; what still goes wrong shows in the floating-point flags, which decide
 * whether the result is kept.
 */
#include "links/SMPcalc.h"

#include "platform/rtl/SysUtils.h"

#include <cfenv>
#include <cmath>

namespace {

constexpr int GroupCount = 22;
constexpr double TwoPi = 6.283185307179586;
constexpr double HalfPi = 1.5707963267948966;
constexpr double StandardOscillator = 20000000.0;

// The two reference networks built into the module: a capacitance parallel to a resistance.
constexpr double C1 = 1.032e-10;
constexpr double R1 = 540.0;
// 1 / R1², that is 1 / (540 · 540); it must change together with R1.
constexpr double InverseR1Squared = 3.429355281207133e-06;
constexpr double C2 = 3.2e-12;
constexpr double R2 = 84.375;

// x / y, with Substitute in place of y when y is exactly 0.
double over(double x, double y, double Substitute)
{
    // Just an exact zero is replaced. A very small y can still overflow the quotient, which the
    // flag test in ComputeSMPFrame then reports.
    return x / (y == 0 ? Substitute : y);
}

double orSubstitute(double Value, double Substitute)
{
    return Value == 0 ? Substitute : Value;
}

// Reads group n (1 to 22): five characters from position 3 + 6 (n - 1), counted from 1.
bool readGroup(const QString &Frame, int n, double &Value)
{
    // Group 1 starts at index 2 and group 22 at index 128, so a frame needs at least 133
    // characters before its last group can be read.
    const int start = 2 + 6 * (n - 1);
    if (Frame.size() < start + 5)
        return false;
    return rtl::TryStrToFloat(Frame.mid(start, 5), Value, rtl::InvariantFormatSettings());
}

// The detector's angular frequency, phase angles and gains, worked out once per frame from the
// reference readings and used for both rings.
struct Detector
{
    double omega;
    double theta1;
    double theta2;
    double g1;
    double g2;
};

// The ring's conductance (mS) and capacitance (pF), the series resistance and inductance of its
// circuit taken out.
void computeRing(const Detector &Det, double u, double v, double Rs, double Ls, double &Conductance,
    double &Capacitance)
{
    const double w = Det.omega;
    // The ratio of the two readings, freed of the gains, gives the phase psi; with psi known, each
    // reading gives one part of the signal's size.
    const double m = over(u * Det.g2, v * Det.g1, 1e-13);
    const double psi = std::atan(over(std::cos(Det.theta1) - m * std::sin(Det.theta2),
        m * std::cos(Det.theta2) + std::sin(Det.theta1), 1e-23));
    double e = over(u, std::cos(psi + Det.theta1) * Det.g1, 2e-18);
    const double f = over(v, std::sin(psi + Det.theta2) * Det.g2, 3e-21);
    const double g = f == 0 ? std::cos(psi) * 1e12 : std::cos(psi) / f;
    if (e == 0)
        e = 1e-10;
    const double c = std::sin(psi) / e / w;

    const double d = (w * c) * (w * c) + g * g;
    // The admittance is turned into an impedance so that the series parts can be subtracted, then
    // turned back. With g = 0.002, no capacitive part and Rs = 100, r is 500 - 100 = 400 and the
    // conductance becomes 1 / 400 = 0.0025, or 2.5 mS.
    const double r = over(g, d, 1e-12) - Rs;
    const double x = -over(c * w, d, 1e-12) - w * Ls;
    const double sum = r * r + x * x;
    const double magnitude = sum > 0 ? std::sqrt(sum) : 1e-12;
    const double alpha = -std::atan(over(x, r, 1e-12));
    double G = std::cos(alpha) / magnitude;
    double C = std::sin(alpha) / magnitude / w;
    // The arc tangent cannot tell opposite quadrants apart, so the signs are set from r and x: a
    // negative x means a capacitive circuit and a positive capacitance.
    G = r >= 0 ? std::fabs(G) : -std::fabs(G);
    C = x < 0 ? std::fabs(C) : -std::fabs(C);
    Conductance = G * 1000;
    Capacitance = C * 1e12;
}

// Coefficient k times Value^k, the power formed by repeated multiplication.
double term(const std::array<double, 10> &Coefficients, int k, double Value)
{
    double power = 1;
    for (int i = 0; i < k; ++i)
        power *= Value;
    return Coefficients[k] * power;
}

double bulkConductivity(const std::array<double, 10> &Coefficients, double Conductance)
{
    // The linear term first, then the constant, then the higher powers.
    double sum = term(Coefficients, 1, Conductance);
    // The order of the additions affects the rounding of the last digits, so changing it can
    // change results slightly.
    sum += term(Coefficients, 0, Conductance);
    for (int k = 2; k < 10; ++k)
        sum += term(Coefficients, k, Conductance);
    return 1000 * sum;
}

double permittivity(const std::array<double, 10> &Coefficients, double Conductance,
    double Capacitance, double W0, double W80, double E80)
{
    // Below E80 the correction is held at coefficient 0, since the higher powers of a zero delta
    // vanish.
    const double delta = std::max(Conductance - E80, 0.0);
    double sum = 0;
    for (int k = 0; k < 10; ++k)
        sum += term(Coefficients, k, delta);
    // Places the capacitance on a line from 0 at W0 to 80 at W80, ten times enlarged. With W0 =
    // 10, W80 = 50, a capacitance of 30 and no correction this is 20 / 40 · 80 = 40, returned as
    // 400. Equal W0 and W80 raise a floating-point flag and fail the frame.
    return 10 * ((Capacitance - W0) / (W80 - W0) * 80 + sum);
}

double ionicConductivity(double Ctot, double Wtot)
{
    // Wtot is ten times the permittivity, so 35 would make the divisor zero. With Ctot 1000 and
    // Wtot 235 the divisor is 20 and the result 0.1 · 80 / 20 · 1000 = 400.
    const double divisor = Wtot == 35 ? 0.01 : Wtot / 10 - 3.5;
    return Ctot / 10000 * 80 / divisor * 1000;
}

void compute(const std::array<double, GroupCount + 1> &F, const TSMPparameters &Par,
    const TSmpCalConst &K, TSMPMeasValues &V)
{
    // Readings come in pairs whose difference is the signal. Groups 8 to 11 belong to the X ring,
    // 4 to 7 to the Y ring and 12 to 19 to the reference networks.
    const double p = orSubstitute(F[8] - F[9], 1e-14);
    const double q = orSubstitute(F[10] - F[11], 1e-15);
    const double r = orSubstitute(F[4] - F[5], 1e-14);
    const double s = orSubstitute(F[6] - F[7], 1e-15);
    const double a = orSubstitute(F[12] - F[13], 1e-16);
    const double b = orSubstitute(F[14] - F[15], 1e-17);
    const double c = orSubstitute(F[16] - F[17], 1e-18);
    const double d = orSubstitute(F[18] - F[19], 1e-19);

    Detector det {};
    det.omega = TwoPi * Par.F_FOSC2;
    const double w = det.omega;
    // Phase and impedance of the reference networks at the working frequency. At 20 MHz the first
    // one has a phase of about 1.429 rad and an impedance of about 76.3 ohms.
    const double phi1 = std::atan(w * C1 * R1);
    const double z1 = 1 / std::sqrt((w * C1) * (w * C1) + InverseR1Squared);
    const double phi2 = std::atan(C2 * w * R2);
    const double z2 = 1 / std::sqrt((1 / R2) * (1 / R2) + (C2 * w) * (C2 * w));

    const double k1 = over(a * z2, c * z1, 1e-12);
    const double k2 = over(d * z1, b * z2, 1e-12);
    det.theta1 = std::atan(
        over(std::cos(phi1) - k1 * std::cos(phi2), std::sin(phi1) - k1 * std::sin(phi2), 1e-12));
    // Adding HalfPi shifts the arc tangent's range to 0 to pi, a quarter turn on from that of
    // theta1.
    det.theta2 = std::atan(over(std::cos(phi2) - k2 * std::cos(phi1),
                     std::sin(phi2) - k2 * std::sin(phi1), 1e-12)) +
        HalfPi;
    det.g1 = over(a, std::cos(phi1 + det.theta1) * z1, 1e-12);
    det.g2 = over(d, std::sin(phi2 + det.theta2) * z2, 2e-12);

    computeRing(det, p, q, Par.F_RSerieX, Par.F_LSerieX, V.Gx, V.Cx);
    computeRing(det, r, s, Par.F_RSerieY, Par.F_LSerieY, V.Gy, V.Cy);

    V.Ctotx = bulkConductivity(K.ECConstantx, V.Gx);
    V.Ctoty = bulkConductivity(K.ECConstanty, V.Gy);
    V.Wtotx = permittivity(K.WCConstantx, V.Gx, V.Cx, K.WCx0, K.WCx80, K.ECx80);
    V.Wtoty = permittivity(K.WCConstanty, V.Gy, V.Cy, K.WCy0, K.WCy80, K.ECy80);

    // Where the middle reading lies between its two references, worked out twice and averaged;
    // equal references count as 1. At t = 1 the polynomial gives 332 - 189 - 166.7 + 30.724 =
    // 7.024.
    const double t1 = F[1] == F[2] ? 1 : (F[3] - F[2]) / (F[1] - F[2]);
    const double t2 = F[22] == F[21] ? 1 : (F[20] - F[21]) / (F[22] - F[21]);
    const double t = (t1 + t2) / 2;
    V.Ttot = 332 * t - 189 - 166.7 * (t * t) + 30.724 * (t * t * t);

    V.IonconcX = ionicConductivity(V.Ctotx, V.Wtotx);
    V.IonconcY = ionicConductivity(V.Ctoty, V.Wtoty);

    // The order of this table ties group n to its field, so it must follow the group numbers.
    double *raw[GroupCount] = {&V.A, &V.B, &V.C, &V.D, &V.E, &V.F, &V.G, &V.H, &V.I, &V.J, &V.K,
        &V.L, &V.M, &V.N, &V.O, &V.P, &V.Q, &V.R, &V.S, &V.TT, &V.U, &V.V};
    for (int n = 1; n <= GroupCount; ++n)
        *raw[n - 1] = F[n];
}

void zeroComputedValues(TSMPMeasValues &V)
{
    // The raw group fields are left alone, so after a rejected frame they still hold those of the
    // last computed one.
    V.Gx = V.Gy = V.Cx = V.Cy = V.Ctotx = V.Ctoty = V.Wtotx = V.Wtoty = V.Ttot = V.IonconcX =
        V.IonconcY = 0;
}

// Restores the caller's floating-point exception flags when the computation is done.
class SavedFloatFlags
{
public:
    SavedFloatFlags() { std::fegetexceptflag(&saved, FE_ALL_EXCEPT); }
    ~SavedFloatFlags() { std::fesetexceptflag(&saved, FE_ALL_EXCEPT); }
    SavedFloatFlags(const SavedFloatFlags &) = delete;
    SavedFloatFlags &operator=(const SavedFloatFlags &) = delete;

private:
    std::fexcept_t saved {};
};

} // namespace

TSMPFrameResult ComputeSMPFrame(const QString &Frame, TSMPparameters &Parameters,
    const TSmpCalConst &Constants, TSMPMeasValues &Values)
{
    // The default is written into the caller's parameters and so stays for later frames.
    if (Parameters.F_FOSC2 == 0)
        Parameters.F_FOSC2 = StandardOscillator;

    std::array<double, GroupCount + 1> F {}; // F[1] .. F[22]
    for (int n = 1; n <= GroupCount; ++n) {
        // Groups 4 to 19 must be above zero. The temperature groups, 1 to 3 and 20 to 22, may be
        // negative but not zero.
        const bool negativeRejected = n >= 4 && n <= 19;
        if (!readGroup(Frame, n, F[n]) || F[n] == 0 || (negativeRejected && F[n] < 0)) {
            zeroComputedValues(Values);
            return TSMPFrameResult::Rejected;
        }
    }

    // A value that turns finite again later (the arc tangent of an infinity) would hide a
    // failed step, so the processor's exception flags judge the computation, not its results.
    SavedFloatFlags keep;
    // The flags must be saved before this line clears them, and cleared before compute, or an
    // older error would fail a good frame.
    std::feclearexcept(FE_ALL_EXCEPT);
    // Computing into a copy leaves the caller's values untouched when the result is Failed.
    TSMPMeasValues result = Values;
    compute(F, Parameters, Constants, result);
    // Underflow and inexact results are not tested, as they occur in ordinary arithmetic.
    if (std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID))
        return TSMPFrameResult::Failed;
    Values = result;
    return TSMPFrameResult::Computed;
}
