// Speed of the borehole plan with 100 and 10,000 positions: reading and writing the plan file,
// the CSV import, and the plan window showing a plan file. The time per position (items per
// second) must stay flat as the plan grows.
#include "QtBenchMain.h"
#include "views/BoreHoleView.h"
#include "views/BorePlan.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Lays the positions out 100 to a row, 2.5 apart, so the same count gives the same plan each time.
// The integer division picks the row: i = 252 gives x = 52 * 2.5 = 130, y = 2 * 2.5 = 5 and number
// 253. As 252 divides by 3, it is also measured and carries a file name; the other two in three
// have an empty one.
TBorePlan grid(int Positions)
{
    TBorePlan plan;
    for (int i = 0; i < Positions; ++i) {
        const double x = (i % 100) * 2.5;
        const double y = (i / 100) * 2.5;
        plan.Boreholes.push_back(
            {i % 3 == 0 ? TBoreHoleState::BH_measured : TBoreHoleState::BH_not_measured, x, y,
                155000 + x, 463000 + y, i + 1,
                i % 3 == 0 ? QStringLiteral("/p/CPT data/P_%1.MVO").arg(i + 1) : QString()});
    }
    return plan;
}

QByteArray planXml(int Positions)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteBorePlanXML(buffer, grid(Positions));
    return bytes;
}

// Called after the timing loop, when the iteration count is final.
void perPosition(benchmark::State &State)
{
    State.SetItemsProcessed(State.iterations() * State.range(0));
}

void ReadBorePlanXml(benchmark::State &state)
{
    QByteArray bytes = planXml(int(state.range(0)));
    for (auto _ : state) {
        // A new buffer starts at the first byte; one kept from the last pass would already stand
        // at its end.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TBorePlan plan;
        benchmark::DoNotOptimize(ReadBorePlanXML(buffer, plan));
    }
    perPosition(state);
}
BENCHMARK(ReadBorePlanXml)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void WriteBorePlanXml(benchmark::State &state)
{
    // Built before the loop, so that only the writing is timed.
    const TBorePlan plan = grid(int(state.range(0)));
    for (auto _ : state) {
        // Starts empty on each pass, so the growth of the array is part of the figure.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        WriteBorePlanXML(buffer, plan);
        benchmark::DoNotOptimize(bytes);
    }
    perPosition(state);
}
BENCHMARK(WriteBorePlanXml)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

void ReadBorePlanCsv(benchmark::State &state)
{
    QByteArray bytes = "Nr;X;Y\r\n";
    // The loop's reference to the member keeps the whole temporary plan alive until the last row.
    for (const TBoreHoleData &h : grid(int(state.range(0))).Boreholes)
        bytes += QByteArray::number(h.f_BoreholeNumber) + ';' +
            QByteArray::number(h.f_User_X_coordinate) + ';' +
            QByteArray::number(h.f_User_Y_coordinate) + "\r\n";
    for (auto _ : state) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(ReadBorePlanCSV(buffer));
    }
    perPosition(state);
}
BENCHMARK(ReadBorePlanCsv)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

// The window makes a marker per position and places it.
void ShowBorePlanFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("plan.xml"));
    // An empty result means the file was saved; any text ends the benchmark before a load is
    // timed.
    if (!SaveBorePlanFile(file, grid(int(state.range(0)))).isEmpty()) {
        state.SkipWithError("the plan file could not be written");
        return;
    }
    // One form serves all passes, so every load after the first meets a window that has already
    // loaded the plan.
    TBoreholeViewForm form;
    for (auto _ : state) {
        benchmark::DoNotOptimize(form.LoadBoreholeXMLfile(file));
        // What the event loop does before the crew sees the plan.
        QCoreApplication::sendPostedEvents();
    }
    perPosition(state);
}
BENCHMARK(ShowBorePlanFile)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QApplication>(argc, argv);
}
