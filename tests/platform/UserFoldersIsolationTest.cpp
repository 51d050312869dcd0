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
}
