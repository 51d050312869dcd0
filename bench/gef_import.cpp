// Opening a GEF file of a 300 m sounding (30,000 rows, 10 columns) into a sounding record whose
// signals feed chart series, beside parsing the same file into numbers only and beside the plain
// read of its bytes with std::from_chars. The "InAFreshProcess" runs do one pass, so that run
// alone (--benchmark_filter) they give the figure of a program that opens its first file. The
// "LfLineEnds" runs read the same file with LF alone ending its lines, as files made on other
// systems do: they take as long as the CR LF file.
#include "formats/GEF_Import.h"

#include "BenchGef.h"
#include "QtBenchMain.h"
#include "platform/chart/ChartSeries.h"
#include "platform/gef/GefDocument.h"
#include "record/CPTclass.h"
#include "record/Signal.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace {

constexpr int Rows = 30'000;
// Length, then qc, fs, Rf, u2, inclination resultant, N-S, E-W, time, temperature.
constexpr int Quantities[] = {1, 2, 3, 4, 6, 8, 9, 10, 12, 129};
constexpr int Columns = int(std::size(Quantities));

// A series that keeps its points in one array, as the depth charts do.
class ArraySeries : public chart::TChartSeries
{
public:
    void AddXY(double X, double Y) override { points.push_back({X, Y}); }
    void Clear() override { points.clear(); }
    std::vector<std::pair<double, double>> points;
};

// A window that gives every signal a series of its own.
class Window : public TGefReadTarget
{
public:
    explicit Window(TCpt &record)
        : record(record)
    { }
    void ConnectSignalsToChart(bool, bool) override
    {
        for (const TSignalPtr &signal : record.FSignalList)
            signal->F_Pointseries = &series.emplace_back();
    }
    void BindIResSeries(TSignal &ASignal) override
    {
        ASignal.F_Pointseries = &series.emplace_back();
    }
    void BindRfSeries(TSignal &ASignal) override { ASignal.F_Pointseries = &series.emplace_back(); }
    void SetIResChartRange(double, double) override { }
    void SetRfChartRange(double, double) override { }

    TCpt &record;
    std::deque<ArraySeries> series;
};

struct Fixture
{
    Fixture()
        : path(dir.filePath(QStringLiteral("S.GEF")))
        , lfPath(dir.filePath(QStringLiteral("LF.GEF")))
    {
        gef::GefDocument doc;
        doc.init_gef_for_editing(Columns, Rows);
        doc.set_projectid(QStringLiteral("J-1"), QString(), QString());
        doc.set_reportcode(QStringLiteral("GEF-CPT-Report"), 1, 1, 2, QString());
        for (int c = 1; c <= Columns; ++c)
            doc.set_columninfo(
                c, QStringLiteral("-"), QStringLiteral("column %1").arg(c), Quantities[c - 1]);
        doc.set_firstscan(1);
        doc.set_lastscan(Rows);
        // Values as a sounding holds them: measured singles, not tidy decimals.
        for (int r = 1; r <= Rows; ++r) {
            doc.set_data_single(1, r, float(r - 1) / 100.0F);
            for (int c = 2; c <= Columns; ++c)
                doc.set_data_single(c, r, float(10.0 * std::sin(r * 0.001 * c) + c / 3.0));
        }
        // Raises when the file cannot be written.
        doc.write_gef(path);
        QFile crlf(path);
        QFile lf(lfPath);
        if (!crlf.open(QIODevice::ReadOnly) || !lf.open(QIODevice::WriteOnly)) {
            problem = "the LF file could not be written";
            return;
        }
        const QByteArray lfBytes = crlf.readAll().replace("\r\n", "\n");
        if (lf.write(lfBytes) != lfBytes.size() || !lf.flush())
            problem = "the LF file could not be written";
    }
    QTemporaryDir dir;
    QString path;
    QString lfPath;
    // Why the LF file is not the CR LF file's twin; null when it is.
    const char *problem = nullptr;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void GefOpenIntoRecordWithSeries(benchmark::State &state, QString Fixture::*file)
{
    Fixture &f = fixture();
    if (f.problem) {
        state.SkipWithError(f.problem);
        return;
    }
    for (auto _ : state) {
        TCpt cpt;
        Window window(cpt);
        const bool opened = ReadGEFFileAndMakeACPT(&window, f.*file, cpt);
        if (!opened || cpt.FSignalList.size() != std::size_t(Columns - 1)) {
            state.SkipWithError("the file did not open");
            break;
        }
        if (cpt.FSignalList.front()->FValueList.size() != std::size_t(Rows)) {
            state.SkipWithError("the rows read differ from the rows written");
            break;
        }
        benchmark::DoNotOptimize(window.series.back().points.data());
        cpt.ClearSignalList();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK_CAPTURE(GefOpenIntoRecordWithSeries, , &Fixture::path)
    ->Name("GefOpenIntoRecordWithSeries")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GefOpenIntoRecordWithSeries, , &Fixture::path)
    ->Name("GefOpenIntoRecordWithSeriesInAFreshProcess")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GefOpenIntoRecordWithSeries, , &Fixture::lfPath)
    ->Name("GefOpenIntoRecordWithSeriesLfLineEnds")
    ->Unit(benchmark::kMillisecond);

// The memory an open fills, alone: sample lists and point arrays of the record's sizes, filled
// the same way (a sample per signal per row, a point per sample) with nothing read or converted.
// The allocator takes this memory afresh from the system for every open and gives it back when
// the record goes, so where fresh pages are dear this figure, not the parse, sets the warm open.
void SampleAndPointArraysOfAnOpen(benchmark::State &state)
{
    constexpr std::size_t Signals = Columns - 1;
    for (auto _ : state) {
        std::vector<std::vector<TSignalValue>> samples(Signals);
        std::vector<std::vector<std::pair<double, double>>> points(Signals);
        for (int r = 0; r < Rows; ++r) {
            const auto length = double(r) / 100.0;
            for (std::size_t s = 0; s < Signals; ++s) {
                samples[s].push_back({0, float(length), length, 0, length});
                points[s].push_back({length, length});
            }
        }
        benchmark::DoNotOptimize(samples.back().data());
        benchmark::DoNotOptimize(points.back().data());
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(SampleAndPointArraysOfAnOpen)->Unit(benchmark::kMillisecond);

void GefParseIntoNumbers(benchmark::State &state, QString Fixture::*file)
{
    Fixture &f = fixture();
    if (f.problem) {
        state.SkipWithError(f.problem);
        return;
    }
    for (auto _ : state) {
        const GefCells cells = ReadEveryGefCell(f.*file);
        if (cells.rows != Rows) {
            state.SkipWithError("the rows read differ from the rows written");
            break;
        }
        benchmark::DoNotOptimize(cells.sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK_CAPTURE(GefParseIntoNumbers, , &Fixture::path)
    ->Name("GefParseIntoNumbers")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GefParseIntoNumbers, , &Fixture::path)
    ->Name("GefParseIntoNumbersInAFreshProcess")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GefParseIntoNumbers, , &Fixture::lfPath)
    ->Name("GefParseIntoNumbersLfLineEnds")
    ->Unit(benchmark::kMillisecond);

void PlainReadWithFromChars(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainReadAndFromChars(f.path));
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(PlainReadWithFromChars)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainReadWithFromChars)
    ->Name("PlainReadWithFromCharsInAFreshProcess")
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
