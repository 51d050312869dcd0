// Cost of one logger line on its way from the port to a stored depth step: the port event, the
// receiver, the routing, the speed, the live values and the step into a 12-signal record, at a
// short and at a long sounding (the two must cost the same).
#include "BenchRecord.h"
#include "QtBenchMain.h"
#include "links/DigitiserLink.h"
#include "platform/rtl/Clock.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "platform/system/UserFolders.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"

#include <QByteArray>
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

// Lines that each advance the pulse counter by one centimetre, framed as the logger sends them.
std::vector<QByteArray> pushLines(int Count)
{
    std::vector<QByteArray> lines;
    for (int i = 1; i <= Count; ++i)
        lines.push_back("\n1200345|45012|-3021|2500123|2499876|1734|812|5|" +
            QByteArray::number(10 * i) + "|0|" + QByteArray::number(i / 10) + '|' +
            QByteArray::number(i % 10 * 10) + "|\r");
    return lines;
}

void BM_LoggerLineToStoredStep(benchmark::State &state)
{
    rtl::Clock::SetManual(45000.5, 0);
    sys::SetUserFolders(
        QStringLiteral("/nonexistent/sondara-bench"), QStringLiteral("/nonexistent/sondara-bench"));
    CountsTo_mV = 1000;
    MainSettings->puls_per_cm = 10;
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
    MainRunState->MoveSoundingState(TSoundingStates::sdStarted);

    const serial::FakeComPorts fakes;
    serial::TApdComPort port;
    port.SetComNumber(1);
    port.SetOpen(true);
    auto &device = *static_cast<serial::TFakeComPortDevice *>(port.device());

    TCpt cpt;
    bench::buildModuleConeRecord(cpt);
    MainRunState->ActiveChartFormSounding = &cpt;
    MainRunState->CurrentCPT = &cpt;

    TDigitiserLink link;
    link.AttachPort(&port);

    // Existing steps, then the record is brought back to that length now and then (outside
    // the timing), so every measured line sees about that length.
    const auto existing = static_cast<std::size_t>(state.range(0));
    constexpr int window = 1024;
    const std::vector<QByteArray> lines = pushLines(window);
    const auto rewind = [&] {
        for (const TSignalPtr &signal : cpt.FSignalList)
            signal->FValueList.resize(existing);
        link.ResetSoundingVars();
        device.feed("\r");
    };
    link.ResetSoundingVars();
    for (std::size_t i = 0; i < existing; ++i)
        cpt.AddDigitiserLine(QString::fromLatin1(lines[0].mid(1, lines[0].size() - 2)), QString(),
            true, true, false, 12);
    rewind();

    int next = 0;
    std::size_t stepsTaken = 0;
    for (auto _ : state) {
        device.feed(lines[next]);
        if (++next == window) {
            state.PauseTiming();
            stepsTaken += cpt.FSignalList.front()->FValueList.size() - existing;
            rewind();
            next = 0;
            state.ResumeTiming();
        }
    }
    stepsTaken += cpt.FSignalList.front()->FValueList.size() - existing;
    // One stored step per line, or the figure means nothing.
    state.counters["steps_per_line"] =
        static_cast<double>(stepsTaken) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
    MainRunState->ActiveChartFormSounding = nullptr;
    MainRunState->CurrentCPT = nullptr;
    cpt.ClearSignalList();
    rtl::Clock::SetAutomatic();
}
BENCHMARK(BM_LoggerLineToStoredStep)->Arg(10)->Arg(10000);

} // namespace

// The link's timers are Qt timers: they want an application object.
int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QCoreApplication>(argc, argv);
}
