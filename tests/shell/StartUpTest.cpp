// Start-up: one copy at a time, the long-lived forms and their globals.
#include "formats/MervoLogImage.h"
#include "formats/ResultFileRegister.h"
#include "links/LoggerCommands.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/IniFiles.h"
#include "platform/system/SingleInstance.h"
#include "platform/system/UserFolders.h"
#include "platform/vcl/Styles.h"
#include "record/CPTclass.h"
#include "record/CalibrationFiles.h"
#include "record/NoodStop.h"
#include "record/RecordFixtures.h"
#include "record/ResultFiles.h"
#include "shell/AppStartUp.h"
#include "shell/EndChainSteps.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/OverwriteFileFrm.h"
#include "shell/ProgressFrm.h"
#include "shell/Settings.h"
#include "shell/SettingsHambForm.h"
#include "shell/mainform.h"
#include "shell/worklog.h"
#include "support/ConditionWait.h"
#include "support/ConeFiles.h"
#include "support/ScriptedDialogs.h"
#include "views/ConeStatisticsDlg.h"
#include "views/DigitiserHiddenFrm.h"
#include "views/Hardware_CheckForm.h"
#include "views/SMPDataFrm.h"
#include "views/SMPValuesFrm.h"
#include "views/UsbDriveFrm.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPalette>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <utility>

namespace {

// "sondara" is called "Sondara": the first letter upper case, the rest lower case.
TEST(StartUp, TheDefaultTitleIsTheProgramFileNameWithItsFirstLetterUpperCase)
{
    EXPECT_EQ(DefaultApplicationTitle(), QStringLiteral("Test_shell"));
}

TEST(StartUp, ASecondCopyIsRefusedWithItsTitleAndTheFirstKeepsTheLock)
{
    sys::TSingleInstanceLock first(SingleInstanceLockName);
    {
        ScriptedDialogs dialogs;
        ASSERT_TRUE(CheckSecondInstance(first));
        EXPECT_TRUE(dialogs.shown().empty());
    }

    sys::TSingleInstanceLock second(SingleInstanceLockName);
    {
        ScriptedDialogs dialogs;
        dialogs.expect(vcl::TMsgDlgType::mtCustom, QStringLiteral("Test_shell is already running."),
            vcl::mrOk);
        EXPECT_FALSE(CheckSecondInstance(second));
        ASSERT_EQ(dialogs.shown().size(), 1U);
        EXPECT_EQ(dialogs.shown()[0].text, QStringLiteral("Test_shell is already running."));
        EXPECT_EQ(dialogs.shown()[0].buttons, vcl::TMsgDlgButtons({vcl::TMsgDlgBtn::mbOK}));
    }
    EXPECT_TRUE(first.IsLocked());

    // Once the first copy has ended, the next one starts.
    first.Unlock();
    ScriptedDialogs dialogs;
    EXPECT_TRUE(CheckSecondInstance(second));
}

// A refused start is no success for whatever started it: the program ends with a failure status
// and builds no window.
TEST(StartUp, ARefusedSecondStartEndsWithAFailureStatusAndNoWindow)
{
    sys::TSingleInstanceLock first(SingleInstanceLockName);
    ASSERT_TRUE(first.TryLock());
    ScriptedDialogs dialogs;
    dialogs.expect(vcl::TMsgDlgType::mtCustom, QStringLiteral(" is already running."), vcl::mrOk);
    EXPECT_NE(RunProgram(), 0);
    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(MainAppForm, nullptr);
    EXPECT_TRUE(first.IsLocked());
}

// The box that refuses a second copy has the program's look, as every later box has it.
TEST(StartUp, ARefusedSecondStartIsToldInABoxWithTheProgramsLook)
{
    sys::TSingleInstanceLock first(SingleInstanceLockName);
    ASSERT_TRUE(first.TryLock());
    QString lookAtTheBox;
    QColor faceAtTheBox;
    const vcl::DialogHandler previous =
        vcl::SetDialogHandler([&](const vcl::DialogRequest &Request) {
            EXPECT_TRUE(Request.text.endsWith(QStringLiteral(" is already running.")));
            lookAtTheBox = QApplication::style()->objectName();
            faceAtTheBox = QApplication::palette().color(QPalette::Window);
            return int(vcl::mrOk);
        });
    EXPECT_EQ(RunProgram(), SecondCopyExitStatus);
    vcl::SetDialogHandler(previous);

    EXPECT_EQ(lookAtTheBox, QStringLiteral("Sky"));
    EXPECT_EQ(faceAtTheBox, vcl::TSkyStyle().standardPalette().color(QPalette::Window));
}

TEST(StartUp, TheLongLivedFormsAreCreatedWithTheirGlobalsAndFreedAgain)
{
    {
        TLongLivedForms forms;
        EXPECT_EQ(MainAppForm, &forms.mainForm());
        ASSERT_NE(DigitiserHiddenForm, nullptr);
        EXPECT_NE(CableProblemForm, nullptr);
        EXPECT_NE(InfoAfterTestForm, nullptr);
        EXPECT_NE(CalProgessDlg, nullptr);
        EXPECT_NE(OverwriteFileDlg, nullptr);
        EXPECT_NE(NoodStopForm, nullptr);
        EXPECT_NE(ConeStatisticsDialogForm, nullptr);
        EXPECT_NE(UsbDriveForm, nullptr);
        // The SMP windows exist and are never shown.
        ASSERT_NE(SMPValuesForm, nullptr);
        ASSERT_NE(SMPDataForm, nullptr);
        EXPECT_FALSE(SMPValuesForm->isVisible());
        EXPECT_FALSE(SMPDataForm->isVisible());
        EXPECT_NE(SettingsHambForm, nullptr);
        // Logger commands go out through the main window's logger port.
        EXPECT_EQ(LoggerPort(), &forms.mainForm().ApdDigitizerPort);
        EXPECT_TRUE(forms.mainForm().MainTickTimer.Enabled());
    }
    EXPECT_EQ(MainAppForm, nullptr);
    EXPECT_EQ(DigitiserHiddenForm, nullptr);
    EXPECT_EQ(CableProblemForm, nullptr);
    EXPECT_EQ(InfoAfterTestForm, nullptr);
    EXPECT_EQ(CalProgessDlg, nullptr);
    EXPECT_EQ(NoodStopForm, nullptr);
    EXPECT_EQ(ConeStatisticsDialogForm, nullptr);
    EXPECT_EQ(UsbDriveForm, nullptr);
    EXPECT_EQ(SMPValuesForm, nullptr);
    EXPECT_EQ(SMPDataForm, nullptr);
    EXPECT_EQ(SettingsHambForm, nullptr);
}

TEST(StartUp, ACalibrationInUseOlderThanAYearIsWarnedAboutOnceTheFormsExist)
{
    ASSERT_TRUE(QDir().mkpath(sys::AppDataFolder()));
    const QString cone = WriteCertifiedConeFile(
        QDir(sys::AppDataFolder()).filePath(QStringLiteral("Old.cal")), "10-12-2025");
    for (const auto &[today, warned] : {std::pair {rtl::EncodeDate(2026, 12, 11), true},
             std::pair {rtl::EncodeDate(2026, 12, 9), false}}) {
        QFile::remove(SettingsFileName());
        rtl::TIniFile(SettingsFileName())
            .WriteString(QStringLiteral("LastCpt"), QStringLiteral("ConeFile"), cone);
        rtl::Clock::SetManual(today);
        TLongLivedForms forms;
        auto *warning = dynamic_cast<QWidget *>(NoodStopForm);
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->isVisible(), warned);
        rtl::Clock::SetAutomatic();
    }
}

