// What the dissipation commands of the main window need of the measuring window.
#pragma once

#include <QString>

class TCpt;
class TChartFrm;

// What the commands need of the measuring window; the sounding window implements it, tests
// implement it without a window.
class TDissipationWindow
{
public:
    virtual ~TDissipationWindow() = default;
    // The window itself, as a dissipation test keeps it (FGraphForm); may be null in tests.
    virtual TChartFrm *GraphForm() = 0;
    // The window's record (ASounding).
    virtual TCpt *Sounding() = 0;
    // PPDTabSheet.TabVisible.
    virtual void SetPPDTabVisible(bool Visible) = 0;
    // FirtsUValue := Value: the next dissipation point is the first of a test.
    virtual void SetFirtsUValue(bool Value) = 0;
    virtual void ClearPPDChart() = 0;
    // ActivePPD := Value.
    virtual void SetActivePPD(bool Value) = 0;
    // PPDStatusBar.Panels[Index].Text and ValuePanelPPDStatusBar.Panels[Index].Text.
    virtual void SetPPDStatusBar(int Index, const QString &Text) = 0;
    virtual void SetValuePanelPPDStatusBar(int Index, const QString &Text) = 0;
    // Shows page Index of the window's page control (0 Cone, 4 Dissipation test).
    virtual void ShowPage(int Index) = 0;
    virtual void BringToFront() = 0;
};
