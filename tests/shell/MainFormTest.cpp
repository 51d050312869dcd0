// The main window's creation, its components and shut-down.
#include "MainFormFixture.h"
#include "formats/GefRoutines.h"
#include "formats/ResultFileRegister.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StepAppend.h"
#include "record/CptStepWriters.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/Settings.h"
#include "support/LogMessages.h"
#include "support/SmallDisk.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace {

using S = TSoundingStates;

// Builds real main windows and checks what they set up, what a failed file write shows, and what
// closing does at different stages of a sounding. The plain tests create the window themselves and
// remove the settings file first, because the constructor reads it; the fixture tests get a wired
// window, recorded steps and scripted dialogs. Most closing tests follow one path: bring a
// sounding to a state, script the question, close, then look at the recorded steps or at the files
// on disk. Those that look at files register the program's own writers before closing.
TEST(MainForm, CaptionIsTheProgramNameInTheLanguageOfTheSettings)
{
    QFile::remove(SettingsFileName());
    {
        // Each window has its own stretch of life, because creating one sets globals such as
        // MainSettings and the second must read the changed settings file.
        TMainAppForm english;
        EXPECT_EQ(english.windowTitle(),
            QStringLiteral(
                "Sondara - Data Acquisition Software for Cone Penetration Testing V0.86"));
    }
    {
        rtl::TIniFile ini(SettingsFileName());
        ini.WriteInteger(
            QStringLiteral("General"), QStringLiteral("LanguageStrIndex"), int(TLanguage::nl));
    }
    TMainAppForm dutch;
    EXPECT_EQ(
        dutch.windowTitle(), QStringLiteral("Sondara - Meetprogramma voor sonderingen V0.86"));
    // Both sides are Dutch at this point, so this holds only if the form filled the text after it
    // had chosen the language.
    EXPECT_EQ(dutch.CptIsFinishedStr, _("Cpt is finished."));
    // The language belongs to the whole process, and later tests expect English texts.
    gnugettext::UseLanguage(QStringLiteral("en"));
}

TEST(MainForm, CreationSetsTheGlobalsTheStateAndTheComponentsByName)
{
    QFile::remove(SettingsFileName());
    // Kept to see that destroying the form puts the old pointer back; otherwise MainSettings would
    // point into a form that no longer exists.
    TMainSettings *const defaultSettings = MainSettings;
    {
        TMainAppForm form;
        EXPECT_EQ(MainSettings, &form.Settings);
        EXPECT_EQ(MainRunState, &form.RunState);
        EXPECT_EQ(form.SoundingStates(), S::sdIdle);
        ASSERT_NE(form.CurrentCPT(), nullptr);
        EXPECT_EQ(form.RunState.CurrentCPT, form.CurrentCPT());
        EXPECT_FALSE(form.ActiveChartForm);
        EXPECT_TRUE(form.RunState.RootDir.endsWith(QLatin1String("/")));

        // The names are looked up as strings, so a renamed component fails here and the message
        // says which one.
        for (const char *name :
            {"StartcptToolButton", "stopcptToolButton", "startdissToolButton", "stopdissToolButton",
                "instrumentsToolButton", "projectsToolButton", "SettingsToolButton"})
            EXPECT_NE(form.findChild<QToolButton *>(QLatin1String(name)), nullptr) << name;
        for (const char *name :
            {"NewSoundingMenuItem", "StopMenuItem", "DisableAlarmValveMenuItem", "StartPPDMenuItem",
                "StopPPDMenuItem", "SMPViewSMPCommunication1", "CAl_AddMenuItem",
                "CalChangeMenuItem", "CalViewMenuItem", "ReadFloppyMenuItem",
                "CalConeStatusMenuItem", "SettingsDlgMenuItem", "ViewSettingsMenuItem",
                "DigitiserCommMenuItem", "ExitMenuItem", "StopCPTAction", "CloseApplicationAction"})
            EXPECT_NE(form.findChild<QAction *>(QLatin1String(name)), nullptr) << name;
        for (const char *name :
            {"ApdDigitizerPort", "SMPPort", "ApdGPSComPort", "DepthSensorApdComPort"})
            EXPECT_NE(form.findChild<serial::TApdComPort *>(QLatin1String(name)), nullptr) << name;
        EXPECT_NE(form.findChild<QMdiArea *>(), nullptr);
        // The window's menu holds its commands, under names the crew can read.
        EXPECT_EQ(form.menuBar(), form.MainMenu1);
        QStringList captions;
        for (const QAction *menu : form.MainMenu1->actions())
            captions << menu->text();
        // The whole list is compared, so an extra menu or a changed order fails as well as a
        // missing one.
        EXPECT_EQ(captions,
            QStringList({"&CPT", "&Calibration", "&Window", "&Settings", "&Language", "&Help"}));

        auto *tick = form.findChild<vcl::TTimer *>(QStringLiteral("MainTickTimer"));
        ASSERT_NE(tick, nullptr);
        EXPECT_TRUE(tick->Enabled());
        // In milliseconds: the main loop runs twice a second.
        EXPECT_EQ(tick->Interval(), 500);
        EXPECT_TRUE(form.ViewStatePanel->isHidden());
    }
    EXPECT_EQ(MainSettings, defaultSettings);
}

