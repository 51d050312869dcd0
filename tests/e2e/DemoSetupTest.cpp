// The first run without a rig: the demonstration cone that the run command selects must be one
// that the program loads as a certified cone, matching the simulated logger's channels.
#include "platform/system/SingleInstance.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/MainAppFields.h"
#include "record/NoodStop.h"
#include "shell/AppStartUp.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "support/ScriptedDialogs.h"
#include "views/InstrumentsFrm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QTableWidget>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Runs the set-up tool in the test's own user folders; returns what it printed.
QString runDemoSetup(const QStringList &arguments = {})
{
    const QString program = QCoreApplication::applicationDirPath() + "/sondara-demo-setup";
    EXPECT_TRUE(QFile::exists(program)) << program.toStdString();
    QProcess tool;
    tool.start(program, arguments);
    EXPECT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(DemoSetup, SelectsACertifiedConeThatTheProgramLoadsAndKeepsItNextTime)
{
    QFile::remove(SettingsFileName());
    EXPECT_EQ(runDemoSetup({"--logger-port"}), "1");
    const QString firstRun = runDemoSetup();
    EXPECT_TRUE(firstRun.contains("Demonstration cone selected: ")) << firstRun.toStdString();

    TMainSettings settings;
    TMainRunState runState;
    TCpt cpt;
    ReadSettings(settings, cpt, runState, TSettingsPorts());
    EXPECT_FALSE(runState.CalFileCorruptOrDamaged);
    // Its files name an owner.
    EXPECT_FALSE(settings.Company_executing.trimmed().isEmpty());
    ASSERT_TRUE(runState.ACalDevice);
    EXPECT_EQ(runState.ACalDevice->FSerialNumber, "DEMO.0001");
    EXPECT_TRUE(CheckCertificate(runState.ACalDevice.get()));
    const QString cone = cpt.F_ConeInformation.FConeFile;
    EXPECT_TRUE(QFile::exists(cone));

    // The cone's six channels: qc, fs, u2, both inclinations and temperature.
    const QList<TSignalIdent> expected {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2,
        TSignalIdent::i_x, TSignalIdent::i_y, TSignalIdent::Temperature};
    for (TSignalIdent ident : expected)
        EXPECT_NE(GetASignal(&cpt, ident), nullptr) << int(ident);

    EXPECT_EQ(runDemoSetup(), "Cone in use: " + cone);
}

// A first run shows how the instrument library works: the demonstration cone is listed there, as
// the cone in use.
TEST(DemoSetup, TheInstrumentLibraryListsTheDemonstrationConeAsTheConeInUse)
{
    QFile::remove(SettingsFileName());
    runDemoSetup();
    TMainAppForm main;
    const QString cone = main.CurrentCPT()->F_ConeInformation.FConeFile;
    EXPECT_EQ(QFileInfo(cone).absolutePath(),
        QFileInfo(main.Settings.InstrumentDirStr).absoluteFilePath());

    ScriptedDialogs dialogs;
    dialogs.expectForm("InstrumentsForm", [](QDialog *Dialog) {
        auto *library = static_cast<TInstrumentsForm *>(Dialog);
        const QTableWidget *cones = library->InstrumentsStringGrid;
        EXPECT_EQ(cones->rowCount(), 2);
        EXPECT_EQ(cones->item(1, 1) ? cones->item(1, 1)->text() : QString(), "DEMO.0001.CAL");
        const auto *box = cones->findChild<QCheckBox *>("InstrCheckBox1");
        EXPECT_TRUE(box && box->isChecked());
        EXPECT_EQ(library->SelectedInstrumentPanel->text(), "Selected Instrument: DEMO.0001.CAL");
        return int(vcl::mrOk);
    });
    main.InstrumentsButtonClick();
    EXPECT_TRUE(dialogs.done());
}

// The run command asks before it touches any logger link: a copy that runs keeps its logger.
TEST(DemoSetup, TellsWhetherACopyOfTheProgramRuns)
{
    const auto ask = [] {
        QProcess tool;
        tool.start(
            QCoreApplication::applicationDirPath() + "/sondara-demo-setup", {"--program-running"});
        EXPECT_TRUE(tool.waitForFinished(10000));
        return std::pair {tool.exitCode(), QString::fromLocal8Bit(tool.readAllStandardOutput())};
    };
    EXPECT_EQ(ask(), std::pair(1, QStringLiteral("not running\n")));
    sys::TSingleInstanceLock running(SingleInstanceLockName);
    ASSERT_TRUE(running.TryLock());
    EXPECT_EQ(ask(), std::pair(0, QStringLiteral("running\n")));
    running.Unlock();
    EXPECT_EQ(ask().first, 1);
}
