// Speed of the ini files on a settings file of 2000 keys in 20 sections.
#include "QtBenchMain.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The write benchmarks change Key50 of Section10. That key exists only while there are more than
// 10 sections and more than 50 keys in each; otherwise they would add a key instead.
constexpr int Sections = 20;
constexpr int KeysPerSection = 100;

QString sectionName(int s)
{
    return QStringLiteral("Section%1").arg(s);
}

QString keyName(int k)
{
    return QStringLiteral("Key%1").arg(k);
}

// A settings file in a temporary folder that lives as long as the benchmark.
struct SettingsFile
{
    // Writes one comment line, then for each section a header, its keys and a blank line: 1 + 20 *
    // 102 = 2041 lines. Key7 of Section3 reads "Key7 = value 7 of 3".
    SettingsFile()
    {
        QStringList lines = {QStringLiteral("; settings")};
        for (int s = 0; s < Sections; ++s) {
            lines.append(QStringLiteral("[%1]").arg(sectionName(s)));
            for (int k = 0; k < KeysPerSection; ++k)
                lines.append(QStringLiteral("%1 = value %2 of %3").arg(keyName(k)).arg(k).arg(s));
            lines.append(QString());
        }
        path = dir.filePath(QStringLiteral("settings.ini"));
        rtl::WriteAnsiFile(path, lines);
    }
    QTemporaryDir dir;
    QString path;
};

void LoadMemIniFile(benchmark::State &state)
{
    SettingsFile file;
    for (auto _ : state) {
        rtl::TMemIniFile ini(file.path);
        benchmark::DoNotOptimize(ini);
    }
}
BENCHMARK(LoadMemIniFile)->Unit(benchmark::kMicrosecond);

// Runs the same lookups on both ini classes. The ini object is made before the loop, so its
// construction is not timed.
template<class Ini> void ReadStringHit(benchmark::State &state)
{
    SettingsFile file;
    Ini ini(file.path);
    int i = 0;
    for (auto _ : state) {
        // Spread over the file, in another case than written.
        const int s = i % Sections;
        // 37 shares no factor with 100, so the keys jump about (0, 37, 74, 11) and each comes up
        // once in 100 passes. The section and key pairs then repeat, so 100 of the 2000 keys are
        // looked up.
        const int k = (i * 37) % KeysPerSection;
        benchmark::DoNotOptimize(ini.ReadString(sectionName(s).toUpper(), keyName(k), QString()));
        ++i;
    }
}
BENCHMARK_TEMPLATE(ReadStringHit, rtl::TMemIniFile);
BENCHMARK_TEMPLATE(ReadStringHit, rtl::TIniFile)->Unit(benchmark::kMicrosecond);

void IniFileWriteString(benchmark::State &state)
{
    SettingsFile file;
    rtl::TIniFile ini(file.path);
    int i = 0;
    // The rising number means no pass writes the value that is already there.
    for (auto _ : state)
        ini.WriteInteger(sectionName(10), keyName(50), i++);
}
BENCHMARK(IniFileWriteString)->Unit(benchmark::kMicrosecond);

void MemIniUpdateFile(benchmark::State &state)
{
    SettingsFile file;
    rtl::TMemIniFile ini(file.path);
    int i = 0;
    for (auto _ : state) {
        // Changes one value before each UpdateFile, so the figure covers both calls but not the
        // loading.
        ini.WriteInteger(sectionName(10), keyName(50), i++);
        ini.UpdateFile();
    }
}
BENCHMARK(MemIniUpdateFile)->Unit(benchmark::kMicrosecond);

// Every write adds a key: the cost of building a whole settings file in memory.
void MemIniWriteNewKeys(benchmark::State &state)
{
    SettingsFile file;
    for (auto _ : state) {
        // Nothing here creates new.ini, so each pass starts without stored keys. One pass is 2000
        // writes, and the time shown is for all of them.
        rtl::TMemIniFile ini(file.dir.filePath(QStringLiteral("new.ini")));
        for (int s = 0; s < Sections; ++s)
            for (int k = 0; k < KeysPerSection; ++k)
                ini.WriteString(sectionName(s), keyName(k), QStringLiteral("v"));
        benchmark::DoNotOptimize(ini);
    }
}
BENCHMARK(MemIniWriteNewKeys)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