TEST(MainForm, ShowingTheWindowArmsTheUsbCheckOfTheFirstTick)
{
    QFile::remove(SettingsFileName());
    TMainAppForm form;
    EXPECT_FALSE(form.RunState.USBDriveCheckOneTime);
    form.show();
    EXPECT_TRUE(form.Appstarted);
    EXPECT_TRUE(form.RunState.USBDriveCheckOneTime);

    QStringList searched;
    // The recorder's constructor clears the whole step table, so the two USB steps must be put in
    // after it.
    shelltest::RecordingSteps steps;
    SoundingSteps().GetUSBLogicalDriveLetter = [] { return QStringList {"/media/stick"}; };
    SoundingSteps().ReadCalFilesFromUSBDrive = [&](const QStringList &Drives) {
        searched << Drives;
    };
    form.MainTickTimerTimer();
    // The second tick must not search again: the list below holds the drive once, and the flag has
    // dropped.
    form.MainTickTimerTimer();
    EXPECT_EQ(searched, QStringList {"/media/stick"});
    EXPECT_FALSE(form.RunState.USBDriveCheckOneTime);
}

TEST(MainForm, AFailedFileWriteIsShownOnceBesideTheWindowsWithoutHoldingUpTheSounding)
{
    QFile::remove(SettingsFileName());
    TMainAppForm form;
    InstallMainWindowSeams(form);
    TCpt cpt;
    // Three failures of the same writer on the same record: one box is shown, while the record's
    // counter still reaches 3.
    for (int step = 0; step < 3; ++step)
        EXPECT_FALSE(RunStepWriter(
            cpt, "Mervo log", [] { throw rtl::EInOutError(QStringLiteral("disk full")); }));

    const auto boxes = form.findChildren<QMessageBox *>(QStringLiteral("StepWriteFailureMessage"));
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.front()->isVisible());
    // A modal box would wait for an answer in the middle of a push.
    EXPECT_EQ(boxes.front()->windowModality(), Qt::NonModal);
    EXPECT_TRUE(boxes.front()->text().contains(QLatin1String("disk full")));
    EXPECT_EQ(cpt.FStepWriteFailures, 3);
}

