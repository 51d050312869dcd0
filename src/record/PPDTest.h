// A dissipation test: the cone held at one depth while the pore pressure decays, with its
// sampling schedule, its intake of logger lines and its stored samples.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCpt;
class TChartFrm;
class TPPDTest;

// One dissipation sample.
struct TDispValue
{
    rtl::TDateTime F_Time = 0;
    double F_Value = 0; // pore pressure
    double F_QcValue = 0;
    double F_fsValue = 0;
    std::uint32_t F_TickCount = 0;
    double F_Temperature = 0;

    void AssignTo(TDispValue &Dest) const { Dest = *this; }
};

// Where a test shows its live points: the dissipation chart of its sounding window. The window
// installs it; empty, no point is shown.
using TPPDChartPoint =
    std::function<void(TChartFrm &GraphForm, std::uint32_t Sec, double UValue, double qc)>;
TPPDChartPoint &PPDChartPoint();

class TPPDTest
{
public:
    std::vector<TDispValue> FPPDVarsList;
    // Centimetres while measuring (the writers and the control use it so); readers that hold
    // metres convert where they read.
    float FDepth = 0;
    std::uint32_t FSampleCount = 0;
    TCpt *FSounding = nullptr;       // not owned
    TChartFrm *FGraphForm = nullptr; // not owned
    int FNumber = 1;
    rtl::TDateTime FStartTime = 0;
    std::uint32_t FStartTickCount = 0;
    QString FPPDFileName;
    QString FPPDMRVFileName;
    int FPPD_T1 = 60;
    int FPPD_T2 = 3600;
    int FPPD_T3 = 1000000;
    float FSamplesPerMin1 = 60.0F;
    float FSamplesPerMin2 = 60.0F;
    float FSamplesPerMin3 = 2.0F;
    std::uint32_t FNextStoreTime_ms = 0;
    std::uint32_t FPPDTimeSec = 0;
    TDispValue FCurrentPPDRec;
    std::uint32_t FPPDTime = 0;
    QString FProjectID;
    QString F_CPTFileName;

    // Milliseconds from the test's start to TickValue; a wrap of the tick counter is allowed for.
    std::uint32_t GetPPDDurationSec(std::uint32_t TickValue) const;
    // Whole seconds from the test's start to ATick (halves to even).
    std::int64_t CalcTimeInSec(std::uint32_t ATick) const;
    // The sampling schedule: whether the line at test time TickValue (ms) is stored. Advances the
    // next store time from the previous one, so after a gap the lines catch up one by one.
    bool TimeToStoreNewValue(std::uint32_t TickValue);
    // Appends a copy of the sample; false when there is no room for it.
    bool AddPPRec(const TDispValue &APPRec);
    // One logger line: converts it, shows it in the chart and, when the schedule says so,
    // stores it and appends it to the dissipation files. False when a step failed (every other
    // step has still run).
    bool AddDigitiserLine(const QString &Line);
    // Appends Line to FileName (created when missing); raises rtl::EInOutError on failure.
    static void SaveDataInPPDLogFile(const QString &Line, const QString &FileName);

    // Copies the test and its samples (appended after Dest's own); not the schedule position
    // nor the sounding's file name.
    void AssignTo(TPPDTest &Dest) const;
};
