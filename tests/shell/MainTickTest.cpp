// The 500 ms tick: logger detection, the zero readings on land and offshore, the end-of-sounding
// chain, failures inside a tick and the command states of each state.
#include "MainFormFixture.h"
#include "platform/rtl/Clock.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/DigitiserRoutines.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/ProgressFrm.h"
#include "support/ConeFiles.h"
#include "support/SmallDisk.h"
#include "views/ChartFrmPanel.h"
#include "views/ChartScaleDlg.h"
#include "views/ChartScaleVars.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <memory>
#include <utility>
#include <vector>

namespace {

using S = TSoundingStates;
using shelltest::MainFormFixture;

// The text names COM4, so the tests that use it hold only while the form's selected port is COM4.
const char *const NotResponding =
    "The selected COM port: COM4 is available, but the logger is not responding. Is the data "
    "logger switched on?";

// A 12-field line whose first channel reads Ch1 counts.
QString lineWithChannel(long long Ch1)
{
    // The two arguments before the channel stay 0, so cases built with this helper differ in Ch1
    // alone.
    return linktest::line12(0, 0, Ch1);
}

using MainTick = MainFormFixture;

// With no line fed at all, the state machine has to leave each rate on its own timeout: 115200
// first, then 9600, then the error box and back to sdInfo. The clock is moved by hand, so the test
// pins the limit to the millisecond.
TEST_F(MainTick, WithoutALoggerDetectionTries115200Then9600AndReturnsToTheInfoPage)
{
    TChartFrm &window = startCpt();
    setState(S::sdCheckIfThereIsDataNow);
    sent();

    tick();
    EXPECT_EQ(state(), S::sdCheckbautrate115200);
    EXPECT_EQ(form->ApdDigitizerPort.Baud(), 115200);
    EXPECT_TRUE(form->ApdDigitizerPort.Open());
    EXPECT_TRUE(sent().endsWith("G"));
    EXPECT_TRUE(window.sdCheckbautrate115200Timeout_Timer.Enabled());

    // The rate waits out its 1500 ms.
    rtl::Clock::Advance(1000);
    tick();
    EXPECT_EQ(state(), S::sdCheckbautrate115200);
    // 1000 + 500 makes exactly 1500 ms, so the rate is given up when the limit is reached and not
    // one tick after it.
    rtl::Clock::Advance(500);
    tick();
    EXPECT_EQ(state(), S::sdCheckbautrate9600);
    EXPECT_EQ(form->ApdDigitizerPort.Baud(), 9600);
    EXPECT_TRUE(window.sdCheckbautrate9600Timeout_Timer.Enabled());

    // The 9600 timer started in the tick that switched the rate, so its 1500 ms count from there.
    // At 1499 ms the state must hold, and the single millisecond added below ends it.
    rtl::Clock::Advance(1499);
    tick();
    EXPECT_EQ(state(), S::sdCheckbautrate9600);
    rtl::Clock::Advance(1);
    // The box opens inside the tick, so the answer has to be queued before the tick is called. The
    // same order holds for the other expected boxes in these tests.
    dialogs.expect(vcl::TMsgDlgType::mtError, NotResponding, vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdInfo);
    EXPECT_FALSE(window.sdCheckbautrate115200Timeout_Timer.Enabled());
}

// One fed line is enough to leave any of the three detection states for sdGetFullScaleCounts, and
// it also fixes CountsTo_mV. On the 12-field line a first channel above 45000 gives 1000 counts
// per millivolt, while 45000 itself still gives 3. The 9600 state skips that choice.
TEST_F(MainTick, AFirstLineSetsTheCountsFactorAtEachRate)
{
    // One row of the table: the state the line arrives in, the line itself and the factor expected
    // after one tick.
    struct Case
    {
        S state;
        QString line;
        double countsTo_mV;
    };
    const std::vector<Case> cases = {
        {S::sdCheckIfThereIsDataNow, lineWithChannel(45001), 1000},
        {S::sdCheckIfThereIsDataNow, lineWithChannel(45000), 3},
        // The long line of the high-resolution logger.
        {S::sdCheckIfThereIsDataNow, linktest::line29(0), 1000},
        {S::sdCheckbautrate115200, lineWithChannel(50000), 1000},
        {S::sdCheckbautrate115200, lineWithChannel(100), 3},
        // The 9600 baud logger always counts 3 per millivolt, whatever its line.
        {S::sdCheckbautrate9600, lineWithChannel(50000), 3},
        {S::sdCheckbautrate9600, linktest::line29(0), 3},
    };
    TChartFrm &window = startCpt();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // 7 is neither 3 nor 1000, so a tick that leaves the factor alone cannot pass by luck. The
        // received flag and the timer are cleared for the same reason, since the case before has
        // left its results in them.
        CountsTo_mV = 7;
        logger.DataReceived = false;
        window.GetFullscaleCountsTimeoutTimer.SetEnabled(false);
        setState(c.state);
        feedLine(c.line);
        tick();
        EXPECT_EQ(state(), S::sdGetFullScaleCounts);
        EXPECT_EQ(CountsTo_mV, c.countsTo_mV);
        EXPECT_TRUE(window.GetFullscaleCountsTimeoutTimer.Enabled());
    }
}

