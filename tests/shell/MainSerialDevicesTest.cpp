// The main window's serial devices: the logger port's errors, the GPS on the info page, the depth
// sensor, devices plugged in and out, and the magnetometer charts' keys.
#include "MainFormFixture.h"
#include "platform/chart/Chart.h"
#include "platform/serial/ComPortDevice.h"
#include "platform/system/DeviceChangeWatcher.h"
#include "platform/system/UsbDriveFinder.h"
#include "record/AppStrings.h"
#include "support/ConditionWait.h"
#include "views/ErrorMessageFrm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

using namespace shelltest;

namespace {

QByteArray nmea(const QByteArray &Body)
{
    uint sum = 0;
    for (const char c : Body)
        sum ^= uchar(c);
    return '$' + Body + '*' + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\r\n";
}

const QByteArray Gga = nmea("GPGGA,123519,4812.3456,N,00512.0000,E,1,08,0.9,545.4,M,46.9,M,,");
const QByteArray Hdt = nmea("GPHDT,0.0,T");

struct MainSerialDevices : MainFormFixture
{
    serial::TFakeComPortDevice &open(serial::TApdComPort &Port, int ComNumber)
    {
        Port.SetComNumber(ComNumber);
        Port.SetOpen(true);
        return *static_cast<serial::TFakeComPortDevice *>(Port.device());
    }
};

} // namespace

TEST_F(MainSerialDevices, LoggerPortErrorsAreShown)
{
    dialogs.expect(vcl::TMsgDlgType::mtCustom, "O O SERIAL PORT ERROR!7", vcl::mrOk)
        .expect(vcl::TMsgDlgType::mtCustom, "O O SERIAL PORT ERROR!", vcl::mrOk);
    loggerDevice.raiseLineError(7, false);
    loggerDevice.raiseStatus();
    loggerDevice.raiseModemStatus();
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].text, "O O SERIAL PORT ERROR!7");
}

