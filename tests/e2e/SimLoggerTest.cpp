// The real serial layer against the simulated logger on a pseudo-terminal. These tests wait for
// real input, each wait bounded at a few seconds.
#include "SimLoggerProcess.h"
#include "platform/serial/ApdComPort.h"
#include "platform/system/UserFolders.h"
#include "support/ConditionWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using serial::TApdComPort;

namespace {

// One logger line, split into its fields.
struct Line
{
    QByteArray text;
    QList<QByteArray> fields() const
    {
        QList<QByteArray> f = text.split('|');
        f.removeLast(); // after the last separator
        return f;
    }
    qsizetype separators() const { return text.count('|'); }
    bool isData() const { return separators() == 12 || separators() == 29; }
    qint64 field(int n) const { return fields().value(n - 1).toLongLong(); }
    qint64 pulses() const { return field(separators() == 12 ? 9 : separators() - 3); }
    qint64 number() const { return field(separators() == 12 ? 10 : separators() - 2); }
};

// The simulated logger, reached as COM7 through a link in a temporary application-data folder,
// with the port's input cut into LF..CR lines as the logger link does.
class SimLoggerRun
{
public:
    ~SimLoggerRun()
    {
        port.reset();
        if (logger.state() != QProcess::NotRunning) {
            logger.kill();
            logger.waitForFinished(ConditionWaitMs);
        }
        sys::SetUserFolders({}, {});
    }

    // Starts the logger with the given options and opens its terminal as COM7. Unless the test
    // asks for the rig, the cone goes down from the first start, as the line tests need.
    void start(const QStringList &arguments = {}, bool rig = false)
    {
        ASSERT_TRUE(appData.isValid());
        sys::SetUserFolders(appData.path(), {});
        const QStringList push = rig ? QStringList {} : QStringList {"--push", "always"};
        ASSERT_NO_FATAL_FAILURE(
            StartSimLoggerOnCom(logger, push + arguments + QStringList {"--verbose"}, 7));

        port = std::make_unique<TApdComPort>();
        port->SetComNumber(7);
        port->SetBaud(115200);
        port->OnTriggerAvail = [this](TApdComPort *CP, int Count) {
            for (int i = 0; i < Count; ++i)
                take(CP->GetChar());
        };
        port->OnPortClose = [this](TApdComPort *) { ++closes; };
        port->SetOpen(true);
    }

    // As the logger link does: an LF outside a line starts one, inside a line it is kept.
    void take(char c)
    {
        raw += c;
        if (!inLine) {
            if (c == '\n') {
                partial.clear();
                inLine = true;
            }
        } else if (c == '\r') {
            lines.append({partial});
            inLine = false;
        } else {
            partial += c;
        }
    }

    void control(const QByteArray &command)
    {
        logger.write(command + '\n');
        logger.waitForBytesWritten(ConditionWaitMs);
    }

    QList<Line> dataLines(qsizetype from = 0) const
    {
        QList<Line> data;
        for (qsizetype i = from; i < lines.size(); ++i)
            if (lines[i].isData())
                data.append(lines[i]);
        return data;
    }

    bool waitForDataLines(qsizetype count, qsizetype from = 0)
    {
        return QTest::qWaitFor([&] { return dataLines(from).size() >= count; }, ConditionWaitMs);
    }

    // The number of the last data line received, or -1.
    qint64 lastNumber() const
    {
        const QList<Line> data = dataLines();
        return data.isEmpty() ? -1 : data.last().number();
    }

    // Stops the logger and waits until the lines it sent before the stop have arrived: the
    // number of the last of them.
    qint64 stop()
    {
        port->PutString("Q");
        const qint64 last = log.waitFor(": stopped", log.linesOf(": stopped").size() + 1);
        EXPECT_GE(last, 0) << "the logger never took the stop";
        EXPECT_TRUE(QTest::qWaitFor([&] { return lastNumber() >= last; }, ConditionWaitMs));
        return last;
    }

    // The logger's answer to a control command, sent whatever else it does: once it is here,
    // every line sent before it is here too.
    bool fullScaleMark()
    {
        const auto marks = [this] {
            return std::count_if(lines.begin(), lines.end(),
                [](const Line &l) { return l.text.startsWith("FullScale="); });
        };
        const auto before = marks();
        control("fullscale");
        return QTest::qWaitFor([&] { return marks() > before; }, ConditionWaitMs);
    }

    // No data line numbered above Last has arrived.
    bool nothingAfter(qint64 Last) const
    {
        const QList<Line> data = dataLines();
        return std::none_of(
            data.begin(), data.end(), [Last](const Line &l) { return l.number() > Last; });
    }

    // Declared first: the port closes before the logger goes.
    QProcess logger;
    SimDeviceLog log {logger, "simlogger: line "};
    QTemporaryDir appData;
    std::unique_ptr<TApdComPort> port;
    QByteArray raw;
    QByteArray partial;
    bool inLine = false;
    QList<Line> lines;
    int closes = 0;
};

class SimLoggerTest : public ::testing::Test, protected SimLoggerRun
{ };

} // namespace

