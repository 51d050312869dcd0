/*
 * Compares live values with their limits and turns the outcome into panel colours, a beep and
 * valve commands. Each CheckFor routine updates one global alarm record; SetResetAlarmValve then
 * looks at all the records together, so it must run after the line's checks. A record that is not
 * checked on a line keeps its earlier state. AlarmActive and AlarmTickCount carry the alarm from
 * line to line, so that the valve command goes out once and the beep repeats at intervals.
 */
#include "links/alarm.h"

#include "links/LinkPeers.h"
#include "platform/system/Beep.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

TAlarm qc_alarm;
TAlarm fs_alarm;
TAlarm pp_alarm;
TAlarm incl_alarm;
TAlarm qt_alarm;
TAlarm qst_alarm;
TAlarm qt_Hydr_alarm;
TAlarm Temperature_alarm;

int AlarmTickCount = 0;
bool AlarmActive = false;

TAlarmOutlets AlarmOutlets;

namespace {

// Lines between two beeps while an alarm lasts.
constexpr int LinesPerBeep = 10;

// Clearing and the valve decision go through this list only; an alarm left out of it would never
// drive the valve or be reset.
const std::array<TAlarm *, 8> allAlarms {&qc_alarm, &fs_alarm, &pp_alarm, &incl_alarm, &qt_alarm,
    &qst_alarm, &qt_Hydr_alarm, &Temperature_alarm};

void call(const std::function<void()> &outlet)
{
    if (outlet)
        outlet();
}

void colourPanel(std::optional<TLinkPanel> panel, TColor color)
{
    if (panel)
        LinkPeers->SetPanelColor(*panel, color);
}

void check(TAlarm &alarm, double value, double limit, double depth, std::optional<TLinkPanel> panel)
{
    // A value equal to its limit is no alarm. A NaN difference fails this test and so counts as
    // over the limit; rewriting it as value > limit would let NaN pass as normal.
    if (value - limit <= 0) {
        alarm.Active = false;
        colourPanel(panel, NormalPanelColor);
        return;
    }
    colourPanel(panel, AlarmPanelColor);
    alarm.Active = true;
    // Keeps the peak and its depth. Falling below the limit clears only Active; the peak stays
    // until ClearAlarms.
    if (value > alarm.Value) {
        alarm.Value = value;
        alarm.Depth = static_cast<float>(depth);
        alarm.Valid = true;
    }
}

// A comparison nobody can compute is treated as over the limit: a cone without a usable
// calibration must not push on unguarded.
void checkComputed(TAlarm &alarm, std::optional<double> value, std::optional<double> limit,
    double depth, TLinkPanel panel)
{
    if (!value || !limit || !std::isfinite(*value) || !std::isfinite(*limit)) {
        // Without a usable comparison there is no peak to store, so only Active changes.
        alarm.Active = true;
        return;
    }
    check(alarm, *value, *limit, depth, panel);
}

// The channel calibration that converts the fs field: the holder's own, or the second channel of
// a subtraction holder.
const TChannelCal *fsChannelCal(const TSignal &ASignal)
{
    if (const auto *chanCal = dynamic_cast<const TChanCal *>(ASignal.FCalDataPoint.get()))
        return chanCal->FChannelCal.get();
    if (const auto *subfsCal = dynamic_cast<const TChanSubfsCal *>(ASignal.FCalDataPoint.get()))
        return subfsCal->FChannel2Cal.get();
    return nullptr;
}

} // namespace

void ClearAlarms()
{
    // Panels are not repainted here; they keep their colour until the next check.
    for (TAlarm *alarm : allAlarms)
        *alarm = TAlarm {};
    AlarmActive = false;
    AlarmTickCount = 0;
}

void InitAlarms()
{
    ClearAlarms();
    call(AlarmOutlets.ResetAlarmValveResetCounter);
}

void SwitchAlarmOverRuleOn()
{
    // The override is set first so that no valve-on command or beep follows. Clearing AlarmActive
    // last keeps the next normal line from sending the reset a second time.
    MainRunState->AlarmOverRule = true;
    call(AlarmOutlets.ResetAlarmValve);
    ClearAlarms();
}

