// Lines per second through the real logger link: the simulated logger (sondara-simlogger, beside
// this program) on a pseudo-terminal at its fastest sample interval, 10 ms ("T001"), read by the
// real serial layer on a COM number and the logger link (TDigitiserLink, the hidden logger form's
// link without its window) in the pushing state, into a sounding record. The logger numbers its
// lines, so every line it sent between the first and the last one received is counted against
// the lines that reached the link's routing: lines_lost must be 0. The logger advances one
// centimetre a line, so every line is also one stored depth step (steps_per_line = 1).
//
// The rate is the logger's pace as the link sustains it; the link's own cost per line is
// cpu_us_per_line (this thread's processor time), and bench_logger_receive has the receive path
// alone.
#include "QtBenchMain.h"
#include "links/DigitiserLink.h"
#include "links/LinkPeers.h"
#include "platform/serial/ApdComPort.h"
#include "platform/serial/ComPortDevice.h"
#include "platform/system/UserFolders.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <ctime>
#include <memory>

namespace {

constexpr int FastestIntervalMs = 10;
constexpr int StartWaitMs = 10000;
// Lines already on their way when "Q" goes out still arrive; they are counted too.
constexpr int DrainMs = 300;
constexpr int ComNumber = 7;

double threadCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Counts the data lines that reach the link's routing, by the logger's own line numbers.
class LineCounter : public TLinkPeers
{
public:
    void start(qint64 Target, QEventLoop *Loop)
    {
        target = Target;
        loop = Loop;
        received = 0;
        first = last = -1;
    }

    void ShowDigitizerstringdebugPanel(const QString &Line) override
    {
        // Eight channels, the pulse counter, the line number, seconds and hundredths.
        const QStringList fields = Line.split(QLatin1Char('|'));
        bool ok = false;
        const qint64 number = fields.size() >= 12 ? fields[9].toLongLong(&ok) : 0;
        if (!ok)
            return;
        ++received;
        if (first < 0)
            first = number;
        last = number;
        if (received == target && loop)
            loop->quit();
    }

    qint64 sent() const { return first < 0 ? 0 : last - first + 1; }

    qint64 target = 0;
    QEventLoop *loop = nullptr;
    qint64 received = 0;
    qint64 first = -1;
    qint64 last = -1;
};

void runFor(int Ms)
{
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void addSignal(TCpt &ACpt, TSignalIdent Ident, TSignalSource Source)
{
    auto signal = std::make_shared<TSignal>();
    signal->FSignalIdent = Ident;
    signal->FSignalSource = Source;
    signal->FCalcMethod = TCalcMethod::calcm10;
    ACpt.AddSignal(signal);
}

void BM_SimLoggerLinesThroughLink(benchmark::State &state)
{
    const qint64 linesPerPush = state.range(0);
    const QString program = QCoreApplication::applicationDirPath() + "/sondara-simlogger";
    if (!QFile::exists(program)) {
        state.SkipWithError("sondara-simlogger is not built beside this program");
        return;
    }
    // One centimetre a line: 100 cm/s at 10 pulses a centimetre and 10 ms a line.
    QProcess logger;
    logger.start(program, {"--speed", "100", "--pulses-per-cm", "10"});
    if (!logger.waitForStarted(StartWaitMs) || !logger.waitForReadyRead(StartWaitMs)) {
        state.SkipWithError("the simulated logger did not start");
        return;
    }
    const QString terminal = QString::fromLocal8Bit(logger.readLine()).trimmed();
    QTemporaryDir appData;
    sys::SetUserFolders(appData.path(), appData.path());
    QDir().mkpath(serial::ComPortLinkFolder());
    QFile::link(terminal, serial::ComPortLinkFolder() + QStringLiteral("/com%1").arg(ComNumber));

    CountsTo_mV = 1000;
    MainSettings->puls_per_cm = 10;
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
    TCpt cpt;
    MainRunState->ActiveChartFormSounding = &cpt;
    MainRunState->CurrentCPT = &cpt;

    LineCounter counter;
    TLinkPeers *previousPeers = SetLinkPeers(&counter);
    {
        serial::TApdComPort port;
        port.SetComNumber(ComNumber);
        port.SetBaud(115200);
        port.SetOpen(true);
        if (!port.Open()) {
            state.SkipWithError("the logger's terminal did not open");
        } else {
            TDigitiserLink link;
            link.AttachPort(&port);

            qint64 sent = 0;
            qint64 received = 0;
            std::size_t steps = 0;
            double cpuSeconds = 0;
            for (auto _ : state) {
                cpt.ClearSignalList();
                addSignal(cpt, TSignalIdent::qc, TSignalSource::ch1);
                addSignal(cpt, TSignalIdent::fs, TSignalSource::ch2);
                addSignal(cpt, TSignalIdent::u2, TSignalSource::ch3);
                MainRunState->MoveSoundingState(TSoundingStates::sdStarted);
                link.ResetSoundingVars();

                QEventLoop loop;
                counter.start(linesPerPush, &loop);
                // A stalled logger ends the push instead of hanging the run.
                QTimer::singleShot(int(linesPerPush) * FastestIntervalMs * 3 + StartWaitMs, &loop,
                    &QEventLoop::quit);
                QElapsedTimer clock;
                const double cpuStart = threadCpuSeconds();
                clock.start();
                link.SetTimeBasedVar(FastestIntervalMs);
                link.DigitiserStart();
                loop.exec();
                const double seconds = double(clock.nsecsElapsed()) * 1e-9;
                link.StopCommunication();
                counter.loop = nullptr;
                runFor(DrainMs);
                cpuSeconds += threadCpuSeconds() - cpuStart;
                state.SetIterationTime(seconds);

                sent += counter.sent();
                received += counter.received;
                steps += cpt.FSignalList.front()->FValueList.size();
            }
            // The timed window ends at the target line; lines of the drain are counted for
            // losses only.
            const auto timedLines = std::int64_t(linesPerPush) * std::int64_t(state.iterations());
            state.SetItemsProcessed(timedLines);
            state.counters["lines_sent"] = double(sent);
            state.counters["lines_received"] = double(received);
            state.counters["lines_lost"] = double(sent - received);
            state.counters["steps_per_line"] = received ? double(steps) / double(received) : 0;
            state.counters["lines_per_s"] =
                benchmark::Counter(double(timedLines), benchmark::Counter::kIsRate);
            state.counters["cpu_us_per_line"] = received ? cpuSeconds * 1e6 / double(received) : 0;
            if (sent != received)
                state.SkipWithError("the link lost lines");
        }
    }
    SetLinkPeers(previousPeers);
    MainRunState->ActiveChartFormSounding = nullptr;
    MainRunState->CurrentCPT = nullptr;
    cpt.ClearSignalList();
    sys::SetUserFolders({}, {});
    logger.kill();
    logger.waitForFinished(StartWaitMs);
}
// 500 lines: five seconds of pushing at the logger's fastest pace.
BENCHMARK(BM_SimLoggerLinesThroughLink)
    ->Arg(500)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

// The serial layer's events and the link's timers run on a Qt event loop.
int main(int argc, char **argv)
{
    return RunBenchmarksInQtApplication<QCoreApplication>(argc, argv);
}
