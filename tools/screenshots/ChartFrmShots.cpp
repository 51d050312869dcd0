// Draws the sounding window's CPT Info page, filled in as a crew would, and its Zero Values page
// after a start zero reading of a made-up cone, into PNGs for the README.
#include "Shots.h"
#include "links/LoggerCommands.h"
#include "platform/serial/ApdComPort.h"
#include "record/AppStrings.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "views/ChartFrm.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>

namespace {

constexpr QSize WindowSize(1600, 940);

// Each call makes a new signal with its own calibration, so the same channel can go into two
// records without sharing anything. All values are in mV; EndMv stays 0 for a record that has no
// end reading yet.
void addSignal(TCpt &Cpt, TSignalIdent Ident, TSignalSource Source, double ZeroMv,
    double FullScaleMv, float StartMv, float EndMv = 0)
{
    auto s = std::make_shared<TSignal>();
    s->FSignalIdent = Ident;
    s->FSignalSource = Source;
    // The calibration is filled in through holder first, because holder is null once it has been
    // moved into FCalDataPoint.
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FZeroCalValue = ZeroMv;
    holder->FChannelCal->FCalValue = FullScaleMv;
    s->FCalDataPoint = std::move(holder);
    s->FCaltype = TCaltype::ctLine;
    s->FZeroValue1Start_mv = StartMv;
    s->FZeroValue1End_mv = EndMv;
    Cpt.AddSignal(s);
}

// The window must be filled in before this call. Showing it and running the pending events once
// lets the layout settle at the fixed size before the grab. False means that the PNG could not be
// written.
bool save(TChartFrm &Window, const QString &Output)
{
    Window.resize(WindowSize);
    Window.show();
    QApplication::processEvents();
    return Window.grab().toImage().save(Output);
}

// The next sounding's record as the crew left it, with the cone in use.
struct Scene
{
    TCpt cpt;
    serial::TApdComPort port;

    // Points the program's globals at this scene's record and port, so a window built afterwards
    // finds a sounding, a cone and a logger without any hardware.
    Scene()
    {
        InitCptStrings();
        MainRunState->CurrentCPT = &cpt;
        cpt.F_ConeInformation.FConeFile = QStringLiteral("/instruments/C10CFIIP.12345.CON");
        ConeFileNamePath = cpt.F_ConeInformation.FConeFile;
        port.SetComNumber(3);
        port.SetBaud(115200);
        SetLoggerPort(&port);
        // The made-up logger lines below are on this scale: 2501380 counts go with a start zero of
        // 2501.4 mV.
        CountsTo_mV = 1000;
    }
    // The globals are cleared here, before the members are destroyed, so that none of them is left
    // pointing at a dead record or port.
    ~Scene()
    {
        SetLoggerPort(nullptr);
        MainRunState->CurrentCPT = nullptr;
        cpt.ClearSignalList();
    }
};

} // namespace

bool RenderCptInfoPage(const QString &output)
{
    // Declared before the window and so destroyed after it: the window closes while the record and
    // the port still exist.
    Scene scene;
    MainRunState->MoveSoundingState(TSoundingStates::sdInfo);
    TChartFrm w;
    w.setWindowTitle(QStringLiteral("CPT Info"));
    w.PageControl->setCurrentIndex(TChartFrm::CPTInfoPageIndex);
    w.ProjectNumberEdit->setText(QStringLiteral("P-2026-114"));
    w.TestNumberEdit->setText(QStringLiteral("CPT07"));
    w.ProjectNameEdit->setText(QStringLiteral("Harbour quay extension"));
    w.LocationJobEdit->setText(QStringLiteral("Quay 4, north end"));
    w.OperatorNameEdit->setText(QStringLiteral("J. Smit"));
    w.ClientEdit->setText(QStringLiteral("Port authority"));
    w.ClientRepEdit->setText(QStringLiteral("M. de Vries"));
    w.CPTNumberClientEdit->setText(QStringLiteral("S-07"));
    w.GroundLevelEdit->setText(QStringLiteral("-1.20"));
    w.DepthReEdit->setText(QStringLiteral("0"));
    w.CapacityTestEdit->setText(QStringLiteral("200"));
    w.DescriptionCPTMemo->setPlainText(QStringLiteral("Piezocone sounding on the quay axis."));
    w.RemarksBeforehandMemo->setPlainText(QStringLiteral("Old fill expected to 3 m."));
    w.InstrumentLabel->setText(QStringLiteral("C10CFIIP.12345.CON"));
    w.TestTypeRadioGroup->SetItemIndex(1);
    w.PredrillingComboBox->setCurrentIndex(1);
    w.PreDrillDepthEdit->setText(QStringLiteral("1.50"));
    w.ReferenceLevelComboBox->setCurrentIndex(2);
    w.ReferenceLevelEdit->setVisible(false);
    w.CoordinateSysComboBox->setCurrentIndex(3);
    // Called before the coordinates are filled in, so that the texts set below stand whatever the
    // handler does to those fields.
    w.CoordinateSysComboBoxChange();
    w.CoordinateEastWestEdit->setText(QStringLiteral("92514.30"));
    w.CoordinateNorthSouthEdit->setText(QStringLiteral("436178.85"));
    w.GpsInfoLabel->setText(QStringLiteral("GPS: RTK fixed, 14 satellites"));
    w.GPSInfo2Label->setText(QStringLiteral("HDOP 0.7"));
    w.LocalGridXOffsetEdit->setText(QStringLiteral("0.00"));
    w.LocalGridYOffsetEdit->setText(QStringLiteral("0.00"));
    return save(w, output);
}

