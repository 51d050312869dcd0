#include "LinkFixtures.h"
#include "links/Auto_Discontinuous.h"
#include "record/MySysUtils.h"
#include "record/PPDTest.h"
#include "support/LogMessages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace linktest;

namespace {

// A push in progress on an electric cone: the record has a raw qc signal on channel 1 and the
// time of every stored step, and the link is in sdStarted.
class DepthSteps : public ::testing::Test, public LinkHarness
{
protected:
    DepthSteps()
        : qc(addRawSignal(TSignalIdent::qc, TSignalSource::ch1))
        , time(addTimeSignal())
    {
        setState(TSoundingStates::sdStarted);
        form.ResetSoundingVars();
    }

    TSignal &addTimeSignal()
    {
        auto signal = recordtest::makeSignal(
            TSignalIdent::SampleTime, TSignalSource::timepos, TCalcMethod::calcm13);
        cpt.AddSignal(signal);
        return *signal;
    }

    std::vector<double> qcValues() const { return recordtest::valuesOf(qc); }

    TSignal &qc;
    TSignal &time;
};

} // namespace

TEST_F(DepthSteps, StepsFollowThePulseCounter)
{
    feedLine(line12(35));
    EXPECT_EQ(form.Depth, 3);
    EXPECT_EQ(form.PulsCountMax, 30);
    EXPECT_EQ(form.DisplayPulsCountMax, 35);
    EXPECT_EQ(stored(), 3U);

    feedLine(line12(39));
    EXPECT_EQ(form.Depth, 3);
    feedLine(line12(40));
    EXPECT_EQ(form.Depth, 4);
    EXPECT_EQ(stored(), 4U);

    // A counter that goes back takes no step until it passes the last one again.
    feedLine(line12(12));
    feedLine(line12(49));
    EXPECT_EQ(form.Depth, 4);
    feedLine(line12(50));
    EXPECT_EQ(form.Depth, 5);
    EXPECT_EQ(qc.FValueList.back().Length, 0.05F);
}

TEST_F(DepthSteps, MethodDecidesWhetherPulsesMakeSteps)
{
    const struct
    {
        TMeasurinMRVthod method;
        float depth;
    } cases[] = {
        {TMeasurinMRVthod::mmElectricCone, 2},
        {TMeasurinMRVthod::mmContMechHead, 2},
        {TMeasurinMRVthod::mmDisc, 0},
    };
    for (const auto &c : cases) {
        MainRunState->MeasurinMRVthod = c.method;
        form.ResetSoundingVars();
        cpt.FSignalList.front()->ClearValueList();
        feedLine(line12(25));
        EXPECT_EQ(form.Depth, c.depth) << int(c.method);
        EXPECT_EQ(stored(), std::size_t(c.depth)) << int(c.method);
    }
}

TEST_F(DepthSteps, FirstSampleAtTheStartDepth)
{
    MainRunState->MeasureValuesAt0_cm = true;
    feedLine(line12(0, 0, 7));
    EXPECT_FALSE(MainRunState->MeasureValuesAt0_cm);
    EXPECT_EQ(form.Depth, 0);
    ASSERT_EQ(stored(), 1U);
    EXPECT_EQ(qc.FValueList[0].Length, 0);
    EXPECT_EQ(qc.FValueList[0].Value, 7);

    feedLine(line12(10, 0.1, 8));
    EXPECT_EQ(form.Depth, 1);
    ASSERT_EQ(stored(), 2U);
    EXPECT_EQ(qc.FValueList[1].Length, 0.01F);
}

TEST_F(DepthSteps, AJumpOfTheCounterIsStoredAHundredStepsALine)
{
    const int jump = 2000 * 10;
    for (int line = 1; line <= 25; ++line) {
        feedLine(line12(jump, line * 0.1, line));
        const std::size_t expected = std::min(line * 100, 2000);
        ASSERT_EQ(stored(), expected) << "line " << line;
        // The depth never runs ahead of the record.
        ASSERT_EQ(form.Depth, float(expected)) << "line " << line;
        ASSERT_FALSE(form.DepthCalcActive);
    }
    EXPECT_EQ(form.PulsCountMax, jump);
    EXPECT_EQ(qc.FValueList[99].Value, 1);
    EXPECT_EQ(qc.FValueList[100].Value, 2);
}