// Zero warnings on or off must make no difference here: the tick that finds ten samples asks for
// the cone to be positioned and then starts recording. The first round runs with the warnings off,
// the second with them on.
TEST_F(MainTick, StartZerosOnLandStartRecordingAfterThePositioningMessage)
{
    form->CurrentCPT()->AddSignal(recordtest::makeSignal(TSignalIdent::qc, TSignalSource::ch1));
    for (const bool zeroWarnings : {false, true}) {
        SCOPED_TRACE(zeroWarnings);
        startCpt();
        form->Settings.ZeroWarnings = zeroWarnings;
        setState(S::sdZeroCal);
        // Not before the tenth sample.
        feedLine(linktest::line12(0));
        tick();
        EXPECT_EQ(state(), S::sdZeroCal);
        // Nine lines on top of the one fed above make ten samples, which is when the zero reading
        // is accepted.
        for (int i = 0; i < 9; ++i)
            feedLine(linktest::line12(0));
        dialogs.expect(vcl::TMsgDlgType::mtInformation,
            "Position the cone to ground level and press Ok.", vcl::mrOk);
        tick();
        EXPECT_EQ(state(), S::sdStarted);
        EXPECT_FALSE(form->RunState.ZeroCheckActive);
        EXPECT_TRUE(form->stopcptToolButton->isEnabled());
        EXPECT_EQ(form->ActiveChartForm->PageControl->currentIndex(), TChartFrm::ConePageIndex);
        // Recording started: the logger was told "G".
        EXPECT_TRUE(sent().endsWith("G"));

        // Ready for the next round.
        form->ActiveChartForm->SetActiveCPT(false);
        // The next round opens a window of its own, so this one is taken down by hand after it was
        // marked inactive. The state and the sample count go back too: with ten samples left over,
        // the next round's check that one line is too few would fail.
        delete form->ActiveChartForm.data();
        setState(S::sdIdle);
        logger.SamplesForCal = 0;
    }
}

// With zeros from a file the check needs no fresh samples, so a single tick without any fed line
// brings up the drift warning. Abort then ends the whole sounding: the window is destroyed, both
// references to it are cleared and the state returns to sdIdle.
TEST_F(MainTick, AbortingTheStartDriftCheckDiscardsTheMeasuringWindow)
{
    TChartFrm &window = startCpt();
    // A QPointer becomes null when its object is destroyed, which lets the test see the deletion.
    // The plain reference must not be used after the tick.
    QPointer<TChartFrm> guarded(&window);
    // Zeros from a file that drift 3 % from the calibration.
    form->RunState.UsePrevZeros = true;
    auto qc = recordtest::makeSignal(TSignalIdent::qc, TSignalSource::ch1);
    // The calibration line runs from 0 to 50, a span of 50. The start zero of 1.5 set below is 1.5
    // / 50 = 0.03 of that span, the 3 % that is too much for the check.
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FZeroCalValue = 0;
    holder->FChannelCal->FCalValue = 50;
    qc->FCalDataPoint = std::move(holder);
    qc->FCaltype = TCaltype::ctLine;
    qc->FZeroValue1Start_mv = 1.5F;
    form->CurrentCPT()->AddSignal(qc);
    setState(S::sdZeroCal);

    dialogs.expect(vcl::TMsgDlgType::mtWarning, "Zero drift too high for qc", vcl::mrAbort);
    tick();
    EXPECT_EQ(state(), S::sdIdle);
    EXPECT_FALSE(guarded);
    EXPECT_FALSE(form->ActiveChartForm);
    EXPECT_EQ(form->RunState.ActiveChartFormSounding, nullptr);
    EXPECT_FALSE(form->RunState.ZeroCheckActive);
}

// The state must fall back to sdIdle as soon as the window goes, without waiting for a tick. The
// start button lags behind, because it is the tick that refreshes the commands.
TEST_F(MainTick, ClosingTheMeasuringWindowOnItsInfoPageEndsTheSoundingAsStopDoes)
{
    QPointer<TChartFrm> window = &startCpt();
    window->close();
    // If close() has already destroyed the window, data() is null and the delete does nothing, so
    // this line works in both cases.
    delete window.data();
    EXPECT_EQ(state(), S::sdIdle);
    EXPECT_FALSE(form->ActiveChartForm);
    EXPECT_EQ(form->RunState.ActiveChartFormSounding, nullptr);
    EXPECT_FALSE(form->StartcptToolButton->isEnabled());
    // The next tick gives the start command back.
    tick();
    EXPECT_TRUE(form->StartcptToolButton->isEnabled());
    // A second start has to work, which shows that nothing of the closed window still blocks a new
    // sounding.
    startCpt();
}

// The same state and the same zero lines that start recording on land lead offshore to
// sdLowering_offshore. No box is queued, since the request to position the cone comes only after
// the seabed reading. The button and the panel already name that next step.
TEST_F(MainTick, OffshoreWithZeroWarningsTheDriftCheckPassedLowersTheCone)
{
    TChartFrm &window = startCpt();
    form->Settings.OffshoreMode = true;
    setState(S::sdZeroCal);
    feedZeroLines();
    tick();
    EXPECT_EQ(state(), S::sdLowering_offshore);
    EXPECT_EQ(window.CalibrateButton->text(), QStringLiteral("Zero reading seabed"));
    EXPECT_EQ(window.CalMessagePanel->Caption(), QStringLiteral("Lower the cone to the seabed."));
}

