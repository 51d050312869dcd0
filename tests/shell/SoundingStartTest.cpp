// Starting and ending a sounding through the commands: start, recording, stop with Yes and No,
// the copy back into the next sounding's record, the measuring method, the keys and the alarm
// override.
#include "MainFormFixture.h"
#include "links/alarm.h"
#include "platform/rtl/AnsiText.h"
#include "views/ChartFrmParts.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <vector>

namespace {

using S = TSoundingStates;
using SoundingStart = shelltest::MainFormFixture;

// Takes soundings through the main form by button, menu item, key or direct handler call, and
// checks the state, the measuring window and the bytes sent to the logger. startCpt opens the
// window, driveToRecording goes on from there to sdStarted, and endedSounding or setState puts a
// test straight into a given state. sent() hands over the bytes gathered since its last call, so a
// bare call discards what came before the step under test. An answer has to be scripted with
// dialogs.expect before the step that raises the question.
const char *const DoYouReally = "You are about to stop the CPT testing procedure. Are you sure you "
                                "want to stop? Yes/No";

// The callers open a measuring window with startCpt first; afterwards the state is sdStarted.
void reachStarted(shelltest::MainFormFixture &F)
{
    F.driveToRecording();
}

TEST_F(SoundingStart, StartOpensTheMeasuringWindowOnItsInfoPageFilledFromTheLastSounding)
{
    // The values have to be in this record and in the settings before startCpt, as the info page
    // is checked right after the window opens.
    TCpt &next = *form->CurrentCPT();
    next.SetJobNumber(QStringLiteral("P-2026"));
    next.SetLocation(QStringLiteral("Harbour"));
    next.f_PredrillingType = TPredrilling::pt_Other_namely;
    next.f_PredrillingText = QStringLiteral("auger");
    form->Settings.CPTOperator = QStringLiteral("Anna");
    form->Settings.CapacityOfTheRig = 200;

    TChartFrm &window = startCpt();
    EXPECT_TRUE(window.ActiveCPT());
    EXPECT_EQ(window.PageControl->currentIndex(), TChartFrm::CPTInfoPageIndex);
    EXPECT_TRUE(form->ChartFormList.contains(&window));
    // The run state holds a plain pointer to the sounding that the window owns.
    EXPECT_EQ(form->RunState.ActiveChartFormSounding, window.ASounding.get());
    EXPECT_FALSE(form->StartcptToolButton->isEnabled());
    EXPECT_EQ(window.ProjectNumberEdit->text(), QStringLiteral("P-2026"));
    EXPECT_EQ(window.LocationJobEdit->text(), QStringLiteral("Harbour"));
    EXPECT_EQ(window.TestNumberEdit->text(), QString());
    EXPECT_EQ(window.OperatorNameEdit->text(), QStringLiteral("Anna"));
    EXPECT_EQ(window.CapacityTestEdit->text(), QStringLiteral("200"));
    EXPECT_EQ(window.PreDrillDepthEdit->text(), QStringLiteral("0"));
    EXPECT_EQ(window.PredrillingEdit->text(), QStringLiteral("auger"));
    // Predrilling alone was set to pt_Other_namely, so its free text field shows while the one for
    // backfilling stays hidden.
    EXPECT_FALSE(window.PredrillingEdit->isHidden());
    EXPECT_TRUE(window.BackfillingEdit->isHidden());
    EXPECT_EQ(window.CoordinateEastWestEdit->text(), QStringLiteral("000000"));
    // GEF output: the names the files are made from are limited.
    EXPECT_EQ(window.TestNumberEdit->maxLength(), 24);

    // Start only acts in sdIdle.
    form->StartCptButtonClick();
    // A second start would have made this 2.
    EXPECT_EQ(form->ChartFormList.size(), 1);
}

TEST_F(SoundingStart, RecordingStartsWithACopyOfTheNextSoundingsRecordAndItsOutputs)
{
    TCpt &next = *form->CurrentCPT();
    next.SetJobNumber(QStringLiteral("P1"));
    next.FFileName = QStringLiteral("/data/P1/CPT data/P1_3.GEF");
    next.SetPreDrill(1.5F);
    next.AddSignal(recordtest::makeSignal(TSignalIdent::qc, TSignalSource::ch1));
    form->Settings.CPTFileTypeSet = {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    form->Settings.DepthStart = TDepthStart::dsPreDrillDepth;
    form->Settings.HighSpeedSampling = true;
    TChartFrm &window = startCpt();
    // Drops what opening the window sent, so that the prefix checked below belongs to the start of
    // recording.
    sent();

    form->StartaNewSounding();
    const TCpt &sounding = *window.ASounding;
    EXPECT_EQ(sounding.F_JobNumber, QStringLiteral("P1"));
    ASSERT_EQ(sounding.FSignalList.size(), 1U);
    // The signals are copied as objects of their own, not shared: clearing the sounding's list
    // leaves the next record's signals alone.
    EXPECT_NE(sounding.FSignalList.front().get(), next.FSignalList.front().get());
    EXPECT_EQ(sounding.FOutputFileTypeSet,
        TCPTFileTypeSet(
            {TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO}));
    EXPECT_EQ(sounding.FDepthStart, TDepthStart::dsPreDrillDepth);
    // Once its files are begun, the sounding lists them for the day.
    EXPECT_EQ(steps.calls,
        QStringList({"AddZeroLinesToOneFile", "begin Mervo log", "begin MRV header file",
            "begin Quillon raw file", "AddZeroLines", "WriteCptInTodayLog"}));
    EXPECT_TRUE(form->RunState.MeasureValuesAt0_cm);
    EXPECT_EQ(form->RunState.MeasurinMRVthod, TMeasurinMRVthod::mmElectricCone);
    EXPECT_TRUE(sounding.Fqc_zero_correction);
    EXPECT_EQ(window.windowTitle(), sounding.FFileName);
    // The alarms restart the logger; then 50 ms sampling and "G".
    const QByteArray commands = sent();
    EXPECT_TRUE(commands.startsWith("QX0")) << commands.toStdString();
    EXPECT_TRUE(commands.endsWith("T005G")) << commands.toStdString();
    EXPECT_EQ(gridText(window.CPTInfo1StringGrid, 1, 2), sounding.F_SoundingNr);
    EXPECT_FALSE(gridText(window.CPTInfo2StringGrid, 1, 3).isEmpty());
}

TEST_F(SoundingStart, TheMeasuringMethodFollowsTheConeType)
{
    struct Case
    {
        TConeType cone;
        TMeasurinMRVthod method;
        bool at0cm;
    };
    using M = TMeasurinMRVthod;
    // Only the two automatic disc cones start without values at 0 cm; the last check in the loop
    // uses the same flag to choose the expected depth step.
    const std::vector<Case> cases = {
        {TConeType::ctMechanical, M::mmContMechHead, true},
        {TConeType::ctDiscDouble, M::mmDisc, true},
        {TConeType::ctDiscTriple, M::mmDisc, true},
        {TConeType::ctDiscDoubleAuto, M::mmAutoDisc, false},
        {TConeType::ctDiscFrictionAuto, M::mmAutoFrictionDisc, false},
        {TConeType::ctSubtraction, M::mmElectricCone, true},
        {TConeType::ct_Gamma_count_Module, M::mmElectricCone, true},
    };
    form->Settings.CPTFileTypeSet = {TCPTFileType::GEF};
    TChartFrm &window = startCpt();
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.cone));
        // The cone type goes into the next sounding's record, not into the window's sounding,
        // because StartaNewSounding copies it from there.
        form->CurrentCPT()->F_ConeInformation.F_ConeType = c.cone;
        // One window serves all rows, so the step has to be set again each time.
        // ctDiscFrictionAuto leaves it at 1 cm, and the ctSubtraction row after it expects 2.
        window.ASounding->SetDepthInterval(2);
        window.ASounding->ClearSignalList();
        form->StartaNewSounding();
        EXPECT_EQ(form->RunState.MeasurinMRVthod, c.method);
        EXPECT_EQ(form->RunState.MeasureValuesAt0_cm, c.at0cm);
        // The automatic methods always step by 1 cm.
        EXPECT_EQ(window.ASounding->FDepthInterval_cm, c.at0cm ? 2.0F : 1.0F);
    }
}

