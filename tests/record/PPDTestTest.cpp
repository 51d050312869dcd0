// The dissipation test's sampling schedule, its intake of logger lines and its writers.
#include "record/PPDTest.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "record/CPTclass.h"
#include "record/RecordFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

using recordtest::loggerLine;

// ---------------------------------------------------------------------------------------------
// Schedule

struct ScheduleCase
{
    const char *name;
    // Samples per minute in the first, second and third period; the period length is 60000 ms
    // divided by the rate.
    float rates[3];
    // Due time before the call, in ms of test time like the tick.
    std::uint32_t nextStore;
    std::uint32_t tick; // test time, ms
    bool stored;
    std::uint32_t nextAfter;
};

// The limits apply to the unrounded time: 60.5 s would round to 60 and 3600.4 s to 3600, yet both
// belong to the later period. The next due time is the old one plus one period, not the present
// time plus one: due at 5000 and called at 15000, it moves to 6000. A call that stores nothing
// leaves it alone.
TEST(PPDSchedule, PeriodsAndTheirBoundaries)
{
    // Rates of 60, 30 and 2 a minute tell the periods apart: 1000, 2000 and 30000 ms.
    const ScheduleCase cases[] = {
        {"first line", {60, 30, 2}, 0, 0, true, 1000},
        {"before the next store time", {60, 30, 2}, 1000, 999, false, 1000},
        {"at the next store time", {60, 30, 2}, 1000, 1000, true, 2000},
        {"60.0 s is the first period", {60, 30, 2}, 60000, 60000, true, 61000},
        {"60.5 s is the second", {60, 30, 2}, 60500, 60500, true, 62500},
        {"3600 s is the second", {60, 30, 2}, 3600000, 3600000, true, 3602000},
        {"3600.4 s is the third", {60, 30, 2}, 3600400, 3600400, true, 3630400},
        {"1,000,000 s is the third", {60, 30, 2}, 1000000000, 1000000000, true, 1000030000},
        {"after 1,000,000 s nothing", {60, 30, 2}, 1000000001, 1000000001, false, 1000000001},
        {"a rate of 0 is the default", {0, 0, 0}, 3700000, 3700000, true, 3730000},
        {"catching up after a gap", {60, 30, 2}, 5000, 15000, true, 6000},
    };
    for (const ScheduleCase &c : cases) {
        TPPDTest test;
        test.FSamplesPerMin1 = c.rates[0];
        test.FSamplesPerMin2 = c.rates[1];
        test.FSamplesPerMin3 = c.rates[2];
        test.FNextStoreTime_ms = c.nextStore;
        EXPECT_EQ(test.TimeToStoreNewValue(c.tick), c.stored) << c.name;
        EXPECT_EQ(test.FNextStoreTime_ms, c.nextAfter) << c.name;
    }
}

TEST(PPDSchedule, ZeroRatesAreRestoredToTheDefaults)
{
    TPPDTest test;
    test.FSamplesPerMin1 = 0;
    test.FSamplesPerMin2 = 0;
    test.FSamplesPerMin3 = 0;
    // One call at time 0 repairs all three rates, including those of periods not yet reached, so
    // no later division meets a zero.
    test.TimeToStoreNewValue(0);
    EXPECT_EQ(test.FSamplesPerMin1, 60.0F);
    EXPECT_EQ(test.FSamplesPerMin2, 60.0F);
    EXPECT_EQ(test.FSamplesPerMin3, 2.0F);
}

// Unsigned subtraction carries the count across the wrap: 0x100 ticks up to zero and 0x100 after
// it make 0x200. A signed or wider type would break this.
TEST(PPDSchedule, DurationSurvivesAWrapOfTheTickCounter)
{
    TPPDTest test;
    test.FStartTickCount = 0xFFFFFF00U;
    EXPECT_EQ(test.GetPPDDurationSec(0x100U), 0x200U);
    EXPECT_EQ(test.GetPPDDurationSec(0xFFFFFF00U), 0U);
}

// ---------------------------------------------------------------------------------------------
// Intake

