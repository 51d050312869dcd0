// The automatic discontinuous cones: the cost of one logger line through the link and its stroke
// sequencer (one tube-stroke depth step a line) at a short and a long push, for both cones; and
// the cost per row of the stroke rows of the GEF file for a 10 m and a 100 m sounding. Neither
// may grow with the length of the sounding. The event log is left out (the record has no file
// name): its append costs the same at every depth.
#include "QtBenchMain.h"
#include "formats/GefAutoDiscRows.h"
#include "links/Auto_DiscFriction.h"
#include "links/Auto_Discontinuous.h"
#include "links/DigitiserLink.h"
#include "platform/gef/GefDocument.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"

#include <QCoreApplication>
#include <QString>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double PulsesPerCm = 10;

void addSignal(TCpt &ACpt, TSignalIdent Ident, TSignalSource Source)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = Ident;
    signal->FSignalSource = Source;
    signal->FCalcMethod = TCalcMethod::calcm10;
    ACpt.AddSignal(signal);
}

// A tube-stroke line (both status fields low) at the given pulse count.
QString tubeLine(long long Pulses)
{
    return QStringLiteral("451234|1203456|100|100|0|0|0|0|%1|0|12|34|").arg(Pulses);
}

// Time of one line with Existing steps already taken, on the plain (0) or friction (1) cone.
void BM_AutoDiscLine(benchmark::State &state)
{
    const bool friction = state.range(0) == 1;
    const auto existing = static_cast<std::size_t>(state.range(1));
    CountsTo_mV = 1000;
    *MainSettings = TMainSettings();
    MainSettings->puls_per_cm = PulsesPerCm;
    TCpt cpt;
    addSignal(cpt, TSignalIdent::qc_a, TSignalSource::ch1);
    addSignal(cpt, TSignalIdent::fs_a, TSignalSource::ch1);
    addSignal(cpt, TSignalIdent::Qt_a, TSignalSource::ch2);
    MainRunState->MeasurinMRVthod =
        friction ? TMeasurinMRVthod::mmAutoFrictionDisc : TMeasurinMRVthod::mmAutoDisc;
    MainRunState->ActiveChartFormSounding = &cpt;
    MainRunState->CurrentCPT = &cpt;
    MainRunState->MoveSoundingState(TSoundingStates::sdStarted);

    TDigitiserLink link;
    link.ResetSoundingVars();
    links::InitAutoDiscontinuous();
    links::InitAutoDiscontinuousFric();
    DiscAutoStates = TDiscAutoStates::da_qc_ToFar;
    DiscAutoFricStates = TDiscAutoFricStates::dafr_fs_ToFar;
    MeasDiscStarted = true;
    long long pulses = 0;
    const auto line = [&] {
        pulses += static_cast<long long>(PulsesPerCm);
        const QString text = tubeLine(pulses);
        link.SepperatorCharCount = 12;
        link.HandleDigtiserLine(text);
    };
    for (std::size_t i = 0; i < existing; ++i)
        line();

    constexpr int window = 1024;
    int sinceReset = 0;
    for (auto _ : state) {
        line();
        if (++sinceReset == window) {
            state.PauseTiming();
            for (const TSignalPtr &signal : cpt.FSignalList)
                if (signal->FValueList.size() > existing)
                    signal->FValueList.resize(existing);
            sinceReset = 0;
            state.ResumeTiming();
        }
    }
    state.counters["steps_per_line"] =
        benchmark::Counter(double(link.Depth - existing) / double(state.iterations()));
    cpt.ClearSignalList();
    *MainRunState = TMainRunState();
}
BENCHMARK(BM_AutoDiscLine)->ArgsProduct({{0, 1}, {10, 10000}});

// A plain cone's record of Metres of 20 cm strokes: 4 cm of cone, 20 cm of tube each.
void buildStrokes(TCpt &ACpt, int Metres)
{
    addSignal(ACpt, TSignalIdent::qc_a, TSignalSource::ch1);
    addSignal(ACpt, TSignalIdent::Qt_a, TSignalSource::ch2);
    const auto add = [](TSignal &Signal, int Centimetre, double Value) {
        TSignalValue sample {};
        sample.Length = float(Centimetre / 100.0);
        sample.Value = Value;
        Signal.FValueList.push_back(sample);
    };
    for (int stroke = 0; stroke < Metres * 5; ++stroke) {
        for (int c = 1; c <= 4; ++c)
            add(*ACpt.FSignalList[0], 20 * stroke + c, 5 + std::sin(stroke + c));
        for (int c = 1; c <= 20; ++c)
            add(*ACpt.FSignalList[1], 20 * stroke + c, 40 + c);
    }
}

// Time per row of the stroke rows of a sounding of Metres.
void BM_AutoDiscRows(benchmark::State &state)
{
    const int metres = static_cast<int>(state.range(0));
    TCpt cpt;
    buildStrokes(cpt, metres);
    gef::GefDocument gef;
    for (auto _ : state) {
        state.PauseTiming();
        gef.init_gef_for_editing(3, 2);
        state.ResumeTiming();
        formats::writeAutoDiscRows(cpt, gef);
    }
    const double rows = metres * 5.0;
    state.counters["time_per_row"] = benchmark::Counter(double(state.iterations()) * rows,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    cpt.ClearSignalList();
}
BENCHMARK(BM_AutoDiscRows)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QCoreApplication>(argc, argv);
}
