/*
 * Sequences a sounding with the automatic friction cone: the rod and tube signals of a logger line
 * pick the stroke under way, and the pulse count turns that stroke into centimetre steps.
 * CheckAutoDiscStatesFric moves the shared DiscAutoFricStates, AutoDiscFricDepthStep reads it to
 * choose the stepping rule, and UpdateAutoDiscScreenInfoFric carries the passing states on. After
 * the cone stroke hands over, that update has to come before the next state check: in
 * dafr_qcTofs_measurement a rod signal alone would start a new cone stroke.
 */
#include "links/Auto_DiscFriction.h"

#include "links/AutoDiscSteps.h"
#include "links/Auto_Discontinuous.h"
#include "links/DigitiserLink.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/SignalCalc.h"

#include <cmath>

TDiscAutoFricStates DiscAutoFricStates = TDiscAutoFricStates::dafrUnKnown;
bool MeasDiscStartedFric = false;
int DataBlockCountFric = 0;

namespace links {

namespace {

using enum TDiscAutoFricStates;

// Only one of the three stroke signals records.
void recordOnly(TCpt &ACpt, TSignalIdent Ident)
{
    // Any other signal passed as Ident switches all three off.
    Enabled_qc_A_signal(ACpt, Ident == TSignalIdent::qc_a);
    Enabled_Qt_A_signal(ACpt, Ident == TSignalIdent::Qt_a);
    Enabled_fs_A_signal(ACpt, Ident == TSignalIdent::fs_a);
}

void invalidateCounts()
{
    // Only the flags drop; the old counts stay in the arrays, so a reader has to test Valid first.
    for (TValueRecAFric &entry : qcCountsArray)
        entry.Valid = false;
    for (TValueRecAFric &entry : fsCountsArray)
        entry.Valid = false;
}

// The cone counts of field 1, kept for the friction conversion.
double coneCounts(const QString &Line)
{
    return static_cast<double>(GetValueFromDigitiserLine(Line, 1));
}

// Whole centimetres between two depths.
int centimetresBetween(float Deeper, float Shallower)
{
    // Rounding absorbs the small errors of float depths: 2.9999 apart counts as 3.
    return autodisc::ClampToInt(std::nearbyint(double(Deeper) - double(Shallower)));
}

// One centimetre of the cone stroke: the first centimetres' counts are kept, and three
// centimetres ahead of the depth the jacket stroke takes over.
bool coneStroke(TDigitiserLink &Link, const QString &AValue, int PulsCount)
{
    if (!autodisc::ConeStrokeStep(Link, PulsCount))
        return false;
    const int b = centimetresBetween(Link.qc_depth, Link.Depth);
    // Entry b holds centimetre b of the stroke; centimetres past the end of the array are stepped
    // but not kept.
    if (b >= 1 && b <= qcCountsArrayHigh)
        qcCountsArray[b] = {coneCounts(AValue), true};
    if (b == MainSettings->A10CFT_qc_use + 1)
        qcCountsToUse = coneCounts(AValue);
    // Strictly more than 3: from a depth of 100 the cone stroke goes on at 103 and hands over at
    // 104. The jacket stroke takes over that depth and count, so its first centimetre is 105.
    if (Link.qc_depth > Link.Depth + 3) {
        Link.fs_depth = Link.qc_depth;
        Link.fs_PulsCountMax = Link.qc_PulsCountMax;
        DiscAutoFricStates = dafr_qcTofs_measurement;
        if (TCpt *cpt = MainRunState->ActiveChartFormSounding)
            recordOnly(*cpt, TSignalIdent::fs_a);
    }
    return true;
}

// One centimetre of the jacket stroke, its counts kept for the friction conversion.
bool jacketStroke(TDigitiserLink &Link, const QString &AValue, int PulsCount)
{
    Link.PulsCountMax = PulsCount;
    const double ppc = autodisc::PulsesPerCm();
    // At most one step per call: with 10 pulses per centimetre and a maximum of 500, a count of
    // 525 moves the maximum to 510 now and to 520 on the next call.
    if (!(PulsCount >= ppc + Link.fs_PulsCountMax))
        return false;
    Link.fs_PulsCountMax = autodisc::ClampToInt(Link.fs_PulsCountMax + std::nearbyint(ppc));
    Link.fs_depth += 1;
    const int c = centimetresBetween(Link.fs_depth, Link.qc_depth);
    if (c >= 1 && c <= fsCountsArrayHigh)
        fsCountsArray[c] = {coneCounts(AValue), true};
    if (c == 1)
        fsCountsFirstCm = coneCounts(AValue);
    return true;
}

} // namespace

void InitAutoDiscontinuousFric()
{
    DiscAutoFricStates = dafrUnKnown;
    MeasDiscStartedFric = false;
    // The plain sequencer's flag decides the waiting state's depth count; a plain sounding
    // before this one left it set.
    MeasDiscStarted = false;
    DataBlockCountFric = 0;
    invalidateCounts();
}

void CheckAutoDiscStatesFric(TDigitiserLink &Link, const QString &AValue, TCpt &ACpt)
{
    TDiscAutoFricStates &f = DiscAutoFricStates;
    const auto [rod, tube] = StrokeStatus(AValue);
    if (!rod && tube) {
        if (f == dafr_fs_ToFar) {
            f = dafr_fs_toTotalChange;
        } else if (f != dafrTotalForce) {
            MeasDiscStartedFric = true;
            // The timer starts on entering dafrTotalToQcChange; while it runs, a tube signal alone
            // does not lead back to the total-force push.
            if (f == dafrTotalToQcChange && !Link.DiscStatesTimer.Enabled())
                f = dafrTotalForce;
            ACpt.F_PenetrationLength = Link.Depth / 100.0;
            recordOnly(ACpt, TSignalIdent::Qt_a);
        }
    } else if (rod && !tube) {
        switch (f) {
        // A rod signal alone does not end a total-force push. Both signals together must first
        // bring dafrTotalToQcChange, from which the default branch starts the cone stroke.
        case dafrTotalForce:
        case dafrQt_with_PS_qc:
        case dafr_fs_toTotalChange:
        case dafr_fs_toTotalChanged:
        case dafr_qc_measurement:
            break;
        case dafr_fs_measurement:
            Link.qc_PulsCountMax = autodisc::LinePulses(Link, AValue);
            // The handover in coneStroke switches the signals only when a chart sounding is
            // active; here it is done for ACpt itself.
            recordOnly(ACpt, TSignalIdent::fs_a);
            break;
        default:
            f = dafr_qc_measurement;
            autodisc::StartConeStroke(Link, ACpt, autodisc::LinePulses(Link, AValue));
            // A new stroke's friction is computed from its own counts only.
            qcCountsToUse = 0;
            fsCountsFirstCm = 0;
            recordOnly(ACpt, TSignalIdent::qc_a);
            break;
        }
    } else if (!rod && !tube) {
        if (f == dafrTotalForce)
            f = dafrQt_with_PS_qc;
        else if (f != dafrUnKnown && f != dafrQt_with_PS_qc)
            f = dafr_fs_ToFar;
    } else {
        if (f == dafrTotalForce || f == dafrQt_with_PS_qc) {
            f = dafrTotalToQcChange;
            Link.DiscStatesTimer.SetEnabled(true);
        } else if (f == dafr_qc_measurement || f == dafr_fs_ToFar || f == dafr_fs_measurement) {
            f = dafr_fs_toTotalChange;
        }
    }
}

void CheckTubeForChangeFric(TDigitiserLink &Link, int PulsCount)
{
    autodisc::CheckTubeChange(Link, PulsCount);
}

bool AutoDiscFricDepthStep(TDigitiserLink &Link, const QString &AValue, int PulsCount)
{
    switch (DiscAutoFricStates) {
    case dafrTotalToQcChange:
        autodisc::ReturnStrokeStep(Link, PulsCount);
        return false;
    case dafr_fs_toTotalChange:
    case dafr_fs_toTotalChanged:
        autodisc::ReturnStrokeEnd(Link, PulsCount);
        return false;
    case dafr_fs_ToFar:
        return autodisc::TubeStep(Link, PulsCount);
    case dafrUnKnown:
        // Until the plain sequencer's flag is set, the maximum follows the counter, and no step is
        // taken in either case.
        if (!MeasDiscStarted)
            Link.PulsCountMax = PulsCount;
        return false;
    case dafr_qc_measurement:
        return coneStroke(Link, AValue, PulsCount);
    case dafr_fs_measurement:
        return jacketStroke(Link, AValue, PulsCount);
    case dafrTotalForce:
    case dafrQt_with_PS_qc:
        qcCountsToUse = 0;
        fsCountsFirstCm = 0;
        return autodisc::TotalForceStep(Link, PulsCount);
    // Steps like the total-force push but leaves the kept counts alone: clearing them here would
    // lose the cone counts of the stroke that has just handed over.
    case dafr_qcTofs_measurement:
        return autodisc::TotalForceStep(Link, PulsCount);
    }
    return false;
}

void UpdateAutoDiscScreenInfoFric(TCpt &ACpt)
{
    switch (DiscAutoFricStates) {
    case dafrTotalForce:
        if (TSignal *cone = GetASignal(&ACpt, TSignalIdent::qc_a))
            cone->FMaxMeasuredValue = 0;
        break;
    case dafr_fs_toTotalChange:
        // Moving on to dafr_fs_toTotalChanged makes this clearing happen once per entry into the
        // state, not on every update.
        invalidateCounts();
        DiscAutoFricStates = dafr_fs_toTotalChanged;
        break;
    case dafr_qcTofs_measurement:
        DiscAutoFricStates = dafr_fs_measurement;
        break;
    default:
        break;
    }
}

} // namespace links