TEST_F(DepthSteps, AutomaticConesDecideTheirOwnStepsAndStoreNoFileLines)
{
    int mervoLines = 0;
    writers.add("Mervo log").onStep = [&](TCpt &, const TResultStep &Step) {
        mervoLines += Step.StoreInFile ? 1 : 0;
    };
    feedLine(line12(10));
    ASSERT_EQ(mervoLines, 1);

    // A cone stroke from the start state: its centimetres are stored ahead of the depth, which
    // stays, and no file line is written for them.
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
    links::InitAutoDiscontinuous();
    const float depth = form.Depth;
    feedLine(recordtest::loggerLine({7, 2, 8000, 100, 5, 6, 7, 8, 10, 0, 1, 0}));
    feedLine(recordtest::loggerLine({7, 2, 8000, 100, 5, 6, 7, 8, 40, 0, 1, 10}));
    EXPECT_EQ(DiscAutoStates, TDiscAutoStates::da_qc_measurement);
    EXPECT_EQ(stored(), 4U);
    EXPECT_EQ(form.Depth, depth);
    EXPECT_EQ(form.qc_depth, depth + 3);
    EXPECT_EQ(mervoLines, 1);
    EXPECT_FALSE(form.DepthCalcActive);
}

TEST_F(DepthSteps, AFailingEventLogNeverCostsAStepAndIsReportedOnce)
{
    QTemporaryDir folder;
    cpt.FFileName = folder.filePath(QStringLiteral("gone/P1.GEF"));
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
    links::InitAutoDiscontinuous();
    DiscAutoStates = TDiscAutoStates::daTotalForce;
    feedLine(line12(30));
    feedLine(line12(60));
    EXPECT_EQ(stored(), 6U);
    EXPECT_EQ(form.Depth, 6);
    EXPECT_FALSE(form.DepthCalcActive);
    EXPECT_EQ(writers.reports.size(), 1);
}

TEST_F(DepthSteps, FailingDisplaysNeverStopTheIntakeOrTheZeroSampler)
{
    peers.Failing = true;
    feedLine(line12(35));
    EXPECT_EQ(stored(), 3U);
    EXPECT_EQ(form.Depth, 3);

    setState(TSoundingStates::sdPP);
    feedLine(line12(45));
    EXPECT_EQ(stored(), 4U);

    setState(TSoundingStates::sdZeroCal);
    feedLine(line12(45));
    EXPECT_EQ(form.SamplesForCal, 1);

    setState(TSoundingStates::sdGetFullScaleCounts);
    feedLine(QStringLiteral("FS=30000"));
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdStartZeroValuesBeforeTest);
}

TEST_F(DepthSteps, AFailingDisplayIsLoggedWithTheStepThatRanIt)
{
    peers.Failing = true;
    const CapturedLog log;
    feedLine(line12(35));
    EXPECT_EQ(stored(), 3U);
    EXPECT_TRUE(log.has(QtWarningMsg, "sondara.links", "A side step in "));
    EXPECT_TRUE(
        log.has(QtWarningMsg, "sondara.links", "failed: std::runtime_error: display failed"));
}

// ---------------------------------------------------------------------------------------------
// Speed and the sounding time

TEST_F(DepthSteps, SpeedIsTheMeanOfTheLastThirtyLines)
{
    // One centimetre every tenth of a second.
    for (int line = 0; line <= 30; ++line) {
        feedLine(line12(10 * line, 1 + line * 0.1));
        if (line == 29) {
            EXPECT_LT(form.Speed, 10.0F);
        }
    }
    EXPECT_NEAR(form.Speed, 10.0F, 1e-3);
    EXPECT_EQ(peers.panels[TLinkPanel::VelocityPanel], QStringLiteral("Velocity: 10.00 cm/s"));
    EXPECT_NEAR(peers.meters[TLinkMeter::VelocityAnalogMeter], 10.0, 1e-3);
    EXPECT_FALSE(peers.meters.contains(TLinkMeter::VelocityMagPageAnalogMeter));

    // A line time equal to the last one counts as half a second.
    feedLine(line12(310, 4.0));
    EXPECT_NEAR(form.SpeedArray[0], 2.0F, 1e-4);
}