// A full disk during a push is told in the program's own warning box, in the crew's language: its
// title and its one OK button as every other box of the program has them.
TEST(MainForm, AFullDiskIsToldInTheProgramsOwnWarningBox)
{
    QFile::remove(SettingsFileName());
    TMainAppForm form;
    InstallMainWindowSeams(form);
    form.findChild<QAction *>(QStringLiteral("NederlandsMenuItem"))->trigger();
    QTemporaryDir files;
    const QString log = files.filePath(QStringLiteral("P1_7.MVO"));
    // No room from the start, so the very first line appended fails.
    TSmallDisk disk(files.path(), 0);
    TCpt cpt;
    // N_ only marks the text for translation and passes it on in English; the translating is left
    // to whoever shows it.
    EXPECT_FALSE(RunStepWriter(cpt, N_("Mervo log"), [&] { rtl::AppendStep(log, "1\r\n"); }));

    const auto boxes = form.findChildren<QMessageBox *>(QStringLiteral("StepWriteFailureMessage"));
    ASSERT_EQ(boxes.size(), 1);
    const QMessageBox *box = boxes.front();
    EXPECT_TRUE(box->text().contains(log)) << box->text().toStdString();
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Waarschuwing"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    // Qt counts only its own standard buttons here. None of those with one button present means
    // that the OK is the program's own, with its own caption and no icon from the desktop's style.
    EXPECT_EQ(box->standardButtons(), QMessageBox::NoButton);
    ASSERT_EQ(box->buttons().size(), 1);
    EXPECT_EQ(box->buttons().front()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(box->buttons().front()->icon().isNull());
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
}

struct MainFormShutDown : shelltest::MainFormFixture
{
    // Empty unless a test fills it. As a member of the derived fixture it outlives the test body,
    // so the disk is still full during the close, and it is gone before the base fixture resets
    // the window and keeps the files.
    std::optional<TSmallDisk> disk;

    // A push of five steps into the Mervo log, the last two on a disk that is full and stays
    // full: the log's name.
    QString pushOntoAFullDisk()
    {
        // The formats stand in two places, the settings and the record itself, and both are set to
        // the Mervo log alone.
        form->Settings.CPTFileTypeSet = {TCPTFileType::MERVO};
        TCpt &record = *endedSounding(S::sdStarted).ASounding;
        record.FOutputFileTypeSet = {TCPTFileType::MERVO};
        // The fixture's result files only record their calls; the program's own are registered so
        // that the log is really written.
        RegisterResultFiles(ResultFiles());
        TSignalPtr qc = recordtest::makeSignal(TSignalIdent::qc, TSignalSource::ch1);
        qc->FStore = true;
        record.AddSignal(qc);
        const QString log = TCpt::GetMERVOName(record.FFileName);
        // A limit of 1048576, far more than a few lines need, so the first steps succeed.
        disk.emplace(QFileInfo(log).path(), 1 << 20);
        for (int step = 1; step <= 5; ++step) {
            // Steps 1 to 3 reach the log, 4 and 5 do not. A step is one centimetre, which gives
            // the 0.04 m in lackingLines.
            if (step == 4)
                disk->SetRoom(0);
            const QString line = recordtest::loggerLine({step, 0, 0, 0, 0, 0, 0, 0, 0, 1});
            record.AddDigitiserLine(line, line, true, false, false, 12);
        }
        return log;
    }

    static QString lackingLines(const QString &Log)
    {
        // Fits only the push above, as the depth is fixed in the text. The path is put in the
        // platform's own separators, as the message shows it.
        return "These files lack lines that could not be written:\n\"" +
            QDir::toNativeSeparators(Log) + "\": what was measured from 0.04 m on";
    }
};

TEST_F(MainFormShutDown, ClosingDuringAPushAsksAndNoKeepsEverythingRunning)
{
    QPointer<TChartFrm> window = &startCpt();
    setState(S::sdStarted);
    // Empties what was sent to the logger so far, so that the check at the end sees only what the
    // close sends.
    sent();

    dialogs.expect(vcl::TMsgDlgType::mtWarning, "Are you sure you want to stop?", vcl::mrNo);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(window);
    EXPECT_EQ(state(), S::sdStarted);
    EXPECT_TRUE(form->MainTickTimer.Enabled());
    EXPECT_TRUE(sent().isEmpty());
}

TEST_F(MainFormShutDown, ClosingWithYesStopsTheTickAndTheLoggerAndClosesEveryWindow)
{
    QPointer<TChartFrm> measuring = &startCpt();
    // A second window beside the measuring one, put in the list by hand: the close must reach the
    // listed windows and not only the active one.
    QPointer<TChartFrm> other = new TChartFrm;
    form->ChartFormList << other;
    setState(S::sdStarted);
    // Looked for below in the LastCpt section, which shows that the header was saved before the
    // record was let go.
    form->CurrentCPT()->SetJobNumber(QStringLiteral("J42"));
    sent();

    dialogs.expect(vcl::TMsgDlgType::mtWarning, "Are you sure you want to stop?", vcl::mrYes);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->MainTickTimer.Enabled());
    EXPECT_TRUE(sent().startsWith("Q"));
    EXPECT_FALSE(measuring);
    EXPECT_FALSE(other);
    EXPECT_FALSE(form->ApdDigitizerPort.Open());
    // The record is gone once the window has closed, so nothing may reach for CurrentCPT after
    // this.
    EXPECT_EQ(form->CurrentCPT(), nullptr);
    // The settings were saved with the next sounding's header.
    EXPECT_TRUE(QFile::exists(SettingsFileName()));
    rtl::TIniFile ini(SettingsFileName());
    EXPECT_EQ(ini.ReadString(QStringLiteral("LastCpt"), QStringLiteral("JobNumber"), QString()),
        QStringLiteral("J42"));
}

