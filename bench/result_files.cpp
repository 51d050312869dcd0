// Cost of the result-file writers: each per-step writer with 10 and 10,000 steps already in its
// file (the two must match: a step appends, whatever the length), the Mervo log's step after a
// dissipation test with 10 to 30,000 steps before it (all must match the step before a test,
// within half as much again: the step writes its line and the test's sections behind it, never
// the whole log), and the processed Quillon file per line at 30 m and 100 m (the two must match:
// no search through the samples per centimetre).
#include "BenchRecord.h"
#include "QtBenchMain.h"
#include "formats/BackupCPTFile.h"
#include "formats/MRVFileWriter.h"
#include "formats/MRVLogFile.h"
#include "formats/QuillonWrite.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"

#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

const QString line = QStringLiteral("1200345|45012|-3021|2500123|2499876|1734|812|5|900|0|12|34|");

// A record of Steps depth steps whose files are in a folder of their own.
struct Sounding
{
    QTemporaryDir dir;
    TCpt cpt;

    explicit Sounding(std::size_t Steps)
    {
        CountsTo_mV = 1000;
        bench::buildModuleConeRecord(cpt);
        cpt.FFileName = dir.filePath(QStringLiteral("P1_12.GEF"));
        cpt.F_ConeInformation.F_ConeType = TConeType::ctDiscFrictionAuto;
        bench::addSignal(cpt, TSignalIdent::fs_a, TSignalSource::ch2, TCalcMethod::calcm101);
        for (std::size_t i = 0; i < Steps; ++i)
            cpt.AddDigitiserLine(line, line, true, true, false, 12);
    }
    ~Sounding() { cpt.ClearSignalList(); }

    // One more sample for every signal, as a step stores them.
    void grow()
    {
        for (const TSignalPtr &signal : cpt.FSignalList)
            signal->FValueList.push_back(signal->FValueList.back());
        cpt.F_PenetrationLength += 0.01;
    }
};

// Fills the file with Existing steps through the writer, then times one step more each round.
void stepWriter(benchmark::State &state, const std::function<void(Sounding &)> &Start,
    const std::function<void(Sounding &)> &Step)
{
    const auto existing = static_cast<std::size_t>(state.range(0));
    Sounding s(1);
    Start(s);
    for (std::size_t i = 0; i < existing; ++i) {
        s.grow();
        Step(s);
    }
    for (auto _ : state) {
        s.grow();
        Step(s);
    }
}

void BM_MervoLogStep(benchmark::State &state)
{
    stepWriter(
        state, [](Sounding &s) { formats::WriteCPT_MERVO_LOGFile_header(s.cpt, true); },
        [](Sounding &s) {
            formats::WriteCPT_MERVO_LOGFile_dataline(s.cpt, line, s.cpt.F_PenetrationLength, 0);
        });
}
BENCHMARK(BM_MervoLogStep)->Arg(10)->Arg(10000)->Arg(30000)->Iterations(2000);

void BM_MRVDataFileStep(benchmark::State &state)
{
    stepWriter(
        state, [](Sounding &s) { formats::WriteMRVZeroFileStart(s.cpt, s.cpt.FFileName); },
        [](Sounding &s) { formats::WriteMRVOneFileLineAndClose(s.cpt, s.cpt.FFileName); });
}
BENCHMARK(BM_MRVDataFileStep)->Arg(10)->Arg(10000)->Iterations(2000);

void BM_QuillonRawStep(benchmark::State &state)
{
    stepWriter(
        state, [](Sounding &s) { formats::WriteQuillonCptInfo(s.cpt, TQuillonFType::ft_RAW); },
        [](Sounding &s) {
            // Every step at the interval: a line each time.
            formats::WriteQuillonCPTdataLine(s.cpt, TQuillonFType::ft_RAW, 0.02);
        });
}
BENCHMARK(BM_QuillonRawStep)->Arg(10)->Arg(10000)->Iterations(2000);

void BM_BackupStep(benchmark::State &state)
{
    stepWriter(
        state, [](Sounding &s) { formats::writebackupHeaderInfo(s.cpt); },
        [](Sounding &s) { formats::writebackupHeaderLine(s.cpt, line); });
}
BENCHMARK(BM_BackupStep)->Arg(10)->Arg(10000)->Iterations(2000);

// After a dissipation test of 200 samples each step's key goes before the test's sections.
void BM_MervoLogStepAfterATest(benchmark::State &state)
{
    const auto existing = static_cast<std::size_t>(state.range(0));
    Sounding s(1);
    formats::WriteCPT_MERVO_LOGFile_header(s.cpt, true);
    for (std::size_t i = 0; i < existing; ++i) {
        s.grow();
        formats::WriteCPT_MERVO_LOGFile_dataline(s.cpt, line, s.cpt.F_PenetrationLength, 0);
    }
    s.cpt.FPPDList.push_back(std::make_unique<TPPDTest>());
    TPPDTest &test = *s.cpt.FPPDList.back();
    test.FSounding = &s.cpt;
    formats::WritePPDT_header(s.cpt, 100);
    for (int k = 0; k < 200; ++k) {
        test.FPPDVarsList.push_back({});
        formats::WritePPDT_Data_log(s.cpt, 0, 0);
    }
    for (auto _ : state) {
        s.grow();
        formats::WriteCPT_MERVO_LOGFile_dataline(s.cpt, line, s.cpt.F_PenetrationLength, 0);
    }
    state.counters["log_bytes"] =
        static_cast<double>(QFileInfo(TCpt::GetMERVOName(s.cpt.FFileName)).size());
}
BENCHMARK(BM_MervoLogStepAfterATest)->Arg(10)->Arg(10000)->Arg(30000)->Iterations(2000);

// The processed Quillon file of a sounding of Metres metres, per line written.
void BM_QuillonProcessedFilePerLine(benchmark::State &state)
{
    const auto metres = static_cast<std::size_t>(state.range(0));
    Sounding s(1);
    for (std::size_t i = 1; i < metres * 100; ++i) {
        s.grow();
        for (const TSignalPtr &signal : s.cpt.FSignalList)
            signal->FValueList.back().Length = static_cast<float>(s.cpt.F_PenetrationLength);
    }
    for (auto _ : state)
        formats::WriteQuillonFile(s.cpt, TQuillonFType::ft_MOD);
    // One line every interval (2 cm).
    const double lines = static_cast<double>(metres) * 50;
    state.counters["time_per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * lines,
            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_QuillonProcessedFilePerLine)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
