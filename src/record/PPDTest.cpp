#include "record/PPDTest.h"

void TPPDTest::AssignTo(TPPDTest &Dest) const
{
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