// Whatever stage the sounding has reached, ending the program writes the result files from what
// was measured, in the chain's order from the step it had reached, without the end zero reading
// or the after-test form; before recording nothing is written. The question says so.
struct ClosingCase
{
    S state;
    qsizetype firstFile; // into AllResultFiles; -1: none
};

// The steps in the order the chain makes them. A case compares the whole list from its firstFile
// on: 3 drops the first three and leaves six, from "end Quillon raw file" to "end Mervo log". A
// copy to media, zero lines or the after-test form would show up as an extra entry and fail. The
// Mervo log is listed though the test does not choose that format, because the recording files
// note each call whatever the formats.
const QStringList AllResultFiles {"WriteGEFFile", "WritePPDGEFFiles", "end MRV header file",
    "end Quillon raw file", "WriteCptInTodayLog", "WriteDailyReport",
    "WriteTotalMetersAndZerValNewCalFile", "SaveSettings", "end Mervo log"};

// The fixture is already a googletest Test, so only the parameter half is added to it.
struct ClosingMidSounding : shelltest::MainFormFixture, ::testing::WithParamInterface<ClosingCase>
{ };

TEST_P(ClosingMidSounding, WithYesWritesTheResultFilesOfWhatWasMeasured)
{
    const ClosingCase c = GetParam();
    form->Settings.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon};
    QPointer<TChartFrm> window = &endedSounding(c.state);
    // Starting the sounding may have recorded steps too; only those of the close count.
    steps.calls.clear();

    // The longer question promises that files will be written, so it may come only in states where
    // that happens.
    dialogs.expect(vcl::TMsgDlgType::mtWarning,
        c.firstFile < 0 ? QStringLiteral("Are you sure you want to stop?")
                        : QStringLiteral("Are you sure you want to stop? Yes/No\n\nWhat was "
                                         "measured is written to the result files"),
        vcl::mrYes);
    EXPECT_TRUE(form->close());
    EXPECT_EQ(steps.calls, c.firstFile < 0 ? QStringList {} : AllResultFiles.mid(c.firstFile));
    EXPECT_FALSE(window);
}

