#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

TEST(Divide, RaisesWhereTheFloatingPointUnitRaised)
{
    EXPECT_DOUBLE_EQ(rtl::Divide(1.0, 4.0), 0.25);
    EXPECT_THROW(rtl::Divide(1.0, 0.0), rtl::EZeroDivide);
    EXPECT_THROW(rtl::Divide(-3.0, 0.0), rtl::EZeroDivide);
    EXPECT_THROW(rtl::Divide(0.0, 0.0), rtl::EInvalidOp);
}

TEST(Exception, KeepsItsMessage)
{
    const rtl::EInOutError error(QStringLiteral("Disk full: é"));
    EXPECT_EQ(error.message(), QStringLiteral("Disk full: é"));
}