// The logger pulled out during a push and plugged back while its box is still open: one box when
// it goes, saying which port is missing and the link the program looks for, and one when it is
// back, after the first was closed; none that is out of date by the time it shows.
TEST_F(MainSerialDevices, ALoggerUnpluggedAndPluggedBackGivesOneBoxEachWay)
{
    startCpt();
    ASSERT_NO_FATAL_FAILURE(driveToRecording());
    sent();
    loggerDevice.setOpenFailure(QStringLiteral("No such device"));
    loggerDevice.unplug();
    const std::size_t before = dialogs.shown().size();

    QString told;
    std::size_t boxesWhileOpen = 0;
    dialogs.expectForm(QStringLiteral("ErrorMessageForm"), [&](QDialog *box) {
        told = static_cast<TErrorMessageForm *>(box)->MessageLabel->text();
        // The crew plugs the logger back in, and the program runs on under the box.
        loggerDevice.setOpenFailure({});
        rtl::Clock::Advance(2000);
        boxesWhileOpen = dialogs.shown().size() - before;
        return int(vcl::mrOk);
    });
    dialogs.expect(vcl::TMsgDlgType::mtInformation,
        QStringLiteral("The com port for CPT-Logger is there again."), vcl::mrOk);
    // The watchdog finds the logger silent and sends its interval and "C".
    rtl::Clock::Advance(2000);

    EXPECT_TRUE(dialogs.done());
    EXPECT_EQ(dialogs.shown().size() - before, 2U);
    EXPECT_EQ(boxesWhileOpen, 1U);
    EXPECT_TRUE(
        told.startsWith(QStringLiteral("Can not find the selected com port for CPT-Logger")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(serial::ComPortLinkFolder() + QStringLiteral("/com4")))
        << told.toStdString();
    // The interval was lost with the port; the continue reaches the logger.
    EXPECT_EQ(sent(), "C");
    EXPECT_EQ(state(), TSoundingStates::sdStarted);
}

TEST_F(MainSerialDevices, GpsFillsTheInfoPageWithTheTowerPosition)
{
    form->Settings.UseGPS = true;
    form->Settings.DistanceTowerGPSAntenna = 10;
    form->ApdGPSComPort.SetComNumber(5);
    TChartFrm &window = startCpt();
    auto &gps = *static_cast<serial::TFakeComPortDevice *>(form->ApdGPSComPort.device());
    ASSERT_TRUE(form->ApdGPSComPort.Open());

    QByteArray badHdt = nmea("GPHDT,45.0,T");
    badHdt[badHdt.size() - 3] = badHdt[badHdt.size() - 3] == '0' ? '1' : '0';
    // Caught halfway, then sentences split at odd points, with a wrong checksum and other types.
    gps.feed("0,T*03\r\n" + Hdt.left(4));
    gps.feed(Hdt.mid(4) + badHdt + nmea("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,,,"));
    gps.feed(Gga);

    EXPECT_TRUE(form->GPSCommunicationActive);
    EXPECT_TRUE(window.UseCoorSysCheckBox->isChecked());
    EXPECT_EQ(window.CoordinateSysComboBox->currentText(), CoorGeoCoorSysStr);
    EXPECT_EQ(window.NorthSouthEdit->text(), "N");
    EXPECT_EQ(window.EastWestEdit->text(), "E");
    EXPECT_NEAR(window.CoordinateNorthSouthEdit->text().toDouble(), 48.20576 + 8.993216e-5, 1e-10);
    EXPECT_EQ(window.CoordinateEastWestEdit->text(), "5.2");
    EXPECT_EQ(window.GpsInfoLabel->text(), "Horizontal dilution of precision 0.9");
    EXPECT_EQ(window.GPSInfo2Label->text(), "Heading: 0.0");
    EXPECT_EQ(form->RunState.GPS_GGAStr, Gga.trimmed());
    EXPECT_EQ(form->RunState.GPS_HDTStr, Hdt.trimmed());
    EXPECT_EQ(form->RunState.LatidudeStr, "48.2057600000");

    // Once the push is under way the bytes wait in the port.
    setState(TSoundingStates::sdStarted);
    gps.feed(nmea("GPGGA,123520,,,,,0,00,,,M,,M,,"));
    EXPECT_GT(form->ApdGPSComPort.InBuffUsed(), 0);
    EXPECT_EQ(window.GpsInfoLabel->text(), "Horizontal dilution of precision 0.9");
}

TEST_F(MainSerialDevices, TheHiddenTestButtonReadsTheBuiltInSentence)
{
    form->GGAtestButtonClick();
    EXPECT_EQ(form->GpsReceiver.LatidudeStr, "48.1173000000");
    EXPECT_EQ(form->GpsReceiver.LongitudeStr, "11.5166666667");
    EXPECT_EQ(form->GpsReceiver.MeanSeaLevelStr, "545.4");
}

TEST_F(MainSerialDevices, DepthSensorFramesGiveTheSensorHeight)
{
    auto &sensor = open(form->DepthSensorApdComPort, 6);
    const QByteArray frame = QByteArray(1, '\x01') + "ABCDEFwxyz1234";
    sensor.feed(frame.left(9));
    EXPECT_DOUBLE_EQ(form->SensorHeight, 0.0);
    sensor.feed(frame.mid(9));
    EXPECT_DOUBLE_EQ(form->SensorHeight, 1.234);
    EXPECT_FALSE(form->RecCommBusy);
    // Pulled out mid-frame: the last reading stays.
    sensor.feed(frame.left(5));
    sensor.unplug();
    EXPECT_DOUBLE_EQ(form->SensorHeight, 1.234);
}

TEST_F(MainSerialDevices, DeviceEventsAfterTheInfoPageAreShown)
{
    using S = TSoundingStates;
    for (int ordinal = int(S::sdInfo) + 1; ordinal < SoundingStatesCount; ++ordinal) {
        const auto state = S(ordinal);
        setState(state);
        dialogs.expect(vcl::TMsgDlgType::mtCustom, "Serial port connected", vcl::mrOk)
            .expect(vcl::TMsgDlgType::mtCustom, "Serial port disconnected", vcl::mrOk);
        form->WMDeviceChange(sys::DBT_DEVICEARRIVAL);
        form->WMDeviceChange(sys::DBT_DEVICEREMOVECOMPLETE);
        form->WMDeviceChange(0x0007);
        EXPECT_TRUE(dialogs.done()) << int(state);
    }
    // Before the push a device changes nothing here.
    for (const S state : {S::sdIdle, S::sdInfo}) {
        setState(state);
        form->WMDeviceChange(sys::DBT_DEVICEARRIVAL);
    }
    EXPECT_EQ(dialogs.shown().size(), std::size_t(2 * (SoundingStatesCount - 2)));
}

TEST_F(MainSerialDevices, AnAdapterPluggedInDuringAPushIsReported)
{
    QTemporaryDir dev;
    form->WatchDeviceFolder(dev.path());
    const auto touch = [&dev](const QString &Name) {
        QFile file(dev.filePath(Name));
        return file.open(QIODevice::WriteOnly);
    };
    const auto seen = [this](const QString &Name) {
        return QTest::qWaitFor(
            [&] { return form->DeviceChangeWatcher->Devices().contains(Name); }, ConditionWaitMs);
    };
    // An adapter plugged in before the push: nothing, once the watcher has seen it.
    ASSERT_TRUE(touch("ttyUSB9"));
    ASSERT_TRUE(touch("sda1"));
    ASSERT_TRUE(seen("ttyUSB9"));
    EXPECT_TRUE(dialogs.shown().empty());

    // During the push a device that is no serial adapter says nothing; the adapter beside it is
    // told once.
    setState(TSoundingStates::sdStarted);
    dialogs.expect(vcl::TMsgDlgType::mtCustom, "Serial port connected", vcl::mrOk);
    ASSERT_TRUE(touch("ttyS0"));
    ASSERT_TRUE(touch("ttyUSB0"));
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialogs.done(); }, ConditionWaitMs));
    ASSERT_TRUE(seen("ttyUSB0"));
    dialogs.expect(vcl::TMsgDlgType::mtCustom, "Serial port disconnected", vcl::mrOk);
    ASSERT_TRUE(QFile::remove(dev.filePath("ttyUSB0")));
    EXPECT_TRUE(QTest::qWaitFor([this] { return dialogs.done(); }, ConditionWaitMs));
    EXPECT_EQ(dialogs.shown().size(), 2u);
}

