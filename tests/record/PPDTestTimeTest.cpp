/*
 * Checks that CalcTimeInSec turns the ticks since the start into whole seconds, with halves going
 * to the even number.
 */
#include "record/PPDTest.h"

#include <gtest/gtest.h>

namespace ppdtesttimetest {

TEST(PPDTestTime, WholeSecondsSinceTheStartRoundHalvesToEven)
{
    // In the last case the start lies 500 ms before the wrap, so 1500 ms have passed and 1.5
    // becomes 2.
    const struct
    {
        std::uint32_t start;
        std::uint32_t tick;
        std::int64_t seconds;
    } cases[] = {
        {1000, 1000, 0},
        {1000, 1400, 0},
        {1000, 2500, 2},
        {1000, 3500, 2},
        {1000, 4500, 4},
        {0, 36000000, 36000},
        // The tick counter wrapped during the test.
        {0xFFFFFFFFU - 499U, 1000, 2},
    };
    for (const auto &c : cases) {
        TPPDTest test;
        test.FStartTickCount = c.start;
        EXPECT_EQ(test.CalcTimeInSec(c.tick), c.seconds) << c.start << " " << c.tick;
    }
}

} // namespace ppdtesttimetest