TEST_F(DepthSteps, NewPushStartsItsSpeedFromItsOwnFirstLine)
{
    for (int line = 0; line <= 40; ++line)
        feedLine(line12(100 + 20 * line, 50 + line * 0.1));
    ASSERT_GT(form.Speed, 19.0F);

    // The logger restarts its counter and its clock for the next push.
    form.ResetSoundingVars();
    feedLine(line12(0, 0.2));
    for (float entry : form.SpeedArray)
        EXPECT_EQ(entry, 0.0F);
    EXPECT_EQ(form.Speed, 0.0F);

    feedLine(line12(10, 0.3));
    EXPECT_NEAR(form.SpeedArray[0], 10.0F, 1e-3);
}

TEST_F(DepthSteps, StoredLinesCarryTheSoundingTime)
{
    // The first line of the push has no speed yet: twenty seconds a step.
    feedLine(line12(30, 0.1));
    ASSERT_EQ(stored(), 3U);
    EXPECT_EQ(recordtest::valuesOf(time), std::vector<double>({20, 40, 60}));
    EXPECT_DOUBLE_EQ(form.CptTime, 60);

    // From then on each step takes the time of a centimetre at the mean speed.
    feedLine(line12(40, 0.2));
    const double cmPerSecond = form.Speed;
    ASSERT_GT(cmPerSecond, 0);
    EXPECT_NEAR(form.CptTime, 60 + 1 / cmPerSecond, 1e-9);
    EXPECT_NEAR(
        recordtest::valuesOf(time).back(), std::round((60 + 1 / cmPerSecond) * 100) / 100, 1e-9);
}

TEST_F(DepthSteps, NegativeMeanSpeedCountsAsStandingStill)
{
    feedLine(line12(0, 5.0));
    // The logger's clock went back: a step at a negative line speed.
    feedLine(line12(10, 4.0));
    ASSERT_LT(form.Speed, 0.0F);
    ASSERT_EQ(stored(), 1U);
    EXPECT_DOUBLE_EQ(form.CptTime, 20);
}

TEST_F(DepthSteps, DepthSimulationCountsLinesAsPulses)
{
    form.SimulationMode = true;
    for (int line = 0; line < 25; ++line)
        feedLine(line12(0, 5));
    EXPECT_EQ(form.SimulatorPulscount, 25);
    EXPECT_EQ(form.Depth, 2);
    // The line time is the computer's time of day (the test clock stands at noon).
    EXPECT_EQ(form.DigitiserLineTime, 43200.0F);
}

// ---------------------------------------------------------------------------------------------
// Charts and panels

TEST(ChartDepthWindow, WindowsOverlapByTwoFifths)
{
    const struct
    {
        double depth;
        int interval;
        double minimum, maximum;
    } cases[] = {{3.5, 5, 0, 5}, {6, 5, 3, 8}, {8.5, 5, 6, 11}, {0, 1, 0, 1}, {1, 1, 0.6, 1.6},
        {25, 10, 18, 28}};
    for (const auto &c : cases) {
        const auto window = ChartDepthWindow(c.depth, c.interval);
        ASSERT_TRUE(window) << c.depth;
        EXPECT_NEAR(window->Minimum, c.minimum, 1e-9) << c.depth;
        EXPECT_NEAR(window->Maximum, c.maximum, 1e-9) << c.depth;
    }
    EXPECT_FALSE(ChartDepthWindow(6, 0));
    EXPECT_FALSE(ChartDepthWindow(NAN, 5));
}

TEST_F(DepthSteps, EveryStepPagesTheChartsAndTheLengthIsShown)
{
    peers.depthInterval = 1;
    peers.depthAxes.clear();
    MainSettings->UseSMP = true;
    feedLine(line12(1020, 0.1));
    // 102 steps wanted: 100 taken, each paging the charts.
    ASSERT_EQ(peers.depthAxes.size(), 100U);
    EXPECT_EQ(peers.depthAxes.front(), std::make_pair(0.0, 1.0));
    EXPECT_EQ(peers.depthAxes.back(), std::make_pair(0.6, 1.6));
    EXPECT_EQ(
        peers.panels[TLinkPanel::CPTLengthPanel], QStringLiteral("Penetration length 1.00 m"));
    EXPECT_EQ(
        peers.panels[TLinkPanel::LengthMagPagePanel], QStringLiteral("Penetration length 1.00 m"));
    EXPECT_EQ(peers.panels[TLinkPanel::SpeedMagPagePanel], QStringLiteral("Velocity: 0.00 cm/s"));
    EXPECT_TRUE(peers.meters.contains(TLinkMeter::VelocityMagPageAnalogMeter));

    form.Depth = 12345;
    form.PulsCountMax = 1020;
    feedLine(line12(1020, 0.2));
    EXPECT_EQ(
        peers.panels[TLinkPanel::CPTLengthPanel], QStringLiteral("Penetration length 123.45 m"));
}

