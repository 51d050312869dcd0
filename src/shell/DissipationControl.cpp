/*
 * Switches a running sounding into a dissipation test and back. Starting asks the crew, pauses the
 * logger, hands a new test record to the sounding and opens its result sections; the state then
 * stands at sdStartPP until DissipationStartPPTick moves it to sdPP and restarts the logger at the
 * test's interval. Stopping returns the state to sdStarted, restarts the logger at the push's
 * interval and closes the sections. The commands share the installed host and MainRunState, whose
 * CurrentPPD links the start of a test to its end.
 */
#include "shell/DissipationControl.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/PPDTest.h"
#include "record/ResultFiles.h"
#include "views/DigitiserHiddenFrm.h"

#include <QScopeGuard>

#include <exception>
#include <memory>
#include <utility>

namespace {

TDissipationHost *host = nullptr;

// A window without a sounding counts as no window, so callers that get a non-null result may
// dereference Sounding() directly.
TDissipationWindow *measuringWindow()
{
    TDissipationWindow *window = host ? host->MeasuringWindow() : nullptr;
    return window && window->Sounding() ? window : nullptr;
}

// Asks Question; true when the answer was Yes.
bool confirmed(const QString &Question, vcl::TMsgDlgButtons Buttons, int Yes)
{
    // A second command can arrive while the first question is still open; it gets the same false
    // as a declined question, so its caller simply returns.
    if (MainRunState->DissQuestionActive)
        return false;
    // The question flag stays up while the question is open.
    MainRunState->DissQuestionActive = true;
    // The guard lowers the flag on every way out, an exception included; a flag left up would make
    // each later question count as declined.
    const auto release = qScopeGuard([] { MainRunState->DissQuestionActive = false; });
    return vcl::MessageDlg(Question, vcl::TMsgDlgType::mtConfirmation, Buttons) == Yes;
}

// Runs one section writer; a failure is shown and the command goes on, so that the test runs
// and the other files get their sections.
template<typename Write> void runSectionWriter(Write &&write)
{
    try {
        write();
    } catch (const rtl::Exception &e) {
        vcl::MessageDlg(e.message(), vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    } catch (const std::exception &e) {
        vcl::MessageDlg(
            QString::fromLocal8Bit(e.what()), vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    }
}

// Both separators are recognised, whichever comes last. With neither, cut is -1 and mid(0) returns
// the whole name.
QString withoutFolder(const QString &FileName)
{
    const auto cut =
        std::max(FileName.lastIndexOf(QLatin1Char('/')), FileName.lastIndexOf(QLatin1Char('\\')));
    return FileName.mid(cut + 1);
}

// Uses host unchecked: call it only after measuringWindow() gave a window, which implies a host.
void setCommands(bool TestRunning)
{
    host->SetCommandEnabled(TDissCommand::StartPPDMenuItem, !TestRunning);
    host->SetCommandEnabled(TDissCommand::StopPPDMenuItem, TestRunning);
}

} // namespace

TDissipationHost *SetDissipationHost(TDissipationHost *Host)
{
    // Returning the previous host lets a caller put it back later.
    return std::exchange(host, Host);
}

QString PPDGefFileName(const QString &FileName, int Number)
{
    static const QString gef = QStringLiteral(".GEF");
    const qsizetype nameStart = FileName.size() - withoutFolder(FileName).size();
    QString stem = FileName;
    if (FileName.endsWith(gef, Qt::CaseInsensitive) && FileName.size() - gef.size() >= nameStart)
        stem.chop(gef.size());
    // Padding never shortens: 3 becomes "03", 12 stays "12" and 100 stays "100". So "jobs/a.gef"
    // with test 3 gives "jobs/a.D03.GEF".
    const QString number = QString::number(Number).rightJustified(2, QLatin1Char('0'));
    return stem + QStringLiteral(".D") + number + gef;
}

void StartDissButtonClick()
{
    // A test is taken only while recording: before it the push would store no steps.
    const auto recording = [] {
        return MainRunState->SoundingStates == TSoundingStates::sdStarted && measuringWindow();
    };
    if (!recording())
        return;
    if (!confirmed(_("If you wish to do a dissipation test, please stop penetrating and engage "
                     "the catching clamp (if present). Is this done, then press « Ok » to do the "
                     "dissipation test."),
            {vcl::TMsgDlgBtn::mbOK, vcl::TMsgDlgBtn::mbCancel}, vcl::mrOk))
        return;
    // The window may have gone, or the push ended, while the question was open.
    if (!recording())
        return;
    TDissipationWindow *window = measuringWindow();
    TCpt &sounding = *window->Sounding();
    window->SetPPDTabVisible(ModuleUsed(&sounding));
    // The state changes before the logger is paused; DissipationStartPPTick continues from
    // sdStartPP.
    MainRunState->MoveSoundingState(TSoundingStates::sdStartPP);
    if (DigitiserHiddenForm)
        DigitiserHiddenForm->StopCommunication();

    // The record lives on the heap, so ppd and CurrentPPD still point at it after the sounding's
    // list takes ownership below.
    auto test = std::make_unique<TPPDTest>();
    TPPDTest &ppd = *test;
    ppd.FGraphForm = window->GraphForm();
    window->SetFirtsUValue(true);
    window->ClearPPDChart();
    ppd.FSounding = &sounding;
    ppd.F_CPTFileName = sounding.FFileName;
    ppd.FDepth = DigitiserHiddenForm ? DigitiserHiddenForm->Depth : 0.0F;
    window->SetActivePPD(true);
    MainRunState->CurrentPPD = &ppd;
    sounding.FPPDList.push_back(std::move(test));
    // The test's number is its place in the sounding's list.
    ppd.FNumber = static_cast<int>(sounding.FPPDList.size());
    // Needs FNumber, which is known only after the push into the list; both must be set before the
    // result sections begin.
    ppd.FPPDMRVFileName = PPDGefFileName(sounding.FFileName, ppd.FNumber);

    // The test's sections begin in every result file; one that cannot be written is told once,
    // as in the push, and the test goes on.
    BeginResultFileTest(sounding, ppd);

    setCommands(true);

    window->SetPPDStatusBar(
        0, ConePanelStr() + QLatin1Char(' ') + withoutFolder(sounding.F_ConeInformation.FConeFile));
    window->SetPPDStatusBar(1, PPDPanelStr() + QLatin1Char(' ') + QString::number(ppd.FNumber));
    const QString jobNumber =
        MainRunState->CurrentCPT ? MainRunState->CurrentCPT->F_JobNumber : QString();
    window->SetPPDStatusBar(2, ProjectNumberPanelStr() + QLatin1Char(' ') + jobNumber);
    window->SetPPDStatusBar(
        3, CPTFileStr() + QStringLiteral(": ") + withoutFolder(sounding.FFileName));
    // FDepth is divided by 100 for display with two decimals: 1234 is shown as 12.34, with the
    // user's own number format.
    window->SetValuePanelPPDStatusBar(8,
        DepthStr() + QLatin1Char(' ') +
            rtl::FloatToStrF(static_cast<double>(ppd.FDepth) / 100, rtl::TFloatFormat::ffFixed, 15,
                2, rtl::UserFormatSettings()));

    // A day log that cannot be written is reported, and the test's page still opens.
    runSectionWriter([] { host->WritePPDInToDayLog(); });
    window->ShowPage(4);
}

void StopDissButtonClick()
{
    if (!measuringWindow())
        return;
    if (!confirmed(_("A dissipation test is currently in progress. When the dissipation test is "
                     "ready, then press « Ok », disengage the catching clamp and continue the CPT "
                     "testing procedure."),
            {vcl::TMsgDlgBtn::mbYes, vcl::TMsgDlgBtn::mbNo}, vcl::mrYes))
        return;
    // Fetched again because the window or its sounding may have gone while the question was open;
    // then nothing has been changed yet.
    TDissipationWindow *window = measuringWindow();
    if (!window)
        return;

    if (DigitiserHiddenForm)
        DigitiserHiddenForm->StopCommunication();
    window->SetPPDTabVisible(false);
    setCommands(false);

    MainRunState->MoveSoundingState(TSoundingStates::sdStarted);
    if (DigitiserHiddenForm) {
        // The interval is set before the logger continues, replacing the 250 of the test with the
        // push's 50 or 100.
        DigitiserHiddenForm->SetTimeBasedVar(MainSettings->HighSpeedSampling ? 50 : 100);
        DigitiserHiddenForm->DigitiserContinue();
    }

    window->ShowPage(0);
    window->BringToFront();
    host->SetCommandEnabled(TDissCommand::stopdissToolButton, false);
    host->SetCommandEnabled(TDissCommand::startdissToolButton, true);

    // Without a current test, or with one not tied to a sounding, there are no sections to close.
    if (TPPDTest *ppd = MainRunState->CurrentPPD; ppd && ppd->FSounding)
        EndResultFileTest(*ppd->FSounding, *ppd);
}

void DissipationStartPPTick()
{
    MainRunState->MoveSoundingState(TSoundingStates::sdPP);
    if (DigitiserHiddenForm) {
        DigitiserHiddenForm->SetTimeBasedVar(250);
        DigitiserHiddenForm->DigitiserContinue();
    }
}
