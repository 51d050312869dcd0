/*
 * Checks where the data and document folders come from, and that beeps are counted and can be
 * redirected. A folder given to SetUserFolders wins over its XDG variable, which wins over a
 * fallback based on the home folder. The environment, the overrides, the beep count and the sink
 * are all state of the whole process.
 */
#include "platform/system/UserFolders.h"

#include "platform/system/Beep.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(UserFolders, FollowTheEnvironment)
{
    // Given with a trailing slash, but expected back without it.
    qputenv("XDG_CONFIG_HOME", "/tmp/sondara-config/");
    qputenv("XDG_DOCUMENTS_DIR", "/tmp/sondara-docs");
    EXPECT_EQ(sys::AppDataFolder(), "/tmp/sondara-config");
    EXPECT_EQ(sys::PersonalFolder(), "/tmp/sondara-docs");
}

TEST(UserFolders, FallBackToTheHomeFolder)
{
    // Unset, or relative (which the XDG rules say to ignore).
    qunsetenv("XDG_CONFIG_HOME");
    qunsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_EQ(sys::AppDataFolder(), QDir::homePath() + "/.config");
    EXPECT_TRUE(sys::PersonalFolder().startsWith(QDir::homePath()))
        << sys::PersonalFolder().toStdString();
    qputenv("XDG_CONFIG_HOME", "relative/config");
    EXPECT_EQ(sys::AppDataFolder(), QDir::homePath() + "/.config");
}

TEST(UserFolders, SetUserFoldersOverridesUntilCleared)
{
    sys::SetUserFolders("/tmp/a/", "/tmp/b");
    EXPECT_EQ(sys::AppDataFolder(), "/tmp/a");
    EXPECT_EQ(sys::PersonalFolder(), "/tmp/b");

    // An empty argument clears just its own override: the data folder follows the environment
    // again while the document folder takes the new value.
    sys::SetUserFolders({}, "/tmp/c");
    EXPECT_EQ(sys::AppDataFolder(), qEnvironmentVariable("XDG_CONFIG_HOME"));
    EXPECT_EQ(sys::PersonalFolder(), "/tmp/c");

    sys::SetUserFolders({}, {});
    EXPECT_EQ(sys::PersonalFolder(), qEnvironmentVariable("XDG_DOCUMENTS_DIR"));
}

TEST(Beep, IsCountedAndGoesToTheSink)
{
    sys::ResetBeepCount();
    int heard = 0;
    sys::SetBeepSink([&heard] { ++heard; });
    sys::Beep();
    sys::MessageBeep(0x30);
    EXPECT_EQ(sys::BeepCount(), 2);
    EXPECT_EQ(heard, 2);

    // The sink refers to the local variable heard, so it must be removed before the test ends.
    // Counting goes on without it.
    sys::SetBeepSink({});
    sys::Beep(); // to the speaker, which the offscreen platform ignores
    EXPECT_EQ(sys::BeepCount(), 3);
    EXPECT_EQ(heard, 2);
}
