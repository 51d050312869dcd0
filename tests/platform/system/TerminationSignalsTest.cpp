// The signals that ask the program to end, told on the event loop instead of ending the process.
#include "platform/system/TerminationSignals.h"

#include "support/ConditionWait.h"

#include <QList>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(TerminationSignals, EachSignalIsToldOnTheEventLoopAndTheOldHandlingComesBackAfter)
{
    std::array<struct sigaction, 3> before {};
    for (std::size_t i = 0; i < before.size(); ++i)
        ::sigaction(sys::TTerminationSignals::Watched[i], nullptr, &before[i]);
    {
        sys::TTerminationSignals watch;
        QSignalSpy told(&watch, &sys::TTerminationSignals::terminationRequested);
        QList<int> expected;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            // Without the watch, each would end this test program.
            ASSERT_EQ(std::raise(signal), 0);
            expected << signal;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return told.size() == expected.size(); }, ConditionWaitMs));
        }
        QList<int> received;
        for (const QList<QVariant> &arguments : told)
            received << arguments.at(0).toInt();
        EXPECT_EQ(received, expected);
    }
    for (std::size_t i = 0; i < before.size(); ++i) {
        struct sigaction after
        { };
        ::sigaction(sys::TTerminationSignals::Watched[i], nullptr, &after);
        EXPECT_EQ(after.sa_handler, before[i].sa_handler) << i;
    }
}

} // namespace
