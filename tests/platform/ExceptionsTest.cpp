/*
 * Checks the runtime's error support: which exception a division by zero raises, that an exception
 * gives back its message unchanged, accented letter included, and how a caught exception is put
 * into words. That last text comes from the exception being handled at the moment of the call, so
 * it is asked for inside the catch block, and once outside to fix the answer when there is none.
 */
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

TEST(Divide, RaisesWhereTheFloatingPointUnitRaised)
{
    EXPECT_DOUBLE_EQ(rtl::Divide(1.0, 4.0), 0.25);
    EXPECT_THROW(rtl::Divide(1.0, 0.0), rtl::EZeroDivide);
    EXPECT_THROW(rtl::Divide(-3.0, 0.0), rtl::EZeroDivide);
    // A zero numerator makes the quotient undefined instead of infinite, so this is another
    // exception than the two above.
    EXPECT_THROW(rtl::Divide(0.0, 0.0), rtl::EInvalidOp);
}

TEST(Exception, KeepsItsMessage)
{
    const rtl::EInOutError error(QStringLiteral("Disk full: é"));
    EXPECT_EQ(error.message(), QStringLiteral("Disk full: é"));
}

TEST(CaughtExceptionText, NamesTheTypeAndTheMessageOfWhatWasCaught)
{
    const std::vector<std::pair<std::function<void()>, QString>> cases {
        {[] { throw rtl::EInOutError(QStringLiteral("Disk full: é")); },
            QStringLiteral("rtl::EInOutError: Disk full: é")},
        {[] { throw std::out_of_range("index 7"); }, QStringLiteral("std::out_of_range: index 7")},
        {[] { throw 7; }, QStringLiteral("an exception of unknown type")},
    };
    for (const auto &[raise, text] : cases) {
        try {
            // A case that did not throw would skip the check below without a failure.
            raise();
        } catch (...) {
            EXPECT_EQ(rtl::CaughtExceptionText(), text);
        }
    }
    EXPECT_EQ(rtl::CaughtExceptionText(), QStringLiteral("no exception"));
}
