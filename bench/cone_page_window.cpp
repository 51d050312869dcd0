// Cost of one logger line on the real sounding window's Cone page: the line comes in on the port,
// the logger link stores its depth step in the window's record and makes every call it makes for
// a line (a point on each bound series, the depth window, the value panels under the charts, the
// penetration length, speed and temperature panels, the speed gauge and the inclination target),
// the line's 50 ms pass on the program's clock, and the window paints what the line asked to
// repaint, in the program's visual style, at 1600 x 940. With 1,000 points and with 30,000 points
// already drawn: the figure must not grow with the sounding's length.
#include "BenchRecord.h"
#include "QtBenchMain.h"
#include "links/DigitiserLink.h"
#include "platform/chart/Chart.h"
#include "platform/rtl/Clock.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "platform/system/UserFolders.h"
#include "platform/vcl/Styles.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "views/ChartFrm.h"

#include <QApplication>
#include <QByteArray>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

constexpr int LineMs = 50;

// The logger's line at cm centimetres: every field moves, so every panel gets a new text.
QByteArray loggerLine(int Cm)
{
    const auto n = [](int Value) { return QByteArray::number(Value); };
    return "\n" + n(1200345 + 37 * (Cm % 300)) + '|' + n(45012 + 11 * (Cm % 97)) + '|' +
        n(-3021 + 5 * (Cm % 61)) + '|' + n(2500123 + 3 * (Cm % 41)) + '|' +
        n(2499876 - 7 * (Cm % 53)) + '|' + n(1734 + Cm % 17) + '|' + n(812 + Cm % 23) + '|' +
        n(5 + Cm % 3) + '|' + n(10 * Cm) + "|0|" + n(Cm / 10) + '|' + n(Cm % 10 * 10) + "|\r";
}

// A piezocone with inclination and temperature: one signal per chart curve.
void buildConeRecord(TCpt &ACpt)
{
    using enum TSignalIdent;
    using enum TSignalSource;
    using enum TCalcMethod;
    bench::addSignal(ACpt, qc, ch1, calcm101);
    bench::addSignal(ACpt, fs, ch2, calcm101);
    bench::addSignal(ACpt, u2, ch3, calcm1);
    bench::addSignal(ACpt, i_x, ch4, calcm1);
    bench::addSignal(ACpt, i_y, ch5, calcm1);
    bench::addSignal(ACpt, Temperature, ch6, calcm1);
    bench::addSignal(ACpt, Rf, ss_Calulated, calcm104, false);
    bench::addSignal(ACpt, SampleTime, timepos, calcm13, false);
    bench::addSignal(ACpt, Depth_signal, chNA, calcm10, false);
}

struct ConeWindow
{
    QTemporaryDir folder;
    serial::FakeComPorts fakes;
    serial::TApdComPort port;
    std::unique_ptr<TChartFrm> frm = std::make_unique<TChartFrm>();
    TDigitiserLink link;
    int cm = 0;

    explicit ConeWindow(int Points)
    {
        vcl::TStyleManager::TrySetStyle(QStringLiteral("Sky"));
        rtl::Clock::SetManual(45000.5, 0);
        sys::SetUserFolders(folder.path(), folder.path());
        CountsTo_mV = 1000;
        MainSettings->puls_per_cm = 10;
        MainSettings->DepthInterval = 5;
        MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
        MainRunState->MoveSoundingState(TSoundingStates::sdStarted);

        buildConeRecord(*frm->ASounding);
        frm->ConnectSignalsToChart(true, false);
        frm->SetActiveCPT(true);
        MainRunState->CurrentCPT = frm->ASounding.get();
        frm->PageControl->setCurrentIndex(TChartFrm::ConePageIndex);
        frm->resize(1600, 940);
        frm->show();

        port.SetComNumber(1);
        port.SetOpen(true);
        link.AttachPort(&port);
        link.ResetSoundingVars();
        // The sounding so far, fed in one go: only its last picture is painted.
        QByteArray bytes;
        while (cm < Points)
            bytes += loggerLine(++cm);
        device().feed(bytes);
        fitTopAxes();
        paintDue();
    }

    // Each chart's value axis around what its curves hold, as a crew scales the charts to the
    // ground: the curves run inside the plot.
    void fitTopAxes()
    {
        std::map<chart::TChart *, std::pair<double, double>> ranges;
        for (const TSignalPtr &signal : frm->ASounding->FSignalList) {
            const auto *series = dynamic_cast<chart::TSortedLineSeries *>(signal->F_Pointseries);
            if (!series)
                continue;
            auto &range = ranges.try_emplace(series->ParentChart(), 1e300, -1e300).first->second;
            for (const TSignalValue &sample : signal->FValueList) {
                range.first = std::min(range.first, sample.Value);
                range.second = std::max(range.second, sample.Value);
            }
        }
        for (const auto &[chart, range] : ranges) {
            const double margin = std::max(1e-6, (range.second - range.first) * 0.1);
            chart->TopAxis().SetMinMax(range.first - margin, range.second + margin);
        }
    }

    ~ConeWindow()
    {
        frm->SetActiveCPT(false);
        MainRunState->CurrentCPT = nullptr;
        frm.reset();
        sys::SetUserFolders({}, {});
        rtl::Clock::SetAutomatic();
    }

    serial::TFakeComPortDevice &device()
    {
        return *static_cast<serial::TFakeComPortDevice *>(port.device());
    }

    void paintDue()
    {
        rtl::Clock::Advance(LineMs);
        QApplication::processEvents();
    }

    // Out of line, so that a profiler can count a line's work alone.
    [[gnu::noinline]] void line()
    {
        device().feed(loggerLine(++cm));
        paintDue();
    }
};

void BM_ConePageLoggerLine(benchmark::State &state)
{
    // Built once per length: filling 30,000 points costs far more than the lines measured.
    static std::map<int, std::unique_ptr<ConeWindow>> windows;
    const int points = static_cast<int>(state.range(0));
    auto &window = windows[points];
    if (!window)
        window = std::make_unique<ConeWindow>(points);
    const std::size_t before = window->frm->ASounding->FSignalList.front()->FValueList.size();
    for (auto _ : state)
        window->line();
    const std::size_t after = window->frm->ASounding->FSignalList.front()->FValueList.size();
    // Every line must be a stored step, or the figure measures a line that did nothing.
    if (after - before != static_cast<std::size_t>(state.iterations()))
        state.SkipWithError("a line was not stored as a depth step");
    state.counters["points"] = double(after);
}
BENCHMARK(BM_ConePageLoggerLine)->Arg(1000)->Arg(30000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QApplication>(argc, argv);
}