// A stick is no serial port: mounted or unmounted while a sounding runs (the crew inserts it to
// take the files off), it says nothing; the copy at the end finds it itself.
TEST_F(MainSerialDevices, AStickMountedOrUnmountedDuringASoundingSaysNothing)
{
    SoundingSteps().GetUSBLogicalDriveLetter = DefaultSoundingSteps().GetUSBLogicalDriveLetter;
    const QString stick = files.filePath(QStringLiteral("stick"));
    ASSERT_TRUE(QDir().mkpath(stick));
    QList<TMountedVolume> volumes;
    USBDrive.SetVolumeSource([&volumes] { return volumes; });
    const auto restore = qScopeGuard([] { USBDrive.SetVolumeSource({}); });

    using S = TSoundingStates;
    for (const S state : {S::sdStarted, S::sdPP, S::sdZeroValuesEnd, S::sdSaveData_atEnd}) {
        setState(state);
        volumes = {{stick, "/dev/sdz1", "STICK", 1, 1}};
        emit form->MountChangeNotifier->MountsChanged();
        volumes.clear();
        emit form->MountChangeNotifier->MountsChanged();
        EXPECT_TRUE(dialogs.shown().empty())
            << int(state) << ": "
            << ScriptedDialogs::describe(dialogs.shown().front()).toStdString();
    }
}

namespace {

struct MagnetometerKeys : MainSerialDevices
{
    TChartFrm *window = nullptr;

    void SetUp() override
    {
        window = &startCpt();
        setState(TSoundingStates::sdStarted);
        // Keys reach the main window when no text field holds the focus.
        if (QWidget *focus = QApplication::focusWidget())
            focus->clearFocus();
        for (chart::TChart *c : charts())
            c->TopAxis().SetMinMax(-10.4, 20.6);
    }
    void TearDown() override
    {
        for (const int key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_Left, Qt::Key_Right,
                 Qt::Key_Up, Qt::Key_Down})
            QTest::keyRelease(form.get(), Qt::Key(key));
    }
    std::array<chart::TChart *, 3> charts() const
    {
        const TMagnetometerPage &page = *window->MagnetometerPage;
        return {page.MagXChart, page.MagYChart, page.MagZChart};
    }
    void expectAxis(int Index, double Minimum, double Maximum) const
    {
        const chart::TChartAxis &a = charts()[std::size_t(Index)]->TopAxis();
        EXPECT_NEAR(a.Minimum(), Minimum, 1e-9) << "chart " << Index + 1;
        EXPECT_NEAR(a.Maximum(), Maximum, 1e-9) << "chart " << Index + 1;
    }
    void press(Qt::Key Key) { QTest::keyPress(form.get(), Key); }
};

} // namespace

TEST_F(MagnetometerKeys, HeldKeysScaleTheChosenCharts)
{
    press(Qt::Key_1);
    expectAxis(0, -10.4, 20.6);
    press(Qt::Key_Left);
    expectAxis(0, -10.4 + 3.1, 20.6 + 3.1);
    QTest::keyRelease(form.get(), Qt::Key_Left);
    press(Qt::Key_Right);
    expectAxis(0, -10.4, 20.6);
    QTest::keyRelease(form.get(), Qt::Key_Right);
    QTest::keyRelease(form.get(), Qt::Key_1);
    expectAxis(1, -10.4, 20.6);

    // "2" and "3" together, zoomed in whole numbers.
    press(Qt::Key_2);
    press(Qt::Key_3);
    press(Qt::Key_Up);
    expectAxis(1, -11, 23);
    expectAxis(2, -11, 23);
    expectAxis(0, -10.4, 20.6);
    QTest::keyRelease(form.get(), Qt::Key_Up);
    press(Qt::Key_Down);
    expectAxis(1, -10, 21);
}

TEST_F(MagnetometerKeys, ZoomingInStopsWhereTheAxisWouldCollapse)
{
    charts()[1]->TopAxis().SetMinMax(0, 1);
    press(Qt::Key_2);
    press(Qt::Key_Down);
    expectAxis(1, 0, 1);
}

TEST_F(MagnetometerKeys, AModuleSoundingScalesTwicePerKey)
{
    form->Settings.UseSMP = true;
    press(Qt::Key_2);
    press(Qt::Key_Up);
    // -10.4 * 1.1 = -11.44 -> -11, then -12.1 -> -12; 20.6 -> 23 -> 25.3 -> 25.
    expectAxis(1, -12, 25);
}