TEST_F(SoundingStart, TheConesLifetimeMetresAreReadWhateverTheFormats)
{
    // The folder is deleted when this object goes out of scope, so it has to outlive
    // StartaNewSounding, which reads the cone file.
    QTemporaryDir dir;
    const QString coneFile = dir.filePath("C10.CON");
    rtl::WriteAnsiFile(coneFile, {"[conestats]", "totalmeters=1234.4"});
    form->Settings.CPTFileTypeSet = {TCPTFileType::GEF};
    TChartFrm &window = startCpt();
    // Set after the window has opened: the file is looked up when recording starts.
    form->CurrentCPT()->F_ConeInformation.FConeFile = coneFile;
    form->StartaNewSounding();
    // The field gets whole metres: 1234.4 in the file becomes 1234.
    EXPECT_EQ(window.ASounding->F_ConeInformation.F_TotalMeters, 1234);
}

TEST_F(SoundingStart, AnSMPModuleThatCannotStartLeavesTheSoundingToGoOnWithoutIt)
{
    form->Settings.UseSMP = true;
    form->Settings.ZeroWarnings = false;
    // The step fails by throwing instead of returning false. The form has to catch this itself, or
    // the exception would end the test in reachStarted.
    SoundingSteps().CreateSMPObjectNew = [](int, TCpt &) -> bool {
        throw std::runtime_error("no module");
    };
    startCpt();
    reachStarted(*this);
    EXPECT_FALSE(form->SMPObjectActive);
}

