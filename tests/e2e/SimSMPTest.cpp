// The simulated SMP module read through the real serial layer: its frames and its named faults.
// Each wait is bounded at a few seconds.
#include "SimLoggerProcess.h"
#include "platform/serial/ApdComPort.h"
#include "platform/system/UserFolders.h"
#include "support/ConditionWait.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr char GS = 29;

// The module reached as COM 6 through a link in a temporary application-data folder, its bytes
// kept as they come.
class SimSMPRun
{
public:
    ~SimSMPRun()
    {
        port.reset();
        if (module.state() != QProcess::NotRunning) {
            module.kill();
            module.waitForFinished(ConditionWaitMs);
        }
        sys::SetUserFolders({}, {});
    }

    void start(const QStringList &Arguments)
    {
        ASSERT_TRUE(appData.isValid());
        sys::SetUserFolders(appData.path(), {});
        ASSERT_NO_FATAL_FAILURE(StartSimulatorOnCom(
            module, "sondara-simsmp", QStringList {"--interval", "50"} + Arguments, 6));
        port = std::make_unique<serial::TApdComPort>();
        port->SetComNumber(6);
        port->SetBaud(1200);
        // A pseudo-terminal keeps 8 data bits.
        port->SetDataBits(8);
        port->OnTriggerAvail = [this](serial::TApdComPort *CP, int Count) {
            for (int i = 0; i < Count; ++i)
                bytes += CP->GetChar();
        };
        port->SetOpen(true);
    }

    // The texts between two GS characters, the bytes before the first one left out.
    QList<QByteArray> frames() const
    {
        QList<QByteArray> list = bytes.split(GS);
        // Before the first GS, and after the last one (not closed yet).
        return list.size() < 2 ? QList<QByteArray>() : list.mid(1, list.size() - 2);
    }
    bool waitForFrames(qsizetype Count)
    {
        return QTest::qWaitFor([&] { return frames().size() >= Count; }, ConditionWaitMs);
    }

    QTemporaryDir appData;
    QProcess module;
    SimDeviceLog log {module, "simsmp: frame "};
    std::unique_ptr<serial::TApdComPort> port;
    QByteArray bytes;
};

const QByteArray reference = "S 40000 10000 46000 31250 12000 28000 15500 30500 11800 27600 15200 "
                             "33000  9000 26000 17000 29000 13000 22000 20500 46000 10000 40000";

TEST(SimSMP, SendsTheReferenceFrameClosedByAGroupSeparator)
{
    SimSMPRun run;
    ASSERT_NO_FATAL_FAILURE(run.start({}));
    ASSERT_TRUE(run.waitForFrames(3));
    EXPECT_TRUE(run.bytes.startsWith(reference + GS));
    for (const QByteArray &frame : run.frames())
        EXPECT_EQ(frame, reference);
}

TEST(SimSMP, ScheduledFaultsSpoilTheirFrames)
{
    SimSMPRun run;
    // Every second frame has a group of zeros, every third lacks its end.
    ASSERT_NO_FATAL_FAILURE(
        run.start({"--fault", "zero:2", "--fault", "nogs:3", "--fault", "half"}));
    ASSERT_TRUE(run.waitForFrames(4));
    const QList<QByteArray> frames = run.frames();
    // The first frame came in half: its start is gone.
    EXPECT_FALSE(run.bytes.startsWith("S "));
    EXPECT_EQ(frames[0].mid(38, 5), QByteArray("00000"));
    // The third frame's end is missing, so it runs on into the fourth (with its zeros).
    EXPECT_EQ(frames[1], reference + QByteArray(reference).replace(38, 5, "00000"));
}

TEST(SimSMP, ControlCommandsGarbleSilenceAndUnplug)
{
    SimSMPRun run;
    ASSERT_NO_FATAL_FAILURE(run.start({}));
    ASSERT_TRUE(run.waitForFrames(1));
    run.module.write("garbled\n");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QByteArray> frames = run.frames();
            return frames.size() > 1 && frames.last() != reference;
        },
        ConditionWaitMs));
    EXPECT_EQ(run.frames().last().size(), reference.size());
    // Silent, the module sends no frame until it is unplugged.
    run.module.write("silence\n");
    const qint64 sent = run.log.waitFor(": silence", 1);
    ASSERT_GE(sent, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.bytes.count(GS) >= sent; }, ConditionWaitMs));
    run.module.write("unplug\n");
    EXPECT_EQ(run.log.waitFor(": unplug", 1), sent);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return run.module.state() == QProcess::NotRunning; }, ConditionWaitMs));
    EXPECT_EQ(run.bytes.count(GS), sent);
}

} // namespace