// On deck, zeros from a file replace the samples; at the seabed they do not. With UsePrevZeros set
// and no samples the first tick must stay in the state, and only the fed lines carry it on to
// recording.
TEST_F(MainTick, TheSeabedStartReadingWaitsForItsOwnSamplesEvenWithZerosFromAFile)
{
    startCpt();
    form->Settings.OffshoreMode = true;
    form->RunState.UsePrevZeros = true;
    // A count left from an earlier reading would let the first tick pass at once.
    logger.SamplesForCal = 0;
    setState(S::sdZeroCalSeabedStart_offshore);
    tick();
    EXPECT_EQ(state(), S::sdZeroCalSeabedStart_offshore);

    feedZeroLines();
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdStarted);
}

// The closing half of an offshore sounding, run through to rest: seabed reading, hoisting, the
// button press that asks for the deck reading, the after-test form, and then the end chain.
// Switching the zero warnings off must not shorten this path.
TEST_F(MainTick, OffshoreTheSeabedEndReadingLeadsToTheDeckReadingWithOrWithoutZeroWarnings)
{
    for (const bool zeroWarnings : {true, false}) {
        SCOPED_TRACE(zeroWarnings);
        TChartFrm &window = endedSounding(S::sdZeroCalSeabedEnd_offshore);
        form->Settings.OffshoreMode = true;
        form->Settings.ZeroWarnings = zeroWarnings;
        // The seabed reading starts from nothing, so that it is the lines fed next that complete
        // it.
        logger.SamplesForCal = 0;
        feedZeroLines();
        tick();
        EXPECT_EQ(state(), S::sdHoisting_offshore);
        EXPECT_EQ(window.CalibrateButton->text(), QStringLiteral("Zero reading on deck"));
        EXPECT_FALSE(form->RunState.ZeroCheckActive);

        // The deck reading, the after-test form and the chain follow.
        window.CalibrateButtonClick();
        EXPECT_EQ(state(), S::sdZeroValuesEnd);
        feedZeroLines();
        tick();
        EXPECT_EQ(state(), S::sdInfoAfter);
        tick();
        EXPECT_EQ(state(), S::sd_stop_hardware_at_end);
        EXPECT_TRUE(steps.calls.contains(QStringLiteral("ShowInfoAfterTestForm")));
        // The loop stops with the state at sdEnd but before its tick has run. That tick shows the
        // closing box, so its answer is queued between the two.
        while (state() != S::sdEnd)
            tick();
        dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
        tick();
        EXPECT_EQ(state(), S::sdIdle);
        // Without this, the second round's check for ShowInfoAfterTestForm would be met by the
        // call recorded in the first.
        steps.calls.clear();
    }
}

// The fixture's recording versions of two steps are replaced by the program's own, so real forms
// are shown and hidden. One tick accepts the zeros and puts the progress window away, and the next
// shows the after-test form and carries its water level into the sounding.
TEST_F(MainTick, TheAfterTestFormAndTheProgressWindowAreTheProgramsOwn)
{
    TInfoAfterTestForm afterTest;
    TCalProgessDlg progress;
    // The program reaches both forms through global pointers, which here point at locals of this
    // test.
    InfoAfterTestForm = &afterTest;
    CalProgessDlg = &progress;
    SoundingSteps().ShowInfoAfterTestForm = DefaultSoundingSteps().ShowInfoAfterTestForm;
    SoundingSteps().HideCalProgessDlg = DefaultSoundingSteps().HideCalProgessDlg;
    TChartFrm &window = endedSounding(S::sdZeroValuesEnd);
    progress.show();
    // A value other than 0 makes the reset of the bar visible.
    progress.ProgressBar1->setValue(7);
    // The count is set directly to the ten samples the reading needs, so no lines have to be fed.
    logger.SamplesForCal = 10;

    tick();
    EXPECT_EQ(state(), S::sdInfoAfter);
    EXPECT_TRUE(progress.isHidden());
    EXPECT_EQ(progress.ProgressBar1->value(), 0);

    // The handler acts for the crew while the form is open: it types the level and answers OK. The
    // text must reach FWaterLevel unchanged, as "1.20" and not as a number printed again.
    dialogs.expectForm(QStringLiteral("InfoAfterTestForm"), [&](QDialog *) {
        afterTest.WaterLevelEdit->setText(QStringLiteral("1.20"));
        return int(vcl::mrOk);
    });
    tick();
    EXPECT_EQ(state(), S::sd_stop_hardware_at_end);
    EXPECT_EQ(window.ASounding->FWaterLevel, QStringLiteral("1.20"));
    // The forms die at the end of this function, so the globals must be emptied before that or a
    // later test would reach dead objects.
    InfoAfterTestForm = nullptr;
    CalProgessDlg = nullptr;
}

