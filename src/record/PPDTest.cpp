/*
 * Turns the logger lines of a dissipation test into engineering values and keeps those that the
 * sampling schedule picks. AddDigitiserLine is the main path: a line becomes the current sample
 * and goes to the chart, then TimeToStoreNewValue decides whether it also enters FPPDVarsList and
 * the result files. The schedule counts in milliseconds from the start of the test, so the start
 * tick must be set before a duration is taken. Lines are expected in time order, because the next
 * store time only moves forward.
 */
#include "record/PPDTest.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/RecordLog.h"
#include "record/ResultFiles.h"

#include <exception>
#include <initializer_list>

// One hook serves all tests. It is built on first use, so installing it does not depend on the
// order of static initialisation.
TPPDChartPoint &PPDChartPoint()
{
    static TPPDChartPoint point;
    return point;
}

// With a start tick of 4294967290 and a present tick of 4, the result is 10 ms.
std::uint32_t TPPDTest::GetPPDDurationSec(std::uint32_t TickValue) const
{
    return TickValue - FStartTickCount; // unsigned: a wrapped counter still gives the distance
}

std::int64_t TPPDTest::CalcTimeInSec(std::uint32_t ATick) const
{
    return rtl::Round(GetPPDDurationSec(ATick) / 1000.0);
}

bool TPPDTest::TimeToStoreNewValue(std::uint32_t TickValue)
{
    // A rate of 0 would make the interval below infinite, so each zero is replaced for good by the
    // default rate of its period.
    if (FSamplesPerMin1 == 0)
        FSamplesPerMin1 = 60.0F;
    if (FSamplesPerMin2 == 0)
        FSamplesPerMin2 = 60.0F;
    if (FSamplesPerMin3 == 0)
        FSamplesPerMin3 = 2.0F;

    if (TickValue < FNextStoreTime_ms)
        return false;

    // The period ends are seconds and belong to the period they close: with the defaults, 60 s
    // still uses the first rate and 3601 s the third. Past FPPD_T3 nothing is stored.
    const double t = TickValue / 1000.0;
    float rate;
    if (t <= FPPD_T1)
        rate = FSamplesPerMin1;
    else if (t <= FPPD_T2)
        rate = FSamplesPerMin2;
    else if (t <= FPPD_T3)
        rate = FSamplesPerMin3;
    else
        return false;

    // Counted from the previous due time and not from TickValue, so late lines cause no drift: at
    // 60 samples per minute the interval is 1000 ms, and a line at 1030 that was due at 1000 makes
    // the next one due at 2000.
    FNextStoreTime_ms += static_cast<std::uint32_t>(rtl::Round(60000.0 / rate));
    return true;
}

bool TPPDTest::AddPPRec(const TDispValue &APPRec)
{
    try {
        // A push_back that throws leaves the list as it was, so the count goes up only after it
        // has succeeded.
        FPPDVarsList.push_back(APPRec);
    } catch (const std::exception &) {
        qCCritical(lcRecord).noquote()
            << "A dissipation sample was lost:" << rtl::CaughtExceptionText();
        return false;
    }
    ++FSampleCount;
    return true;
}

void TPPDTest::SaveDataInPPDLogFile(const QString &Line, const QString &FileName)
{
    rtl::TAnsiTextWriter file(FileName, rtl::TAnsiTextWriter::Mode::Append);
    file.WriteLine(Line);
    file.Close();
}

namespace {

// The engineering value of the first of the identities that the sounding has; 0 without one.
double engValue(const TCpt &ACpt, const QString &Line, std::initializer_list<TSignalIdent> Idents)
{
    // The order of Idents is the order of preference; the first signal found decides, even when
    // its value is 0.
    for (TSignalIdent ident : Idents) {
        TSignal *signal = GetASignal(&ACpt, ident);
        if (!signal)
            continue;
        const int p = ChannelIDToDataStringPos(signal->FSignalSource);
        auto value1 = static_cast<double>(GetValueFromDigitiserLine(Line, p));
        auto value2 = static_cast<double>(GetValueFromDigitiserLine(Line, p - 1));
        return signal->CalcEngValue(value1, value2, ACpt.f_depth, ACpt.f_depth, true, false);
    }
    return 0;
}

} // namespace