void AlarmSound()
{
    if (!MainRunState->AlarmOverRule)
        sys::Beep();
}

void SetResetAlarmValve()
{
    const bool anyActive =
        std::any_of(allAlarms.begin(), allAlarms.end(), [](const TAlarm *a) { return a->Active; });
    if (anyActive) {
        call(AlarmOutlets.StartAlarmVisibleTimer);
        if (MainSettings->AlarmSound) {
            // The first alarm line beeps, sets the count to 10 and lowers it to 9; the tenth line
            // brings it to 0, so the eleventh beeps again.
            if (AlarmTickCount == 0) {
                AlarmSound();
                AlarmTickCount = LinesPerBeep;
            }
            if (AlarmTickCount > 0)
                --AlarmTickCount;
        }
        // AlarmActive is still false only on the first line of an alarm, so the command must come
        // before the flag is set below.
        if (MainSettings->AlarmEnabled && !MainRunState->AlarmOverRule && !AlarmActive)
            call(AlarmOutlets.SetAlarmValve);
        if (!MainRunState->AlarmOverRule)
            AlarmActive = true;
    } else if (AlarmActive) {
        // Back to 0 so that the next alarm beeps on its first line.
        AlarmTickCount = 0;
        call(AlarmOutlets.ResetAlarmValve);
        AlarmActive = false;
    }
}

void CheckFor_qc_alarm(double Value, const TSignal &ASignal, double Depth, int /*GrBoxIndex*/)
{
    std::optional<double> limit;
    if (const TChanCal *holder = ASignal.ChanCal(); holder && holder->FChannelCal) {
        const double area = holder->FChannelCal->FArea;
        // With FMaxValue 75 and FArea 15 the limit is 75 x 10 / 15 = 50. A zero area leaves no
        // limit, which checkComputed treats as exceeded.
        if (area != 0)
            limit = ASignal.FMaxValue * 10.0 / area;
    }
    checkComputed(qc_alarm, Value, limit, Depth, TLinkPanel::QcValuePanel);
}

void CheckFor_fs_alarm(double Value, const TSignal &ASignal, double Depth, int /*GrBoxIndex*/)
{
    std::optional<double> load;
    if (const TChannelCal *cal = fsChannelCal(ASignal);
        cal && cal->FCalValue != 0 && CountsTo_mV != 0)
        load = Value / CountsTo_mV / cal->FCalValue * cal->FLoad;
    checkComputed(fs_alarm, load, ASignal.FMaxValue, Depth, TLinkPanel::FsValuePanel);
}

void CheckFor_Qst_alarm(double Value, double MaxValue, double Depth, int /*GrBoxIndex*/)
{
    // Shares its panel with the fs check, so if both run on a line, the later one sets the colour.
    check(qst_alarm, Value, MaxValue, Depth, TLinkPanel::FsValuePanel);
}

void CheckFor_pp_alarm(double Value, double MaxValue, double Depth, int /*GrBoxIndex*/)
{
    check(pp_alarm, Value, MaxValue, Depth, TLinkPanel::UValuePanel);
}

void CheckFor_incl_alarm(double Value, double MaxValue, double Depth, int /*GrBoxIndex*/)
{
    check(incl_alarm, Value, MaxValue, Depth, TLinkPanel::IresValuePanel);
}

// These quantities have no panel of their own to colour.
void CheckFor_Qt_alarm(double Value, double MaxValue, double Depth, int /*GrBoxIndex*/)
{
    check(qt_alarm, Value, MaxValue, Depth, std::nullopt);
}

void CheckFor_Qt_Hydr_alarm(double Value, double MaxValue, double Depth, int /*GrBoxIndex*/)
{
    check(qt_Hydr_alarm, Value, MaxValue, Depth, std::nullopt);
}

void CheckFor_Temperture_alarm(double Value, double MaxValue, double Depth, int /*GrBoxIndex*/)
{
    check(Temperature_alarm, Value, MaxValue, Depth, std::nullopt);
}
