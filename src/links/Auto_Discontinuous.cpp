/*
 * Turns the rod and tube status of each logger line into a stroke, and the stroke into centimetre
 * steps on the link's counters. CheckAutoDiscStates runs once per line and sets DiscAutoStates;
 * the two jump checks then put the counters back in reach of the line's count. AutoDiscDepthStep
 * is called repeatedly, advancing by one step at most per call, until it returns false.
 * UpdateAutoDiscScreenInfo closes the line, since it may move the state that those steps read. The
 * state is global, so one sounding at a time can be followed.
 */
#include "links/Auto_Discontinuous.h"

#include "links/AutoDiscSteps.h"
#include "links/DigitiserLink.h"
#include "links/Logfile.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/SamplesByCentimetre.h"

#include <algorithm>
#include <cmath>
#include <limits>

TDiscAutoStates DiscAutoStates = TDiscAutoStates::daUnKnown;
bool MeasDiscStarted = false;
int DataBlockCount = 0;

namespace {

using enum TDiscAutoStates;

// Above this many counts a status field reports a moving rod or tube.
constexpr std::int64_t StatusThreshold = 6000;

bool enableSignal(TCpt &ACpt, TSignalIdent Ident, bool Enable)
{
    TSignal *signal = GetASignal(&ACpt, Ident);
    if (!signal)
        return false;
    signal->FAddSignalValEnable = Enable;
    return true;
}

} // namespace

using namespace links;

