// The main window's serial devices besides the logger's data: the logger port's error events, the
// GPS receiver filling the info page's coordinates, the depth sensor, devices plugged in and out
// during a sounding, and the magnetometer charts' scaling by the keyboard.
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/system/DeviceChangeWatcher.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/EventRules.h"
#include "platform/vcl/KeyState.h"
#include "record/AppStrings.h"
#include "shell/ShellLog.h"
#include "shell/mainform.h"
#include "views/ChartFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

namespace {

// Takes up to Count received bytes; a failure ends the reading with what was read.
QByteArray readBytes(serial::TApdComPort &Port, int Count)
{
    QByteArray bytes;
    try {
        for (int i = 0; i < Count; ++i)
            bytes.append(Port.GetChar());
    } catch (...) {
        qCWarning(lcShell).noquote() << "The port gave" << bytes.size() << "of" << Count
                                     << "bytes:" << rtl::CaughtExceptionText();
    }
    return bytes;
}

} // namespace

void TMainAppForm::installSerialDevices()
{
    ApdDigitizerPort.OnTriggerLineError = [this](
                                              serial::TApdComPort *CP, int Error, bool LineBreak) {
        ApdDigitizerPortTriggerLineError(CP, Error, LineBreak);
    };
    ApdDigitizerPort.OnTriggerStatus = [this](serial::TApdComPort *CP) {
        ApdDigitizerPortTriggerStatus(CP);
    };
    ApdDigitizerPort.OnTriggerModemStatus = [this](serial::TApdComPort *CP) {
        ApdDigitizerPortTriggerModemStatus(CP);
    };
    ApdDigitizerPort.OnPortClose = [this](
                                       serial::TApdComPort *CP) { ApdDigitizerPortPortClose(CP); };
    ApdGPSComPort.OnTriggerAvail = [this](serial::TApdComPort *CP, int Count) {
        ApdGPSComPortTriggerAvail(CP, Count);
    };
    DepthSensorApdComPort.OnTriggerAvail = [this](serial::TApdComPort *CP, int Count) {
        DepthSensorApdComPortTriggerAvail(CP, Count);
    };
    GpsReceiver.OnInfoUpdate = [this](const TGpsInfoUpdate &Update) { showGpsInfo(Update); };

    keyStateFilter = new vcl::TKeyStateFilter(this);
    // Only a serial adapter's device tells of a port coming or going: a stick mounted during a
    // sounding is for the copy at its end, which finds the stick itself.
    WatchDeviceFolder(QStringLiteral("/dev"));
}

void TMainAppForm::WatchDeviceFolder(const QString &DeviceDir)
{
    delete DeviceChangeWatcher;
    DeviceChangeWatcher = new sys::TDeviceChangeWatcher(this, DeviceDir);
    DeviceChangeWatcher->setObjectName(QStringLiteral("DeviceChangeWatcher"));
    connect(DeviceChangeWatcher, &sys::TDeviceChangeWatcher::DeviceChange, this,
        &TMainAppForm::WMDeviceChange);
}

void TMainAppForm::ApdDigitizerPortTriggerLineError(
    serial::TApdComPort * /*CP*/, int Error, bool /*LineBreak*/)
{
    vcl::ShowMessage(_("O O SERIAL PORT ERROR!") + QString::number(Error));
}

void TMainAppForm::ApdDigitizerPortTriggerStatus(serial::TApdComPort * /*CP*/)
{
    vcl::ShowMessage(_("O O SERIAL PORT ERROR!"));
}

void TMainAppForm::ApdDigitizerPortTriggerModemStatus(serial::TApdComPort * /*CP*/)
{
    // A change of the modem lines means nothing to the logger link.
}

void TMainAppForm::ApdDigitizerPortPortClose(serial::TApdComPort * /*CP*/) { }

void TMainAppForm::ApdGPSComPortTriggerAvail(serial::TApdComPort *CP, int Count)
{
    // Only the info page takes a position; meanwhile the bytes wait in the port, whose input
    // keeps the newest.
    if (RunState.SoundingStates != TSoundingStates::sdInfo || !Settings.UseGPS || !CP)
        return;
    try {
        GPSCommunicationActive = true;
        GpsReceiver.GPS_Use_POS_Str_bool = Settings.GPS_Use_POS_Str_bool;
        GpsReceiver.DistanceTowerGPSAntenna = Settings.DistanceTowerGPSAntenna;
        GpsReceiver.AngleBetweenGPS = Settings.AngleBetweenGPS;
        GpsReceiver.Receive(readBytes(*CP, Count));
    } catch (...) {
        // A sentence that upsets the page is lost; the next one is read as usual.
        qCWarning(lcShell).noquote() << "A GPS sentence was lost:" << rtl::CaughtExceptionText();
    }
    // The info page copies these into the record when it is confirmed.
    RunState.GPS_GGAStr = GpsReceiver.GPS_GGAStr;
    RunState.GPS_HDTStr = GpsReceiver.GPS_HDTStr;
    RunState.LatidudeStr = GpsReceiver.LatidudeStr;
    RunState.LongitudeStr = GpsReceiver.LongitudeStr;
    RunState.NortSouthStr = GpsReceiver.NortSouthStr;
    RunState.EastWestStr = GpsReceiver.EastWestStr;
}