TEST_F(SoundingStart, StopWithYesEndsThePushAndWithNoGoesOnRecording)
{
    form->Settings.ZeroWarnings = false;
    TChartFrm &window = startCpt();
    reachStarted(*this);
    sent();

    // Scripted before the click, because the click returns only after the question has been
    // answered.
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, DoYouReally, vcl::mrNo);
    form->stopcptToolButton->click();
    EXPECT_EQ(state(), S::sdStarted);
    // With No, the logger is not told anything, so its sampling is not disturbed.
    EXPECT_TRUE(sent().isEmpty());

    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, DoYouReally, vcl::mrYes);
    // The menu item is used this time, so both ways to the stop command are covered.
    form->StopMenuItem->trigger();
    EXPECT_EQ(state(), S::sdWaitForPullingRots);
    // Stop, then the valve reset that lets sampling go on for the end zeros.
    const QByteArray commands = sent();
    // The first Q is the stop itself. The QX0 behind it is the valve command, which the alarm
    // override sends without a leading stop.
    EXPECT_TRUE(commands.startsWith("QQX0")) << commands.toStdString();
    EXPECT_TRUE(commands.endsWith("C")) << commands.toStdString();
    EXPECT_EQ(window.PageControl->currentIndex(), TChartFrm::ZeroValuesPageIndex);
    EXPECT_EQ(window.CalMessagePanel->Caption(),
        QStringLiteral(
            "Make sure the cone / measuring head is unloaded when taking the zero-reading."));
    // Zero would mean that the end time was not recorded when the push ended.
    EXPECT_NE(window.ASounding->F_EndDepthTimeData, 0.0);
}

TEST_F(SoundingStart, OffshoreStopWaitsForTheSeabedEndReading)
{
    form->Settings.OffshoreMode = true;
    // Despite its name, endedSounding leaves the push running here: the state passed in is the one
    // the sounding gets.
    TChartFrm &window = endedSounding(S::sdStarted);
    // Any count other than 0 would do; it makes the reset by the stop visible.
    logger.SamplesForCal = 10;
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, DoYouReally, vcl::mrYes);
    form->NewStopButtonClick();
    // The same Yes leads to sdWaitForPullingRots when the offshore mode is off.
    EXPECT_EQ(state(), S::sdZeroSeabedEnd_offshore);
    EXPECT_EQ(logger.SamplesForCal, 0);
    EXPECT_EQ(window.CalMessagePanel->Caption(),
        QStringLiteral("Take zero reading when the cone is unloaded at seabed level."));
}

TEST_F(SoundingStart, TheStopCommandActsOnlyWhileThePushRuns)
{
    endedSounding(S::sdIdle);
    // The states around sdStarted, before and after it. sdPP is among them, so a dissipation test
    // has to be ended before the sounding can be stopped.
    for (const S s : {S::sdInfo, S::sdZeroValues, S::sdStartPP, S::sdPP, S::sdDepthReached,
             S::sdWaitForPullingRots, S::sdZeroValuesEnd, S::sdInfoAfter}) {
        SCOPED_TRACE(int(s));
        setState(s);
        form->NewStopButtonClick();
        EXPECT_EQ(state(), s);
    }
    // Checked once after the loop: in none of these states may the command even ask its question.
    EXPECT_TRUE(dialogs.shown().empty());
}