// The cone of the last sounding is refused for a reason the file gives: the first tick's box says
// the calibration could not be loaded, and on the line after, which file and why.
TEST(StartUp, ACalibrationInUseRefusedForAReasonIsReportedWithTheFileAndTheReason)
{
    const QDir folder(sys::AppDataFolder());
    ASSERT_TRUE(QDir().mkpath(folder.path()));
    CalibrationFileSpec noChannel;
    noChannel.Signals.clear();
    const QString certified = WriteCertifiedConeFile(folder.filePath(QStringLiteral("C1.cal")));
    QFile whole(certified);
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const std::pair<QString, QString> cases[] {
        {WriteCalibrationFile(folder.filePath(QStringLiteral("EMPTY.cal")), noChannel),
            QStringLiteral("it has no measured channel.")},
        {WritePaddedFile(folder.filePath(QStringLiteral("LARGE.cal")), whole.readAll(),
             MaxCalibrationFileSize + 1),
            QStringLiteral("it is larger than 1 MiB, which no calibration file is.")},
    };
    for (const auto &[cone, reason] : cases) {
        QFile::remove(SettingsFileName());
        rtl::TIniFile(SettingsFileName())
            .WriteString(QStringLiteral("LastCpt"), QStringLiteral("ConeFile"), cone);
        ScriptedDialogs dialogs;
        dialogs.expect(
            vcl::TMsgDlgType::mtInformation, QStringLiteral("calibrationfile"), vcl::mrOk);
        TLongLivedForms forms;
        forms.mainForm().MainTickTimerTimer();
        forms.mainForm().MainTickTimerTimer();
        ASSERT_EQ(dialogs.shown().size(), 1U) << cone.toStdString();
        EXPECT_EQ(dialogs.shown()[0].text,
            QStringLiteral("Could not load calibrationfile. Calibration file is damaged or file is "
                           "missing.\n") +
                cone + QStringLiteral(": ") + reason);
    }
}

