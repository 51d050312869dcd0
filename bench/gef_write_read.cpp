// Speed of writing and reading back a GEF file of a 100 m sounding (10,000 rows, 10 columns),
// beside writing and reading the same bytes with plain buffered file I/O.
#include "platform/gef/GefDocument.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int Rows = 10'000;
constexpr int Columns = 10;

// Values as a sounding holds them: computed doubles, not tidy decimals.
gef::GefDocument sounding()
{
    gef::GefDocument doc;
    doc.init_gef_for_editing(Columns, Rows);
    for (int c = 1; c <= Columns; ++c)
        doc.set_columninfo(c, QStringLiteral("MPa"), QStringLiteral("column %1").arg(c), c);
    doc.set_lastscan(Rows);
    for (int r = 1; r <= Rows; ++r) {
        doc.set_data(1, r, (r - 1) / 100.0);
        for (int c = 2; c <= Columns; ++c)
            doc.set_data(c, r, 10.0 * std::sin(r * 0.001 * c) + c / 3.0);
    }
    return doc;
}

struct Fixture
{
    Fixture()
        : doc(sounding())
        , bytes(doc.gefText())
        , path(dir.filePath(QStringLiteral("S.GEF")))
    {
        doc.write_gef(path);
    }
    QTemporaryDir dir;
    gef::GefDocument doc;
    QByteArray bytes;
    QString path;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void GefWrite(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        f.doc.write_gef(f.path);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(GefWrite)->Unit(benchmark::kMillisecond);

void GefReadAndGetEveryValue(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        gef::GefDocument doc;
        doc.read_gef(f.path);
        double sum = 0;
        const int rows = doc.get_lastscan();
        const int columns = doc.get_column();
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= columns; ++c)
                sum += doc.get_data(c, r);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(GefReadAndGetEveryValue)->Unit(benchmark::kMillisecond);

void PlainBufferedWrite(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString plain = f.dir.filePath(QStringLiteral("plain.txt"));
    for (auto _ : state) {
        QFile file(plain);
        file.open(QIODevice::WriteOnly);
        file.write(f.bytes);
        file.close();
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(PlainBufferedWrite)->Unit(benchmark::kMillisecond);

void PlainBufferedRead(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        QFile file(f.path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(file.readAll());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(PlainBufferedRead)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