TEST_F(SimLoggerTest, SendsLinesWithAnAdvancingPulseCounterUntilStopped)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // The terminal keeps its input while the logger runs, so the banner sent at start is there.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !lines.isEmpty(); }, ConditionWaitMs));
    EXPECT_TRUE(lines.first().text.contains("Version"));

    port->PutString("T010");
    port->PutString("G");
    ASSERT_TRUE(waitForDataLines(6));
    const QList<Line> data = dataLines();
    for (qsizetype i = 1; i < data.size(); ++i) {
        EXPECT_EQ(data[i].separators(), 12) << data[i].text.toStdString();
        // 2 cm/s at 10 pulses per cm: 2 pulses per 100 ms line.
        EXPECT_EQ(data[i].pulses() - data[i - 1].pulses(), 2) << data[i].text.toStdString();
        EXPECT_EQ(data[i].number(), data[i - 1].number() + 1);
        const double time = data[i].field(11) + data[i].field(12) / 100.0;
        const double before = data[i - 1].field(11) + data[i - 1].field(12) / 100.0;
        EXPECT_GT(time, before);
        EXPECT_LT(time - before, 1.0);
    }

    const qint64 last = stop();
    ASSERT_TRUE(fullScaleMark());
    EXPECT_TRUE(nothingAfter(last));

    // Closed and opened again (as at a change of baud rate), the port hears "C" resume: the
    // counter and the line numbers go on where they stood.
    port->SetOpen(false);
    EXPECT_EQ(closes, 1);
    port->SetOpen(true);
    const qsizetype before = lines.size();
    port->PutString("C");
    ASSERT_TRUE(waitForDataLines(2, before));
    EXPECT_EQ(dataLines(before).first().number(), last + 1);
    EXPECT_GT(dataLines(before).first().pulses(), data.last().pulses());
}

// As Sondara drives a sounding: the zero page, the zero reading (10 lines, then a stop), the
// start of the push, the stop of the push (the valve reset) and the end zero reading.
TEST_F(SimLoggerTest, TheRigPushesOnlyBetweenTheZeroReadingAndTheEndOfThePush)
{
    ASSERT_NO_FATAL_FAILURE(start({"--noise", "0"}, true));
    // The first Lines lines sent after the logger took Commands, which end in a start.
    const auto run = [this](const char *Commands, qsizetype Lines) {
        const qsizetype starts = log.linesOf("sending").size();
        port->PutString(Commands);
        const qint64 after = log.waitFor("sending", starts + 1);
        EXPECT_GE(after, 0) << Commands;
        QList<Line> taken;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                taken.clear();
                for (const Line &line : dataLines())
                    if (line.number() > after && taken.size() < Lines)
                        taken.append(line);
                return taken.size() == Lines;
            },
            ConditionWaitMs));
        return taken;
    };
    const auto atRest = [](const QList<Line> &Data) {
        for (const Line &line : Data) {
            EXPECT_EQ(line.pulses(), 0) << line.text.toStdString();
            EXPECT_NEAR(line.field(1), 450000, 1) << line.text.toStdString();
            EXPECT_NEAR(line.field(2), 50000, 1) << line.text.toStdString();
        }
    };
    const auto pushes = [](const QList<Line> &Data) {
        EXPECT_GT(Data.last().pulses(), Data.first().pulses());
        EXPECT_GT(Data.last().field(1), 450000);
    };

    // The zero page shows the cone at rest, however long the crew looks at it.
    atRest(run("T010G", 25));
    // The zero reading: still at rest, also when the watchdog's restart finds the logger
    // sending in a busy moment; then the push starts.
    atRest(run("T010G", 11));
    atRest(run("T010C", 3));
    port->PutString("Q");
    pushes(run("QX0T010G", 15));
    // A dissipation test (the logger restarted at 250 ms) holds the rods; the push goes on
    // after it.
    stop();
    const QList<Line> test = run("T025C", 4);
    EXPECT_EQ(test.first().pulses(), test.last().pulses());
    pushes(run("QT010C", 4));
    // So does the watchdog's restart, without a stop, during a test.
    stop();
    const qint64 rest = run("T025C", 2).last().pulses();
    EXPECT_EQ(run("T010C", 3).last().pulses(), rest);
    pushes(run("QT010C", 4));
    // A closed valve holds the rig; opened again, the push goes on.
    const qint64 held = run("QX1T010C", 3).last().pulses();
    EXPECT_EQ(run("QX1T010C", 3).last().pulses(), held);
    pushes(run("QX0T010C", 6));
    // The stop of the push; when the end zero reading starts the rods are up, and the reading is
    // the surface's.
    pushes(run("QX0T010C", 4));
    stop();
    run("QX0T010C", 1);
    atRest(run("T010G", 11));
    stop();
    // The next sounding's logger detection and zero page find the cone at rest again.
    run("QX0T010C", 1);
    stop();
    atRest(run("T010G", 20));
}