TEST_F(DepthSteps, StartOfRecordingResetsTheDepthState)
{
    feedLine(line12(55, 0.1));
    cpt.F_PreDrill = 1.5F;
    MainSettings->DepthStart = TDepthStart::dsPreDrillDepth;
    peers.depthAxes.clear();
    form.TerugloopCounts = 4;
    form.QtPulsCountMax = 9;
    form.TerugloopCountsCalc = true;
    form.SimulatorPulscount = 3;
    form.DepthCalcActive = true;
    form.ResetSoundingVars();
    EXPECT_EQ(form.DepthOffset, 150);
    EXPECT_EQ(form.Depth, 150);
    EXPECT_EQ(peers.depthAxes, (std::vector<std::pair<double, double>> {{0, 5}}));
    EXPECT_EQ(form.PulsCountMax, 0);
    EXPECT_EQ(form.DisplayPulsCountMax, 0);
    EXPECT_EQ(form.TerugloopCounts, 0);
    EXPECT_EQ(form.QtPulsCountMax, 0);
    EXPECT_FALSE(form.TerugloopCountsCalc);
    EXPECT_FALSE(form.DepthCalcActive);
    EXPECT_EQ(form.CptTime, 0);
    EXPECT_EQ(form.SimulatorPulscount, 0);

    MainSettings->DepthStart = TDepthStart::dsGroundLevel;
    form.ResetSoundingVars();
    EXPECT_EQ(form.Depth, 0);
}

TEST_F(DepthSteps, LiveValuesUnderTheCharts)
{
    cpt.FSignalList.clear();
    TSignal &qcSignal = addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
    TSignal &magX = addRawSignal(TSignalIdent::MagX, TSignalSource::ch2);
    TSignal &magZ2 = addRawSignal(TSignalIdent::MagZ2, TSignalSource::ch3);
    TSignal &iy = addRawSignal(TSignalIdent::i_y, TSignalSource::ch4);
    TSignal &ix = addRawSignal(TSignalIdent::i_x, TSignalSource::ch5);
    TSignal &temperature = addRawSignal(TSignalIdent::Temperature, TSignalSource::ch6);
    addRawSignal(TSignalIdent::SampleTime, TSignalSource::ch7); // not a live value
    magX.FFormatId = TFormatId::fi6_4;
    form.SepperatorCharCount = 12;

    for (int line = 0; line < 2; ++line)
        form.ShowDigitiserValueUnderChart(line12(0, 0, 1234 - line), cpt);

    EXPECT_EQ(peers.panels[TLinkPanel::QcValuePanel], QStringLiteral("qc:   1233 MPa"));
    EXPECT_EQ(peers.panels[TLinkPanel::QcValueInMagPanel], QStringLiteral("qc:   1233 MPa"));
    EXPECT_EQ(qcSignal.FAbsMaxMeasuredValue, 1234);
    // The magnetometer panels hold this line's values only.
    EXPECT_EQ(peers.panels[TLinkPanel::MagxValuePanel],
        "X: " + MyFormatFloatToStr(2, TFormatId::fi6_4) + " µT ");
    EXPECT_EQ(peers.panels[TLinkPanel::MAGZValuePanel],
        "Z2: " + MyFormatFloatToStr(3, TFormatId::fi6_4) + " µT ");
    EXPECT_EQ(peers.panels[TLinkPanel::MAGYValuePanel], QString());
    // i_x after i_y in the list: the target still gets both of this line.
    EXPECT_EQ(peers.compasses[TLinkCompass::XYCompassChart], std::make_pair(5.0, 4.0));
    EXPECT_FALSE(peers.compasses.contains(TLinkCompass::XYCompassMagPageChart));
    EXPECT_EQ(peers.panels[TLinkPanel::TemperaturePanel], QStringLiteral("T:      6 °C"));
    EXPECT_EQ(magZ2.FAbsMaxMeasuredValue, 3);
    EXPECT_EQ(iy.FAbsMaxMeasuredValue, 4);
    EXPECT_EQ(ix.FAbsMaxMeasuredValue, 5);

    // With a hydraulic Qt on the record, that panel shows Qt and not the temperature.
    peers.panels.clear();
    addRawSignal(TSignalIdent::Qt_Hydr, TSignalSource::ch8);
    MainRunState->MAG_CPT_Force_MRV_format = true;
    form.ShowDigitiserValueUnderChart(line12(0), cpt);
    EXPECT_EQ(peers.panels[TLinkPanel::TemperaturePanel], QStringLiteral("Qt Hydr.:      8 kN"));
    EXPECT_EQ(temperature.FAbsMaxMeasuredValue, 6);
    EXPECT_EQ(peers.compasses[TLinkCompass::XYCompassMagPageChart], std::make_pair(5.0, 4.0));
}