// The program ended mid-push without warning (a crash, a power cut): today's list names the
// sounding's files from the start of its recording. Whatever its output formats, the next start
// names that sounding, once, and says that its files are copied as they are; a sounding that
// ended is not named. The files are the program's own: the result files from the start of
// recording and its steps, and at an end the end chain's writers in the chain's order.
TEST(StartUp, ASoundingBrokenOffWhenTheProgramEndedIsNamedOnceAtTheNextStart)
{
    using enum TCPTFileType;
    const QDir documents(sys::PersonalFolder());
    const QString logDir = documents.filePath(QStringLiteral("logs"));
    rtl::TIniFile(SettingsFileName())
        .WriteString(QStringLiteral("General"), QStringLiteral("LogDir"), logDir);
    TMainSettings *const programSettings = MainSettings;
    TMainSettings settings;
    settings.LogDir = logDir;
    MainSettings = &settings;
    ASSERT_TRUE(QDir().mkpath(logDir));
    RegisterResultFiles(ResultFiles());
    const auto sounding = [&](const QString &Folder, const QString &Name, bool Ended) {
        EXPECT_TRUE(QDir().mkpath(Folder));
        TCpt cpt;
        cpt.FFileName = QDir(Folder).filePath(Name + QStringLiteral(".GEF"));
        cpt.FOutputFileTypeSet = settings.CPTFileTypeSet;
        cpt.AddSignal(recordtest::makeSignal(TSignalIdent::qc, TSignalSource::ch1));
        cpt.AddSignal(recordtest::makeSignal(TSignalIdent::fs, TSignalSource::ch2));
        EXPECT_TRUE(BeginResultFiles(cpt));
        worklog::WriteCptInTodayLog(cpt);
        for (int step = 1; step <= 3; ++step) {
            const QString line = recordtest::loggerLine({step, 20, 0, 0, 0, 0, 0, 0, 0, 1});
            EXPECT_TRUE(cpt.AddDigitiserLine(line, line, true, false, false, 12));
        }
        if (Ended) {
            if (cpt.FOutputFileTypeSet.contains(GEF)) {
                TCpt copy;
                cpt.AssignTo(copy);
                EXPECT_TRUE(WriteGEFFile_Step(copy, true));
                copy.ClearSignalList();
            }
            for (const TCPTFileType format : {MRV, Quillon, MERVO})
                EXPECT_NO_THROW(EndResultFiles(cpt, format));
        }
        cpt.ClearSignalList();
    };
    // A project per selection of formats, each with a sounding that ended and one broken off.
    const std::pair<QString, TCPTFileTypeSet> selections[] = {
        {QStringLiteral("MervoLog"), {MERVO}},
        {QStringLiteral("MRV"), {MRV}},
        {QStringLiteral("MRVAndMervoLog"), {MRV, MERVO}},
        {QStringLiteral("GEF"), {GEF}},
        {QStringLiteral("GEFAndQuillon"), {GEF, Quillon}},
        {QStringLiteral("All"), {GEF, MRV, Quillon, MERVO}},
    };
    QStringList brokenOff;
    for (const auto &[project, formats] : selections) {
        settings.CPTFileTypeSet = formats;
        const QString folder = documents.filePath(project);
        sounding(folder, project + QStringLiteral("_5"), true);
        sounding(folder, project + QStringLiteral("_6"), false);
        brokenOff << project + QStringLiteral("_6");
    }
    // A project that the crew has deleted since: none of its files is there.
    settings.CPTFileTypeSet = {GEF, MRV, Quillon, MERVO};
    sounding(documents.filePath(QStringLiteral("P2")), QStringLiteral("P2_1"), false);
    ASSERT_TRUE(QDir(documents.filePath(QStringLiteral("P2"))).removeRecursively());
    // The program that wrote them ended: nothing of its files stays in memory.
    formats::ForgetMervoLogImage();
    MainSettings = programSettings;

    ScriptedDialogs dialogs;
    dialogs.expect(vcl::TMsgDlgType::mtWarning, QStringLiteral("Broken off"), vcl::mrOk);
    {
        TLongLivedForms forms;
        forms.mainForm().show();
    }
    ASSERT_TRUE(dialogs.done());
    ASSERT_EQ(dialogs.shown().size(), 1U);
    EXPECT_EQ(dialogs.shown()[0].text.toStdString(),
        ("Broken off when the program ended, before the end of the sounding:\n" +
            brokenOff.join(QLatin1Char('\n')) +
            "\n\nThe files of a broken-off sounding are copied as they are; the files made at "
            "the end of a sounding are missing.")
            .toStdString());
    // Told once: the next start says nothing of them.
    {
        TLongLivedForms forms;
        forms.mainForm().show();
    }
    EXPECT_EQ(dialogs.shown().size(), 1U);
}

// A shutdown's signal that comes while a dialog waits for an answer cancels the dialog, as nobody
// is there to answer it, and then closes the main window as a close would.
TEST(StartUp, ATerminationSignalWhileADialogWaitsCancelsItAndClosesTheWindow)
{
    ScriptedDialogs dialogs;
    TLongLivedForms forms;
    TMainAppForm &main = forms.mainForm();
    main.show();
    QDialog waiting(&main);
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    EXPECT_EQ(waiting.exec(), QDialog::Rejected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !main.isVisible(); }, ConditionWaitMs));
    EXPECT_FALSE(main.MainTickTimer.Enabled());
    EXPECT_TRUE(dialogs.shown().empty());
}

} // namespace