// Index 0 means nothing was written yet and all nine steps must follow. In sdSaveData_atEnd_QLX
// the first three are done and must not run twice. sdZeroValues comes before recording, so there
// is nothing to write.
INSTANTIATE_TEST_SUITE_P(States, ClosingMidSounding,
    ::testing::Values(ClosingCase {S::sdStarted, 0}, ClosingCase {S::sdPP, 0},
        ClosingCase {S::sdWaitForPullingRots, 0}, ClosingCase {S::sdZeroValuesEnd, 0},
        ClosingCase {S::sdInfoAfter, 0}, ClosingCase {S::sdHoisting_offshore, 0},
        ClosingCase {S::sdSaveData_atEnd_QLX, 3}, ClosingCase {S::sdZeroValues, -1}));

// Closed mid-push, the result files hold what was measured only: no zero after the push, which
// was never taken, and the after-test form's "Other, namely:" with "Sounding broken off" as the
// stop criterion, in each file's own words.
TEST_F(MainFormShutDown, ClosingMidPushWritesNoEndZeroAndSaysTheSoundingWasBrokenOff)
{
    TInfoAfterTestForm afterTest;
    // The stop criterion's words are those of the after-test form, so the form has to exist,
    // although the fixture's step for showing it only records.
    InfoAfterTestForm = &afterTest;
    form->Settings.CPTFileTypeSet = {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    // The GEF file has a step of its own and is not among the result files registered below, so
    // its real writer is put back separately.
    SoundingSteps().WriteGEFFile = DefaultSoundingSteps().WriteGEFFile;
    RegisterResultFiles(ResultFiles());
    TChartFrm &window = endedSounding(S::sdStarted);
    TCpt &record = *window.ASounding;
    record.FOutputFileTypeSet = form->Settings.CPTFileTypeSet;
    TSignalPtr qc = recordtest::makeSignal(TSignalIdent::qc, TSignalSource::ch1);
    qc->FStore = true;
    // Only the zero before the push is given. The files must show this one and leave the zero
    // after it out, not write it as 0.
    qc->FZeroValue1Start_mv = 12.5F;
    for (int step = 1; step <= 3; ++step)
        qc->FValueList.push_back({0, float(step) / 100, 0, 0, 1.5});
    record.AddSignal(qc);
    // Drops the four characters of ".GEF"; the other files add their own endings to the same stem.
    const QString stem = record.FFileName.chopped(4);

    dialogs.expect(vcl::TMsgDlgType::mtWarning, "Are you sure you want to stop?", vcl::mrYes);
    EXPECT_TRUE(form->close());

    QFile gefFile(stem + ".GEF");
    ASSERT_TRUE(gefFile.open(QIODevice::ReadOnly));
    const QString gef = QString::fromLatin1(gefFile.readAll());
    EXPECT_TRUE(gef.contains("#MEASUREMENTVAR= 20, ")) << gef.toStdString();
    // In GEF, variable 20 is the cone's zero before the push and 21 the one after it: the first
    // must be there, the second absent.
    EXPECT_FALSE(gef.contains("#MEASUREMENTVAR= 21, ")) << gef.toStdString();
    EXPECT_TRUE(gef.contains("#MEASUREMENTVAR= 17, 9, -, Sounding broken off"))
        << gef.toStdString();
    const rtl::TIniFile log(stem + ".MVO");
    EXPECT_EQ(log.ReadString("Test info", "Stop_criteria", "?"), "Sounding broken off");
    // The default "?" tells a missing key from one written as "N.A.".
    EXPECT_EQ(log.ReadString("Zeroshifts_after_penetration_mV", "ch1", "?"), "N.A.");
    EXPECT_EQ(log.ReadString("Zeroshifts_drift_during_test_mV", "ch1", "?"), "N.A.");
    QFile quillon(stem + "_MOD.QLX");
    ASSERT_TRUE(quillon.open(QIODevice::ReadOnly));
    const QString processed = QString::fromLatin1(quillon.readAll());
    EXPECT_TRUE(processed.contains("\r\nStopcriterium=Sounding broken off\r\n"));
    // The section's heading is followed at once by the end mark: it is kept, but holds no values.
    EXPECT_TRUE(processed.contains("[ZERO OFFSETS AFTER TESTING]\r\n[END]"))
        << processed.toStdString();
    QFile header(stem + ".000");
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        header.readAll().contains("Zeroshifts after penetration :\r\nChannel 1  : N.A.\r\n"));
}

