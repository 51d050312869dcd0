#include "views/ChartFrmPPDTarget.h"

#include "views/ChartFrm.h"
#include "views/DissipationCharts.h"
#include "views/DissipationPanelTexts.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

// Panels of the status bars, as the live test fills them.
constexpr int ConePanel = 0;
constexpr int TestNumberPanel = 1;
constexpr int JobNumberPanel = 2;
constexpr int CPTFilePanel = 3;
constexpr int DepthPanel = 8;

// The chart counts whole seconds; a time out of its range stays at the range's end instead of
// wrapping round to a far point.
std::uint32_t wholeSeconds(double Sec)
{
    constexpr auto most = std::numeric_limits<std::uint32_t>::max();
    if (!(Sec > 0)) // also a time that is no number
        return 0;
    return Sec >= most ? most : static_cast<std::uint32_t>(std::round(Sec));
}

} // namespace

TChartFrmPPDTarget::TChartFrmPPDTarget(TChartFrm &Window)
    : page(*Window.PPDPage)
{ }

void TChartFrmPPDTarget::PPDStatusBar(
    const QString &Cone, const QString &TestNumber, const QString &JobNumber, const QString &Depth)
{
    const QLatin1Char space(' ');
    page.PPDStatusBar->SetPanelText(ConePanel, ConePanelStr() + space + Cone);
    page.PPDStatusBar->SetPanelText(TestNumberPanel, PPDPanelStr() + space + TestNumber);
    page.PPDStatusBar->SetPanelText(JobNumberPanel, ProjectNumberPanelStr() + space + JobNumber);
    page.ValuePanelPPDStatusBar->SetPanelText(DepthPanel, DepthStr() + space + Depth);
}

void TChartFrmPPDTarget::PPDCPTFile(const QString &FileName)
{
    page.PPDStatusBar->SetPanelText(CPTFilePanel, CPTFileStr() + QStringLiteral(": ") + FileName);
}

void TChartFrmPPDTarget::Viewqc_ppd()
{
    page.Viewqc_ppd(true);
}

void TChartFrmPPDTarget::AddPP_qcPoint(double Sec, double UValue, double qc)
{
    page.AddPP_qcPoint(wholeSeconds(Sec), UValue, qc);
}

void TChartFrmPPDTarget::AddPPPoint(double Sec, double UValue)
{
    page.AddPPPoint(wholeSeconds(Sec), UValue);
}
