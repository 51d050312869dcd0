// The main window's side of the borehole plan: the plan window it owns, the "View" button of the
// measuring window, the plan file loaded at start-up, and the stored file of a measured position.
#include "platform/vcl/Dialogs.h"
#include "shell/mainform.h"
#include "views/BoreHoleView.h"
#include "views/ChartFrm.h"

#include <QPointer>
#include <QTimer>

void TMainAppForm::createBoreholeViewForm()
{
    BoreholeViewForm = new TBoreholeViewForm(this);
    // Removing the markers frees them: the position of the sounding in progress goes with them.
    connect(BoreholeViewForm, &TBoreholeViewForm::boreholesRemoved, this,
        [this] { CurrentBorehole = nullptr; });
    BoreholeViewForm->OnOpenCptFile = [this](const QString &FileName) {
        // After the plan window's modal call has returned, so that the window that called it is
        // not closed under its own handler.
        QTimer::singleShot(0, this, [this, FileName] { openBoreholeFile(FileName); });
    };
}

void TMainAppForm::ViewBoreholes(TChartFrm &Window)
{
    const QPointer<TChartFrm> window = &Window;
    BoreholeViewForm->Viewmode = false;
    if (vcl::ShowModal(BoreholeViewForm) != vcl::mrOk || !BoreholeViewForm->ChosenBorehole ||
        !window)
        return;
    const TBoreholeViewForm &plan = *BoreholeViewForm;
    CurrentBorehole = plan.ChosenBorehole;
    window->SetChosenBorehole(plan.X_Offset, plan.Y_Offset, QString::number(plan.BoreholeNumber),
        plan.User_X_coordinate, plan.User_Y_coordinate);
}

void TMainAppForm::loadBorePlanAtStart()
{
    if (!Settings.XMLBoreplanFile.isEmpty())
        BoreholeViewForm->LoadBoreholeXMLfile(Settings.XMLBoreplanFile);
}

void TMainAppForm::openBoreholeFile(const QString &FileName)
{
    // The sounding that asked for a position is given up for the stored one.
    RunState.MoveSoundingState(TSoundingStates::sdIdle);
    const QPointer<TChartFrm> window = ActiveChartForm;
    SetActiveChartForm(nullptr);
    if (window) {
        window->SetActiveCPT(false);
        window->close();
        delete window.data();
    }
    OpenCptFile(FileName);
    HandleEnabledItems();
}