bool TPPDTest::AddDigitiserLine(const QString &Line)
{
    if (!FSounding)
        return false;
    TCpt &sounding = *FSounding;

    const std::uint32_t tick = rtl::GetTickCount();
    const rtl::TDateTime now = rtl::Now();
    // The test starts with its first stored sample.
    if (FSampleCount == 0) {
        FStartTime = now;
        FStartTickCount = tick;
    }
    // Must come after the start is set above: the first line then lies at 0 ms, which a fresh
    // schedule accepts.
    FPPDTime = GetPPDDurationSec(tick);
    FPPDTimeSec = static_cast<std::uint32_t>(rtl::Round(FPPDTime / 1000.0));

    TDispValue sample;
    sample.F_Time = now;
    sample.F_TickCount = tick;
    sample.F_QcValue = engValue(sounding, Line, {TSignalIdent::qc});
    sample.F_fsValue = engValue(sounding, Line, {TSignalIdent::fs, TSignalIdent::fs_SubCone});
    sample.F_Value =
        engValue(sounding, Line, {TSignalIdent::u1, TSignalIdent::u2, TSignalIdent::u3});
    sample.F_Temperature = engValue(sounding, Line, {TSignalIdent::Temperature});
    // Set before the schedule is asked, so it follows the live values even for lines that are not
    // stored.
    FCurrentPPDRec = sample;

    bool allOk = true;
    if (FGraphForm)
        if (const TPPDChartPoint &point = PPDChartPoint()) {
            // A chart that cannot take the point must not cost the sample.
            try {
                // The chart gets whole seconds cut off, not rounded: 1999 ms is drawn at 1, while
                // FPPDTimeSec holds 2.
                point(*FGraphForm, FPPDTime / 1000, sample.F_Value, sample.F_QcValue);
            } catch (...) {
                qCWarning(lcRecord).noquote()
                    << "The dissipation chart did not take a point:" << rtl::CaughtExceptionText();
                allOk = false;
            }
        }

    if (!TimeToStoreNewValue(FPPDTime))
        return allOk;

    // The sample must be in the list before the files are called, since they take the latest
    // stored one.
    if (!AddPPRec(sample))
        return false;
    // The file call stands left of the && so that a chart failure cannot skip it.
    return ResultFileTestSample(sounding, *this, Line) && allOk;
}

void TPPDTest::AssignTo(TPPDTest &Dest) const
{
    // Copying a test onto itself would insert the list's own range into the list, which
    // std::vector does not allow.
    if (&Dest == this)
        return;
    Dest.FDepth = FDepth;
    Dest.FSampleCount = FSampleCount;
    Dest.FSounding = FSounding;
    Dest.FGraphForm = FGraphForm;
    Dest.FNumber = FNumber;
    Dest.FStartTime = FStartTime;
    Dest.FStartTickCount = FStartTickCount;
    Dest.FPPDFileName = FPPDFileName;
    Dest.FPPDMRVFileName = FPPDMRVFileName;
    Dest.FPPD_T1 = FPPD_T1;
    Dest.FPPD_T2 = FPPD_T2;
    Dest.FPPD_T3 = FPPD_T3;
    Dest.FSamplesPerMin1 = FSamplesPerMin1;
    Dest.FSamplesPerMin2 = FSamplesPerMin2;
    Dest.FSamplesPerMin3 = FSamplesPerMin3;
    Dest.FPPDTimeSec = FPPDTimeSec;
    FCurrentPPDRec.AssignTo(Dest.FCurrentPPDRec);
    Dest.FPPDTime = FPPDTime;
    Dest.FProjectID = FProjectID;
    Dest.FPPDVarsList.insert(Dest.FPPDVarsList.end(), FPPDVarsList.begin(), FPPDVarsList.end());
}