TEST_F(DepthSteps, NoTargetWithoutAnXInclination)
{
    addRawSignal(TSignalIdent::i_y, TSignalSource::ch4);
    form.ShowDigitiserValueUnderChart(line12(0), cpt);
    EXPECT_TRUE(peers.compasses.empty());
}

// ---------------------------------------------------------------------------------------------
// Dissipation tests

TEST_F(DepthSteps, DissipationTestTakesItsLinesAndAtMostOneStepALine)
{
    TPPDTest test;
    test.FSounding = &cpt;
    test.FCurrentPPDRec.F_Value = 0.5;
    test.FCurrentPPDRec.F_QcValue = 2;
    test.FPPDTimeSec = 75;
    peers.ubegin = 2;
    MainRunState->CurrentPPD = &test;
    setState(TSoundingStates::sdPP);

    feedLine(line12(35, 0.1));
    EXPECT_EQ(peers.ppdLines, QStringList({line12(35, 0.1)}));
    EXPECT_EQ(stored(), 1U);
    feedLine(line12(35, 0.2));
    EXPECT_EQ(stored(), 2U);
    // The stored line keeps the logger's own time.
    EXPECT_EQ(recordtest::valuesOf(time), std::vector<double>({0.1, 0.2}));

    EXPECT_EQ(peers.ppdStatusBar[5], QStringLiteral("Ubegin: 2.000 MPa"));
    EXPECT_EQ(peers.ppdStatusBar[2], QStringLiteral("U2: 0.500 MPa"));
    EXPECT_EQ(peers.ppdStatusBar[0], QStringLiteral("qc: 2.000 MPa"));
    EXPECT_EQ(peers.ppdStatusBar[7], QStringLiteral("Time: 00:01:15"));
    EXPECT_EQ(peers.ppdStatusBar[9], QStringLiteral("U [%]: 25.000"));
    EXPECT_EQ(
        peers.panels[TLinkPanel::CPTLengthPanel], QStringLiteral("Penetration length 0.02 m"));

    // A start pressure at the hydrostatic level gives no percentage.
    cpt.f_depth = 200;
    feedLine(line12(25, 0.3));
    EXPECT_EQ(peers.ppdStatusBar[9], QStringLiteral("U [%]: 0.000"));
}

// ---------------------------------------------------------------------------------------------
// Zero readings

// A computer that fell behind still holds lines the logger sent before the restart, with the
// cone loaded: the end zero reading must not average them.
TEST_F(DepthSteps, TheEndZeroReadingTakesOnlyLinesSentAfterTheRestart)
{
    setState(TSoundingStates::sdWaitForPullingRots);
    const QByteArray loaded = framed(line12(900, 0, 900000));
    feed(loaded.left(loaded.size() / 2));
    form.StartCalibrationAfter();
    EXPECT_EQ(sent(), "T010G");
    feed(loaded.mid(loaded.size() / 2));
    for (int line = 1; line <= 10; ++line)
        feedLine(line12(0, 0, 450));
    EXPECT_TRUE(form.CalibrationReady());
    EXPECT_EQ(form.GetZeroValue(1), 450.0F);
}