TEST_F(SoundingStart, TheHeaderGoesBackIntoTheNextSoundingsRecord)
{
    TChartFrm &window = endedSounding(S::sdSaveData_atEnd);
    TCpt &sounding = *window.ASounding;
    sounding.SetPreDrill(2.0F);
    sounding.SetClientName(QStringLiteral("Port authority"));
    sounding.SetLocation(QStringLiteral("Quay 4"));
    sounding.SetGroundLevel(-1.25F);
    sounding.FProjectName = QStringLiteral("Quay works");
    sounding.F_ConeInformation.FConeFile = QStringLiteral("/instruments/C10.CON");
    // The counter-example: the operator is not part of the copied header. The info page takes that
    // name from the settings.
    sounding.F_Operator = QStringLiteral("not copied");

    form->CopyInfoToCurrentCpt();
    const TCpt &next = *form->CurrentCPT();
    // 2.0 and -1.25 are exact in a float, so comparing with == is sound here.
    EXPECT_EQ(next.F_PreDrill, 2.0F);
    EXPECT_EQ(next.F_ClientName, QStringLiteral("Port authority"));
    // P1 and 7 are not set in this test; they come from the sounding that endedSounding prepares,
    // and the file name P1_7.GEF below matches them.
    EXPECT_EQ(next.F_JobNumber, QStringLiteral("P1"));
    EXPECT_EQ(next.F_SoundingNr, QStringLiteral("7"));
    EXPECT_EQ(next.F_Location, QStringLiteral("Quay 4"));
    EXPECT_EQ(next.F_GroundLevel, -1.25F);
    EXPECT_EQ(next.FProjectName, QStringLiteral("Quay works"));
    EXPECT_EQ(next.F_ConeInformation.FConeFile, QStringLiteral("/instruments/C10.CON"));
    EXPECT_EQ(next.FFileName, files.filePath(QStringLiteral("P1_7.GEF")));
    EXPECT_NE(next.F_Operator, QStringLiteral("not copied"));
}

TEST_F(SoundingStart, TheKeySStartsAndStopsButNotWhileTypingInAField)
{
    form->show();
    QApplication::setActiveWindow(form.get());

    // Typing an "s" into a text field starts nothing.
    auto *edit = new QLineEdit(form.get());
    // A child added to a window that is already visible stays hidden until it is shown, and a
    // hidden field cannot take the focus.
    edit->show();
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    QTest::keyClick(edit, Qt::Key_S);
    EXPECT_EQ(state(), S::sdIdle);
    EXPECT_EQ(edit->text(), QStringLiteral("s"));
    delete edit;

    // The MDI area takes no text, so the same key now acts as a command.
    form->MdiArea->setFocus();
    QTest::keyClick(form->MdiArea, Qt::Key_S);
    EXPECT_EQ(state(), S::sdInfo);
    ASSERT_TRUE(form->ActiveChartForm);

    // In sdStarted "S" stops the push (after the question).
    setState(S::sdStarted);
    form->MdiArea->setFocus();
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, DoYouReally, vcl::mrNo);
    QTest::keyClick(form->MdiArea, Qt::Key_S);
    // The question was answered with No, so the push runs on.
    EXPECT_EQ(state(), S::sdStarted);
}

TEST_F(SoundingStart, TheDissipationButtonsAndTheKeyDStartAndStopATest)
{
    TChartFrm &window = endedSounding(S::sdStarted);
    // Set by hand, so HandleEnabledItems has to run before the button is used: click() does
    // nothing on a disabled button.
    form->RunState.U_pressent = true;
    form->HandleEnabledItems();
    sent();

    dialogs.expect(
        vcl::TMsgDlgType::mtConfirmation, "If you wish to do a dissipation test", vcl::mrOk);
    form->startdissToolButton->click();
    EXPECT_EQ(state(), S::sdStartPP);
    EXPECT_EQ(window.PageControl->currentIndex(), TChartFrm::PPDPageIndex);
    EXPECT_EQ(window.ASounding->FPPDList.size(), 1U);
    // A dissipation test starts in two steps: the button leads to sdStartPP, and the next tick
    // goes on to sdPP.
    tick();
    EXPECT_EQ(state(), S::sdPP);
    EXPECT_TRUE(sent().endsWith("T025C"));
    EXPECT_TRUE(form->stopdissToolButton->isEnabled());
    // While the test runs, only its own stop is offered, in line with the stop command doing
    // nothing in sdPP.
    EXPECT_FALSE(form->stopcptToolButton->isEnabled());

    form->MdiArea->setFocus();
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, "A dissipation test is currently in progress",
        vcl::mrYes);
    QTest::keyClick(form->MdiArea, Qt::Key_D);
    // Ending the test goes back to the push, not to the end of the sounding.
    EXPECT_EQ(state(), S::sdStarted);
    EXPECT_EQ(window.PageControl->currentIndex(), TChartFrm::ConePageIndex);
}