// Each pass notes the state and then runs one tick, so the list shows both the order of the steps
// and that none of them shares a tick. The calls are compared separately, because a step can make
// more than one.
TEST_F(MainTick, TheEndChainRunsOneStepPerTickInItsOrder)
{
    // With four file types and both copy settings on, the chain has its result files to write and
    // both copies to make.
    form->Settings.CPTFileTypeSet = {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    form->Settings.CopyToMediaEnable = true;
    form->Settings.EMailAfterCptEnable = true;
    QPointer<TChartFrm> window = &endedSounding(S::sd_stop_hardware_at_end);
    window->ASounding->SetClientName(QStringLiteral("Client"));
    sent();

    std::vector<int> order;
    // The bound of 20 ends the loop if the chain gets stuck, and the comparison below then fails
    // instead of the test hanging. The chain itself needs 11 ticks.
    for (int guard = 0; guard < 20 && (order.empty() || state() != S::sdIdle); ++guard) {
        order.push_back(int(state()));
        // Queued only at the last step, so a finishing box that comes earlier is not answered by
        // it.
        if (state() == S::sdEnd)
            dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
        tick();
    }
    order.push_back(int(state()));
    // The states are compared as numbers, beginning at sd_stop_hardware_at_end (25) and closing
    // with sdEnd (34) and sdIdle (0). They do not run in numeric order: 28 comes before 26, and 24
    // is next to last. A state inserted in the enumeration shifts these values.
    EXPECT_EQ(order, (std::vector<int> {25, 28, 26, 29, 30, 31, 32, 33, 27, 24, 34, 0}));
    EXPECT_EQ(steps.calls,
        QStringList(
            {"WriteGEFFile", "WritePPDGEFFiles", "end MRV header file", "end Quillon raw file",
                "WriteCptInTodayLog", "WriteDailyReport", "WriteTotalMetersAndZerValNewCalFile",
                "SaveSettings", "end Mervo log", "CopyToMedia", "CopyToEMail"}));
    // The hardware stopped: the valve reset ends in "C", then "Q".
    EXPECT_TRUE(sent().endsWith("Q"));
    // The measuring window is gone and its header went back into the next sounding's record.
    EXPECT_FALSE(window);
    EXPECT_FALSE(form->ActiveChartForm);
    // The window's sounding is gone by now, so these values must have been copied back before it
    // was freed. The client name proves it best, as it was set on the window's sounding only.
    EXPECT_EQ(form->CurrentCPT()->F_JobNumber, QStringLiteral("P1"));
    EXPECT_EQ(form->CurrentCPT()->F_ClientName, QStringLiteral("Client"));
    EXPECT_EQ(form->CurrentCPT()->FFileName, files.filePath(QStringLiteral("P1_7.GEF")));
    EXPECT_FALSE(form->RunState.ZeroCheckActive);
}

// When the window vanishes in the middle of the chain there is no sounding left to save. The tick
// must notice this before it runs the step, drop to sdIdle and clear the zero guard, with no step
// called and no box shown.
TEST_F(MainTick, AChainWhoseWindowIsGoneReturnsToRestWithoutWritingAnything)
{
    TChartFrm &window = endedSounding(S::sdSaveData_atEnd_GEF);
    // Set by hand so that the release of the guard can be seen.
    form->RunState.ZeroCheckActive = true;
    delete &window;
    tick();
    EXPECT_EQ(state(), S::sdIdle);
    EXPECT_FALSE(form->RunState.ZeroCheckActive);
    EXPECT_TRUE(steps.calls.isEmpty());
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(MainTick, ChartSettingsOpenWhileTheChainEndsTheSoundingAreStoredSafely)
{
    // The dialog is modal and the tick runs on inside it: the chain closes and frees the
    // measuring window, whose signals the dialog lists, before the crew presses OK.
    TCPTChartScaleDlg scales;
    // Puts the globals back however the test ends. It is declared after the dialog and therefore
    // destroyed before it, so the global pointer is emptied while the dialog still exists. The old
    // maximum is read when the object is made, before the test changes it.
    struct Installed
    {
        double qcMax = FS_qc_var;
        ~Installed()
        {
            CPTChartScaleDlg = nullptr;
            FS_qc_var = qcMax;
        }
    } installed;
    CPTChartScaleDlg = &scales;
    form->Settings.CopyToMediaEnable = false;
    form->Settings.EMailAfterCptEnable = false;
    form->Settings.ZeroWarnings = false;
    QPointer<TChartFrm> window = &endedSounding(S::sd_stop_hardware_at_end);
    // A signal of its own allocation, so that the sanitizers see the moment it is freed.
    bool freed = false;
    // The deleter raises the flag when the last shared reference goes, which is the moment the
    // test wants to observe.
    TSignalPtr qc(new TSignal, [&freed](TSignal *Signal) {
        freed = true;
        delete Signal;
    });
    qc->FSignalIdent = TSignalIdent::qc;
    // The exchange hands over the test's own reference and leaves qc null. If the test kept a
    // copy, the signal would live until the end of the function and freed would stay false.
    window->ASounding->AddSignal(std::exchange(qc, nullptr));

    // This runs while the dialog is open. It first ticks until the chain has freed the window,
    // then edits the grid and presses OK, so the dialog has to work on signals whose window no
    // longer exists.
    dialogs.expectForm(QStringLiteral("CPTChartScaleDlg"), [&](QDialog *) {
        for (int guard = 0; guard < 20 && window; ++guard)
            tick();
        EXPECT_FALSE(window);
        // One heading row and one row for qc: the list is unchanged although the window is gone.
        EXPECT_EQ(scales.SignalStringGrid->rowCount(), 2);
        // Column 2 of the qc row holds the full-scale maximum, which is why FS_qc_var is expected
        // to be 77 afterwards.
        scales.SignalStringGrid->item(1, 2)->setText(QStringLiteral("77.00"));
        scales.SignalStringGrid->item(1, 3)->setText(scales.NoStr);
        scales.OKButtonClick();
        return scales.result();
    });
    // The trigger returns only after the dialog is answered, so the checks below see the state
    // after the chain's ticks and the OK.
    window->ChartSettingsMenuItem->trigger();
    EXPECT_FALSE(window);
    // What the crew typed holds for the next soundings' charts.
    EXPECT_EQ(FS_qc_var, 77);
    // The dialog keeps nothing of the window once it is closed.
    EXPECT_TRUE(freed);
    // The loop in the handler stopped once the window was gone, one tick before the finishing box,
    // so that last step is still to come here.
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdIdle);
}

// With GEF as the only format, the MRV header, the Quillon raw file and the Mervo log are still
// ended. The automatic disc method adds CreateExcelFile straight after the GEF steps, and with
// copying to media switched off CopyToMedia is absent.
TEST_F(MainTick, EveryResultFileIsEndedWhateverTheFormatsAndAutoDiscWritesItsCheckFile)
{
    form->Settings.CPTFileTypeSet = {TCPTFileType::GEF};
    form->Settings.CopyToMediaEnable = false;
    form->RunState.MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
    endedSounding(S::sd_stop_hardware_at_end);
    while (state() != S::sdEnd)
        tick();
    EXPECT_EQ(steps.calls,
        QStringList({"WriteGEFFile", "WritePPDGEFFiles", "CreateExcelFile", "end MRV header file",
            "end Quillon raw file", "WriteCptInTodayLog", "WriteDailyReport",
            "WriteTotalMetersAndZerValNewCalFile", "SaveSettings", "end Mervo log"}));
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();
}

// A step that throws leaves the state where it is, so the next tick runs the same step again. When
// the retry works a box names what was saved after all, and the chain moves on. The final save
// step is tried the same way.
TEST_F(MainTick, AFailingChainStepShowsTheMainloopErrorAndIsRetriedOnTheNextTick)
{
    form->Settings.CopyToMediaEnable = true;
    endedSounding(S::sd_WriteDailyReport);
    // The number is how many times the step still fails: with 1 the first call fails and the
    // second works. Failed calls are recorded as well, hence the count of 2 for both steps at the
    // end.
    steps.failures[QStringLiteral("WriteDailyReport")] = 1;
    steps.failures[QStringLiteral("CopyToMedia")] = 1;

    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Mainloop error! ", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sd_WriteDailyReport);
    dialogs.expect(
        vcl::TMsgDlgType::mtInformation, "Saved after all: the daily report.", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sd_WriteTotalMetersAndZerValNewCalFile);

    while (state() != S::sdSaveData_atEnd)
        tick();
    // The final save step fails half-way; its guard is released so the step runs again.
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Mainloop error! ", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdSaveData_atEnd);
    EXPECT_FALSE(form->RunState.sdSaveData_atEnd_bool);
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "worked after all", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdEnd);
    EXPECT_EQ(steps.calls.count(QStringLiteral("WriteDailyReport")), 2);
    EXPECT_EQ(steps.calls.count(QStringLiteral("CopyToMedia")), 2);
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();
}

