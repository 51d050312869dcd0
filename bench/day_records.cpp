// Speed of the day's records: appending to today's file list and to the daily report costs the
// same however many entries the files hold (they are appended to, never rewritten); adding a file
// to the work log costs one read and one write of the file, growing with its days.
#include "QtBenchMain.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "shell/worklog.h"
#include "views/DailyReport.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A log folder of its own, with the clock held on one day.
struct LogFolder
{
    LogFolder()
    {
        MainSettings->LogDir = dir.path();
        MainSettings->CPTFileTypeSet = {
            TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
        rtl::Clock::SetManual(rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(12, 0, 0, 0));
        cpt.FFileName = dir.filePath("P1_7.GEF");
        cpt.F_ConeInformation.FConeFile = dir.filePath("C10-1234.cal");
    }
    ~LogFolder() { rtl::Clock::SetAutomatic(); }

    QTemporaryDir dir;
    TCpt cpt;
};

// Today's list with range(0) earlier soundings, then one more per iteration. The same files each
// time, so the work log part is the same small file in both cases.
void AppendToTodayLog(benchmark::State &state)
{
    LogFolder folder;
    for (int i = 0; i < state.range(0); ++i)
        worklog::WriteCptInTodayLog(folder.cpt);
    for (auto _ : state)
        worklog::WriteCptInTodayLog(folder.cpt);
}
BENCHMARK(AppendToTodayLog)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Today's report with range(0) earlier blocks, then one more per iteration.
void AppendToDailyReport(benchmark::State &state)
{
    LogFolder folder;
    for (int i = 0; i < state.range(0); ++i)
        views::WriteDailyReport(folder.cpt);
    for (auto _ : state)
        views::WriteDailyReport(folder.cpt);
}
BENCHMARK(AppendToDailyReport)->Arg(10)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A work log of range(0) days of seven files each; each iteration adds a new file to today.
void AddFileToWorkLog(benchmark::State &state)
{
    LogFolder folder;
    for (int day = 0; day < state.range(0); ++day) {
        for (int file = 0; file < 7; ++file)
            worklog::AddFileToWorkLog(
                QStringLiteral("/data/P1/P1_%1.GEF").arg(file), QStringLiteral("Today.ini"));
        rtl::Clock::Advance(24 * 3600 * 1000);
    }
    int n = 0;
    for (auto _ : state)
        worklog::AddFileToWorkLog(
            QStringLiteral("/data/P2/P2_%1.GEF").arg(n++), QStringLiteral("Today.ini"));
}
// A fixed number of iterations, so that the day grows alike in both cases.
BENCHMARK(AddFileToWorkLog)->Arg(30)->Arg(3650)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QCoreApplication>(argc, argv);
}
