// A push through the real serial layer: the simulated logger on a pseudo-terminal, the logger link
// on the port, and a sounding record that must hold every depth step. The waits are bounded at a
// few seconds each.
#include "LoggerLinkFixture.h"

#include <QTest>

#include <gtest/gtest.h>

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

    MainRunState->MoveSoundingState(TSoundingStates::sdStarted);
    link->ResetSoundingVars();
    link->DigitiserStart100or50ms();
    ASSERT_TRUE(QTest::qWaitFor([&] { return link->Depth >= 60; }, ConditionWaitMs))
        << "depth " << link->Depth;
    // Lines still on their way add to the record only after the checks, which run without the
    // event loop.
    link->StopCommunication();

    // Every step the depth counted is in the record, one centimetre apart.
    ASSERT_EQ(qc->FValueList.size(), static_cast<std::size_t>(link->Depth));
    for (std::size_t step = 0; step < qc->FValueList.size(); ++step) {
        EXPECT_NEAR(qc->FValueList[step].Length, (step + 1) / 100.0, 1e-4) << step;
        // The simulated cone always reads some resistance on channel 1.
        EXPECT_NE(qc->FValueList[step].Value, 0) << step;
    }
    EXPECT_GT(link->Speed, 0.0F);
}
