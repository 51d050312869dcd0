/*
 * Exercises sys::CopyFileOver on real files in a temporary folder that each test gets for itself.
 * A test writes its sources and targets, copies, then reads the target back, so the outcome is
 * judged by the bytes on disk as well as by the returned bool.
 */
#include "platform/system/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class FileCopy : public ::testing::Test
{
protected:
    QString path(const QString &Name) const { return QDir(dir.path()).filePath(Name); }
    void write(const QString &Name, const QByteArray &Bytes) const
    {
        QFile file(path(Name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }
    QByteArray read(const QString &Name) const
    {
        QFile file(path(Name));
        // A file that cannot be opened gives a marker text, so a lost target does not compare
        // equal to an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir dir;
};

TEST_F(FileCopy, ReplacesAnExistingTarget)
{
    write("new.cal", "new bytes");
    // The old content is the longer one, 21 bytes against 9, so a copy that did not truncate would
    // leave a tail.
    write("old.cal", "the old, longer bytes");
    ASSERT_TRUE(sys::CopyFileOver(path("new.cal"), path("old.cal")));
    EXPECT_EQ(read("old.cal"), "new bytes");
    ASSERT_TRUE(sys::CopyFileOver(path("new.cal"), path("fresh.cal")));
    EXPECT_EQ(read("fresh.cal"), "new bytes");
}

TEST_F(FileCopy, AFileCopiedOntoItselfIsRefusedAndKeepsItsBytes)
{
    write("cone.cal", "calibration");
    // The folder sub must exist for sub/../cone.cal to resolve to the same file under another
    // spelling.
    QDir().mkpath(path("sub"));
    QString error;
    EXPECT_FALSE(sys::CopyFileOver(path("cone.cal"), path("sub/../cone.cal"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read("cone.cal"), "calibration");
}

TEST_F(FileCopy, AFailedCopyLeavesTheTargetWhole)
{
    write("target.cal", "kept");
    EXPECT_FALSE(sys::CopyFileOver(path("missing.cal"), path("target.cal")));
    EXPECT_EQ(read("target.cal"), "kept");
    // A folder cannot be read as a file.
    QDir().mkpath(path("folder.cal"));
    EXPECT_FALSE(sys::CopyFileOver(path("folder.cal"), path("target.cal")));
    EXPECT_EQ(read("target.cal"), "kept");
    // No temporary file is left behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"target.cal"});
}

} // namespace
