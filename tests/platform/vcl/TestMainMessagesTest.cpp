// The test programs' message handler: a critical message fails the test that logged it, unless
// the test expected it; warnings fail nothing.
#include "platform/PlatformLog.h"
#include "support/LogMessages.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

TEST(TestMessages, ACriticalMessageFailsTheTestWithItsText)
{
    EXPECT_NONFATAL_FAILURE(qCCritical(lcPlatform) << "a sample was lost", "a sample was lost");
}

TEST(TestMessages, AnExpectedCriticalMessageFailsNothing)
{
    const ExpectCritical expected;
    qCCritical(lcPlatform) << "a sample was lost";
    EXPECT_TRUE(expected.has(QtCriticalMsg, "sondara.platform", "a sample was lost"));
}

TEST(TestMessages, AnExpectedCriticalMessageThatNeverCameFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE({ const ExpectCritical expected; }, "a critical message was expected");
}

TEST(TestMessages, AWarningIsLoggedAndFailsNothing)
{
    const CapturedLog log;
    qCWarning(lcPlatform) << "a port did not close";
    EXPECT_TRUE(log.has(QtWarningMsg, "sondara.platform", "a port did not close"));
    EXPECT_FALSE(log.has(QtCriticalMsg, "sondara.platform", "a port did not close"));
}