// With the disk full at the end of the sounding, the GEF file's save is told once, with the
// reason; it is tried again on every tick without a box, and the crew hears when it was saved.
TEST_F(MainTick, AnEndOfSoundingSaveThatFailsIsToldOnceRetriedAndSaidWhenItWorked)
{
    form->Settings.CPTFileTypeSet = {TCPTFileType::GEF};
    // The program's own writer is put back, so the failure comes from the real save and not from a
    // set count.
    SoundingSteps().WriteGEFFile = DefaultSoundingSteps().WriteGEFFile;
    TChartFrm &window = endedSounding(S::sdSaveData_atEnd_GEF);
    TSignalPtr qc = recordtest::makeSignal(TSignalIdent::qc, TSignalSource::ch1);
    // One measured row gives the file something to write.
    qc->FValueList.push_back({0, 0.01F, 0, 0, 1.5});
    window.ASounding->AddSignal(qc);
    const QString gef = window.ASounding->FFileName;
    // Leaves 0 bytes of room in the test's folder until Free() is called.
    TSmallDisk disk(files.path(), 0);

    dialogs.expect(vcl::TMsgDlgType::mtInformation,
        "Mainloop error! Error while saving the GEF file\n\"" + gef + "\": the disk is full",
        vcl::mrOk);
    tick();
    // The one queued box must have been used here, so that any box in the retries below would be
    // an extra one.
    ASSERT_TRUE(dialogs.done());
    // Seven more ticks try the save again. The count of shown boxes stays at 1 and the state does
    // not move, so the repeats are silent.
    for (int retry = 0; retry < 7; ++retry)
        tick();
    EXPECT_EQ(state(), S::sdSaveData_atEnd_GEF);
    EXPECT_EQ(dialogs.shown().size(), 1U);
    EXPECT_FALSE(QFile::exists(gef));

    disk.Free();
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Saved after all: the GEF file.", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdSaveData_at_End_O_File);
    EXPECT_TRUE(QFile::exists(gef));
    // A later step that fails is told again.
    steps.failures[QStringLiteral("end Quillon raw file")] = 1;
    // The GEF file is saved by now, so the format can change in mid-chain to bring the Quillon
    // step into play. The next tick passes the step in between without a box, and the one after it
    // meets the failure.
    form->Settings.CPTFileTypeSet = {TCPTFileType::Quillon};
    tick();
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Mainloop error! ", vcl::mrOk);
    tick();
    dialogs.expect(
        vcl::TMsgDlgType::mtInformation, "Saved after all: the Quillon files.", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sd_WriteCptInTodayLog);
    window.ASounding->ClearSignalList();
}