void TMainAppForm::showGpsInfo(const TGpsInfoUpdate &Update)
{
    TChartFrm *w = ActiveChartForm.data();
    if (!w)
        return;
    const auto setText = [](QLineEdit *Edit, const QString &Text) {
        if (!Text.isNull())
            vcl::SetText(Edit, Text);
    };
    if (Update.UseCoordinates) {
        Settings.UseXYCoor = true;
        vcl::SetChecked(w->UseCoorSysCheckBox, true);
    }
    if (Update.ShowHemispheres) {
        w->NorthSouthEdit->setVisible(true);
        w->EastWestEdit->setVisible(true);
        setText(w->NorthSouthEdit, Update.NorthSouth);
        setText(w->EastWestEdit, Update.EastWest);
    }
    if (Update.SelectGeographic) {
        const int index = w->CoordinateSysComboBox->findText(CoorGeoCoorSysStr);
        if (index >= 0) {
            vcl::SetComboIndexSilently(w->CoordinateSysComboBox, index);
            w->CoordinateSysComboBoxChange();
        }
    }
    setText(w->CoordinateNorthSouthEdit, Update.CoordinateNorthSouth);
    setText(w->CoordinateEastWestEdit, Update.CoordinateEastWest);
    setText(w->GroundLevelEdit, Update.GroundLevel);
    if (!Update.GpsInfo.isNull())
        w->GpsInfoLabel->setText(Update.GpsInfo);
    if (!Update.GpsInfo2.isNull())
        w->GPSInfo2Label->setText(Update.GpsInfo2);
}

void TMainAppForm::GGAtestButtonClick()
{
    const QString sentence = GgaTestSentence();
    GpsReceiver.LatidudeStr = GetLatitude(sentence);
    GpsReceiver.LongitudeStr = GetLongitude(sentence);
    GpsReceiver.MeanSeaLevelStr = GetMeanSeaLevel(sentence);
}

void TMainAppForm::DepthSensorApdComPortTriggerAvail(serial::TApdComPort *CP, int Count)
{
    // A message box inside a handler lets the next event in before this one ends.
    if (RecCommBusy || !CP)
        return;
    RecCommBusy = true;
    DepthSensor.Receive(readBytes(*CP, Count));
    RecCommBusy = false;
}

void TMainAppForm::WMDeviceChange(int EventCode)
{
    using S = TSoundingStates;
    // Before a push a serial adapter concerns nobody: calibration files come on volumes, whose
    // mount changes start the drive search.
    if (RunState.SoundingStates == S::sdIdle || RunState.SoundingStates == S::sdInfo)
        return;
    if (EventCode == sys::DBT_DEVICEARRIVAL)
        vcl::ShowMessage(_("Serial port connected"));
    else if (EventCode == sys::DBT_DEVICEREMOVECOMPLETE)
        vcl::ShowMessage(_("Serial port disconnected"));
}

void TMainAppForm::ChartMovingScaling()
{
    TChartFrm *w = ActiveChartForm.data();
    if (!w)
        return;
    const TMagnetometerPage &page = *w->MagnetometerPage;
    const struct
    {
        int key;
        chart::TChart *chart;
        // The Y and Z charts keep whole numbers when zoomed.
        bool whole;
    } charts[] = {{Qt::Key_1, page.MagXChart, false}, {Qt::Key_2, page.MagYChart, true},
        {Qt::Key_3, page.MagZChart, true}};
    for (const auto &c : charts) {
        if (!vcl::KeyIsDown(c.key))
            continue;
        chart::TChartAxis &axis = c.chart->TopAxis();
        const auto shift = [&axis](double Factor) {
            const double step = (axis.Maximum() - axis.Minimum()) / 10 * Factor;
            axis.SetMinMax(axis.Minimum() + step, axis.Maximum() + step);
        };
        const auto rounded = [&c](double Value) {
            return c.whole ? double(rtl::Round(Value)) : Value;
        };
        if (vcl::KeyIsDown(Qt::Key_Left))
            shift(1);
        if (vcl::KeyIsDown(Qt::Key_Right))
            shift(-1);
        if (vcl::KeyIsDown(Qt::Key_Up))
            axis.SetMinMax(rounded(axis.Minimum() * 1.1), rounded(axis.Maximum() * 1.1));
        if (vcl::KeyIsDown(Qt::Key_Down)) {
            const double minimum = rounded(axis.Minimum() / 1.1);
            const double maximum = rounded(axis.Maximum() / 1.1);
            if (minimum != maximum)
                axis.SetMinMax(minimum, maximum);
        }
    }
}
