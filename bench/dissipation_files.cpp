// Speed of the dissipation files of a test as long as the schedule allows (about 36,800 samples):
// the GEF and the MRV dissipation file written and read back, beside plain buffered I/O of the
// same bytes; and one MRV sample line appended after 10 and after 30,000 stored samples, which
// must cost the same.
#include "QtBenchMain.h"
#include "formats/GefDissipationFiles.h"
#include "formats/GefDissipationImport.h"
#include "formats/MRVDissipationFile.h"
#include "formats/PPDMRVImport.h"
#include "record/CPTclass.h"
#include "record/ConeInformation.h"
#include "record/PPDTest.h"
#include "record/Signal.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

// WriteMRVPPDDataLine copies its samples from the front of this list, so its largest Arg, 30,000,
// must not exceed this count.
constexpr int LongestTest = 36'800;

struct Fixture
{
    // Gives the test one u2 signal on channel ch3 with a single calibration value of 2.5, then
    // fills the sample list in memory. The dissipation files themselves are written by the
    // benchmarks.
    Fixture()
    {
        sounding.FFileName = dir.filePath(QStringLiteral("S.GEF"));
        auto signal = std::make_shared<TSignal>();
        signal->FSignalSource = TSignalSource::ch3;
        signal->FSignalIdent = TSignalIdent::u2;
        auto holder = std::make_unique<TChanCal>();
        holder->FChannelCal->FSingleCalValue = 2.5;
        signal->FCalDataPoint = std::move(holder);
        sounding.AddSignal(signal);
        test.FSounding = &sounding;
        test.FDepth = 1234;
        test.FPPDMRVFileName = dir.filePath(QStringLiteral("S.D01.GEF"));
        for (int i = 0; i < LongestTest; ++i) {
            TDispValue sample;
            // Ticks rise by 1000 a sample; the last is 36,799,000, well within 32 bits.
            sample.F_TickCount = std::uint32_t(i) * 1000U;
            // Decays from 0.41 at the first sample to about 0.0103 at the last, so the numbers
            // written vary in their digits.
            sample.F_Value = 0.4 * std::exp(-i / 5000.0) + 0.01;
            sample.F_QcValue = 3.2 + 0.001 * std::sin(i * 0.01);
            test.FPPDVarsList.push_back(sample);
        }
    }
    ~Fixture() { sounding.ClearSignalList(); }

    // Members are destroyed in reverse order: the test goes before the sounding it points to, and
    // the folder goes last.
    QTemporaryDir dir;
    TCpt sounding;
    TPPDTest test;
};

// Built on the first call and then shared. Benchmarks call this before their timed loop, so the
// filling is not part of any figure.
Fixture &fixture()
{
    static Fixture f;
    return f;
}

// Writes the file as a running test does: the start of the file first, then one line per sample,
// each handed over through FCurrentPPDRec. Callers find the result through Test.FPPDFileName,
// which they do not set themselves. The file removed first has a fixed name, so it matches only
// the fixture's own sounding.
void writeMRVFile(TPPDTest &Test, const QString &FileName)
{
    QFile::remove(fixture().dir.filePath(QStringLiteral("S.D01")));
    formats::SaveAsMRVPPFile(Test, FileName);
    for (const TDispValue &sample : Test.FPPDVarsList) {
        Test.FCurrentPPDRec = sample;
        formats::WriteMRVPPDDataLine(Test);
    }
}

QByteArray bytesOf(const QString &Path)
{
    QFile file(Path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void plainWriteRead(benchmark::State &state, const QByteArray &bytes)
{
    const QString path = fixture().dir.filePath(QStringLiteral("plain"));
    for (auto _ : state) {
        {
            // The inner block closes the file, and so flushes it, before it is read back.
            QFile file(path);
            file.open(QIODevice::WriteOnly | QIODevice::Truncate);
            file.write(bytes);
        }
        benchmark::DoNotOptimize(bytesOf(path));
    }
    // The bytes count once a pass though they are both written and read, so the rate is file size
    // per round trip.
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void GefDissipationWriteRead(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        formats::WriteDispGefFile(f.test, f.sounding, f.test.FPPDMRVFileName, QString());
        TPPDTest read;
        benchmark::DoNotOptimize(
            formats::ReadGEFFileAndMakeAPPD(nullptr, f.test.FPPDMRVFileName, read));
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(f.test.FPPDMRVFileName).size());
}
BENCHMARK(GefDissipationWriteRead)->Unit(benchmark::kMillisecond);

void GefDissipationPlainIO(benchmark::State &state)
{
    Fixture &f = fixture();
    // Written here as well, so this benchmark has its bytes when it is run alone through a filter.
    formats::WriteDispGefFile(f.test, f.sounding, f.test.FPPDMRVFileName, QString());
    plainWriteRead(state, bytesOf(f.test.FPPDMRVFileName));
}
BENCHMARK(GefDissipationPlainIO)->Unit(benchmark::kMillisecond);

// Each line is appended and flushed on its own, as a crash may come at any sample.
void MRVDissipationWriteRead(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        writeMRVFile(f.test, f.sounding.FFileName);
        TPPDTest read;
        benchmark::DoNotOptimize(
            formats::LoadPPDMRVFileChart(nullptr, read, f.sounding, f.test.FPPDFileName));
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(f.test.FPPDFileName).size());
}
BENCHMARK(MRVDissipationWriteRead)->Unit(benchmark::kMillisecond);

void MRVDissipationPlainIO(benchmark::State &state)
{
    Fixture &f = fixture();
    writeMRVFile(f.test, f.sounding.FFileName);
    plainWriteRead(state, bytesOf(f.test.FPPDFileName));
}
BENCHMARK(MRVDissipationPlainIO)->Unit(benchmark::kMillisecond);

void WriteMRVPPDDataLine(benchmark::State &state)
{
    Fixture &f = fixture();
    TPPDTest test;
    test.FSounding = &f.sounding;
    test.FPPDVarsList.assign(
        f.test.FPPDVarsList.begin(), f.test.FPPDVarsList.begin() + state.range(0));
    formats::SaveAsMRVPPFile(test, f.dir.filePath(QStringLiteral("Lines.GEF")));
    // Every pass appends this same last sample. The list must not be empty, so Arg has to be at
    // least 1.
    test.FCurrentPPDRec = test.FPPDVarsList.back();
    for (auto _ : state)
        formats::WriteMRVPPDDataLine(test);
    // Keeps the appended lines out of the run with the next Arg, which uses the same sounding
    // name.
    QFile::remove(test.FPPDFileName);
}
BENCHMARK(WriteMRVPPDDataLine)->Arg(10)->Arg(30'000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