// A sounding with raw-count signals: qc on field 1, fs on 2, u2 on 3, temperature on 6; the
// clock held at tick 1000; the writers and the chart point recorded.
class PPDIntake : public ::testing::Test
{
protected:
    PPDIntake()
    {
        rtl::Clock::SetManual(45000.5, 1000);
        // Takes the place of the chart. It checks that the test passes on the window it was given
        // and keeps the values for comparison.
        PPDChartPoint() = [this](TChartFrm &Form, std::uint32_t Sec, double U, double Qc) {
            EXPECT_EQ(&Form, window());
            chartPoints.push_back({Sec, U, Qc});
        };
        ResultFiles().clear();
        SetStepWriteFailureReport([this](const QString &Message) { reports << Message; });
        for (auto [ident, source] : {std::pair {TSignalIdent::qc, TSignalSource::ch1},
                 std::pair {TSignalIdent::fs, TSignalSource::ch2},
                 std::pair {TSignalIdent::u2, TSignalSource::ch3},
                 std::pair {TSignalIdent::Temperature, TSignalSource::ch6}})
            cpt.AddSignal(recordtest::makeSignal(ident, source));
        test.FSounding = &cpt;
        test.FGraphForm = window();
        test.F_CPTFileName = QStringLiteral("/data/P_1.GEF");
    }
    // Runs before the members are destroyed, so the signals added by the constructor are released
    // while the sounding still exists.
    ~PPDIntake() override { cpt.ClearSignalList(); }

    // The test only hands the window on, so any distinct address stands for it.
    TChartFrm *window() { return reinterpret_cast<TChartFrm *>(&windowMarker); }

    // The order of the arguments is not that of the fields: U comes second here but goes to field
    // 3, behind Fs. The defaults 3 and 6 equal the field numbers, so a value read from the wrong
    // field shows up.
    static QString line(long long Qc, long long U, long long Fs = 3, long long Temp = 6)
    {
        return loggerLine({Qc, Fs, U, 4, 5, Temp, 7, 8, 100, 0, 0, 0});
    }
    // Feeds a line every Step ms, Count times, starting now.
    void feed(int Count, int Step, long long U = 500)
    {
        for (int i = 0; i < Count; ++i) {
            // The first line comes without a delay, so Count lines span Count - 1 steps, and a
            // second call begins at the present clock time. The qc value 2000 + i tells which line
            // a stored sample came from.
            if (i > 0)
                rtl::Clock::Advance(Step);
            test.AddDigitiserLine(line(2000 + i, U));
        }
    }

    struct ChartPoint
    {
        std::uint32_t sec;
        double u;
        double qc;
    };

    alignas(std::max_align_t) int windowMarker = 0;
    QStringList reports;
    recordtest::UseCountsTo_mV counts {1000};
    // Declared before the test that points to it, so the sounding is destroyed after that test.
    TCpt cpt;
    TPPDTest test;
    std::vector<ChartPoint> chartPoints;
};

TEST_F(PPDIntake, FirstLineStartsTheTestAndLinesAreStoredOnceASecond)
{
    // The clock is held by hand, so the time read here is still the same when the first line
    // arrives.
    const rtl::TDateTime start = rtl::Now();
    feed(9, 250); // 0 .. 2000 ms
    EXPECT_EQ(test.FStartTickCount, 1000U);
    EXPECT_EQ(test.FStartTime, start);
    ASSERT_EQ(test.FSampleCount, 3U);
    ASSERT_EQ(test.FPPDVarsList.size(), 3U);
    // Lines 0, 4 and 8 (0, 1000, 2000 ms).
    EXPECT_EQ(test.FPPDVarsList[0].F_QcValue, 2000);
    EXPECT_EQ(test.FPPDVarsList[1].F_QcValue, 2004);
    EXPECT_EQ(test.FPPDVarsList[2].F_QcValue, 2008);
    // A sample keeps the absolute tick, here the start at 1000 plus 1000 ms, while FPPDTime below
    // counts from the start.
    EXPECT_EQ(test.FPPDVarsList[1].F_TickCount, 2000U);
    const TDispValue &sample = test.FPPDVarsList[2];
    EXPECT_EQ(sample.F_Value, 500);
    EXPECT_EQ(sample.F_fsValue, 3);
    EXPECT_EQ(sample.F_Temperature, 6);
    EXPECT_EQ(test.FPPDTime, 2000U);
    EXPECT_EQ(test.FPPDTimeSec, 2U);

    // Every line reaches the chart, in whole seconds.
    ASSERT_EQ(chartPoints.size(), 9U);
    EXPECT_EQ(chartPoints[0].sec, 0U);
    EXPECT_EQ(chartPoints[7].sec, 1U); // 1750 ms
    EXPECT_EQ(chartPoints[8].qc, 2008);
    EXPECT_EQ(chartPoints[8].u, 500);
}