bool RenderZeroValuesPage(const QString &output)
{
    Scene scene;
    struct Channel
    {
        // The zero and full scale belong to the calibration, the start and end to the readings of
        // this sounding.
        TSignalIdent ident;
        TSignalSource source;
        double zero, fullScale;
        float start, end;
    };
    // The cone resistance, for example, has a calibration zero of 0.85 mV and reads 0.91 before
    // and 0.97 after the push, a shift of 0.06. No signal uses ch5.
    const Channel channels[] = {
        {TSignalIdent::qc, TSignalSource::ch1, 0.85, 25.0, 0.91F, 0.97F},
        {TSignalIdent::fs, TSignalSource::ch2, 1.10, 20.0, 1.2F, 1.4F},
        {TSignalIdent::u2, TSignalSource::ch3, 0.30, 10.0, 0.3F, 0.3F},
        {TSignalIdent::i_res, TSignalSource::ch4, 2500, 3000, 2501.4F, 2501.9F},
        {TSignalIdent::Temperature, TSignalSource::ch6, 20, 100, 21.6F, 17.2F},
    };
    TChartFrm w;
    for (const Channel &c : channels) {
        // The current record gets the start zeros alone, the window's own sounding the end zeros
        // too. Both must hold the same channels in the same order.
        addSignal(scene.cpt, c.ident, c.source, c.zero, c.fullScale, c.start);
        addSignal(*w.ASounding, c.ident, c.source, c.zero, c.fullScale, c.start, c.end);
    }
    w.ProjectNumberEdit->setText(QStringLiteral("P-2026-114"));
    w.TestNumberEdit->setText(QStringLiteral("CPT07"));
    // The logger answered at 115200 baud; the delay before the page ran out.
    MainRunState->MoveSoundingState(TSoundingStates::sdGetFullScaleCounts);
    // The timer's handler is called directly, after the state has been set, so the picture does
    // not wait for real time to pass.
    w.GetFullscaleCountsTimeoutTimerTimer();
    // A logger line with one field per channel from ch1 on; the fifth is 0 because ch5 is unused.
    // Step 0 gives 905|1204|298|2501380|0|21630|0|0|0|0|12|0| and a higher step drifts a little
    // from there.
    auto line = [](int Step) {
        return QStringLiteral("%1|%2|%3|%4|0|%5|0|0|0|0|12|%6|")
            .arg(905 + Step * 3)
            .arg(1204 - Step)
            .arg(298 + Step)
            .arg(2501380 + Step * 20)
            .arg(21630 + Step * 5)
            .arg(Step * 10);
    };
    // The last of these three lines has 905 + 2 * 3 = 911 counts of cone resistance, which agrees
    // with the start zero of 0.91 mV.
    for (int step = 0; step < 3; ++step)
        w.ShowZeroValues(line(step));
    w.ShowZeroStartValues();
    // After the push: the rods are out and the end reading is done.
    MainRunState->MoveSoundingState(TSoundingStates::sdWaitForPullingRots);
    // Step 20 gives 965 counts of cone resistance, close to the end zero of 0.97 mV.
    w.ShowZeroValues(line(20));
    w.ShowZeroendValues();
    w.CalProgressBar->setValue(10);
    return save(w, output);
}
