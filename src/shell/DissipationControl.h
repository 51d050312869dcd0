// Starting and stopping a dissipation test during a push: the questions, the logger's interval,
// the test's record and file names, and the start and end of its sections in the files.
#pragma once

#include "views/DissipationPanelTexts.h"
#include "views/DissipationWindow.h"

#include <QString>

#include <cstdint>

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