// At 2500 ms the half goes down to 2 and at 3500 ms up to 4, the even neighbour each time. The
// chart drops the fraction instead and gets 3 for the same line, so the two values may differ by
// one.
TEST_F(PPDIntake, TestTimeInSecondsRoundsHalfToEven)
{
    feed(1, 0);
    rtl::Clock::Advance(2500);
    test.AddDigitiserLine(line(1, 1));
    EXPECT_EQ(test.FPPDTimeSec, 2U);
    rtl::Clock::Advance(1000);
    test.AddDigitiserLine(line(1, 1));
    EXPECT_EQ(test.FPPDTimeSec, 4U);
    EXPECT_EQ(chartPoints.back().sec, 3U); // the chart cuts
}

// Each stored line moves the due time by one second only. After the first line it stands at 1 s;
// thirteen resumed lines, 10.0 to 13.0 s at 250 ms apart, bring it to 14 s, which makes 14 samples
// with the first.
TEST_F(PPDIntake, AfterAGapEveryLineIsStoredUntilTheScheduleCatchesUp)
{
    feed(1, 0);
    rtl::Clock::Advance(10000); // silence for 10 s
    feed(16, 250);              // 10.0 .. 13.75 s
    // The store times 1 .. 13 s are owed by then: the resumed lines up to 13.0 s are stored one
    // by one, the three after it wait for 14 s.
    ASSERT_EQ(test.FSampleCount, 14U);
    EXPECT_EQ(test.FPPDVarsList[1].F_TickCount, 1000U + 10000U);
    EXPECT_EQ(test.FPPDVarsList[2].F_TickCount, 1000U + 10250U);
    EXPECT_EQ(test.FPPDVarsList.back().F_TickCount, 1000U + 13000U);
}

TEST_F(PPDIntake, AfterTheLastPeriodOnlyTheChartAndTheCurrentRecordFollow)
{
    feed(1, 0);
    // One ms past the limit is enough to end storing, although the chart still gets 1000000 as
    // whole seconds.
    rtl::Clock::Advance(1000000001); // just beyond 1,000,000 s
    test.AddDigitiserLine(line(8888, 321));
    EXPECT_EQ(test.FSampleCount, 1U);
    EXPECT_EQ(test.FCurrentPPDRec.F_QcValue, 8888);
    EXPECT_EQ(test.FCurrentPPDRec.F_Value, 321);
    EXPECT_EQ(chartPoints.back().qc, 8888);
    EXPECT_EQ(chartPoints.back().sec, 1000000U);
}

// A sleeve signal of the sub cone serves when fs is absent, and u3 when u2 is. The line does carry
// numbers for qc and temperature, but without a signal pointing to their fields the record gets 0.
TEST_F(PPDIntake, MissingSignalsGiveZeroAndSubstitutesAreTaken)
{
    cpt.ClearSignalList();
    cpt.AddSignal(recordtest::makeSignal(TSignalIdent::fs_SubCone, TSignalSource::ch2));
    cpt.AddSignal(recordtest::makeSignal(TSignalIdent::u3, TSignalSource::ch3));
    test.AddDigitiserLine(line(2000, 450, 33));
    EXPECT_EQ(test.FCurrentPPDRec.F_QcValue, 0);
    EXPECT_EQ(test.FCurrentPPDRec.F_fsValue, 33);
    EXPECT_EQ(test.FCurrentPPDRec.F_Value, 450);
    EXPECT_EQ(test.FCurrentPPDRec.F_Temperature, 0);

    cpt.ClearSignalList();
    test.AddDigitiserLine(line(2000, 450));
    EXPECT_EQ(test.FCurrentPPDRec.F_Value, 0); // no pore pressure at all
}

