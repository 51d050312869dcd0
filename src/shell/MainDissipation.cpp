// The main window's side of the dissipation commands: the measuring window's dissipation page,
// the commands they enable and disable, and the buttons and keys that start and stop a test.
#include "shell/DissipationControl.h"
#include "shell/EndChainSteps.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/DissipationCharts.h"

#include <QAction>
#include <QTabWidget>
#include <QToolButton>

// Lets the dissipation code reach the measuring window and the menu and tool buttons through an
// interface, without knowing the main window.
class TMainAppForm::DissipationHost : public TDissipationHost
{
public:
    explicit DissipationHost(TMainAppForm &Form)
        : form(Form)
    { }

    // The link is built once per window and reused until the active window changes. The host owns
    // it, so the returned pointer is good only until a later call drops or replaces the link.
    TDissipationWindow *MeasuringWindow() override
    {
        TChartFrm *window = form.ActiveChartForm.data();
        if (!window) {
            link.reset();
            return nullptr;
        }
        // linked turns null by itself when its window is destroyed, so a new window that happens
        // to get the same address still gets a fresh link.
        if (!link || linked != window) {
            link = std::make_unique<TDissipationWindowLink>(*window->PPDPage, window);
            // The link can outlive its window until the next call here, so each callback checks
            // this guarded pointer first.
            QPointer<TChartFrm> guarded(window);
            link->OnSounding = [guarded] { return guarded ? guarded->ASounding.get() : nullptr; };
            link->OnSetPPDTabVisible = [guarded](bool Visible) {
                if (guarded)
                    guarded->PageControl->setTabVisible(TChartFrm::PPDPageIndex, Visible);
            };
            link->OnSetActivePPD = [guarded](bool Value) {
                if (guarded)
                    guarded->ActivePPD = Value;
            };
            link->OnShowPage = [guarded](int Index) {
                if (guarded)
                    guarded->PageControl->setCurrentIndex(Index);
            };
            link->OnBringToFront = [guarded] {
                if (guarded)
                    guarded->raise();
            };
            linked = window;
        }
        return link.get();
    }

    void SetCommandEnabled(TDissCommand Command, bool Enabled) override
    {
        switch (Command) {
        case TDissCommand::StartPPDMenuItem:
            form.StartPPDMenuItem->setEnabled(Enabled);
            break;
        case TDissCommand::StopPPDMenuItem:
            form.StopPPDMenuItem->setEnabled(Enabled);
            break;
        case TDissCommand::startdissToolButton:
            form.startdissToolButton->setEnabled(Enabled);
            break;
        case TDissCommand::stopdissToolButton:
            form.stopdissToolButton->setEnabled(Enabled);
            break;
        }
    }

    // Goes through the replaceable sounding steps; without the leading :: the method would call
    // itself forever.
    void WritePPDInToDayLog() override { ::WritePPDInToDayLog(); }

private:
    TMainAppForm &form;
    std::unique_ptr<TDissipationWindowLink> link;
    QPointer<TChartFrm> linked;
};

void TMainAppForm::createDissipationHost()
{
    // The host keeps a reference to this form, which owns it.
    dissipationHost = std::make_unique<DissipationHost>(*this);
}

void TMainAppForm::StartDissButtonClick()
{
    ::StartDissButtonClick();
}

void TMainAppForm::StopDissButtonClick()
{
    ::StopDissButtonClick();
}
