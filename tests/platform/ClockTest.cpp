/*
 * Checks the program's own clock in its manual and its automatic mode. The fixture holds the clock
 * at date 45000.5 and tick 1000 before a test and hands it back to automatic afterwards, so the
 * shared setting does not reach the next test. A Periodic is registered for exactly as long as it
 * lives: the clock asks it how long until it is due, calls it at that moment, and it logs the tick
 * it saw.
 */
#include "platform/rtl/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A periodic listener that logs each firing with the tick count it saw.
class Periodic : public rtl::ClockListener
{
public:
    Periodic(std::string name, quint32 interval, std::vector<std::string> &log)
        : name(std::move(name))
        , interval(interval)
        , last(rtl::GetTickCount())
        , log(log)
    {
        rtl::Clock::AddListener(this);
    }
    ~Periodic() override { rtl::Clock::RemoveListener(this); }
    qint64 msUntilDue(quint32 tickNow) const override
    {
        // Widened to 64 bits before subtracting, so an overdue listener gives a negative number
        // instead of a huge unsigned one: last 1000, interval 500 and tick 1600 give -100.
        return qint64(last) + interval - qint64(tickNow);
    }
    void due() override
    {
        // Starts the next period; without it msUntilDue would stay at or below zero.
        last = rtl::GetTickCount();
        log.push_back(name + "@" + std::to_string(last));
    }

private:
    std::string name;
    quint32 interval;
    quint32 last;
    std::vector<std::string> &log;
};

class ClockTest : public ::testing::Test
{
protected:
    void SetUp() override { rtl::Clock::SetManual(45000.5, 1000); }
    void TearDown() override { rtl::Clock::SetAutomatic(); }
};

} // namespace

TEST_F(ClockTest, ManualClockMovesOnlyWhenAdvanced)
{
    EXPECT_EQ(rtl::GetTickCount(), 1000u);
    EXPECT_DOUBLE_EQ(rtl::Now(), 45000.5);
    rtl::Clock::Advance(43200000); // half a day
    EXPECT_EQ(rtl::GetTickCount(), 1000u + 43200000u);
    // The date counts days, so 43200000 ms add 0.5.
    EXPECT_DOUBLE_EQ(rtl::Now(), 45001.0);
}

TEST_F(ClockTest, ListenersFireInTimeOrderAtTheirMoments)
{
    std::vector<std::string> log;
    Periodic fast("fast", 500, log);
    Periodic slow("slow", 1500, log);
    // From 1000 to 2600: fast is due at 1500, 2000 and 2500, slow at 1000 + 1500 = 2500. Its next
    // firing, at 3000, lies beyond the end.
    rtl::Clock::Advance(1600);
    const std::vector<std::string> expected = {"fast@1500", "fast@2000", "fast@2500", "slow@2500"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(rtl::GetTickCount(), 2600u);
}

TEST(ClockAutomatic, TickCountRunsWithWallTime)
{
    rtl::Clock::SetAutomatic();
    EXPECT_FALSE(rtl::Clock::IsManual());
    const quint32 first = rtl::GetTickCount();
    EXPECT_GE(rtl::GetTickCount(), first);
    EXPECT_GT(rtl::Now(), 45000.0); // after 2023
}

TEST(ClockAutomatic, NowIsTheLocalTimeOfTheSystem)
{
    rtl::Clock::SetAutomatic();
    // A millisecond either side leaves room for rounding in the date's double.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1);
    const QDateTime now = rtl::QDateTimeFromDateTime(rtl::Now());
    const QDateTime after = QDateTime::currentDateTime().addMSecs(1);
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
}
