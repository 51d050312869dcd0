// A whole 30 m sounding (3000 logger lines, one centimetre each) replayed as fast as it can go
// through the port, the logger link, the record, the Cone page's depth charts and the GEF
// writer, for a cone with a full module: lines per second, stored steps per line (must be 1: no
// line lost) and peak memory.
#include "BenchRecord.h"
#include "QtBenchMain.h"
#include "formats/GefRoutines.h"
#include "links/DigitiserLink.h"
#include "platform/rtl/Clock.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "platform/system/UserFolders.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "views/DepthChartPages.h"
#include "views/DepthCharts.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <vector>

namespace {

constexpr int SoundingLines = 3000;

// The sounding's lines as the logger frames them, each advancing the pulse counter 1 cm.
QByteArray soundingBytes()
{
    QByteArray bytes;
    for (int i = 1; i <= SoundingLines; ++i)
        bytes += "\n" + QByteArray::number(1200345 + 37 * (i % 300)) + "|45012|-3021|2500123|" +
            "2499876|1734|812|5|" + QByteArray::number(10 * i) + "|0|" +
            QByteArray::number(i / 10) + '|' + QByteArray::number(i % 10 * 10) + "|\r";
    return bytes;
}

void BM_WholeSoundingReplay(benchmark::State &state)
{
    rtl::Clock::SetManual(45000.5, 0);
    QTemporaryDir folder;
    sys::SetUserFolders(folder.path(), folder.path());
    CountsTo_mV = 1000;
    MainSettings->puls_per_cm = 10;
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
    MainRunState->MoveSoundingState(TSoundingStates::sdStarted);
    const QByteArray bytes = soundingBytes();
    const serial::FakeComPorts fakes;

    std::int64_t stepsTaken = 0;
    for (auto _ : state) {
        serial::TApdComPort port;
        port.SetComNumber(1);
        port.SetOpen(true);
        auto &device = *static_cast<serial::TFakeComPortDevice *>(port.device());
        TConePage cone;
        TMagnetometerPage mag;
        TDepthCharts charts {&cone, &mag};
        TCpt cpt;
        bench::buildModuleConeRecord(cpt);
        cpt.FFileName = folder.filePath(QStringLiteral("REPLAY.GEF"));
        charts.ASounding = &cpt;
        charts.ConnectSignalsToChart(true, false);
        MainRunState->ActiveChartFormSounding = &cpt;
        MainRunState->CurrentCPT = &cpt;
        TDigitiserLink link;
        link.AttachPort(&port);
        link.ResetSoundingVars();

        device.feed(bytes);
        QApplication::processEvents(); // the coalesced chart repaints
        if (!WriteGEFFile(cpt, true))
            state.SkipWithError("the GEF file was not written");
        stepsTaken += static_cast<std::int64_t>(cpt.FSignalList.front()->FValueList.size());

        MainRunState->ActiveChartFormSounding = nullptr;
        MainRunState->CurrentCPT = nullptr;
        cpt.ClearSignalList();
    }
    state.counters["lines_per_s"] = benchmark::Counter(
        double(SoundingLines) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["steps_per_line"] =
        double(stepsTaken) / (double(SoundingLines) * double(state.iterations()));
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_memory_MB"] = double(usage.ru_maxrss) / 1024.0;
    sys::SetUserFolders({}, {});
    rtl::Clock::SetAutomatic();
}
BENCHMARK(BM_WholeSoundingReplay)->Unit(benchmark::kMillisecond);

} // namespace

// The charts are widgets and the link's timers Qt timers: they want an application object.
int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QApplication>(argc, argv);
}
