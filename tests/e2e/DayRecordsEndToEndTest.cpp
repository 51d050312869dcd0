// The day's records after whole soundings through the real program and the simulated logger:
// today's file list names every file the sounding and its dissipation test left, the work log
// holds them under today's date, and the daily report holds the sounding's block.
#include "SimLoggerProcess.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "record/CPTclass.h"
#include "record/PPDTest.h"
#include "shell/AppStartUp.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "support/ConditionWait.h"
#include "support/ScriptedDialogs.h"
#include "views/ChartFrm.h"
#include "views/DepthChartPages.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using S = TSoundingStates;
using vcl::TMsgDlgType;

// The demonstration set-up and the program's forms, the simulated logger on COM1, all four
// formats selected.
class DayRecordsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(SettingsFileName());
        QDir(serial::ComPortLinkFolder()).removeRecursively();
        ASSERT_NO_FATAL_FAILURE(StartSimLoggerOnCom(logger, {"--speed", "0", "--noise", "0"}, 1));
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + "/sondara-demo-setup");
        ASSERT_TRUE(tool.waitForFinished(ConditionWaitMs));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        forms = std::make_unique<TLongLivedForms>();
        TMainAppForm &m = main();
        m.Settings.CPTFileTypeSet = {
            TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
        m.Settings.AlarmEnabled = false;
        m.Settings.HighSpeedSampling = true;
        // The log folder of a fresh install, gone since start-up: the records make it again.
        m.Settings.LogDir = QDir::home().filePath("Sondara logs/2024");
        m.show();
    }

    void TearDown() override
    {
        forms.reset();
        if (logger.state() != QProcess::NotRunning) {
            logger.kill();
            logger.waitForFinished(ConditionWaitMs);
        }
        EXPECT_TRUE(dialogs.done()) << "an expected dialog never came";
    }

    TMainAppForm &main() { return forms->mainForm(); }
    TChartFrm &window() { return *main().ActiveChartForm; }
    bool waitForState(S State)
    {
        return QTest::qWaitFor([&] { return main().SoundingStates() == State; }, ConditionWaitMs);
    }
    std::size_t steps()
    {
        const TCpt &cpt = *window().ASounding;
        return cpt.FSignalList.empty() ? 0 : cpt.FSignalList.front()->FValueList.size();
    }
    // A control command reaches the logger before anything the test does next.
    void control(const QByteArray &Command)
    {
        logger.write(Command + '\n');
        logger.waitForBytesWritten(ConditionWaitMs);
    }
    QString inLogFolder(const QString &Name) const
    {
        return QDir(forms->mainForm().Settings.LogDir).filePath(Name);
    }
    QStringList lines(const QString &Path) const
    {
        QFile file(Path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split("\r\n");
    }

    // A push with a dissipation test, then the end zero reading, the after-test form and the
    // end of the sounding.
    void sounding(const QString &TestNumber)
    {
        main().StartcptToolButton->click();
        ASSERT_EQ(main().SoundingStates(), S::sdInfo);
        window().ProjectNumberEdit->setText("E2E");
        window().TestNumberEdit->setText(TestNumber);
        dialogs.expect(TMsgDlgType::mtConfirmation, "Does the cone comply", vcl::mrYes);
        window().NextAfterInfoButton->click();
        ASSERT_TRUE(waitForState(S::sdZeroValues));
        dialogs.expect(TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
        window().CalibrateButton->click();
        ASSERT_TRUE(waitForState(S::sdStarted));
        control("speed 40");
        ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 60; }, ConditionWaitMs)) << steps();
        control("speed 0");
        main().RunState.U_pressent = true;
        dialogs.expect(
            TMsgDlgType::mtConfirmation, "If you wish to do a dissipation test", vcl::mrOk);
        main().startdissToolButton->click();
        ASSERT_TRUE(waitForState(S::sdPP));
        const TPPDTest &ppd = *window().ASounding->FPPDList.back();
        ASSERT_TRUE(QTest::qWaitFor([&] { return ppd.FPPDVarsList.size() >= 3; }, ConditionWaitMs));
        dialogs.expect(
            TMsgDlgType::mtConfirmation, "A dissipation test is currently in progress", vcl::mrYes);
        main().stopdissToolButton->click();
        ppdFiles = QStringList {ppd.FPPDFileName, ppd.FPPDMRVFileName};
        ppdFiles.removeAll(QString());
        ASSERT_FALSE(ppdFiles.isEmpty());
        coneFile = window().ASounding->F_ConeInformation.FConeFile;
        gefFile = window().ASounding->FFileName;

        control("unloaded on");
        // The stop is offered again on the next tick; the crew stops once the panel shows the
        // unloaded cone, so the end zero is the unloaded reading.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                static const QRegularExpression number("-?\\d+(\\.\\d+)?");
                const QRegularExpressionMatch qc =
                    number.match(window().ConePage->QcValuePanel->text());
                return main().stopcptToolButton->isEnabled() && qc.hasMatch() &&
                    qc.captured().toDouble() < 0.05;
            },
            ConditionWaitMs))
            << window().ConePage->QcValuePanel->text().toStdString();
        dialogs.expect(TMsgDlgType::mtConfirmation, "You are about to stop", vcl::mrYes);
        main().stopcptToolButton->click();
        ASSERT_EQ(main().SoundingStates(), S::sdWaitForPullingRots);
        dialogs.expectForm("InfoAfterTestForm", [](QDialog *Dialog) {
            static_cast<TInfoAfterTestForm *>(Dialog)->StopCriteriaComboBox->setCurrentIndex(0);
            return int(vcl::mrOk);
        });
        // No stick at the end of this sounding: its files stay on today's list.
        dialogs.expect(TMsgDlgType::mtConfirmation, "Insert USB Stick", vcl::mrCancel);
        dialogs.expect(TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
        window().CalibrateButton->click();
        ASSERT_TRUE(waitForState(S::sdIdle));
        ASSERT_TRUE(dialogs.done());
    }

    // Declared first: the forms go, and close the port, before the logger is stopped.
    QProcess logger;
    ScriptedDialogs dialogs;
    std::unique_ptr<TLongLivedForms> forms;
    QStringList ppdFiles;
    QString coneFile;
    QString gefFile;
};

