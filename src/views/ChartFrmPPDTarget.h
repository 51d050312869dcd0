// A sounding window's dissipation page as the place a stored dissipation test is read into.
#pragma once

#include "formats/PPDReadTarget.h"

class TChartFrm;
class TDissipationPage;

// Lets the dissipation readers fill a window's dissipation page: its status bars as the live test
// writes them, and the same pore-pressure and qc series the live test draws into.
class TChartFrmPPDTarget : public TPPDReadTarget
{
public:
    explicit TChartFrmPPDTarget(TChartFrm &Window);

    void PPDStatusBar(const QString &Cone, const QString &TestNumber, const QString &JobNumber,
        const QString &Depth) override;
    void PPDCPTFile(const QString &FileName) override;
    void Viewqc_ppd() override;
    void AddPP_qcPoint(double Sec, double UValue, double qc) override;
    void AddPPPoint(double Sec, double UValue) override;

private:
    TDissipationPage &page;
};