namespace autodisc {

// NaN is caught first because a clamp lets it through and converting it to int is undefined. Other
// values stick to the ends of the int range and lose their fraction towards zero, so 12.9 gives
// 12.
int ClampToInt(double Value)
{
    if (std::isnan(Value))
        return 0;
    return static_cast<int>(std::clamp<double>(
        Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

int LinePulses(const TDigitiserLink &Link, const QString &Line)
{
    return ClampToInt(double(GetValueFromDigitiserLine(Line, Link.GetPulsCountPos())));
}

double PulsesPerCm()
{
    return MainSettings->puls_per_cm;
}

// The quotient is rounded before the callers compare it, which shifts their limits by half a
// centimetre. At 10 pulses per cm, 1005 pulses are 100.5 cm and round to the even 100, while 1006
// pulses round to 101 and exceed a limit of 100.
double CentimetresApart(double Pulses, double Ppc)
{
    return std::nearbyint(Pulses / Ppc);
}

// Measures how far the count lies below the highest count of the total-force stroke: with a
// maximum of 1000 and a count of 940, TerugloopCounts becomes 60. Each line overwrites the value,
// so the last line of the stroke decides. PulsCountMax may follow a rising count here, but Depth
// stays, because this movement is no penetration.
void ReturnStrokeStep(TDigitiserLink &Link, int PulsCount)
{
    const double ppc = PulsesPerCm();
    Link.TerugloopCounts = ClampToInt(double(Link.QtPulsCountMax) - PulsCount);
    Link.TerugloopCountsDisplay = Link.TerugloopCounts;
    Link.TerugloopCountsCalc = true;
    if (Link.PulsCountMax + ppc <= PulsCount) {
        Link.PulsCountMax += ppc;
        LogAutoDiscEvent(Link, Link.PulsCountMax, PulsCount, QString());
    }
}

// Adds the measured return to PulsCountMax, so those counts have to be covered again before they
// can yield depth. The state lasts for many lines; clearing TerugloopCountsCalc makes the addition
// happen once per return stroke. TerugloopCountsDisplay is left standing for the caller.
void ReturnStrokeEnd(TDigitiserLink &Link, int PulsCount)
{
    if (!Link.TerugloopCountsCalc)
        return;
    Link.PulsCountMax += Link.TerugloopCounts;
    Link.TerugloopCountsCalc = false;
    Link.TerugloopCounts = 0;
    Link.TerugloopCountsStartCount = PulsCount;
}

bool TubeStep(TDigitiserLink &Link, int PulsCount)
{
    const double ppc = PulsesPerCm();
    if (!(PulsCount >= Link.PulsCountMax + ppc))
        return false;
    Link.PulsCountMax += ppc;
    Link.Depth += 1;
    LogAutoDiscEvent(Link, Link.PulsCountMax, PulsCount, QString());
    return true;
}

bool TotalForceStep(TDigitiserLink &Link, int PulsCount)
{
    // The maximum is kept before the step test, so that counts short of a full centimetre still
    // reach the return measurement in ReturnStrokeStep.
    Link.QtPulsCountMax = std::max(Link.QtPulsCountMax, PulsCount);
    const double ppc = PulsesPerCm();
    if (!(Link.PulsCountMax + ppc <= PulsCount))
        return false;
    Link.PulsCountMax += ppc;
    Link.Depth += 1;
    LogAutoDiscEvent(Link, Link.PulsCountMax, PulsCount, QString());
    return true;
}

bool ConeStrokeStep(TDigitiserLink &Link, int PulsCount)
{
    // The depth base follows the count through the whole cone stroke, with or without a step.
    // Otherwise the cone's travel would be counted as tube depth once the tube moves again.
    Link.PulsCountMax = PulsCount;
    const double ppc = PulsesPerCm();
    if (!(Link.qc_PulsCountMax + ppc <= PulsCount))
        return false;
    // The step test uses the exact pulses per cm, but the base advances by the rounded number: at
    // 10.4 the count must be 11 above the base, which then moves by 10.
    Link.qc_PulsCountMax = ClampToInt(Link.qc_PulsCountMax + std::nearbyint(ppc));
    Link.qc_depth += 1;
    return true;
}

// Fixes the tube depth as the start of the cone stroke, in metres for the sounding (250 cm gives
// 2.5) and in centimetres for qc_depth. The cone then counts on from there while Depth stands
// still. Taking the present count as base keeps earlier counts out of the stroke.
void StartConeStroke(TDigitiserLink &Link, TCpt &ACpt, int PulsCount)
{
    ACpt.F_PenetrationLength = Link.Depth / 100.0;
    Link.qc_depth = Link.Depth;
    Link.qc_PulsCountMax = PulsCount;
}

bool CheckTubeChange(TDigitiserLink &Link, int PulsCount)
{
    // The default is written into the settings themselves, so the later divisions and steps of the
    // same line use it too. The check must therefore run before CheckPulsCountValuesADisc.
    if (MainSettings->puls_per_cm == 0)
        MainSettings->puls_per_cm = 10.0;
    // The difference is signed: a count above PulsCountMax gives a negative distance and never
    // passes for a tube change.
    if (!(CentimetresApart(Link.PulsCountMax - PulsCount, PulsesPerCm()) > 100))
        return false;
    Link.PulsCountMax = PulsCount;
    return true;
}

} // namespace autodisc

namespace links {

TStrokeStatus StrokeStatus(const QString &Line)
{
    return {GetValueFromDigitiserLine(Line, 3) > StatusThreshold,
        GetValueFromDigitiserLine(Line, 4) > StatusThreshold};
}

void InitAutoDiscontinuous()
{
    DiscAutoStates = daUnKnown;
    MeasDiscStarted = false;
    DataBlockCount = 0;
}

void CheckAutoDiscStates(TDigitiserLink &Link, const QString &AValue, TCpt &ACpt)
{
    TDiscAutoStates &s = DiscAutoStates;
    const auto [rod, tube] = StrokeStatus(AValue);
    if (!rod && tube) {
        if (s == da_qc_ToFar) {
            s = da_qc_toTotalChange;
        } else if (s != daTotalForce) {
            MeasDiscStarted = true;
            // While DiscStatesTimer still runs, a line with the tube alone leaves the change state
            // standing, so a brief status flicker does not end it.
            if (s == daTotalToQcChange && !Link.DiscStatesTimer.Enabled())
                s = daTotalForce;
            ACpt.F_PenetrationLength = Link.Depth / 100.0;
            Enabled_qc_A_signal(ACpt, false);
            Enabled_Qt_A_signal(ACpt, true);
        }
    } else if (rod && !tube) {
        // Only these states start a cone stroke. Further rod lines find da_qc_measurement and
        // change nothing; without that test each line would set the stroke's base to its own count
        // and no cone step would ever be reached.
        if (s == daTotalToQcChange || s == daUnKnown || s == da_qc_ToFar) {
            s = da_qc_measurement;
            autodisc::StartConeStroke(Link, ACpt, autodisc::LinePulses(Link, AValue));
            Enabled_qc_A_signal(ACpt, true);
            Enabled_Qt_A_signal(ACpt, false);
        }
    } else if (!rod && !tube) {
        // A pause in the total-force stroke gets its own state, in which the cone resistance is
        // added to the total force. An unknown state stays unknown, as standstill tells nothing
        // about the stroke.
        if (s == daTotalForce)
            s = daQt_with_PS_qc;
        else if (s != daUnKnown && s != daQt_with_PS_qc)
            s = da_qc_ToFar;
    } else {
        // With both moving, the status alone does not tell the direction; the stroke before it
        // does. After total force the change goes towards the cone, after a cone stroke towards
        // total force.
        if (s == daTotalForce || s == daQt_with_PS_qc) {
            s = daTotalToQcChange;
            Link.DiscStatesTimer.SetEnabled(true);
        } else if (s == da_qc_measurement || s == da_qc_ToFar) {
            s = da_qc_toTotalChange;
        }
    }
}

void CheckTubeForChange(TDigitiserLink &Link, int PulsCount)
{
    if (autodisc::CheckTubeChange(Link, PulsCount))
        LogAutoDiscEvent(
            Link, Link.PulsCountMax, PulsCount, QStringLiteral("CheckTubeForChange >100"));
}

void CheckPulsCountValuesADisc(TDigitiserLink &Link, int PulsCount)
{
    const double jump = PulsCount - Link.PulsCountMax;
    if (!(autodisc::CentimetresApart(std::abs(jump), autodisc::PulsesPerCm()) > 10))
        return;
    // Logged before the base is replaced, so the line shows the old PulsCountMax next to the count
    // that jumped.
    LogAutoDiscEvent(Link, Link.PulsCountMax, PulsCount,
        QStringLiteral("CheckPulsCountValuesADisc diff. to big"));
    Link.PulsCountMax = PulsCount;
    // The stroke counters move with the depth count, so the jump yields no cone or jacket steps.
    Link.qc_PulsCountMax = autodisc::ClampToInt(Link.qc_PulsCountMax + jump);
    // With 10 pulses per cm, a base of 500 and a count of 620 the jump is 120, or 12 cm: the depth
    // base becomes 620 and a stroke counter of 480 becomes 600, keeping its distance of 20.
    Link.fs_PulsCountMax = autodisc::ClampToInt(Link.fs_PulsCountMax + jump);
}

bool AutoDiscDepthStep(TDigitiserLink &Link, int PulsCount)
{
    switch (DiscAutoStates) {
    case daTotalToQcChange:
        autodisc::ReturnStrokeStep(Link, PulsCount);
        return false;
    case da_qc_measurement:
        if (!autodisc::ConeStrokeStep(Link, PulsCount))
            return false;
        LogAutoDiscEvent(Link, Link.PulsCountMax, PulsCount, QString());
        return true;
    case da_qc_toTotalChange:
    case da_qc_toTotalChanged:
        autodisc::ReturnStrokeEnd(Link, PulsCount);
        return false;
    case daUnKnown:
        // Until the first tube stroke the base follows the count, so movement before the start
        // never becomes depth.
        if (!MeasDiscStarted)
            Link.PulsCountMax = PulsCount;
        return false;
    case da_qc_ToFar:
        return autodisc::TubeStep(Link, PulsCount);
    case daTotalForce:
    case daQt_with_PS_qc:
        return autodisc::TotalForceStep(Link, PulsCount);
    }
    return false;
}

QString AddqcToQtForAutoDisc(const QString &AStr, TCpt &ACpt)
{
    TSignal *total = GetASignal(&ACpt, TSignalIdent::Qt_a);
    TSignal *cone = GetASignal(&ACpt, TSignalIdent::qc_a);
    if (!total || !cone)
        return AStr;
    const TChanCal *holder = total->ChanCal();
    // The load is a divisor further down; without a usable calibration the line goes back
    // unchanged.
    if (!holder || !holder->FChannelCal || holder->FChannelCal->FLoad == 0)
        return AStr;

    const int separators = static_cast<int>(AStr.count(QLatin1Char('|')));
    const auto engValue = [&](TSignal &Signal, std::int64_t &Raw) {
        const int p = SignalFieldPos(Signal.FSignalSource, separators);
        Raw = GetValueFromDigitiserLine(AStr, p);
        double value1 = static_cast<double>(Raw);
        double value2 = static_cast<double>(GetValueFromDigitiserLine(AStr, p - 1));
        return Signal.CalcEngValue(
            value1, value2, ACpt.F_PenetrationLength, ACpt.f_depth, true, false);
    };
    std::int64_t rq = 0;
    std::int64_t rt = 0;
    const double e = engValue(*cone, rq) + engValue(*total, rt);
    const TChannelCal &c = *holder->FChannelCal;
    // The summed value is turned back into counts with the total-force channel's calibration, and
    // the start zero is added in counts. With 10 counts per mV, a calibration value of 2 at load
    // 100, a sum of 50 and a zero of 5 mV this gives 10 + 50 = 60.
    const double counts =
        e * CountsTo_mV * c.FCalValue / c.FLoad + CountsTo_mV * total->FZeroValue1Start_mv;
    if (!std::isfinite(counts))
        return AStr;
    // Just below the largest 64-bit integer, so the conversion after the clamp cannot overflow.
    constexpr double limit = 9.2e18;
    const auto rounded =
        static_cast<std::int64_t>(std::nearbyint(std::clamp(counts, -limit, limit)));

    // The first two fields make way for the cone resistance and the total force with it.
    const int afterSecond = AStr.indexOf(QLatin1Char('|'), AStr.indexOf(QLatin1Char('|')) + 1);
    // Everything from the third field on is kept, including the status fields 3 and 4 that
    // StrokeStatus reads afterwards. A line with fewer than two separators has no rest.
    const QString rest = afterSecond < 0 ? QString() : AStr.mid(afterSecond + 1);
    return QString::number(rq) + QLatin1Char('|') + QString::number(rounded) + QLatin1Char('|') +
        rest;
}

void UpdateAutoDiscScreenInfo(TCpt &ACpt)
{
    // The cone's maximum is cleared on every total-force line, so the next cone stroke begins with
    // a fresh one.
    if (DiscAutoStates == daTotalForce) {
        if (TSignal *cone = GetASignal(&ACpt, TSignalIdent::qc_a))
            cone->FMaxMeasuredValue = 0;
    } else if (DiscAutoStates == da_qc_toTotalChange) {
        DiscAutoStates = da_qc_toTotalChanged;
    }
}

bool Enabled_qc_A_signal(TCpt &ACpt, bool Enable)
{
    return enableSignal(ACpt, TSignalIdent::qc_a, Enable);
}

bool Enabled_Qt_A_signal(TCpt &ACpt, bool Enable)
{
    return enableSignal(ACpt, TSignalIdent::Qt_a, Enable);
}

bool Enabled_fs_A_signal(TCpt &ACpt, bool Enable)
{
    return enableSignal(ACpt, TSignalIdent::fs_a, Enable);
}

void LogAutoDiscEvent(
    const TDigitiserLink &Link, double Pmax, int PulsCount, const QString &Comment)
{
    // Without a sounding file there is nowhere to keep the log.
    TCpt *cpt = MainRunState->ActiveChartFormSounding;
    if (!cpt || cpt->FFileName.isEmpty())
        return;
    // On a full disk the line waits in the sounding with the others, and goes in after them.
    RunStepWriter(*cpt, N_("event log"), [&] {
        WriteStepLines(*cpt, AutoDiscLogFileName(cpt->FFileName),
            {AutoDiscLogLine(
                DiscAutoStates, Pmax, PulsCount, Link.Depth, Link.qc_PulsCountMax, Comment)});
    });
}

void CreateExcelFile(const TCpt &ACpt, const QString &FileName)
{
    const TSignal *cone = GetASignal(&ACpt, TSignalIdent::qc_a);
    const TSignal *total = GetASignal(&ACpt, TSignalIdent::Qt_a);
    const TSamplesByCentimetre coneAt(cone);
    const TSamplesByCentimetre totalAt(total);
    const auto &format = rtl::UserFormatSettings();
    const auto number = [&](double Value) {
        return rtl::FloatToStrF(Value, rtl::TFloatFormat::ffFixed, 15, 2, format);
    };
    const auto cell = [&](const TSignalValue *Sample) {
        return Sample ? number(Sample->Value) : QStringLiteral(" ");
    };

    QStringList lines {QStringLiteral("Lengte,qc,Qt"), QStringLiteral("meter,MPa,kN"), QString()};
    const int n = std::max(GetMaxDepth(cone), GetMaxDepth(total));
    // One row per centimetre down to the deeper of the two signals, so row 125 reads 1.25 m. A
    // depth without a sample gets a blank cell, which keeps the columns in place.
    for (int i = 1; i <= n; ++i)
        lines << number(i / 100.0) + QLatin1Char(',') + cell(coneAt.At(i)) + QLatin1Char(',') +
                cell(totalAt.At(i));
    rtl::WriteAnsiFile(FileName, lines);
}

} // namespace links
