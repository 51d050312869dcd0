// The GPS receiver and the depth sensor through the real program: the main window as start-up
// makes it, the real serial layer against the simulated receiver on a pseudo-terminal linked as
// the device's COM number. Each wait is bounded; nothing waits a fixed time.
#include "SimLoggerProcess.h"
#include "platform/serial/ComPortDevice.h"
#include "record/AppStrings.h"
#include "record/CPTclass.h"
#include "shell/AppStartUp.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "support/ScriptedDialogs.h"
#include "views/ChartFrm.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int WaitMs = 15000;
constexpr int LoggerCom = 1;
constexpr int GpsCom = 2;
constexpr int DepthSensorCom = 3;

class SerialDevicesEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QFile::remove(SettingsFileName());
        QDir(serial::ComPortLinkFolder()).removeRecursively();
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .removeRecursively();
    }

    void TearDown() override
    {
        forms.reset();
        for (QProcess *process : {&logger, &device}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(WaitMs);
            }
        }
        EXPECT_TRUE(dialogs.done()) << "an expected dialog never came";
    }

    void startDevice(const QStringList &Arguments, int ComNumber)
    {
        ASSERT_NO_FATAL_FAILURE(StartSimulatorOnCom(
            QStringLiteral("sondara-simgps"), device, Arguments, ComNumber, WaitMs));
    }

    // The demonstration set-up, then the program's forms as start-up makes them.
    void startProgram()
    {
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + "/sondara-demo-setup");
        ASSERT_TRUE(tool.waitForFinished(WaitMs));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        forms = std::make_unique<TLongLivedForms>();
        ASSERT_EQ(main().ApdDigitizerPort.ComNumber(), LoggerCom);
    }

    TMainAppForm &main() { return forms->mainForm(); }
    TChartFrm &window() { return *main().ActiveChartForm; }

    // Declared first: the forms go, and close the ports, before the simulators are stopped.
    QProcess logger;
    QProcess device;
    ScriptedDialogs dialogs;
    std::unique_ptr<TLongLivedForms> forms;
};

} // namespace

TEST_F(SerialDevicesEndToEnd, TheInfoPageShowsThePushTowerPositionFromTheGps)
{
    ASSERT_NO_FATAL_FAILURE(StartSimLoggerOnCom(logger, {"--speed", "0"}, LoggerCom, WaitMs));
    // GGA, HDT, RMC and the others, every third with a wrong checksum, some split or noisy.
    ASSERT_NO_FATAL_FAILURE(startDevice({"--rate", "50", "--heading", "90.0", "--fault", "badsum:3",
                                            "--fault", "split:4", "--fault", "noise:7"},
        GpsCom));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    TMainAppForm &m = main();
    m.Settings.UseGPS = true;
    m.Settings.DistanceTowerGPSAntenna = 10;
    m.ApdGPSComPort.SetComNumber(GpsCom);
    m.show();

    m.StartcptToolButton->click();
    ASSERT_EQ(m.SoundingStates(), TSoundingStates::sdInfo);
    ASSERT_TRUE(m.ApdGPSComPort.Open());

    // The antenna at 52.20576 N 5.2 E, heading east, 10 m from the tower.
    const double latitude = 52 + 12.3456 / 60;
    const double east =
        5.2 + 10 * 360 / (std::cos(latitude * std::numbers::pi / 180) * 40030173.592041145443);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return std::abs(window().CoordinateEastWestEdit->text().toDouble() - east) < 1e-9; },
        WaitMs))
        << window().CoordinateEastWestEdit->text().toStdString();
    EXPECT_NEAR(window().CoordinateNorthSouthEdit->text().toDouble(), latitude, 1e-9);
    EXPECT_EQ(window().CoordinateSysComboBox->currentText(), CoorGeoCoorSysStr);
    EXPECT_EQ(window().GpsInfoLabel->text(), "Horizontal dilution of precision 0.9");
    EXPECT_EQ(window().GPSInfo2Label->text(), "Heading: 90.0");
    // An RMC sentence never passes for a heading.
    EXPECT_TRUE(m.RunState.GPS_HDTStr.startsWith("$GPHDT,90.0,T*"));

    window().ProjectNumberEdit->setText(QStringLiteral("E2E"));
    window().TestNumberEdit->setText(QStringLiteral("1"));
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, "Does the cone comply", vcl::mrYes);
    window().NextAfterInfoButton->click();
    const TCpt &record = *m.RunState.CurrentCPT;
    EXPECT_TRUE(record.F_GPS_GGA_str.startsWith("$GPGGA,123519.00,5212.3456,N,00512.0000,E,"))
        << record.F_GPS_GGA_str.toStdString();
    EXPECT_TRUE(record.F_GPS_HDT_str.startsWith("$GPHDT,90.0,T*"));
    EXPECT_EQ(record.F_Coor_N_S_master_GPS_antenna, "52.2057600000");
    EXPECT_EQ(record.F_Coor_E_W_master_GPS_antenna, "5.2000000000");
}

TEST_F(SerialDevicesEndToEnd, TheDepthSensorGivesItsHeight)
{
    ASSERT_NO_FATAL_FAILURE(
        startDevice({"--depth-sensor", "--rate", "50", "--height", "2.468", "--fault", "split:2"},
            DepthSensorCom));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    TMainAppForm &m = main();
    m.DepthSensorApdComPort.SetComNumber(DepthSensorCom);
    m.DepthSensorApdComPort.SetOpen(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::abs(m.SensorHeight - 2.468) < 1e-9; }, WaitMs))
        << m.SensorHeight;
}
