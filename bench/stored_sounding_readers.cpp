// Opening a stored sounding of each kind (MRV pair, Mervo log, Quillon file) at 1,000 and at
// 10,000 steps (10 and 100 m), beside a plain read of the same bytes into lines. The time per
// step (items per second) must be the same at both lengths: each file and section is read once.
#include "QtBenchMain.h"
#include "formats/MRVLogFile_Import.h"
#include "formats/MRVimport.h"
#include "formats/QuillonImport.h"
#include "platform/rtl/AnsiText.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <tuple>

namespace {

// Makes an artificial sounding in each of three stored formats, then times two loops over it: one
// through the program's reader into a fresh record, one that only splits the bytes into lines. The
// makers write through one helper into one temporary folder, which lasts until the process ends.
// fileOf runs a maker before the timed loop begins, so building the text is not in the figures.
// Both loops count steps as items, so their rates can be set side by side.
QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

// Returns the full path, which the makers hand on as the file to open. If the file cannot be
// opened, qFatal ends the run, as there would be nothing to time.
QString write(const QString &Name, const QStringList &Lines)
{
    const QString path = folder().filePath(Name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    file.write(rtl::joinAnsiLines(Lines));
    return path;
}

// The data file of an MRV pair of Steps steps; its header beside it.
QString mrvPair(int Steps)
{
    // The length is part of the name, so P1000 and P10000 can share the folder without overwriting
    // each other. Header and data file need the same stem to form a pair.
    const QString stem = QStringLiteral("P%1").arg(Steps);
    write(stem + QStringLiteral(".000"),
        {"Client Name       :Harbour", "Job Number        :J7", "ConeNumber        :C10-CFP.123",
            "Pre Drill         :0.00", "ConeType          :C", "Nr Channels       :3",
            "Date              :31-12-2023", "Time Start        :09:08:07", "", "",
            "Cal Factor. 1 : 1.000000E+0001", "Cal Factor. 2 : 2.000000E-0001",
            "Cal Factor. 3 : 3.000000E+0000", "Cal Factor. 4 : 1"});
    QStringList data;
    // The remainders make the readings vary but repeat, while the counters keep rising. Step 1234
    // gives 3234|444|64|0|0|0|0|0|1234|1234|617|0|, the 617 being n / 2 in whole numbers.
    for (int n = 1; n <= Steps; ++n)
        data << QStringLiteral("%1|%2|%3|0|0|0|0|0|%4|%4|%5|0|")
                    .arg(3000 + n % 500)
                    .arg(400 + n % 70)
                    .arg(n % 90)
                    .arg(n)
                    .arg(n / 2);
    return write(stem + QStringLiteral(".100"), data);
}

QString mervoLog(int Steps)
{
    QStringList lines {"[General]", "Software_version=Sondara V0.86", "[Instrument]", "Type=1",
        "SerialNumber=C10-CFP.123", "CalDate=14-03-2024", "[ChannelList]", "Count=3"};
    const std::tuple<TSignalIdent, TSignalSource, const char *> channels[] = {
        {TSignalIdent::qc, TSignalSource::ch1, "qc [MPa]"},
        {TSignalIdent::fs, TSignalSource::ch2, "fs [MPa]"},
        {TSignalIdent::u2, TSignalSource::ch3, "u2 [MPa]"}};
    int i = 0;
    // ++i numbers the sections from 1, so the three rows become Signal1 to Signal3. A row added to
    // the table needs Count=3 above raised with it, and a further value in the data lines.
    for (const auto &[ident, source, unit] : channels)
        lines << QStringLiteral("[Signal%1]").arg(++i)
              << QStringLiteral("Type=%1").arg(GetSignalNumber(ident))
              << "Channel=" + GetSignalChanName(source) << "CalType=0"
              << "p1x=100"
              << "p1y=40" << QStringLiteral("SignalUnitStr=") + unit;
    lines << "[Zeroshifts_before_penetration_mV]"
          << "ch3=0.50"
          << "[Data]"
          << "Format=;Length [m];qc [MPa];fs [MPa];u2 [MPa];raw data from digitizer"
          << QStringLiteral("Samples=%1").arg(Steps);
    // Depth goes up 1 cm a step. Step 350 starts C350=CPT data;3.500; 6.0000; 0.0000; 0.0800;
    // 3350|400| since 350 % 300 is 50, 350 % 70 is 0 and 350 % 90 is 80.
    for (int n = 1; n <= Steps; ++n)
        lines << QStringLiteral("C%1=CPT data;%2; %3; %4; %5; %6|%7|0|0|0|0|0|0|%1|%1|0|0|")
                     .arg(n)
                     .arg(n / 100.0, 0, 'f', 3)
                     .arg(1 + n % 300 / 10.0, 0, 'f', 4)
                     .arg(n % 70 / 1000.0, 0, 'f', 4)
                     .arg(n % 90 / 1000.0, 0, 'f', 4)
                     .arg(3000 + n % 500)
                     .arg(400 + n % 70);
    return write(QStringLiteral("P%1.MVO").arg(Steps), lines);
}

QString quillonFile(int Steps)
{
    QStringList lines {"[TEST]", "job number=J9", "date=04-05-2026", "time=13:07:09",
        "cone type=C10-CFP-10", "[SCALING FACTORS]", "<TIP>= 12.000", "", "[DATA]"};
    // Two decimals are just enough to keep depths 1 cm apart distinct. Step 250 gives
    // *D:2.50#1:26.00#2:0.040#4:7.0#20:0.00!
    for (int n = 1; n <= Steps; ++n)
        lines << QStringLiteral("*D:%1#1:%2#2:%3#4:%4#20:%5!")
                     .arg(n / 100.0, 0, 'f', 2)
                     .arg(1 + n % 300 / 10.0, 0, 'f', 2)
                     .arg(n % 70 / 1000.0, 0, 'f', 3)
                     .arg(n % 90 / 10.0, 0, 'f', 1)
                     .arg(n % 50 / 10.0, 0, 'f', 2);
    lines << ""
          << "[ZERO OFFSETS AFTER TESTING]"
          << "[END]";
    return write(QStringLiteral("P%1_RAW.QLX").arg(Steps), lines);
}

// Each kind's file of each length, made once.
const QString &fileOf(QString (*Make)(int), int Steps)
{
    static std::map<std::pair<QString (*)(int), int>, QString> files;
    // The key holds the maker as well as the length, so the reader and the plain read of one kind
    // use the same file. Map entries stay where they are when others are added, so the returned
    // reference remains valid.
    auto [at, made] = files.try_emplace({Make, Steps});
    if (made)
        at->second = Make(Steps);
    return at->second;
}

// Read takes the path and an empty record and returns false on failure, which marks the benchmark
// as failed. Making the record and clearing its signals are inside the timed loop, so they count
// towards the cost.
template<typename Read> void open(benchmark::State &state, QString (*Make)(int), Read &&read)
{
    const auto steps = static_cast<int>(state.range(0));
    const QString path = fileOf(Make, steps);
    for (auto _ : state) {
        TCpt cpt;
        if (!read(path, cpt))
            state.SkipWithError("the file was not read");
        benchmark::DoNotOptimize(cpt.FSignalList.data());
        cpt.ClearSignalList();
    }
    state.SetItemsProcessed(state.iterations() * steps);
}

// The floor for the readers: file access and line splitting without any parsing. The file is
// opened anew each round, as a reader would have to.
void plainRead(benchmark::State &state, QString (*Make)(int))
{
    const auto steps = static_cast<int>(state.range(0));
    const QString path = fileOf(Make, steps);
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        const QStringList lines = rtl::splitAnsiLines(file.readAll());
        benchmark::DoNotOptimize(lines.size());
    }
    state.SetItemsProcessed(state.iterations() * steps);
}

void BM_OpenMRVPair(benchmark::State &state)
{
    open(state, mrvPair,
        [](const QString &path, TCpt &cpt) { return ImportMRV(nullptr, path, cpt); });
}
void BM_PlainReadMRVData(benchmark::State &state)
{
    // mrvPair returns the .100 path, so only the data file is read here; the 14 header lines are
    // not in this figure.
    plainRead(state, mrvPair);
}
void BM_OpenMervoLog(benchmark::State &state)
{
    open(state, mervoLog,
        [](const QString &path, TCpt &cpt) { return ReadCPT_MERVO_LOGFile(nullptr, path, cpt); });
}
void BM_PlainReadMervoLog(benchmark::State &state)
{
    plainRead(state, mervoLog);
}
void BM_OpenQuillon(benchmark::State &state)
{
    // ImportQuillon takes the record before the path, unlike the other two readers; the lambda
    // brings it to the order that open calls with.
    open(state, quillonFile,
        [](const QString &path, TCpt &cpt) { return ImportQuillon(nullptr, cpt, path); });
}
void BM_PlainReadQuillon(benchmark::State &state)
{
    plainRead(state, quillonFile);
}

} // namespace

// The argument reaches the makers as the number of steps. With a linear reader the milliseconds
// grow about tenfold between the two lengths while items per second stay level.
BENCHMARK(BM_OpenMRVPair)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadMRVData)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenMervoLog)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadMervoLog)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenQuillon)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadQuillon)->Arg(1'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QCoreApplication>(argc, argv);
}
