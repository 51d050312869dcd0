#include "platform/system/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <gtest/gtest.h>

// Every test process must see a home folder of its own, never the real one.
TEST(TestEnvironment, HomeFolderIsTemporary)
{
    const QString home = QDir::homePath();
    EXPECT_TRUE(home.startsWith(QDir::tempPath())) << home.toStdString();
    EXPECT_TRUE(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).startsWith(home));
    EXPECT_TRUE(sys::AppDataFolder().startsWith(home + '/')) << sys::AppDataFolder().toStdString();
    EXPECT_TRUE(sys::PersonalFolder().startsWith(home + '/'))
        << sys::PersonalFolder().toStdString();
}