TEST_F(DepthSteps, ZeroReadingTakesTenLinesAndStopsTheLogger)
{
    setState(TSoundingStates::sdZeroCal);
    sent();
    for (int line = 1; line <= 10; ++line) {
        EXPECT_FALSE(form.CalibrationReady());
        feedLine(line12(0, 0, 100 * line));
    }
    EXPECT_EQ(sent(), "");
    EXPECT_EQ(peers.calProgress, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(form.CalibrationReady());
    EXPECT_TRUE(form.CalibrationOK);

    // The eleventh line is not sampled; it stops the logger, as every later one does.
    feedLine(line12(0, 0, 1e6));
    feedLine(line12(0, 0, 1e6));
    EXPECT_EQ(sent(), "QQ");
    EXPECT_EQ(form.SamplesForCal, 10);

    EXPECT_EQ(form.GetZeroValue(1), 550.0F);
    EXPECT_EQ(form.GetZeroValue(2), 2.0F);
    EXPECT_EQ(form.GetZeroValue(8), 8.0F);
    EXPECT_EQ(form.GetZeroValue(9), 0.0F);
    EXPECT_EQ(form.GetZeroValue(0), 0.0F);

    // The record reaches the same readings through the data code's logger link.
    EXPECT_EQ(DigitiserLine->GetZeroValue(1), 550.0F);

    // The push's lines do not touch the zero samples.
    setState(TSoundingStates::sdStarted);
    for (int line = 0; line < 40; ++line)
        feedLine(line12(10 * line, line * 0.1, 77));
    EXPECT_EQ(form.GetZeroValue(1), 550.0F);
}

TEST_F(DepthSteps, ZeroValuesGoIntoTheRecordInMillivolts)
{
    cpt.FSignalList.clear();
    TSignal &fs = addRawSignal(TSignalIdent::fs, TSignalSource::ch2);
    TSignal &aux = addRawSignal(TSignalIdent::Aux1, TSignalSource::CH10);
    setState(TSoundingStates::sdZeroValuesEnd);
    for (int line = 0; line < 10; ++line)
        feedLine(line12(0, 0, 3000));

    form.StoreZeroValuesStart(cpt);
    EXPECT_EQ(fs.FZeroValue1Start_mv, 2.0F / 1000);
    EXPECT_EQ(fs.FZeroValue2Start_mv, 3.0F);
    EXPECT_EQ(aux.FZeroValue1Start_mv, 0.0F);
    EXPECT_EQ(aux.FZeroValue2Start_mv, 0.0F);
    EXPECT_EQ(fs.FZeroValue1End_mv, 0.0F);

    recordtest::UseCountsTo_mV thirtyThousand(3);
    form.StoreZeroValuesEnd(cpt);
    EXPECT_EQ(fs.FZeroValue1End_mv, 2.0F / 3);
    EXPECT_EQ(fs.FZeroValue2End_mv, 1000.0F);
}

// ---------------------------------------------------------------------------------------------
// A whole push

TEST_F(DepthSteps, PushThroughThePortStoresEveryStep)
{
    // 7 pulses a line at 10 a centimetre, noise between the lines, and a logger that restarts
    // half-way (its banner, then its counter from 0).
    QByteArray stream;
    std::vector<int> lineOfStep; // the line that takes each step
    int pulsesAtLastStep = 0;
    for (int line = 0; line < 300; ++line) {
        const int pulses = 7 * (line < 150 ? line : line - 150);
        if (line == 150) {
            stream += "\nCPT logger Version 2.1\r";
            pulsesAtLastStep = 0;
        }
        stream += framed(line12(pulses, 1 + line * 0.1, line));
        stream += QByteArray("\x00\xff|||noise", 10);
        while (pulses >= pulsesAtLastStep + 10) {
            pulsesAtLastStep += 10;
            lineOfStep.push_back(line);
        }
    }
    // Delivered in uneven pieces, as a serial port does.
    for (qsizetype at = 0; at < stream.size(); at += 37)
        feed(stream.mid(at, 37));

    ASSERT_EQ(lineOfStep.size(), 208U);
    EXPECT_EQ(form.Depth, 208);
    ASSERT_EQ(stored(), lineOfStep.size());
    for (std::size_t step = 0; step < lineOfStep.size(); ++step) {
        EXPECT_EQ(qc.FValueList[step].Value, lineOfStep[step]) << step;
        EXPECT_NEAR(qc.FValueList[step].Length, (step + 1) / 100.0, 1e-4) << step;
    }
    EXPECT_NEAR(cpt.F_PenetrationLength, 2.08, 1e-9);
}
