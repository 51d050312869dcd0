// A dissipation test: the cone held at one depth while the pore pressure decays, with its
// sampling schedule and its stored samples.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>

#include <cstdint>
#include <vector>

class TCpt;
class TChartFrm;

// One dissipation sample.
struct TDispValue
{
    rtl::TDateTime F_Time = 0;
    double F_Value = 0; // pore pressure
    double F_QcValue = 0;
    double F_fsValue = 0;
    std::uint32_t F_TickCount = 0;
    double F_Temperature = 0;
};

class TPPDTest
{
public:
    std::vector<TDispValue> FPPDVarsList;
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

    // Copies the test and its samples (appended after Dest's own); not the schedule position
    // nor the sounding's file name.
    void AssignTo(TPPDTest &Dest) const;
};
