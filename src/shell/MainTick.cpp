// The main window's 500 ms tick: logger detection, the zero-reading states, the end-of-sounding
// chain one step per tick, and the command states of each state.
#include "links/ZeroDriftRoutines.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CptStepWriters.h"
#include "record/DigitiserRoutines.h"
#include "record/ResultFiles.h"
#include "shell/DissipationControl.h"
#include "shell/EndChainSteps.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/ShellLog.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"
#include "views/ChartFrmParts.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/Hardware_CheckForm.h"
#include "views/UsbDriveFrm.h"

#include <QAction>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

#include <exception>
#include <stdexcept>
#include <utility>

namespace {

// Clears a re-entry flag when the scope is left by an exception, so that the failed step runs
// again on the next tick instead of blocking the machine.
class ReleaseOnFailure
{
public:
    // The count of exceptions in flight is taken here as the baseline, so a guard made while
    // another exception is already unwinding still reacts only to one thrown in its own scope.
    explicit ReleaseOnFailure(bool &Flag)
        : flag(Flag)
        , exceptions(std::uncaught_exceptions())
    { }
    ~ReleaseOnFailure()
    {
        // When the scope is left normally the flag stays set: the step has been done and must not
        // run twice. stopHardwareAtEnd relies on this, as its flag stays up through the chain
        // until saveDataAtEnd clears it.
        if (std::uncaught_exceptions() > exceptions)
            flag = false;
    }
    ReleaseOnFailure(const ReleaseOnFailure &) = delete;
    ReleaseOnFailure &operator=(const ReleaseOnFailure &) = delete;

private:
    bool &flag;
    int exceptions;
};

// The test compares enum values, so it depends on the order in which TSoundingStates declares its
// states: one inserted between these two bounds counts as a chain state, and one moved outside
// them loses the single failure report and the window check.
bool isChainState(TSoundingStates State)
{
    using S = TSoundingStates;
    return State >= S::sdSaveData_atEnd && State <= S::sd_SaveSettingssdEnd_of_CPT;
}

// The chain's steps that write files, from the GEF file to the Mervo log header.
bool isFileWritingState(TSoundingStates State)
{
    using S = TSoundingStates;
    return State >= S::sdSaveData_at_End_O_File && State <= S::sd_SaveSettingssdEnd_of_CPT;
}

// What a step of the end chain saves, for the word that it was saved after all; empty for the
// steps that save no file of their own.
QString chainStepFile(TSoundingStates State)
{
    using S = TSoundingStates;
    // A new step that writes a file needs its own case here; without one, reportChainStepDone
    // falls back to the general sentence that the failed step worked after all.
    switch (State) {
    case S::sdSaveData_atEnd_GEF:
        return _("the GEF file");
    case S::sdSaveData_at_End_O_File:
        return _("the MRV header file");
    case S::sdSaveData_atEnd_QLX:
        return _("the Quillon files");
    case S::sd_WriteCptInTodayLog:
        return _("today's file list");
    case S::sd_WriteDailyReport:
        return _("the daily report");
    case S::sd_WriteTotalMetersAndZerValNewCalFile:
        return _("the calibration file");
    case S::sd_SaveSettingssdEnd_of_CPT:
        return _("the settings file");
    case S::sdSaveData_atEnd_MVO:
        return _("the Mervo log");
    default:
        return QString();
    }
}

// QAction and QToolButton have no common base that offers setEnabled, hence one overload for each.
// A braced list that mixes the two matches neither.
void enableItems(std::initializer_list<QAction *> Items, bool Enabled)
{
    for (QAction *item : Items)
        item->setEnabled(Enabled);
}

void enableItems(std::initializer_list<QToolButton *> Items, bool Enabled)
{
    for (QToolButton *item : Items)
        item->setEnabled(Enabled);
}

} // namespace

// Gives the logger form by reference so that callers need no null test. Inside a tick the
// exception for a missing form ends in MainTickTimerTimer's handler and is shown as a main loop
// error.
TDigitiserHiddenForm &TMainAppForm::logger()
{
    if (!DigitiserHiddenForm)
        throw std::runtime_error("no logger form");
    return *DigitiserHiddenForm;
}

// One tick goes through the pending notices, the state text, a single state action, the word about
// a recovered chain step and finally the command states. A failure leaves before the last two, so
// menus and buttons keep what the previous good tick gave them.
void TMainAppForm::MainTickTimerTimer()
{
    // One failure box at a time: while it is open nothing else of the tick runs.
    if (mainLoopErrorActive)
        return;
    bool handleItems = true;
    try {
        checkCalFileAndUsbDrives();
        ViewStatePanel->setText(GetStateDescription(RunState.SoundingStates) + QLatin1Char(' ') +
            QString::number(
                rtl::GetTickCount() / 1000.0 - RunState.StartTijdstip_offshore_cpt, 'f', 3));
        handleItems = runStateAction();
    } catch (const std::exception &failure) {
        // The state is read when the exception is caught, so an action that had already moved on
        // before it threw is reported under the state it moved to.
        reportMainLoopError(RunState.SoundingStates, FileFailureText(failure));
        return;
    } catch (...) {
        reportMainLoopError(RunState.SoundingStates);
        return;
    }
    // A failed step moves the state on only when it succeeds, so a state that differs from the
    // remembered one means that the retry worked. restWithoutMeasuringWindow forgets the step
    // first, so giving up is not announced as a success.
    if (failedChainStep && RunState.SoundingStates != *failedChainStep)
        reportChainStepDone(*failedChainStep);
    // False comes from an action that found an earlier call of itself still busy, for instance
    // waiting in a message box; the outer call sets the commands when it returns.
    if (handleItems)
        HandleEnabledItems();
}

