// The first run without a rig: the demonstration cone that the run command selects must be one
// that the program loads as a certified cone, matching the simulated logger's channels.
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/MainAppFields.h"
#include "record/NoodStop.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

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
    EXPECT_TRUE(runDemoSetup().startsWith("Demonstration cone selected: "));

    TMainSettings settings;
    TMainRunState runState;
    TCpt cpt;
    ReadSettings(settings, cpt, runState, TSettingsPorts());
    EXPECT_FALSE(runState.CalFileCorruptOrDamaged);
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