TEST_F(SimLoggerTest, LayoutAndCountsFollowTheOptions)
{
    const struct
    {
        QStringList arguments;
        int separators;
        bool above45000; // what the logger detection looks for
    } cases[] = {
        {{}, 12, true},
        {{"--logger", "30k"}, 12, false},
        {{"--separators", "29", "--cone", "cf", "--logger", "30k"}, 29, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        SimLoggerRun run;
        ASSERT_NO_FATAL_FAILURE(
            run.start(c.arguments + QStringList {"--speed", "5", "--pulses-per-cm", "4"}));
        run.port->PutString("T005G");
        ASSERT_TRUE(run.waitForDataLines(3));
        for (const Line &line : run.dataLines()) {
            EXPECT_EQ(line.separators(), c.separators);
            EXPECT_EQ(line.field(1) > 45000, c.above45000) << line.text.toStdString();
        }
        const QList<Line> data = run.dataLines();
        EXPECT_EQ(data[2].pulses() - data[1].pulses(), 1); // 5 cm/s × 4 per cm × 50 ms
    }
}

TEST_F(SimLoggerTest, FaultsOnRequest)
{
    ASSERT_NO_FATAL_FAILURE(start());
    port->PutString("G");
    ASSERT_TRUE(waitForDataLines(2));

    // A missing line leaves a gap in the line numbers.
    control("missing");
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            const QList<Line> d = dataLines();
            for (qsizetype i = 1; i < d.size(); ++i)
                if (d[i].number() == d[i - 1].number() + 2)
                    return true;
            return false;
        },
        ConditionWaitMs));

    // A line without CR runs into the next one: one frame with two lines' separators.
    control("nocr");
    ASSERT_TRUE(QTest::qWaitFor(
        [this] {
            return std::any_of(
                lines.begin(), lines.end(), [](const Line &l) { return l.separators() == 24; });
        },
        ConditionWaitMs));

    // Garbage takes the place of a line.
    const qsizetype rawBefore = raw.size();
    const qint64 last = dataLines().last().number();
    control("garbled");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return dataLines().last().number() >= last + 3; }, ConditionWaitMs));
    // The garbage may hold an LF or CR of its own and take the next line with it.
    const QList<Line> data = dataLines();
    qsizetype gap = 1;
    while (gap < data.size() &&
        !(data[gap - 1].number() >= last && data[gap].number() > data[gap - 1].number() + 1))
        ++gap;
    ASSERT_LT(gap, data.size()) << "no line was replaced";
    const QByteArray end = data[gap - 1].text + '\r';
    const qsizetype from = raw.indexOf(end, rawBefore - end.size()) + end.size();
    const qsizetype to = raw.indexOf('\n' + data[gap].text, from);
    EXPECT_GT(to, from) << "no bytes in place of the line";

    // The banner says the logger restarted: its pulse counter starts again.
    const qint64 pulses = dataLines().last().pulses();
    const qsizetype before = lines.size();
    control("banner");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return std::any_of(lines.begin() + before, lines.end(),
                [](const Line &l) { return l.text.startsWith("Version"); });
        },
        ConditionWaitMs));
    ASSERT_TRUE(waitForDataLines(2, before));
    EXPECT_LT(dataLines(before).last().pulses(), pulses);

    // Silent, the logger counts its lines but sends none of them.
    const qsizetype silences = log.linesOf("control: silence").size();
    control("silence");
    const qint64 silent = log.waitFor("control: silence", silences + 1);
    ASSERT_GE(silent, 0);
    control("resume");
    const qint64 resumed = log.waitFor("control: resume", 1);
    ASSERT_GE(resumed, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return lastNumber() > resumed; }, ConditionWaitMs));
    for (const Line &line : dataLines())
        EXPECT_FALSE(line.number() > silent && line.number() <= resumed) << line.number();
}

TEST_F(SimLoggerTest, ScheduledSilenceAfterSomeLines)
{
    ASSERT_NO_FATAL_FAILURE(start({"--fault", "silence:3"}));
    port->PutString("G");
    ASSERT_TRUE(waitForDataLines(3));
    ASSERT_GE(log.waitFor("silent", 1), 0);
    ASSERT_TRUE(fullScaleMark());
    EXPECT_EQ(dataLines().size(), 3);
}

TEST_F(SimLoggerTest, UnplugClosesThePortOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    int lineErrors = 0;
    port->OnTriggerLineError = [&](TApdComPort *, int, bool) { ++lineErrors; };
    port->PutString("G");
    ASSERT_TRUE(waitForDataLines(1));
    control("unplug");
    ASSERT_TRUE(QTest::qWaitFor([this] { return closes > 0; }, ConditionWaitMs));
    EXPECT_FALSE(port->Open());
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return logger.state() == QProcess::NotRunning; }, ConditionWaitMs));
    // No second close, and no line error, from errors still queued.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(lineErrors, 0);
    // A logger of a test running beside this one may be given the freed terminal number at
    // once; while the number stays free the port must not open.
    if (!QFile::exists(QFile::symLinkTarget(serial::ComPortLinkFolder() + "/com7"))) {
        EXPECT_THROW(port->SetOpen(true), serial::EOpenPortError);
    }
}