void TMainAppForm::reportMainLoopError(TSoundingStates State, const QString &Reason)
{
    // A step of the end chain that fails again and again (a full disk) is told once.
    const bool chainStep = isChainState(State);
    // An empty failedChainStep equals no state, so the first failure of a step passes this test. A
    // different step that fails later is told as well.
    if (chainStep && failedChainStep == State)
        return;
    QString text = _("Mainloop error! ") + GetStateDescription(State);
    if (!Reason.isEmpty())
        text += QLatin1Char('\n') + Reason;
    // The promise of another try holds only while the timer runs. With the timer stopped the step
    // is not remembered either, since no later tick could report its recovery.
    if (chainStep && MainTickTimer.Enabled()) {
        failedChainStep = State;
        text +=
            QLatin1Char('\n') + _("It is tried again on every tick; you are told when it worked.");
    }
    // The box runs its own event loop, in which the timer goes on firing. The flag turns those
    // ticks away at their first line, and the scope guard lowers it even if showing the box
    // throws.
    mainLoopErrorActive = true;
    const auto showing = qScopeGuard([this] { mainLoopErrorActive = false; });
    vcl::MessageDlg(text, vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
}

void TMainAppForm::reportChainStepDone(TSoundingStates State)
{
    // Forgotten before the box opens, so one recovery gives one message, and a new failure of the
    // same step is reported afresh.
    failedChainStep.reset();
    const QString file = chainStepFile(State);
    mainLoopErrorActive = true;
    const auto showing = qScopeGuard([this] { mainLoopErrorActive = false; });
    vcl::MessageDlg(file.isEmpty()
            ? _("The step that failed worked after all; the end of the sounding goes on.")
            : _("Saved after all: %1.").arg(file),
        vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
}

void TMainAppForm::checkCalFileAndUsbDrives()
{
    using S = TSoundingStates;
    if (RunState.CalFileCorruptOrDamaged) {
        // Cleared before the box is shown: ticks that arrive while it is open would otherwise each
        // open another one.
        RunState.CalFileCorruptOrDamaged = false;
        QString text =
            _("Could not load calibrationfile. Calibration file is damaged or file is missing.");
        // The file and the reason, when the file stated one, on the line after.
        if (!RunState.CalFileRefusal.isEmpty())
            text += QLatin1Char('\n') + std::exchange(RunState.CalFileRefusal, QString());
        vcl::MessageDlg(text, vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
    } else if (RunState.USBDriveCheckOneTime &&
        (RunState.SoundingStates == S::sdIdle || RunState.SoundingStates == S::sdInfo)) {
        // A requested search waits until the machine is in sdIdle or sdInfo, since the flag stays
        // set in other states. It is cleared only after the files have been read, so a search that
        // throws is repeated on the next tick.
        USBDriveList = GetUSBLogicalDriveLetter();
        if (!USBDriveList.isEmpty())
            ::ReadCalFilesFromUSBDrive(USBDriveList);
        RunState.USBDriveCheckOneTime = false;
    }
    // The calibration files of a drive just found are offered; the offer goes when they do.
    if (UsbDriveForm) {
        const bool offersFiles = UsbDriveForm->ConefileListBox->count() > 0;
        // ShowModal blocks this tick while later ones keep coming. They find the form visible, so
        // they do not open it again but reach the test below, which closes it once its list has
        // become empty.
        if ((RunState.SoundingStates == S::sdIdle || RunState.SoundingStates == S::sdInfo) &&
            !USBDriveList.isEmpty() && offersFiles && !UsbDriveForm->isVisible() &&
            UsbDriveForm->HandleUSBConnectForCalFile)
            vcl::ShowModal(UsbDriveForm);
        // The pointer is tested anew because other events ran during the modal wait above and the
        // form may have gone meanwhile.
        if (UsbDriveForm && UsbDriveForm->isVisible() &&
            UsbDriveForm->ConefileListBox->count() == 0)
            UsbDriveForm->done(vcl::mrClose);
    }
}

bool TMainAppForm::runStateAction()
{
    using S = TSoundingStates;
    const S state = RunState.SoundingStates;
    // This check is what lets the end steps use ActiveChartForm->ASounding without a test of their
    // own. A new step that works on the record has to be covered by needsMeasuringWindow too.
    if (needsMeasuringWindow(state) && !ActiveChartForm) {
        restWithoutMeasuringWindow();
        return true;
    }
    // One action per state, in the order of a sounding; false leaves the tick.
    switch (state) {
    case S::sdIdle:
    case S::sdInfo:
        closeLoggerPortAtRest();
        break;
    case S::sdCheckIfThereIsDataNow:
        checkIfThereIsDataNow();
        break;
    case S::sdCheckbautrate115200:
        checkBaudrate115200();
        break;
    case S::sdCheckbautrate9600:
        checkBaudrate9600();
        break;
    case S::sdStartZeroValuesBeforeTest:
        openZeroValuesPage();
        break;
    case S::sdZeroValues:
        pressZeroReadingInFastCycle();
        break;
    case S::sdZeroCal:
        return zeroCalStart();
    case S::sdZeroCalSeabedStart_offshore:
        return zeroCalSeabedStart();
    case S::sdZeroCalSeabedEnd_offshore:
        return zeroCalSeabedEnd();
    case S::sdStarted:
        showCurrentTimeInInfoGrid();
        break;
    case S::sdStartPP:
        DissipationStartPPTick();
        break;
    case S::sdZeroValuesEnd:
        acceptEndZeroReading();
        break;
    case S::sdInfoAfter:
        infoAfter();
        break;
    case S::sd_stop_hardware_at_end:
        return stopHardwareAtEnd();
    case S::sdSaveData_atEnd_GEF:
        saveDataAtEndGEF();
        break;
    case S::sdSaveData_at_End_O_File:
        saveDataAtEndMRV();
        break;
    case S::sdSaveData_atEnd_QLX:
        saveDataAtEndQLX();
        break;
    case S::sd_WriteCptInTodayLog:
        writeCptInTodayLogStep();
        break;
    case S::sd_WriteDailyReport:
        writeDailyReportStep();
        break;
    case S::sd_WriteTotalMetersAndZerValNewCalFile:
        writeCalibrationTotalsStep();
        break;
    case S::sd_SaveSettingssdEnd_of_CPT:
        saveSettingsStep();
        break;
    case S::sdSaveData_atEnd_MVO:
        saveDataAtEndMVO();
        break;
    case S::sdSaveData_atEnd:
        saveDataAtEnd();
        break;
    case S::sdEnd:
        endOfSounding();
        break;
    default:
        // sdHoisting_offshore waits for the deck reading on the window; the states from
        // sdCommCheck on have no action. The delay timer after "Next" is never polled.
        break;
    }
    return true;
}

bool TMainAppForm::needsMeasuringWindow(TSoundingStates State)
{
    using S = TSoundingStates;
    return isChainState(State) || State == S::sdInfoAfter || State == S::sdZeroValuesEnd;
}

void TMainAppForm::restWithoutMeasuringWindow()
{
    // The chain works on the measuring window's record; without one there is nothing to save,
    // and the machine goes back to rest instead of failing on every tick.
    RunState.MoveSoundingState(TSoundingStates::sdIdle);
    // stopHardwareAtEnd leaves this flag set for the rest of the chain. If it stayed up here, the
    // next sounding's zeroCalStart would take itself for busy on every tick and never accept a
    // reading.
    RunState.ZeroCheckActive = false;
    // Likewise the mark that saveDataAtEnd has run: left set, it would make that step return at
    // once.
    RunState.sdSaveData_atEnd_bool = false;
    failedChainStep.reset();
}

void TMainAppForm::closeLoggerPortAtRest()
{
    // This runs on every tick at rest, so the port is closed only when it is open. It also closes
    // the port after a failed detection, which ends in sdInfo.
    if (ApdDigitizerPort.Open())
        ApdDigitizerPort.SetOpen(false);
}

// First step of the logger detection: a line received at the current rate settles it. Otherwise
// 115200 baud is tried and then 9600, each for as long as its timer on the measuring window runs.
void TMainAppForm::checkIfThereIsDataNow()
{
    if (dataLineArrived(false))
        return;
    // Lowered before the rate changes, so a line received at the old rate is not taken as an
    // answer at the new one.
    logger().DataReceived = false;
    RunState.MoveSoundingState(TSoundingStates::sdCheckbautrate115200);
    detectAt(115200);
    if (ActiveChartForm)
        ActiveChartForm->sdCheckbautrate115200Timeout_Timer.SetEnabled(true);
}

void TMainAppForm::checkBaudrate115200()
{
    TChartFrm *window = ActiveChartForm.data();
    // The data line is tested first, so one that arrives just as the time runs out still counts.
    // Without a window there is no timer to wait for and the state stays as it is.
    if (dataLineArrived(false) || !window || window->sdCheckbautrate115200Timeout_Timer.Enabled())
        return;
    logger().DataReceived = false;
    RunState.MoveSoundingState(TSoundingStates::sdCheckbautrate9600);
    detectAt(9600);
    window->sdCheckbautrate9600Timeout_Timer.SetEnabled(true);
}

void TMainAppForm::checkBaudrate9600()
{
    TChartFrm *window = ActiveChartForm.data();
    if (dataLineArrived(true) || !window || window->sdCheckbautrate9600Timeout_Timer.Enabled())
        return;
    // Both rates have failed. The state moves to sdInfo before the box opens, so ticks during the
    // box run the rest action instead of opening the same box again.
    window->sdCheckbautrate115200Timeout_Timer.SetEnabled(false);
    RunState.MoveSoundingState(TSoundingStates::sdInfo);
    vcl::MessageDlg(_("The selected COM port: COM") +
            QString::number(ApdDigitizerPort.ComNumber()) + QLatin1Char(' ') +
            _("is available, but the logger is not responding. Is the data logger "
              "switched on?"),
        vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
}

bool TMainAppForm::dataLineArrived(bool At9600)
{
    // Shared by the three detection steps; without a line it changes nothing. Away from 9600 baud
    // the size of the numbers decides: a line with 52000 in it gives 1000 counts per millivolt,
    // one that stays at 12000 gives 3. At 9600 the line is not examined.
    TDigitiserHiddenForm &link = logger();
    if (!link.DataReceived)
        return false;
    // The 9600 baud logger always gives 3 counts per millivolt.
    CountsTo_mV = !At9600 && ContainsNumberAboveThreshold(link.CheckDataStr, 45000) ? 1000 : 3;
    if (ActiveChartForm)
        ActiveChartForm->GetFullscaleCountsTimeoutTimer.SetEnabled(true);
    RunState.MoveSoundingState(TSoundingStates::sdGetFullScaleCounts);
    return true;
}

void TMainAppForm::detectAt(int Baud)
{
    // A port that will not open at the new rate simply times out.
    try {
        // Closed first so that the port is opened afresh at the new rate; the steps call this
        // while the port may still be open at the previous one.
        ApdDigitizerPort.SetOpen(false);
        ApdDigitizerPort.SetBaud(Baud);
        ApdDigitizerPort.SetOpen(true);
    } catch (const rtl::Exception &) {
        qCWarning(lcShell).noquote()
            << "The logger's port did not open at" << Baud << "baud:" << rtl::CaughtExceptionText();
    }
    // Outside the try block: the logger is started even when the port did not open, and a failure
    // here goes to the tick's own handler.
    logger().SetTimeBasedVar(100);
    logger().DigitiserStart();
}

void TMainAppForm::openZeroValuesPage()
{
    if (ActiveChartForm)
        ActiveChartForm->StartsdZeroValue();
}

void TMainAppForm::pressZeroReadingInFastCycle()
{
    // Outside the fast cycle nothing happens on the tick, and the state waits until the reading is
    // started from the window.
    if (Settings.FastMagCycle && ActiveChartForm)
        ActiveChartForm->CalibrateButtonClick();
}

// Common opening of the start, seabed start and seabed end readings. The buttons enabled here are
// provisional: HandleEnabledItems, at the end of the same tick, sets the dissipation button again
// by state, so it stays off unless the reading led to sdStarted.
void TMainAppForm::zeroReadingAccepted()
{
    HideCalProgessDlg();
    if (ActiveChartForm)
        ActiveChartForm->CalProgressBar->setValue(0);
    stopcptToolButton->setEnabled(true);
    RunState.U_pressent = UPressent_and_used(currentCpt.get());
    if (RunState.U_pressent)
        startdissToolButton->setEnabled(true);
}

void TMainAppForm::positionConeMessage()
{
    vcl::MessageDlg(_("Position the cone to ground level and press Ok."),
        vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
}

void TMainAppForm::showMeasuringPage()
{
    // A sounding with the module alone has its values on the magnetometer page; any other opens on
    // the cone page.
    if (ActiveChartForm)
        ActiveChartForm->PageControl->setCurrentIndex(OnlyModule(currentCpt.get())
                ? TChartFrm::MagnetometerPageIndex
                : TChartFrm::ConePageIndex);
}

bool TMainAppForm::zeroCalStart()
{
    using S = TSoundingStates;
    // Either a finished reading or the choice of previous zeros lets the step go on; until then
    // each tick returns here without effect.
    if (!(logger().CalibrationReady() || RunState.UsePrevZeros))
        return true;
    if (RunState.ZeroCheckActive)
        return false;
    // The boxes below let further ticks in while this state still holds. The flag keeps them from
    // accepting the reading a second time, and the scope guard lowers it on each way out,
    // exceptions included.
    RunState.ZeroCheckActive = true;
    const auto guard = qScopeGuard([this] { RunState.ZeroCheckActive = false; });
    zeroReadingAccepted();
    // With previous zeros the logger's reading is not stored, so the record's zeros are not
    // overwritten here.
    if (!RunState.UsePrevZeros)
        logger().StoreZeroValuesStart(*currentCpt);
    ActiveChartForm->ShowZeroStartValues();

    // Without zero warnings, or in the fast cycle, the drift check is skipped and the sounding
    // starts at once; only the fast cycle also leaves out the box about the cone. An offshore
    // sounding that takes this branch gets no seabed reading.
    if (!Settings.ZeroWarnings || Settings.FastMagCycle) {
        if (!Settings.FastMagCycle)
            positionConeMessage();
        StartaNewSounding();
        RunState.MoveSoundingState(S::sdStarted);
    } else if (!CheckZeroDrift(currentCpt.get())) {
        // Abort: the measuring window goes, and nothing may point at it any more.
        QPointer<TChartFrm> window = ActiveChartForm;
        SetActiveChartForm(nullptr);
        RunState.MoveSoundingState(S::sdIdle);
        if (window) {
            window->SetActiveCPT(false);
            window->ActivePPD = false;
            // Closing may already have deleted the window. The QPointer is then null, and deleting
            // a null pointer does nothing.
            window->close();
            delete window.data();
        }
    } else if (Settings.OffshoreMode) {
        // Offshore the recording does not start yet: the cone is lowered first, and
        // zeroCalSeabedStart calls StartaNewSounding after the second reading.
        ActiveChartForm->CalibrateButton->setText(_("Zero reading seabed"));
        ActiveChartForm->ShowCalMessage(N_("Lower the cone to the seabed."));
        RunState.MoveSoundingState(S::sdLowering_offshore);
        logger().DigitiserContinue();
    } else {
        positionConeMessage();
        showMeasuringPage();
        StartaNewSounding();
        RunState.MoveSoundingState(S::sdStarted);
    }
    return true;
}

bool TMainAppForm::zeroCalSeabedStart()
{
    // The seabed reading is always measured: zeros from a file are the deck's, not the seabed's.
    if (!logger().CalibrationReady())
        return true;
    if (RunState.ZeroCheckActive)
        return false;
    // Same protection as in zeroCalStart: the box about the cone lets ticks in before the state
    // has moved on.
    RunState.ZeroCheckActive = true;
    const auto guard = qScopeGuard([this] { RunState.ZeroCheckActive = false; });
    zeroReadingAccepted();
    currentCpt->StoreZeroValuesSeabedStart();
    ActiveChartForm->ShowZeroSeadbedStartValues();
    positionConeMessage();
    // Without zero warnings the page that is open stays in front.
    if (Settings.ZeroWarnings)
        showMeasuringPage();
    StartaNewSounding();
    RunState.MoveSoundingState(TSoundingStates::sdStarted);
    return true;
}

// Takes the seabed reading after the push. It does not end the sounding: the state goes to
// hoisting, and the reading on deck still has to follow before the end chain can start.
bool TMainAppForm::zeroCalSeabedEnd()
{
    if (!logger().CalibrationReady())
        return true;
    if (RunState.ZeroCheckActive)
        return false;
    RunState.ZeroCheckActive = true;
    const auto guard = qScopeGuard([this] { RunState.ZeroCheckActive = false; });
    zeroReadingAccepted();
    ActiveChartForm->ASounding->StoreZeroValuesSeabedEnd();
    ActiveChartForm->ShowZeroSeadbedEndValues();
    // With or without zero warnings the cone is hoisted and read on deck: an offshore sounding
    // must always be able to end.
    RunState.MoveSoundingState(TSoundingStates::sdHoisting_offshore);
    ActiveChartForm->ShowCalMessage(N_("Take zero reading when the cone is back on deck."));
    ActiveChartForm->CalibrateButton->setText(
        Settings.OffshoreMode ? _("Zero reading on deck") : _("Zero reading"));
    return true;
}

void TMainAppForm::showCurrentTimeInInfoGrid()
{
    if (!ActiveChartForm)
        return;
    const rtl::TDateTime now = rtl::Now();
    setGridText(ActiveChartForm->CPTInfo2StringGrid, 1, 2,
        rtl::DateToStr(now, rtl::UserFormatSettings()) + QLatin1Char(' ') +
            rtl::TimeToStr(now, rtl::UserFormatSettings()));
}

void TMainAppForm::acceptEndZeroReading()
{
    if (!logger().CalibrationReady())
        return;
    HideCalProgessDlg();
    // From here on ticks run infoAfter instead, so the end reading is accepted once. Unlike the
    // other readings this one leaves the stop and dissipation buttons alone.
    RunState.MoveSoundingState(TSoundingStates::sdInfoAfter);
    logger().StoreZeroValuesEnd(*ActiveChartForm->ASounding);
    ActiveChartForm->ShowZeroendValues();
    setWindowTitle(captionText());
}

void TMainAppForm::infoAfter()
{
    // The fast cycle runs without an operator's answers, so the form is skipped and the chain
    // starts on the next tick.
    if (Settings.FastMagCycle) {
        RunState.MoveSoundingState(TSoundingStates::sd_stop_hardware_at_end);
        RunState.sdSaveData_atEnd_bool = false;
        return;
    }
    if (infoAfterFormActive)
        return;
    // The form stays open over many ticks, which all return at the test above. If showing it
    // throws, the guard lowers the flag and the next tick offers the form again.
    infoAfterFormActive = true;
    const auto showing = qScopeGuard([this] { infoAfterFormActive = false; });
    ShowInfoAfterTestForm(*ActiveChartForm->ASounding, Settings.OtherStopCriterion);
    // Prepares saveDataAtEnd for this sounding: the mark still stands from the previous one,
    // because a successful run leaves it set.
    RunState.sdSaveData_atEnd_bool = false;
    RunState.MoveSoundingState(TSoundingStates::sd_stop_hardware_at_end);
}

bool TMainAppForm::stopHardwareAtEnd()
{
    if (RunState.ZeroCheckActive)
        return false;
    if (Settings.UseSMP)
        SMPDebugTimer.SetEnabled(false);
    // The flag serves here as the mark that the chain has begun. It stays up after success and
    // falls only when something below throws, so that the next tick repeats the whole step, end
    // time included.
    RunState.ZeroCheckActive = true;
    ReleaseOnFailure release(RunState.ZeroCheckActive);
    TCpt &record = *ActiveChartForm->ASounding;
    logger().ResetAlarmValve();
    logger().StopCommunication();
    record.F_EndOfTestTime = rtl::Now();
    // The drift over the sounding is checked only where the start check was made as well: with
    // zero warnings on and outside the fast cycle.
    if (!Settings.FastMagCycle && Settings.ZeroWarnings)
        CheckZeroDriftDuringTest(&record);
    RunState.MoveSoundingState(TSoundingStates::sdSaveData_atEnd_GEF);
    return true;
}

// Like the file steps after it, this one moves the state only after its last write. An exception
// leaves the state as it was, and the retry writes the step's files again from the first. Without
// GEF among the chosen file types it merely passes on.
void TMainAppForm::saveDataAtEndGEF()
{
    TCpt &record = *ActiveChartForm->ASounding;
    if (Settings.CPTFileTypeSet.contains(TCPTFileType::GEF)) {
        // The GEF writer shifts and trims what it is given, so it gets a copy.
        TCpt copy;
        record.AssignTo(copy);
        WriteGEFFile_Step(copy, true);
        WritePPDGEFFiles(record);
        // The extension is added to the full name, not put in its place: a sounding stored as
        // S1.GEF gives S1.GEF.chk.
        if (RunState.MeasurinMRVthod == TMeasurinMRVthod::mmAutoDisc)
            CreateExcelFile(record, record.FFileName + QStringLiteral(".chk"));
    }
    RunState.MoveSoundingState(TSoundingStates::sdSaveData_at_End_O_File);
}

void TMainAppForm::saveDataAtEndMRV()
{
    TCpt &record = *ActiveChartForm->ASounding;
    EndResultFiles(record, TCPTFileType::MRV);
    RunState.MoveSoundingState(TSoundingStates::sdSaveData_atEnd_QLX);
}

void TMainAppForm::saveDataAtEndQLX()
{
    TCpt &record = *ActiveChartForm->ASounding;
    EndResultFiles(record, TCPTFileType::Quillon);
    RunState.MoveSoundingState(TSoundingStates::sd_WriteCptInTodayLog);
}

void TMainAppForm::writeCptInTodayLogStep()
{
    WriteCptInTodayLog();
    RunState.MoveSoundingState(TSoundingStates::sd_WriteDailyReport);
}

void TMainAppForm::writeDailyReportStep()
{
    WriteDailyReport(*ActiveChartForm->ASounding);
    RunState.MoveSoundingState(TSoundingStates::sd_WriteTotalMetersAndZerValNewCalFile);
}

void TMainAppForm::writeCalibrationTotalsStep()
{
    WriteTotalMetersAndZerValNewCalFile_Step(*ActiveChartForm->ASounding);
    RunState.MoveSoundingState(TSoundingStates::sd_SaveSettingssdEnd_of_CPT);
}

void TMainAppForm::saveSettingsStep()
{
    // A SaveSettings function set in SoundingSteps takes the place of the program's own; when it
    // is empty, SaveSettingsFile does the work.
    if (SoundingSteps().SaveSettings)
        SoundingSteps().SaveSettings();
    else
        SaveSettingsFile();
    RunState.MoveSoundingState(TSoundingStates::sdSaveData_atEnd_MVO);
}

void TMainAppForm::saveDataAtEndMVO()
{
    TCpt &record = *ActiveChartForm->ASounding;
    // The steps that failed writes of the push left waiting, in every file that is left
    // (the Mervo log among them), go in before the sounding's files are done.
    CatchUpStepFiles(record);
    // The Mervo log is the last result file. After it the chain leaves the writing steps and goes
    // on to copying, mailing and removing the window.
    EndResultFiles(record, TCPTFileType::MERVO);
    RunState.MoveSoundingState(TSoundingStates::sdSaveData_atEnd);
}

void TMainAppForm::saveDataAtEnd()
{
    // Copying and mailing can take longer than a tick. The mark stops a second run while the first
    // is busy, and ReleaseOnFailure lowers it again if the first one fails.
    if (RunState.sdSaveData_atEnd_bool)
        return;
    RunState.sdSaveData_atEnd_bool = true;
    ReleaseOnFailure release(RunState.sdSaveData_atEnd_bool);
    QPointer<TChartFrm> window = ActiveChartForm;
    TCpt &record = *window->ASounding;
    // The result files are written: the SMP module's signals are no longer needed.
    if (SMPObjectActive) {
        // The signals made by createSMPObjectForSounding hold the charts and series of the
        // measuring window, so they have to go before the window is deleted below.
        FreeSMPObject();
        SMPObjectActive = false;
    }
    window->SetActiveCPT(false);
    // Ends the protection that stopHardwareAtEnd set up; the next sounding's zero reading needs
    // the flag down.
    RunState.ZeroCheckActive = false;
    // The chain's steps, which run the window's commands of the same name.
    if (Settings.CopyToMediaEnable) {
        // Copying comes before mailing, and both before the window goes, because the record is
        // reached through it. The first argument is true when no mail follows the copy.
        if (Settings.CompressBackupFiles)
            ::CopyToMediaCompressed(!Settings.EMailAfterCptEnable, record);
        else
            ::CopyToMedia(!Settings.EMailAfterCptEnable, record);
    }
    if (Settings.EMailAfterCptEnable)
        ::CopyToEMail(true, record.F_JobNumber);
    CopyInfoToCurrentCpt();
    // The window is detached before it is closed, so ticks and events that come in meanwhile no
    // longer find it as the active one. The local QPointer keeps track of it and turns null if
    // closing deletes it.
    SetActiveChartForm(nullptr);
    window->close();
    if (window)
        delete window.data();
    if (CableProblemForm)
        CableProblemForm->hide();
    RunState.MoveSoundingState(TSoundingStates::sdEnd);
}

bool TMainAppForm::resultFilesPending() const
{
    using S = TSoundingStates;
    const S state = RunState.SoundingStates;
    if (!ActiveChartForm)
        return false;
    // Covers the push up to the info form, the stopping of the hardware, the writing steps and the
    // offshore states after the push. Before sdStarted nothing has been recorded, so leaving the
    // program then writes nothing. The two ranges depend on the enum's order.
    return (state >= S::sdStarted && state <= S::sdInfoAfter) ||
        state == S::sd_stop_hardware_at_end || isFileWritingState(state) ||
        state == S::sdZeroSeabedEnd_offshore || state == S::sdZeroCalSeabedEnd_offshore ||
        state == S::sdHoisting_offshore;
}

// Does at program exit, in one go, what the ticks would have done one step at a time. It covers
// the result files only; copying, mailing and closing the window are left out.
void TMainAppForm::writeResultFilesBeforeExit()
{
    using S = TSoundingStates;
    if (!resultFilesPending())
        return;
    TCpt &record = *ActiveChartForm->ASounding;
    // The program ends: lines that could still not be written are named, file by file.
    const auto tellWaiting = qScopeGuard([&record] {
        if (const QString waiting = WaitingStepLinesText(record); !waiting.isEmpty())
            vcl::MessageDlg(waiting, vcl::TMsgDlgType::mtWarning, {vcl::TMsgDlgBtn::mbOK});
    });
    const S state = RunState.SoundingStates;
    // A chain that is already writing is resumed at its current step, so files finished earlier
    // are not written again. Any other state is first made ready and then enters at the GEF step.
    if (!isFileWritingState(state)) {
        // Only a push that is still going on gets its end depth time now.
        if (state >= S::sdStarted && state <= S::sdDepthReached)
            record.SetEndDepthTimeData(rtl::Now());
        // Broken off before the end zero reading: the files hold no zeros after the push, and
        // their stop criterion says that it was broken off.
        if (state != S::sdInfoAfter && state != S::sd_stop_hardware_at_end) {
            record.FEndZerosMissing = true;
            if (InfoAfterTestForm)
                InfoAfterTestForm->brokenOff(record);
        }
        // stopHardwareAtEnd, which otherwise sets the end time, is passed over on this way.
        record.F_EndOfTestTime = rtl::Now();
        RunState.MoveSoundingState(S::sdSaveData_atEnd_GEF);
    }
    while (isFileWritingState(RunState.SoundingStates)) {
        const S step = RunState.SoundingStates;
        try {
            runStateAction();
        } catch (const std::exception &failure) {
            // The first failure ends the writing, since each step follows from the one before; the
            // scope guard above still names the lines that are waiting.
            reportMainLoopError(step, FileFailureText(failure));
            return;
        } catch (...) {
            reportMainLoopError(step);
            return;
        }
        // A step that returns without moving on would otherwise keep this loop running for ever
        // and hold up the exit.
        if (RunState.SoundingStates == step)
            return;
    }
}

void TMainAppForm::endOfSounding()
{
    if (CableProblemForm)
        CableProblemForm->hide();
    // At rest before anything else: StartCptButtonClick below then begins from sdIdle, and ticks
    // during the closing message do not run this step again.
    RunState.MoveSoundingState(TSoundingStates::sdIdle);
    if (CurrentBorehole) {
        const QFileInfo file(currentCpt->FFileName);
        // QFileInfo gives "." as the path of a bare name, which must not end up in the result:
        // S1.GEF becomes S1.MVO, jobs/S1.GEF becomes jobs/S1.MVO, and ./S1.GEF keeps its prefix as
        // ./S1.MVO. Only the last extension is replaced, so S.1.GEF gives S.1.MVO.
        const QString mvoName =
            (file.path() == QStringLiteral(".") && !currentCpt->FFileName.startsWith(u'.')
                    ? QString()
                    : file.path() + QLatin1Char('/')) +
            file.completeBaseName() + QStringLiteral(".MVO");
        SetBoreholeMeasured(*CurrentBorehole, mvoName, 0x4F5491, Settings.XMLBoreplanFile);
        // The next sounding must not mark this borehole again.
        CurrentBorehole = nullptr;
    }
    // The fast cycle goes straight on to the next sounding without a message that someone would
    // have to close.
    if (Settings.FastMagCycle)
        StartCptButtonClick();
    else
        vcl::MessageDlg(CptIsFinishedStr, vcl::TMsgDlgType::mtInformation, {vcl::TMsgDlgBtn::mbOK});
}

// Runs at the end of a tick and sets only what the current state names. Anything else keeps what
// an earlier state gave it, so a state that needs an item on or off has to say so itself.
void TMainAppForm::HandleEnabledItems()
{
    using S = TSoundingStates;
    const S state = RunState.SoundingStates;
    // Calibration files, settings and the SMP view can be changed only at rest, so they cannot
    // shift under a sounding that is using them.
    enableItems({SMPViewSMPCommunication1, CAl_AddMenuItem, CalChangeMenuItem, CalViewMenuItem,
                    ReadFloppyMenuItem, CalConeStatusMenuItem, SettingsDlgMenuItem},
        state == S::sdIdle);
    TChartFrm *window = ActiveChartForm.data();
    switch (state) {
    case S::sdIdle:
        enableItems(
            {SettingsToolButton, projectsToolButton, instrumentsToolButton, StartcptToolButton},
            true);
        enableItems({DigitiserCommMenuItem, ViewSettingsMenuItem, NewSoundingMenuItem}, true);
        enableItems({StopMenuItem, DisableAlarmValveMenuItem}, false);
        stopcptToolButton->setEnabled(false);
        break;
    case S::sdInfo:
        instrumentsToolButton->setEnabled(true);
        enableItems({SettingsToolButton, projectsToolButton}, false);
        enableItems({DigitiserCommMenuItem, ViewSettingsMenuItem, NewSoundingMenuItem, StopMenuItem,
                        DisableAlarmValveMenuItem},
            false);
        if (window)
            window->ZeroReadingAfterMemo->setVisible(false);
        break;
    case S::sdZeroValues:
        instrumentsToolButton->setEnabled(false);
        break;
    case S::sdStarted:
        stopcptToolButton->setEnabled(true);
        enableItems({StopMenuItem, DisableAlarmValveMenuItem}, true);
        enableItems({NewSoundingMenuItem, StopPPDMenuItem}, false);
        // A dissipation test needs the pore pressure found by zeroReadingAccepted; without it the
        // command stays off during the push.
        StartPPDMenuItem->setEnabled(RunState.U_pressent);
        break;
    case S::sdPP:
        StopPPDMenuItem->setEnabled(true);
        // During a dissipation test the sounding cannot be stopped: the test has to be ended
        // first, and back in sdStarted the stop commands return.
        enableItems({StopMenuItem, StartPPDMenuItem}, false);
        stopcptToolButton->setEnabled(false);
        FastLoggingGroupBox->setVisible(false);
        break;
    case S::sdDepthReached:
        enableItems(
            {StopMenuItem, StartPPDMenuItem, StopPPDMenuItem, DisableAlarmValveMenuItem}, false);
        if (window) {
            window->ZeroReadingAfterMemo->setVisible(true);
            window->UseZeroFromFileCheckBox->setVisible(false);
            window->UseZeroValuesPanel->setVisible(false);
        }
        break;
    case S::sdWaitForPullingRots:
    case S::sdZeroValuesEnd:
        stopcptToolButton->setEnabled(false);
        enableItems({StopMenuItem, StartPPDMenuItem, StopPPDMenuItem}, false);
        FastLoggingGroupBox->setVisible(false);
        break;
    case S::sdCommCheck:
    case S::sdDigitiserDirect:
        enableItems({StopMenuItem, StartPPDMenuItem, StopPPDMenuItem}, false);
        break;
    default:
        break;
    }
    // The dissipation buttons belong to the push, in every state alike (offshore lowering,
    // seabed and hoisting included): a test started before recording would never end.
    startdissToolButton->setEnabled(state == S::sdStarted && RunState.U_pressent);
    // Set after the switch, so these two lines have the last word over what a state action did to
    // the buttons earlier in the tick.
    stopdissToolButton->setEnabled(state == S::sdPP);
}
