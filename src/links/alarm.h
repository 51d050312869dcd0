// Limit alarms: each live value against its signal's limit, the beep and the rig's alarm valve.
#pragma once

#include "record/Signal.h"

#include <functional>

// One alarm per quantity. Only Active drives behaviour; the largest value is kept for reference.
struct TAlarm
{
    bool Valid = false;  // a largest value was recorded
    bool Active = false; // the last value was over the limit
    float Depth = 0;     // metres, where the largest value was seen
    double Value = 0;    // the largest value over the limit
};

extern TAlarm qc_alarm;
extern TAlarm fs_alarm;
extern TAlarm pp_alarm;
extern TAlarm incl_alarm;
extern TAlarm qt_alarm;
extern TAlarm qst_alarm;
extern TAlarm qt_Hydr_alarm;
extern TAlarm Temperature_alarm;

// Lines until the next beep while an alarm lasts.
extern int AlarmTickCount;
// The alarm valve has been switched on for the alarm in progress.
extern bool AlarmActive;

// The colours of a live-value panel of the measuring window over and below its limit; the link's
// peers (the measuring window) paint them.
inline constexpr TColor AlarmPanelColor = RGB(255, 0, 0);
inline constexpr TColor NormalPanelColor = RGB(255, 255, 255);

// Where the alarms reach the logger link, the main window and the measuring window. An empty
// entry does nothing, so the routines run without any of them.
struct TAlarmOutlets
{
    // The logger link's valve commands: Q, X1, interval, C / Q, X0, interval, C.
    std::function<void()> SetAlarmValve;
    std::function<void()> ResetAlarmValve;
    // Q, X0, interval, G: the valve off and the logger's pulse counter restarted.
    std::function<void()> ResetAlarmValveResetCounter;
    // The main window's AlarmVisibleTimer.
    std::function<void()> StartAlarmVisibleTimer;
};
extern TAlarmOutlets AlarmOutlets;

// Start of recording: clears every alarm and the valve, and restarts the logger (its pulse
// counter starts again from 0).
void InitAlarms();
// Clears every alarm record and the valve state; sends nothing.
void ClearAlarms();
// The operator overrides the alarms in mid-push: the valve is opened (Q, X0, interval, C) and the
// alarms are cleared without restarting the logger, so no depth is lost.
void SwitchAlarmOverRuleOn();

// Once per line after all checks: beeps, drives the valve and the main window's alarm timer.
void SetResetAlarmValve();
// The alarm beep, unless the operator overrides the alarms.
void AlarmSound();

// The checks of one line. Depth is the record's penetration length in metres; GrBoxIndex the
// signal's display position + 1. A limit that cannot be computed (no calibration, an area or
// calibration value of 0) counts as exceeded and leaves the panel as it is.
void CheckFor_qc_alarm(double Value, const TSignal &ASignal, double Depth, int GrBoxIndex);
// Value is the signal's raw field in counts; compared as a load with the signal's limit.
void CheckFor_fs_alarm(double Value, const TSignal &ASignal, double Depth, int GrBoxIndex);
void CheckFor_Qst_alarm(double Value, double MaxValue, double Depth, int GrBoxIndex);
// Value is 10 x the pore pressure in MPa.
void CheckFor_pp_alarm(double Value, double MaxValue, double Depth, int GrBoxIndex);
void CheckFor_incl_alarm(double Value, double MaxValue, double Depth, int GrBoxIndex);
void CheckFor_Qt_alarm(double Value, double MaxValue, double Depth, int GrBoxIndex);
void CheckFor_Qt_Hydr_alarm(double Value, double MaxValue, double Depth, int GrBoxIndex);
void CheckFor_Temperture_alarm(double Value, double MaxValue, double Depth, int GrBoxIndex);
