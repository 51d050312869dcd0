// The single-instance lock: one holder at a time, released with its process.
#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Name = QStringLiteral("{0D4A9F3E-lock-test}");

TEST(SingleInstanceLock, LivesInTheUsersRuntimeFolder)
{
    sys::TSingleInstanceLock lock(Name);
    EXPECT_EQ(QFileInfo(lock.FileName()).absolutePath(),
        QFileInfo(qEnvironmentVariable("XDG_RUNTIME_DIR")).absoluteFilePath());
    ASSERT_TRUE(lock.TryLock());
    EXPECT_TRUE(QFile::exists(lock.FileName()));
    lock.Unlock();
    EXPECT_FALSE(QFile::exists(lock.FileName()));
}

TEST(SingleInstanceLock, OneHolderAtATime)
{
    // Two objects with one name in the same process contend as two running copies would.
    sys::TSingleInstanceLock first(Name);
    sys::TSingleInstanceLock second(Name);
    ASSERT_TRUE(first.TryLock());
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(second.IsLocked());
    first.Unlock();
    EXPECT_TRUE(second.TryLock());
}

TEST(SingleInstanceLock, ACopyThatDiedWithoutUnlockingLeavesNoStaleLock)
{
    // A child process takes the lock and ends without releasing it, as a crash would.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sys::TSingleInstanceLock lock(Name);
        // _exit skips the destructors, so the lock file stays behind. The exit code carries the
        // result of TryLock to the parent, which would not see a failed assertion made in the
        // child.
        _exit(lock.TryLock() ? 0 : 1);
    }
    int status = 0;
    // Waiting also reaps the child, so it is really gone and not a zombie when the lock is tried
    // again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    sys::TSingleInstanceLock lock(Name);
    // The dead child's file must still be there, or the TryLock below would prove nothing about a
    // stale lock.
    ASSERT_TRUE(QFile::exists(lock.FileName()));
    EXPECT_TRUE(lock.TryLock());
}

} // namespace
