// A push through the real serial layer: the simulated logger on a pseudo-terminal, the logger link
// on the port, and a sounding record that must hold every depth step. The waits are bounded at a
// few seconds each.
#include "SimLoggerProcess.h"
#include "links/DigitiserLink.h"
#include "platform/serial/ApdComPort.h"
#include "platform/system/UserFolders.h"
#include "record/CPTclass.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int LinkWaitMs = 10000;

class LoggerLinkPush : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedSettings = *MainSettings;
        savedRunState = *MainRunState;
        savedCounts = CountsTo_mV;
    }

    void TearDown() override
    {
        link.reset();
        port.reset();
        if (logger.state() != QProcess::NotRunning) {
            logger.kill();
            logger.waitForFinished(LinkWaitMs);
        }
        sys::SetUserFolders({}, {});
        cpt.ClearSignalList();
        *MainSettings = savedSettings;
        *MainRunState = savedRunState;
        CountsTo_mV = savedCounts;
    }

    // Starts the simulated logger and opens its terminal as COM7 for the logger link.
    void start(const QStringList &arguments)
    {
        ASSERT_TRUE(appData.isValid());
        sys::SetUserFolders(appData.path(), {});
        ASSERT_NO_FATAL_FAILURE(StartSimLoggerOnCom(logger, arguments, 7, LinkWaitMs));

        port = std::make_unique<serial::TApdComPort>();
        port->SetComNumber(7);
        port->SetBaud(115200);
        port->SetOpen(true);
        link = std::make_unique<TDigitiserLink>();
        link->AttachPort(port.get());
    }

    // Declared first: the port closes before the logger goes.
    QProcess logger;
    QTemporaryDir appData;
    std::unique_ptr<serial::TApdComPort> port;
    std::unique_ptr<TDigitiserLink> link;
    TCpt cpt;
    TMainSettings savedSettings;
    TMainRunState savedRunState;
    double savedCounts = 0;
};

} // namespace

TEST_F(LoggerLinkPush, EveryDepthStepOfAPushReachesTheRecord)
{
    // 20 cm/s at 10 pulses a centimetre: two steps a line at 100 ms. Now and then a garbled
    // line, a line without its CR (which spoils the next one too) and a logger restart.
    ASSERT_NO_FATAL_FAILURE(start({"--push", "always", "--speed", "20", "--pulses-per-cm", "10",
        "--fault", "garbled:7", "--fault", "nocr:11", "--fault", "banner:25"}));

    CountsTo_mV = 1000;
    MainSettings->puls_per_cm = 10;
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmElectricCone;
    MainRunState->ActiveChartFormSounding = &cpt;
    MainRunState->CurrentCPT = &cpt;
    auto qc = std::make_shared<TSignal>();
    qc->FSignalIdent = TSignalIdent::qc;
    qc->FSignalSource = TSignalSource::ch1;
    qc->FCalcMethod = TCalcMethod::calcm10;
    cpt.AddSignal(qc);

    MainRunState->SoundingStates = TSoundingStates::sdStarted;
    link->ResetSoundingVars();
    link->DigitiserStart100or50ms();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->Depth >= 60; }, LinkWaitMs))
        << "depth " << link->Depth;
    link->StopCommunication();
    QTest::qWait(300); // lines already on their way

    // Every step the depth counted is in the record, one centimetre apart.
    ASSERT_EQ(qc->FValueList.size(), static_cast<std::size_t>(link->Depth));
    for (std::size_t step = 0; step < qc->FValueList.size(); ++step) {
        EXPECT_NEAR(qc->FValueList[step].Length, (step + 1) / 100.0, 1e-4) << step;
        // The simulated cone always reads some resistance on channel 1.
        EXPECT_NE(qc->FValueList[step].Value, 0) << step;
    }
    EXPECT_GT(link->Speed, 0.0F);
}
