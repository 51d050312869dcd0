// Starting and stopping a dissipation test during a push: the questions, the logger's interval,
// the test's record and file names, and the start and end of its sections in the files.
#pragma once

#include <QString>

#include <cstdint>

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

// The main window's commands that the dissipation commands enable and disable.
enum class TDissCommand : std::uint8_t {
    StartPPDMenuItem,
    StopPPDMenuItem,
    startdissToolButton,
    stopdissToolButton
};

// What the commands need of the main window.
class TDissipationHost
{
public:
    virtual ~TDissipationHost() = default;
    // The measuring window (ActiveChartForm), or null.
    virtual TDissipationWindow *MeasuringWindow() = 0;
    virtual void SetCommandEnabled(TDissCommand Command, bool Enabled) = 0;
    // One line per dissipation file into "Today.log".
    virtual void WritePPDInToDayLog() = 0;
};

// Installs the host (null: none, and the commands do nothing); returns the one it replaced.
TDissipationHost *SetDissipationHost(TDissipationHost *Host);

// The commands: tool buttons startdissToolButton / stopdissToolButton and key "D" in sdStarted /
// sdPP. Each asks first; declined, without a measuring window, or while a dissipation question
// is open already, it does nothing.
void StartDissButtonClick();
void StopDissButtonClick();
// The main loop's action in sdStartPP: on to sdPP, the logger samples every 250 ms.
void DissipationStartPPTick();

// The GEF dissipation file of test Number of the sounding file FileName: a trailing ".GEF" of
// the name (any case) gives way to ".D01.GEF" ... ".D09.GEF", ".D10.GEF" ...; a ".GEF" inside a
// folder or project name stays.
QString PPDGefFileName(const QString &FileName, int Number);

// Label texts of the dissipation page's status bars, translated when asked for.
QString ConePanelStr();
QString PPDPanelStr();
QString ProjectNumberPanelStr();
QString CPTFileStr();
QString DepthStr();