// Recording begins inside the tick that accepts the zeros, so a failure there comes after the
// guard was taken. If ZeroCheckActive stayed set, the next tick could not take the zeros again and
// the sounding would be stuck in sdZeroCal.
TEST_F(MainTick, AFailureAtTheStartOfRecordingReleasesTheZeroGuard)
{
    startCpt();
    form->Settings.ZeroWarnings = false;
    form->Settings.CPTFileTypeSet = {TCPTFileType::MERVO};
    steps.failures[QStringLiteral("WriteCptInTodayLog")] = 1;
    setState(S::sdZeroCal);
    feedZeroLines();

    // Both boxes belong to one tick and come in this order: the request to position the cone, then
    // the error from the start of recording.
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Mainloop error! ", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdZeroCal);
    EXPECT_FALSE(form->RunState.ZeroCheckActive);

    // The retry repeats the whole step, so the crew is asked about the cone again. No new lines
    // are fed; the samples already taken still count.
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
    tick();
    EXPECT_EQ(state(), S::sdStarted);
}

// A modal box keeps the event loop running, so ticks arrive while it is open. Those nested ticks
// must not run the step again, or one failure would stack box upon box.
TEST_F(MainTick, NoStateActionRunsWhileTheMainloopErrorIsOpen)
{
    endedSounding(S::sd_WriteCptInTodayLog);
    // Five failures are more than the three ticks can use up, so a nested tick that did run the
    // step would fail too and show in both counts.
    steps.failures[QStringLiteral("WriteCptInTodayLog")] = 5;
    int boxes = 0;
    const vcl::DialogHandler previous = vcl::SetDialogHandler([&](const vcl::DialogRequest &r) {
        EXPECT_TRUE(r.text.startsWith(QLatin1String("Mainloop error! "))) << r.text.toStdString();
        ++boxes;
        // Ticks keep coming while the box waits for the crew.
        tick();
        tick();
        return int(vcl::mrOk);
    });
    tick();
    // The handler refers to the local count, so the former one is put back before the function
    // ends.
    vcl::SetDialogHandler(previous);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(steps.calls.count(QStringLiteral("WriteCptInTodayLog")), 1);
}

// FreeSMPObject has to come after the GEF file and after the end of the Mervo log.
TEST_F(MainTick, TheSMPModuleIsFreedOnlyAfterTheResultFiles)
{
    form->Settings.UseSMP = true;
    form->Settings.CopyToMediaEnable = false;
    form->Settings.CPTFileTypeSet = {TCPTFileType::GEF};
    TChartFrm &window = startCpt();
    form->StartaNewSounding();
    EXPECT_TRUE(form->SMPObjectActive);
    Q_UNUSED(window);
    // indexOf finds the first match, so calls made while starting the sounding are removed before
    // the chain runs.
    steps.calls.clear();
    setState(S::sd_stop_hardware_at_end);
    while (state() != S::sdEnd)
        tick();
    // indexOf gives -1 for a call that was not made, so a chain that never frees the module fails
    // here as well.
    EXPECT_GT(steps.calls.indexOf(QStringLiteral("FreeSMPObject")),
        steps.calls.indexOf(QStringLiteral("end Mervo log")));
    EXPECT_GT(steps.calls.indexOf(QStringLiteral("FreeSMPObject")),
        steps.calls.indexOf(QStringLiteral("WriteGEFFile")));
    EXPECT_FALSE(form->SMPObjectActive);
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();
}

// The finishing tick marks the borehole with the sounding's path, its .GEF ending changed to .MVO,
// and then clears the choice. A second finish without a chosen borehole must mark nothing, which
// keeps the count at 1.
TEST_F(MainTick, TheChosenBoreholeIsMarkedMeasuredOnceAndThenCleared)
{
    alignas(8) unsigned char hole[8] = {};
    // The test uses these bytes for their address only and reads no borehole field through the
    // pointer.
    form->CurrentBorehole = reinterpret_cast<TBoreHole *>(hole);
    form->CurrentCPT()->FFileName = QStringLiteral("/data/P1/CPT data/P1_7.GEF");
    setState(S::sdEnd);
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();
    EXPECT_EQ(steps.boreholeFile, QStringLiteral("/data/P1/CPT data/P1_7.MVO"));
    EXPECT_EQ(steps.boreholeColor, 0x4F5491U);
    EXPECT_EQ(form->CurrentBorehole, nullptr);

    setState(S::sdEnd);
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    tick();
    EXPECT_EQ(steps.calls.count(QStringLiteral("SetBoreholeMeasured")), 1);
}

// Two ticks but one queued answer: the first tick has to clear the condition, or the crew would
// see the box every 500 ms.
TEST_F(MainTick, ADamagedCalibrationFileIsReportedOnTheFirstTickOnly)
{
    form->RunState.CalFileCorruptOrDamaged = true;
    dialogs.expect(vcl::TMsgDlgType::mtInformation,
        "Could not load calibrationfile. Calibration file is damaged or file is missing.",
        vcl::mrOk);
    tick();
    tick();
    EXPECT_EQ(dialogs.shown().size(), 1U);
}

