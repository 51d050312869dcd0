#include "platform/vcl/Timer.h"

#include "platform/rtl/Clock.h"

#include <gtest/gtest.h>

namespace {

// Stops the clock for as long as it lives.
struct ManualClock
{
    ManualClock() { rtl::Clock::SetManual(45000.0, 0); }
};

// A timer counting its ticks, under a clock that only the test moves, from the timer's start on.
class TimerTest : public ::testing::Test
{
protected:
    TimerTest()
    {
        timer.OnTimer = [this] { ++ticks; };
    }

    ManualClock clock;
    int ticks = 0;
    vcl::TTimer timer;
};

} // namespace

TEST_F(TimerTest, StartsEnabledWithOneSecondLikeAFormsTimer)
{
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
    EXPECT_TRUE(timer.qtTimer().isActive());
    EXPECT_EQ(timer.qtTimer().interval(), 1000);
    rtl::Clock::Advance(2999);
    EXPECT_EQ(ticks, 2);
}

TEST_F(TimerTest, EnablingRestartsTheInterval)
{
    timer.SetInterval(100);
    rtl::Clock::Advance(80);
    timer.SetEnabled(true); // already enabled: counts from here again
    rtl::Clock::Advance(80);
    EXPECT_EQ(ticks, 0);
    rtl::Clock::Advance(20);
    EXPECT_EQ(ticks, 1);

    timer.SetEnabled(false);
    EXPECT_FALSE(timer.qtTimer().isActive());
    rtl::Clock::Advance(1000);
    EXPECT_EQ(ticks, 1);

    timer.SetEnabled(true);
    EXPECT_TRUE(timer.qtTimer().isActive());
    rtl::Clock::Advance(250);
    EXPECT_EQ(ticks, 3);
}

TEST_F(TimerTest, ANewIntervalRestartsAndZeroNeverFires)
{
    timer.SetInterval(100);
    rtl::Clock::Advance(90);
    timer.SetInterval(50);
    EXPECT_EQ(timer.qtTimer().interval(), 50);
    rtl::Clock::Advance(49);
    EXPECT_EQ(ticks, 0);
    rtl::Clock::Advance(1);
    EXPECT_EQ(ticks, 1);

    timer.SetInterval(0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(timer.qtTimer().isActive());
    rtl::Clock::Advance(10000);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, AHandlerThatDisablesItsTimerGetsNoFurtherTicks)
{
    timer.SetInterval(10);
    timer.OnTimer = [this] {
        ++ticks;
        timer.SetEnabled(false);
    };
    rtl::Clock::Advance(100);
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, FireRunsTheHandlerWhateverTheState)
{
    timer.SetEnabled(false);
    timer.Fire();
    EXPECT_EQ(ticks, 1);
    timer.OnTimer = nullptr;
    timer.Fire(); // no handler: nothing to run
    EXPECT_EQ(ticks, 1);
}

TEST_F(TimerTest, QtTimerTicksCountOnlyWhileTheClockRunsOnItsOwn)
{
    // Emitting the QTimer's timeout stands in for a wall-time tick.
    auto &qtTimer = const_cast<QTimer &>(timer.qtTimer());
    QMetaObject::invokeMethod(&qtTimer, "timeout");
    EXPECT_EQ(ticks, 0);
    rtl::Clock::SetAutomatic();
    QMetaObject::invokeMethod(&qtTimer, "timeout");
    EXPECT_EQ(ticks, 1);
}
