// Speed of collecting today's list for one archive, as the compressed copy and the mail collect
// it: the cost per line stays the same however long the list has grown (nothing empties it while
// copy and mail are off), since paths and names are looked up in sets, not searched line by line.
#include "QtBenchMain.h"
#include "record/MainAppFields.h"
#include "shell/CopyToMedia.h"
#include "shell/worklog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A list of range(0) lines as soundings leave it: per sounding the cone file (the same each time)
// and six result files, of which the first thousand exist.
struct DayList
{
    explicit DayList(int Lines)
    {
        MainSettings->LogDir = dir.path();
        QStringList lines;
        const QString cone = dir.filePath("cones/C10-1234.cal");
        QDir().mkpath(dir.filePath("cones"));
        touch(cone);
        for (int sounding = 0; lines.size() < Lines; ++sounding) {
            lines << "/media/crew/|" + cone;
            const QString folder = dir.filePath(QStringLiteral("P%1/CPT data").arg(sounding / 50));
            QDir().mkpath(folder);
            for (int file = 0; file < 6 && lines.size() < Lines; ++file) {
                const QString path = folder + QStringLiteral("/P_%1.%2").arg(sounding).arg(file);
                if (sounding * 6 + file < 1000)
                    touch(path);
                lines << "/media/crew/|" + path;
            }
        }
        QFile list(worklog::TodayLogFileName());
        list.open(QIODevice::WriteOnly);
        list.write(lines.join("\r\n").toUtf8() + "\r\n");
    }
    static void touch(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
    }

    QTemporaryDir dir;
};

void CollectTodayLog(benchmark::State &state)
{
    DayList list(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(media::CollectForArchive({}, media::TodayLogSources()));
    // Compare the time per line of the two lengths.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(CollectTodayLog)->Arg(100)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QCoreApplication>(argc, argv);
}
