// Speed of writing and reading back a GEF file of a 100 m sounding (10,000 rows, 10 columns),
// beside writing and reading the same bytes with plain buffered file I/O; and the same sounding
// written from a sounding record by the GEF CPT file writer.
#include "BenchGef.h"
#include "QtBenchMain.h"
#include "formats/GefRoutines.h"
#include "platform/gef/GefDocument.h"
#include "platform/rtl/AnsiText.h"
#include "record/CPTclass.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int Rows = 10'000;
constexpr int Columns = 10;

// Values as a sounding holds them: measured singles, not tidy decimals.
gef::GefDocument sounding()
{
    gef::GefDocument doc;
    doc.init_gef_for_editing(Columns, Rows);
    for (int c = 1; c <= Columns; ++c)
        doc.set_columninfo(c, QStringLiteral("MPa"), QStringLiteral("column %1").arg(c), c);
    doc.set_lastscan(Rows);
    for (int r = 1; r <= Rows; ++r) {
        doc.set_data_single(1, r, float(r - 1) / 100.0F);
        for (int c = 2; c <= Columns; ++c)
            doc.set_data_single(c, r, float(10.0 * std::sin(r * 0.001 * c) + c / 3.0));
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

// The text alone, without the file: what the number-to-text conversion costs.
void GefTextIntoOneBuffer(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.doc.gefText());
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(GefTextIntoOneBuffer)->Unit(benchmark::kMillisecond);

void GefReadAndGetEveryValue(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadEveryGefCell(f.path).sum);
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(GefReadAndGetEveryValue)->Unit(benchmark::kMillisecond);

// A record of nine stored signals with a sample a centimetre: ten columns with the length.
void fillRecord(TCpt &ACpt, const QString &fileName)
{
    ACpt.FFileName = fileName;
    const TSignalIdent idents[] = {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u2,
        TSignalIdent::i_x, TSignalIdent::i_y, TSignalIdent::Temperature, TSignalIdent::SampleTime,
        TSignalIdent::Depth_signal, TSignalIdent::Aux1};
    int c = 2;
    for (const TSignalIdent ident : idents) {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = ident;
        signal->FStore = true;
        signal->FValueList.resize(Rows);
        for (int r = 1; r <= Rows; ++r) {
            TSignalValue &sample = signal->FValueList[std::size_t(r - 1)];
            sample.Length = float(r - 1) / 100.0F;
            sample.Value = 10.0 * std::sin(r * 0.001 * c) + c / 3.0;
        }
        ACpt.AddSignal(signal);
        ++c;
    }
}

void GefWriteSoundingRecord(benchmark::State &state)
{
    Fixture &f = fixture();
    TCpt cpt;
    fillRecord(cpt, f.dir.filePath(QStringLiteral("R.GEF")));
    for (auto _ : state) {
        // The friction is taken as shifted already, so every pass writes the same record.
        if (!WriteGEFFile(cpt, false))
            state.SkipWithError("not written");
    }
    QFile written(cpt.FFileName);
    state.SetBytesProcessed(state.iterations() * written.size());
    cpt.ClearSignalList();
}
BENCHMARK(GefWriteSoundingRecord)->Unit(benchmark::kMillisecond);

void writePlainly(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    file.close();
}

// The GEF text written by the plain buffered write below: the same write with the text made
// first, so the two differ by the text alone. GefWrite's like is PlainAtomicWrite.
void GefTextAndPlainBufferedWrite(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString plain = f.dir.filePath(QStringLiteral("plain.txt"));
    for (auto _ : state)
        writePlainly(plain, f.doc.gefText());
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(GefTextAndPlainBufferedWrite)->Unit(benchmark::kMillisecond);

void PlainBufferedWrite(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString plain = f.dir.filePath(QStringLiteral("plain.txt"));
    for (auto _ : state)
        writePlainly(plain, f.bytes);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(PlainBufferedWrite)->Unit(benchmark::kMillisecond);

// The same bytes saved the way every GEF file is: a temporary file, synced, renamed over.
void PlainAtomicWrite(benchmark::State &state)
{
    Fixture &f = fixture();
    const QString plain = f.dir.filePath(QStringLiteral("plain.txt"));
    for (auto _ : state)
        rtl::writeFileAtomically(plain, f.bytes);
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}
BENCHMARK(PlainAtomicWrite)->Unit(benchmark::kMillisecond);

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

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