TEST_F(SoundingStart, TheAlarmOverrideTogglesOnlyWhileThePushRuns)
{
    endedSounding(S::sdStarted);
    sent();
    form->DisableAlarmValveMenuItemClick();
    EXPECT_TRUE(form->RunState.AlarmOverRule);
    EXPECT_TRUE(form->DisableAlarmValveMenuItem->isChecked());
    // The valve opens without restarting the logger: no "G".
    const QByteArray commands = sent();
    EXPECT_TRUE(commands.startsWith("QX0")) << commands.toStdString();
    EXPECT_FALSE(commands.contains('G'));

    form->DisableAlarmValveMenuItemClick();
    EXPECT_FALSE(form->RunState.AlarmOverRule);
    EXPECT_FALSE(form->DisableAlarmValveMenuItem->isChecked());

    // The override is switched on in sdStarted and the state then moves to sdPP. The command must
    // still clear it there, so an override set during the push can be taken back.
    form->DisableAlarmValveMenuItemClick();
    setState(S::sdPP);
    form->DisableAlarmValveMenuItemClick();
    EXPECT_FALSE(form->RunState.AlarmOverRule);

    // The limit alarms start the window's alarm timer; it switches itself off outside a push
    // with the override.
    form->AlarmVisibleTimer.SetEnabled(false);
    ASSERT_TRUE(AlarmOutlets.StartAlarmVisibleTimer);
    AlarmOutlets.StartAlarmVisibleTimer();
    EXPECT_TRUE(form->AlarmVisibleTimer.Enabled());
    // Called directly instead of waiting for the interval. The state is sdPP and the override is
    // off, so this one tick stops the timer.
    form->AlarmVisibleTimerTimer();
    EXPECT_FALSE(form->AlarmVisibleTimer.Enabled());
}

TEST_F(SoundingStart, TheCrewReachesTheAlarmOverrideOnTheToolBarDuringThePush)
{
    // isVisible() is true only when the windows around the button are shown as well.
    form->show();
    startCpt();
    reachStarted(*this);
    // The button follows the state at a tick, not at the change itself; the same holds after
    // setState at the end.
    tick();
    auto *button = form->findChild<QToolButton *>(QStringLiteral("AlarmDisableToolButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), QStringLiteral("Disable alarm"));
    // A click on a disabled button is ignored, so going on would only fail later with a less
    // telling message.
    ASSERT_TRUE(button->isEnabled());
    sent();

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(form->RunState.AlarmOverRule);
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(sent().startsWith("QX0"));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_FALSE(form->RunState.AlarmOverRule);
    EXPECT_FALSE(button->isChecked());

    // Outside the push it cannot be pressed.
    setState(S::sdIdle);
    tick();
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(SoundingStart, TheNextInfoPageNamesItsFileFromTheClearedTestNumber)
{
    form->Settings.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MRV};
    TCpt &next = *form->CurrentCPT();
    next.SetJobNumber(QStringLiteral("P1"));
    // The last sounding's file name must not come back: with an empty test number, job number P1
    // gives P1_.GEF.
    next.FFileName = files.filePath(QStringLiteral("P1_CPT01.GEF"));
    TChartFrm &window = startCpt();
    EXPECT_TRUE(window.TestNumberEdit->text().isEmpty());
    EXPECT_EQ(window.FileNameEdit->text(), QStringLiteral("P1_.GEF"));
    // Typed key by key, as the crew would, so the file name has to follow the edits: CPT02 gives
    // P1_CPT02.GEF.
    QTest::keyClicks(window.TestNumberEdit, QStringLiteral("CPT02"));
    EXPECT_EQ(window.FileNameEdit->text(), QStringLiteral("P1_CPT02.GEF"));
}

TEST_F(SoundingStart, RestoringAMinimisedSoundingWindowKeepsTheCrewsChoices)
{
    form->Settings.Use_U_if_pressent = true;
    form->show();
    TChartFrm &window = startCpt();
    ASSERT_TRUE(window.UsePorePressureToggleSwitch->IsOn());
    // The opposite of what the setting gave when the window opened, so filling the page again from
    // the settings would show.
    window.UsePorePressureToggleSwitch->SetOn(false);
    window.UseZeroFromFileCheckBox->setChecked(true);

    // value(0) gives a null pointer on an empty list, which the next line catches.
    QMdiSubWindow *sub = form->MdiArea->subWindowList().value(0);
    ASSERT_NE(sub, nullptr);
    ASSERT_EQ(sub->widget(), &window);
    sub->showMinimized();
    // Restoring shows the window a second time. Work meant for its first opening must not run
    // again here, or the switch would go back on.
    sub->showNormal();
    ASSERT_TRUE(window.isVisible());
    EXPECT_FALSE(window.UsePorePressureToggleSwitch->IsOn());
    EXPECT_TRUE(window.UseZeroFromFileCheckBox->isChecked());
}

} // namespace