TEST_F(DayRecordsEndToEnd, ASoundingWithADissipationTestLeavesItsFilesListedLoggedAndReported)
{
    ASSERT_NO_FATAL_FAILURE(sounding("8"));

    // The cone file and the six result files when recording started, then the test's files when
    // it started; the end of the sounding lists none again. Every result file listed is there to
    // be copied.
    const QString base = gefFile.chopped(4);
    const QStringList results {
        base + ".000", base + ".100", base + ".MVO", gefFile, base + "_RAW.QLX", base + "_MOD.QLX"};
    QStringList expected;
    for (const QString &file : QStringList {coneFile} + results + ppdFiles)
        expected << main().Settings.MediaDir + "|" + file;
    expected << "";
    EXPECT_EQ(lines(inLogFolder("Today.log")).join('\n'), expected.join('\n'));
    for (const QString &file : results)
        EXPECT_TRUE(QFile::exists(file)) << file.toStdString();

    const rtl::TMemIniFile workLog(inLogFolder("Today.ini"), rtl::TTextCodec::Utf8);
    const QString day =
        "Today_" + rtl::FormatDateTime("dd-mm-yyyy", rtl::Now(), rtl::UserFormatSettings());
    EXPECT_EQ(workLog.ReadString("WorkingDays", "Entry1", ""), day);
    QStringList logged;
    for (int n = 1; n <= workLog.ReadInteger(day, "Count", 0); ++n)
        logged << workLog.ReadString(day, "Entry" + QString::number(n), "");
    EXPECT_EQ(logged.join('\n'), (results + ppdFiles).join('\n'));

    const QString report = lines(
        inLogFolder("Daily_" +
            rtl::FormatDateTime("yyyy-mm-dd", rtl::Now(), rtl::UserFormatSettings()) + ".log"))
                               .join('\n');
    EXPECT_TRUE(report.startsWith("Date: ")) << report.toStdString();
    EXPECT_TRUE(report.contains("\nProject number: E2E\nCPT number: 8\n")) << report.toStdString();
    EXPECT_TRUE(report.contains("\nCH1: (")) << report.toStdString();
    EXPECT_TRUE(report.contains(" mV,\n")) << report.toStdString();
}

} // namespace