// Without a sounding the line is refused and nothing is counted. A missing window costs only the
// chart point; the sample is still stored.
TEST_F(PPDIntake, NothingWithoutASoundingAndNoChartWithoutAWindow)
{
    TPPDTest lone;
    EXPECT_FALSE(lone.AddDigitiserLine(line(1, 1)));
    EXPECT_EQ(lone.FSampleCount, 0U);

    test.FGraphForm = nullptr;
    test.AddDigitiserLine(line(1, 1));
    EXPECT_EQ(test.FSampleCount, 1U);
    EXPECT_TRUE(chartPoints.empty());
}

// ---------------------------------------------------------------------------------------------
// Writers

class PPDWriters : public PPDIntake
{
protected:
    // The base constructor has already emptied the list of result files, so these two are the only
    // ones and are called in this order.
    PPDWriters()
    {
        for (const char *kind : {"Mervo log", "MRV dissipation file"})
            AddFakeResultFile(kind).onTestSample = [this, kind](TCpt &ACpt, TPPDTest &T,
                                                       const QString &Line) {
                EXPECT_EQ(&ACpt, &cpt);
                EXPECT_EQ(&T, &test);
                // Reads the last element of the list, so the sample must have been added before
                // the files are told of it.
                calls << QStringLiteral("%1 %2 %3")
                             .arg(QLatin1String(kind))
                             .arg(T.FPPDVarsList.back().F_QcValue)
                             .arg(Line);
                // Thrown after the call was noted, so a failed attempt still appears in the list.
                // The flag is read at each call and can be set by a test after construction.
                if (failMervo && QLatin1String(kind) == "Mervo log")
                    throw rtl::EInOutError(QStringLiteral("disk full"));
            };
    }

    QStringList calls;
    bool failMervo = false;
};

TEST_F(PPDWriters, EachStoredSampleGoesToEveryResultFileWithItsLine)
{
    feed(5, 250); // stored: lines 0 and 4
    EXPECT_EQ(calls,
        QStringList({"Mervo log 2000 " + line(2000, 500),
            "MRV dissipation file 2000 " + line(2000, 500), "Mervo log 2004 " + line(2004, 500),
            "MRV dissipation file 2004 " + line(2004, 500)}));
    EXPECT_TRUE(reports.isEmpty());
}

// An error from one file must stay inside AddDigitiserLine: the second file, the stored sample and
// the chart point follow as usual. The second failure, one second later, adds no report, but the
// first file is tried again.
TEST_F(PPDWriters, AFailingFileSkipsNeitherTheOthersNorTheChartNorTheSample)
{
    failMervo = true;
    EXPECT_FALSE(test.AddDigitiserLine(line(2000, 500)));
    EXPECT_EQ(calls,
        QStringList(
            {"Mervo log 2000 " + line(2000, 500), "MRV dissipation file 2000 " + line(2000, 500)}));
    EXPECT_EQ(test.FSampleCount, 1U);
    EXPECT_EQ(chartPoints.size(), 1U);
    // Reported once per sounding.
    rtl::Clock::Advance(1000);
    test.AddDigitiserLine(line(2001, 500));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(QStringLiteral("disk full")));
    EXPECT_EQ(test.FSampleCount, 2U);
    EXPECT_EQ(calls.last(), "MRV dissipation file 2001 " + line(2001, 500));
}

TEST(PPDSideLog, AppendsLinesAndCreatesTheFile)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("x.log"));
    TPPDTest::SaveDataInPPDLogFile(QStringLiteral("1|2|"), name);
    TPPDTest::SaveDataInPPDLogFile(QStringLiteral("3|4|"), name);
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file is opened without text mode, so the line ends are compared as written, CR and LF
    // after each line.
    EXPECT_EQ(file.readAll(), QByteArray("1|2|\r\n3|4|\r\n"));
    // The subfolder does not exist. The writer creates a missing file but no missing folder, and
    // it throws instead of losing the line silently.
    EXPECT_THROW(TPPDTest::SaveDataInPPDLogFile(QStringLiteral("x"), dir.filePath("no/x.log")),
        rtl::EInOutError);
}

} // namespace
