// The GPS receiver and the depth sensor through the real program: the main window as start-up
// makes it, the real serial layer against the simulated receiver on a pseudo-terminal linked as
// the device's COM number. Each wait is bounded; nothing waits a fixed time.
#include "SimLoggerProcess.h"
#include "platform/serial/ComPortDevice.h"
#include "record/AppStrings.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "shell/AppStartUp.h"
#include "shell/InfoAfterTestFrm.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "support/ConditionWait.h"
#include "support/ScriptedDialogs.h"
#include "views/ChartFrm.h"
#include "views/DepthChartPages.h"

#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int DeviceLoggerCom = 1;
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
                process->waitForFinished(ConditionWaitMs);
            }
        }
        EXPECT_TRUE(dialogs.done()) << "an expected dialog never came";
    }

    void startDevice(const QStringList &Arguments, int ComNumber)
    {
        ASSERT_NO_FATAL_FAILURE(
            StartSimulatorOnCom(device, "sondara-simgps", Arguments, ComNumber));
    }

    // The demonstration set-up, then the program's forms as start-up makes them.
    void startProgram()
    {
        QProcess tool;
        tool.start(QCoreApplication::applicationDirPath() + "/sondara-demo-setup");
        ASSERT_TRUE(tool.waitForFinished(ConditionWaitMs));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        forms = std::make_unique<TLongLivedForms>();
        ASSERT_EQ(main().ApdDigitizerPort.ComNumber(), DeviceLoggerCom);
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

TEST_F(SerialDevicesEndToEnd, TheGpsFillsTheInfoPageAndTheGefFileKeepsThePushTowerPosition)
{
    ASSERT_NO_FATAL_FAILURE(StartSimLoggerOnCom(logger, {"--speed", "0"}, DeviceLoggerCom));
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
        ConditionWaitMs))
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

    // The push, then its end as the crew takes it: the GEF file holds the tower's position.
    using S = TSoundingStates;
    const auto waitForState = [&m](S State) {
        return QTest::qWaitFor([&] { return m.SoundingStates() == State; }, ConditionWaitMs);
    };
    ASSERT_TRUE(waitForState(S::sdZeroValues)) << int(m.SoundingStates());
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Position the cone", vcl::mrOk);
    window().CalibrateButton->click();
    ASSERT_TRUE(waitForState(S::sdStarted)) << int(m.SoundingStates());
    logger.write("speed 40\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const TSignal *qc = GetASignal(window().ASounding.get(), TSignalIdent::qc);
            return qc && qc->FValueList.size() >= 50;
        },
        ConditionWaitMs));
    // The end zero once the panel shows the cone unloaded.
    logger.write("speed 0\nunloaded on\n");
    static const QRegularExpression number(QStringLiteral("-?\\d+(\\.\\d+)?"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto shown = number.match(window().ConePage->QcValuePanel->text());
            return shown.hasMatch() && shown.captured().toDouble() < 0.05;
        },
        ConditionWaitMs));
    // Stop once the tick has enabled it for the push.
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.stopcptToolButton->isEnabled(); }, ConditionWaitMs));
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, "You are about to stop", vcl::mrYes);
    m.stopcptToolButton->click();
    ASSERT_EQ(m.SoundingStates(), S::sdWaitForPullingRots);
    dialogs.expectForm("InfoAfterTestForm", [](QDialog *Dialog) {
        static_cast<TInfoAfterTestForm *>(Dialog)->StopCriteriaComboBox->setCurrentIndex(0);
        return int(vcl::mrOk);
    });
    // No stick at the end of this sounding: its files stay on today's list.
    dialogs.expect(vcl::TMsgDlgType::mtConfirmation, "Insert USB Stick", vcl::mrCancel);
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    window().CalibrateButton->click();
    ASSERT_TRUE(waitForState(S::sdIdle)) << int(m.SoundingStates());

    QDirIterator files(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
        {"*_1.GEF"}, QDir::Files, QDirIterator::Subdirectories);
    ASSERT_TRUE(files.hasNext());
    QFile gef(files.next());
    ASSERT_TRUE(gef.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(gef.readAll());
    static const QRegularExpression xyid(QStringLiteral("#XYID= *([^,]+), *([^,]+), *([^,]+),"));
    const QRegularExpressionMatch match = xyid.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    EXPECT_NEAR(match.captured(2).toDouble(), east, 1e-6) << match.captured(0).toStdString();
    EXPECT_NEAR(match.captured(3).toDouble(), latitude, 1e-6) << match.captured(0).toStdString();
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
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return std::abs(m.SensorHeight - 2.468) < 1e-9; }, ConditionWaitMs))
        << m.SensorHeight;
}
