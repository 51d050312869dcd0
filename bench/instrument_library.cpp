// Speed of filling the instrument library from an instruments folder of 10 and of 500 certified
// cone files: the time per file should not grow with the number of files.
#include "Certificates.h"
#include "QtBenchMain.h"
#include "platform/rtl/AnsiText.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "views/InstrumentsFrm.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// An instruments folder of Count cone files, a tenth of them in sub-folders.
struct InstrumentsFolder
{
    explicit InstrumentsFolder(int Count)
    {
        for (int i = 0; i < Count; ++i) {
            const QString serial = QStringLiteral("XY7.2024.%1").arg(i);
            const QString calDate = QStringLiteral("14-03-2024");
            const QString folder = i % 10 == 0 ? QStringLiteral("sub%1/").arg(i) : QString();
            QDir().mkpath(dir.filePath(folder));
            rtl::WriteAnsiFile(dir.filePath(folder + QStringLiteral("C%1.cal").arg(i)),
                {"[Instrument]", "Type=1", "SerialNumber=" + serial, "CalDate=" + calDate,
                    "Certificate=" + IssueCertificate(calDate, serial), "[ChannelList]", "Count=2",
                    "[Signal1]", QStringLiteral("Type=%1").arg(GetSignalNumber(TSignalIdent::qc)),
                    "Channel=" + GetSignalChanName(TSignalSource::ch1), "CalType=0", "p1x=100",
                    "p1y=48.25", "[Signal2]",
                    QStringLiteral("Type=%1").arg(GetSignalNumber(TSignalIdent::fs)),
                    "Channel=" + GetSignalChanName(TSignalSource::ch2), "CalType=0", "p1x=1",
                    "p1y=40"});
        }
    }
    QTemporaryDir dir;
};

void LoadInstrumentsForm(benchmark::State &state)
{
    const auto count = static_cast<int>(state.range(0));
    InstrumentsFolder folder(count);
    TCpt current;
    TInstrumentsForm form;
    for (auto _ : state)
        form.FillFromFolder(folder.dir.path(), current.F_ConeInformation);
    state.SetItemsProcessed(state.iterations() * count);
    // Every file is listed, so the figure is the time of a listed file.
    state.counters["rows"] = form.InstrumentsStringGrid->rowCount() - 1;
}
BENCHMARK(LoadInstrumentsForm)->Arg(10)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QApplication>(argc, argv);
}
