// Cost of one depth step of a sounding (AddDigitiserLine) for a 12-signal record, at a short and a
// long sounding, and the memory a stored sample takes.
#include "BenchRecord.h"
#include "QtBenchMain.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

const QString line = QStringLiteral("1200345|45012|-3021|2500123|2499876|1734|812|5|900|0|12|34|");

bool step(TCpt &ACpt)
{
    return ACpt.AddDigitiserLine(line, line, true, true, false, 12);
}

// Time of one step with Existing steps already stored. The record is brought back to Existing
// steps now and then (outside the timing), so every measured step sees about that length.
void BM_AddDigitiserLine(benchmark::State &state)
{
    CountsTo_mV = 1000;
    const auto existing = static_cast<std::size_t>(state.range(0));
    TCpt cpt;
    bench::buildModuleConeRecord(cpt);
    for (std::size_t i = 0; i < existing; ++i)
        step(cpt);

    std::size_t bytes = 0;
    std::size_t samples = 0;
    for (const TSignalPtr &signal : cpt.FSignalList) {
        bytes += signal->FValueList.capacity() * sizeof(TSignalValue);
        samples += signal->FValueList.size();
    }

    constexpr int window = 1024;
    int sinceReset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(step(cpt));
        if (++sinceReset == window) {
            state.PauseTiming();
            for (const TSignalPtr &signal : cpt.FSignalList)
                signal->FValueList.resize(existing);
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    state.counters["sample_bytes"] = static_cast<double>(sizeof(TSignalValue));
    // Bytes held per stored sample, the spare capacity of the growing arrays included.
    state.counters["bytes_per_sample"] = static_cast<double>(bytes) / static_cast<double>(samples);
    state.counters["signals"] = static_cast<double>(cpt.FSignalList.size());
    cpt.ClearSignalList();
}
BENCHMARK(BM_AddDigitiserLine)->Arg(10)->Arg(10000);

// A whole push of 10,000 steps from an empty record: the growth of the sample arrays included.
void BM_AddDigitiserLinePush(benchmark::State &state)
{
    CountsTo_mV = 1000;
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto cpt = std::make_unique<TCpt>();
        bench::buildModuleConeRecord(*cpt);
        state.ResumeTiming();
        for (int i = 0; i < steps; ++i)
            benchmark::DoNotOptimize(step(*cpt));
        state.PauseTiming();
        cpt->ClearSignalList();
        cpt.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * steps);
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * steps,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AddDigitiserLinePush)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