TEST_F(MainTick, TheStatePanelShowsTheStateAndTheSecondsSinceTheInfoPage)
{
    // The start moment is kept in seconds while the tick count is in milliseconds, hence the
    // division. Setting it 2.5 s back gives "2.500" with three decimals, as long as the clock does
    // not move before the tick.
    form->RunState.StartTijdstip_offshore_cpt = rtl::GetTickCount() / 1000.0 - 2.5;
    tick();
    EXPECT_EQ(form->ViewStatePanel->text(), QStringLiteral("sdIdle 2.500"));
}

// Every named command of the state table, and its state after HandleEnabledItems in one state.
struct ItemsCase
{
    // The state to enter, the commands that must be on in it and those that must be off. A command
    // in neither list is not checked for that state.
    S state;
    QStringList enabled;
    QStringList disabled;
};

// Looks for an action first and for a tool button second, since the table mixes both kinds. A name
// that matches neither is recorded as a failure and counts as disabled, so a misspelt name cannot
// pass unseen.
bool itemEnabled(TMainAppForm &Form, const QString &Name)
{
    if (auto *action = Form.findChild<QAction *>(Name))
        return action->isEnabled();
    auto *button = Form.findChild<QToolButton *>(Name);
    EXPECT_NE(button, nullptr) << Name.toStdString();
    return button && button->isEnabled();
}

// Skips an unknown name without a word; itemEnabled reports it when the same name is checked.
void setItemEnabled(TMainAppForm &Form, const QString &Name, bool Enabled)
{
    if (auto *action = Form.findChild<QAction *>(Name))
        action->setEnabled(Enabled);
    else if (auto *button = Form.findChild<QToolButton *>(Name))
        button->setEnabled(Enabled);
}

TEST_F(MainTick, HandleEnabledItemsFollowsTheStateTable)
{
    // These commands are checked in each case against one rule: on in sdIdle and off in the other
    // states of the table.
    const QStringList idleOnly = {"SMPViewSMPCommunication1", "CAl_AddMenuItem",
        "CalChangeMenuItem", "CalViewMenuItem", "ReadFloppyMenuItem", "CalConeStatusMenuItem",
        "SettingsDlgMenuItem"};
    const std::vector<ItemsCase> cases = {
        {S::sdIdle,
            {"SettingsToolButton", "projectsToolButton", "instrumentsToolButton",
                "DigitiserCommMenuItem", "ViewSettingsMenuItem", "NewSoundingMenuItem",
                "StartcptToolButton"},
            {"StopMenuItem", "DisableAlarmValveMenuItem", "stopcptToolButton",
                "startdissToolButton", "stopdissToolButton"}},
        {S::sdInfo, {"instrumentsToolButton"},
            {"SettingsToolButton", "projectsToolButton", "DigitiserCommMenuItem",
                "ViewSettingsMenuItem", "NewSoundingMenuItem", "StopMenuItem",
                "DisableAlarmValveMenuItem"}},
        {S::sdZeroValues, {}, {"instrumentsToolButton"}},
        {S::sdStarted, {"stopcptToolButton", "StopMenuItem", "DisableAlarmValveMenuItem"},
            {"NewSoundingMenuItem", "StopPPDMenuItem", "stopdissToolButton", "StartPPDMenuItem",
                "startdissToolButton"}},
        {S::sdPP, {"stopdissToolButton", "StopPPDMenuItem"},
            {"startdissToolButton", "StopMenuItem", "StartPPDMenuItem", "stopcptToolButton"}},
        {S::sdDepthReached, {},
            {"StopMenuItem", "StartPPDMenuItem", "StopPPDMenuItem", "DisableAlarmValveMenuItem"}},
        {S::sdWaitForPullingRots, {},
            {"startdissToolButton", "stopdissToolButton", "StopMenuItem", "StartPPDMenuItem",
                "StopPPDMenuItem", "stopcptToolButton"}},
        {S::sdZeroValuesEnd, {},
            {"startdissToolButton", "stopdissToolButton", "StopMenuItem", "StartPPDMenuItem",
                "StopPPDMenuItem", "stopcptToolButton"}},
        {S::sdCommCheck, {}, {"StopMenuItem", "StartPPDMenuItem", "StopPPDMenuItem"}},
        {S::sdDigitiserDirect, {}, {"StopMenuItem", "StartPPDMenuItem", "StopPPDMenuItem"}},
    };
    TChartFrm &window = startCpt();
    for (const ItemsCase &c : cases) {
        SCOPED_TRACE(GetStateDescription(c.state).toStdString());
        // Each command is first put in the opposite of what the table expects. A command that
        // HandleEnabledItems does not touch therefore fails, instead of passing on a value from
        // the case before.
        for (const QString &name : c.enabled)
            setItemEnabled(*form, name, false);
        for (const QString &name : c.disabled)
            setItemEnabled(*form, name, true);
        for (const QString &name : idleOnly)
            setItemEnabled(*form, name, c.state != S::sdIdle);
        setState(c.state);
        form->HandleEnabledItems();
        for (const QString &name : c.enabled)
            EXPECT_TRUE(itemEnabled(*form, name)) << name.toStdString();
        for (const QString &name : c.disabled)
            EXPECT_FALSE(itemEnabled(*form, name)) << name.toStdString();
        for (const QString &name : idleOnly)
            EXPECT_EQ(itemEnabled(*form, name), c.state == S::sdIdle) << name.toStdString();
    }

    // With a pore pressure in use the dissipation commands open in sdStarted.
    form->RunState.U_pressent = true;
    // The table above lists both start commands as disabled in this same state, so it is
    // U_pressent alone that opens them.
    setState(S::sdStarted);
    form->HandleEnabledItems();
    EXPECT_TRUE(form->StartPPDMenuItem->isEnabled());
    EXPECT_TRUE(form->startdissToolButton->isEnabled());

    // The window's parts that the table names.
    setState(S::sdDepthReached);
    form->HandleEnabledItems();
    // isHidden tells whether the part itself was hidden, where isVisible would also depend on its
    // parents being shown.
    EXPECT_FALSE(window.ZeroReadingAfterMemo->isHidden());
    EXPECT_TRUE(window.UseZeroFromFileCheckBox->isHidden());
    EXPECT_TRUE(window.UseZeroValuesPanel->isHidden());
    setState(S::sdInfo);
    form->HandleEnabledItems();
    EXPECT_TRUE(window.ZeroReadingAfterMemo->isHidden());
    EXPECT_TRUE(form->FastLoggingGroupBox->isHidden());
}