// Closed mid-push on a disk that is still full: the files cannot catch up, and the crew hears
// which file lacks what before the program ends.
TEST_F(MainFormShutDown, ClosingMidPushOnAFullDiskNamesTheFilesThatLackSteps)
{
    const QString log = pushOntoAFullDisk();

    dialogs.expect(vcl::TMsgDlgType::mtWarning, "Are you sure you want to stop?", vcl::mrYes);
    // The writes of the close fail as well and bring this box first; the list of what is lacking
    // follows, and the window closes all the same.
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Mainloop error!", vcl::mrOk);
    dialogs.expect(vcl::TMsgDlgType::mtWarning, lackingLines(log), vcl::mrOk);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(dialogs.done());
}

// At the end of the desktop's session nobody answers a box: the same close on a full disk puts
// its boxes in the log instead, and the window closes without waiting.
TEST_F(MainFormShutDown, TheSessionsEndOnAFullDiskLogsItsBoxesAndClosesTheWindow)
{
    const QString log = pushOntoAFullDisk();
    form->show();
    // Made after the push, so that messages from the failing steps themselves are not mistaken for
    // those of the session's end.
    const CapturedLog logged;

    form->EndSession();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->MainTickTimer.Enabled());
    // No dialog is scripted here: a box would wait for an answer that never comes and hold up the
    // end of the session.
    EXPECT_TRUE(dialogs.shown().empty()) << dialogs.shown().size();
    EXPECT_TRUE(logged.has(QtWarningMsg, "sondara.platform", "Mainloop error!"));
    EXPECT_TRUE(logged.has(QtWarningMsg, "sondara.platform", lackingLines(log)));
}

using MainFormWorkArea = shelltest::MainFormFixture;

// A sounding window fills the work area; when it goes, at the end of a sounding or closed from
// its info page, its frame goes with it and the work area is bare again.
TEST_F(MainFormWorkArea, SoundingWindowsOpenMaximisedAndLeaveNothingBehind)
{
    form->resize(1200, 800);
    form->show();
    // Qt puts the buttons of a maximised MDI window into the menu bar, which changes its size
    // hint. Taken while no window is open, this is the measure for seeing that they are gone
    // again.
    const QSize bareMenuBar = form->menuBar()->sizeHint();
    for (const bool endOfSounding : {true, false}) {
        SCOPED_TRACE(endOfSounding ? "end of a sounding" : "closed on its info page");
        QPointer<TChartFrm> window =
            &endedSounding(endOfSounding ? S::sdSaveData_atEnd : S::sdInfo);
        const QList<QMdiSubWindow *> frames = form->MdiArea->subWindowList();
        ASSERT_EQ(frames.size(), 1);
        EXPECT_TRUE(frames.front()->isMaximized());
        EXPECT_EQ(frames.front()->size(), form->MdiArea->viewport()->size());
        if (endOfSounding) {
            dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
            tick();
            // One tick is not taken as enough: the end of the chain gets two to come back to idle.
            tick();
            EXPECT_EQ(state(), S::sdIdle);
        } else {
            window->close();
        }
        // Windows dropped with deleteLater wait for an event loop, and the test runs none, so the
        // pending deletions are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(window);
        EXPECT_TRUE(form->MdiArea->subWindowList().isEmpty());
        EXPECT_EQ(form->menuBar()->sizeHint(), bareMenuBar);
    }
}

TEST_F(MainFormShutDown, ClosingWithoutASoundingAsksNothing)
{
    // No question is scripted, and the empty list of sent bytes shows that an idle logger is not
    // told to stop.
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(form->MainTickTimer.Enabled());
    EXPECT_TRUE(sent().isEmpty());
}

} // namespace