// Walks through the whole enumeration and not just a chosen list, so a newly added state is tested
// too. Starting a dissipation test belongs to sdStarted alone and stopping one to sdPP alone.
TEST_F(MainTick, TheDissipationButtonsBelongToThePushInEveryState)
{
    TChartFrm &window = startCpt();
    // A cone with a pore pressure in use: "Start diss." opens with recording.
    form->RunState.U_pressent = true;
    // The cast relies on the states being numbered from 0 without gaps.
    for (int i = 0; i < SoundingStatesCount; ++i) {
        const auto state = static_cast<S>(i);
        SCOPED_TRACE(GetStateDescription(state).toStdString());
        setState(state);
        // Left on by an earlier state or an accepted zero reading.
        form->startdissToolButton->setEnabled(true);
        form->stopdissToolButton->setEnabled(true);
        form->HandleEnabledItems();
        EXPECT_EQ(form->startdissToolButton->isEnabled(), state == S::sdStarted);
        EXPECT_EQ(form->stopdissToolButton->isEnabled(), state == S::sdPP);

        // Outside recording the start command asks nothing and starts no test, whatever
        // reaches it.
        if (state == S::sdStarted)
            continue;
        // click() does nothing on a disabled button, so it is switched on again to make the
        // command itself run and refuse. The state, the empty test list and the absence of boxes
        // show that it did nothing.
        form->startdissToolButton->setEnabled(true);
        form->startdissToolButton->click();
        EXPECT_EQ(form->SoundingStates(), state);
        EXPECT_TRUE(window.ASounding->FPPDList.empty());
        EXPECT_TRUE(dialogs.shown().empty());
    }
}

// A cone with a pore pressure channel would get the start command during recording. Accepting the
// deck zeros must not switch it on while the cone is still being lowered.
TEST_F(MainTick, OffshoreLoweringAndHoistingOfferNoDissipationTest)
{
    startCpt();
    form->Settings.OffshoreMode = true;
    form->Settings.Use_U_if_pressent = true;
    form->CurrentCPT()->AddSignal(recordtest::makeSignal(TSignalIdent::u2, TSignalSource::ch3));
    setState(S::sdZeroCal);
    feedZeroLines();
    tick();
    ASSERT_EQ(state(), S::sdLowering_offshore);
    // If the pore pressure were not in use the button would be off for that reason, and the last
    // check would prove nothing.
    ASSERT_TRUE(form->RunState.U_pressent);
    EXPECT_FALSE(form->startdissToolButton->isEnabled());
}

// Unlike the failing steps that hold the chain back, this one is reported and passed over: after a
// single tick the state is already the next one, and no main-loop error appears.
TEST_F(MainTick, AConeFileThatCannotBeWrittenIsReportedOnceAndTheChainGoesOn)
{
    // The program's own totals step, on a cone file whose name leaves no room for the temporary
    // file beside it.
    SoundingSteps().WriteTotalMetersAndZerValNewCalFile =
        DefaultSoundingSteps().WriteTotalMetersAndZerValNewCalFile;
    TChartFrm &window = endedSounding(S::sd_WriteTotalMetersAndZerValNewCalFile);
    // With the usual limit of 255 characters for a file name, 250 are still allowed but leave room
    // for only five more. The cone file itself can therefore be created, while a longer name
    // beside it cannot.
    const QString cone = WriteCertifiedConeFile(files.filePath(QString(250, u'c')));
    window.ASounding->F_ConeInformation.FConeFile = cone;
    window.ASounding->F_PenetrationLength = 3;
    tick();
    EXPECT_EQ(state(), S::sd_SaveSettingssdEnd_of_CPT);
    // This report is a message box owned by the form and does not go through the dialog handler.
    // It is therefore looked up by its object name, and the list of shown dialogs stays empty.
    const auto boxes = form->findChildren<QMessageBox *>(QStringLiteral("StepWriteFailureMessage"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0]->text(), "Unable to write to " + cone);
    EXPECT_TRUE(dialogs.shown().empty()) << "no main-loop error";
}

} // namespace
