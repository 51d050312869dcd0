/*
 * Packs small files into an archive and reads it back through ZipContents to compare names and
 * bytes. The tests cover entries named by file name alone, an existing file at the archive's path
 * being replaced, and a source that cannot be packed raising rtl::EInOutError. Each test works in
 * a temporary folder of its own, which is deleted when the test ends.
 */
#include "platform/zip/ZipArchive.h"

#include "platform/rtl/Exceptions.h"
#include "support/ZipContents.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ziparchivetest {

// The file closes on return, so its bytes are on disk before an archive is made from it. A failed
// ASSERT leaves only this helper, and the calling test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ZipArchive, StoresEachFileUnderItsOwnNameWithoutFolders)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath("a/CPT data"));
    QDir().mkpath(dir.filePath("b"));
    writeBytes(dir.filePath("a/CPT data/P1_1.GEF"), "#GEFID= 1, 1, 0\r\n");
    // 70000 bytes is more than a 16-bit length can hold, so a size cut to 65535 would show.
    writeBytes(dir.filePath("b/C10 cone.cal"), QByteArray(70000, 'x'));
    const QString archive = dir.filePath("out.Zip");

    archive::CreateArchive(
        archive, {dir.filePath("a/CPT data/P1_1.GEF"), dir.filePath("b/C10 cone.cal")});

    const auto entries = ZipContents(archive);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("P1_1.GEF"), QByteArray("#GEFID= 1, 1, 0\r\n"));
    EXPECT_EQ(entries.at("C10 cone.cal"), QByteArray(70000, 'x'));
}

TEST(ZipArchive, ReplacesAnExistingArchiveWhole)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("old.txt"), "old");
    writeBytes(dir.filePath("new.txt"), "new");
    const QString archive = dir.filePath("day.Zip");
    archive::CreateArchive(archive, {dir.filePath("old.txt")});
    archive::CreateArchive(archive, {dir.filePath("new.txt")});

    const auto entries = ZipContents(archive);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.count("new.txt"), 1u);

    // A file that is no archive at all is replaced too.
    writeBytes(archive, "not a zip");
    archive::CreateArchive(archive, {dir.filePath("old.txt")});
    EXPECT_EQ(ZipContents(archive).count("old.txt"), 1u);
}

TEST(ZipArchive, AFileThatCannotBePackedRaisesAndLeavesNoArchive)
{
    QTemporaryDir dir;
    writeBytes(dir.filePath("ok.txt"), "ok");
    QDir().mkpath(dir.filePath("folder"));
    const QString archive = dir.filePath("day.Zip");
    // The good file comes first, so the failure arises after a file that could be packed. The
    // folder exists but is no file, which makes it a different failure from the missing path.
    for (const QString &bad : {dir.filePath("missing.txt"), dir.filePath("folder")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_THROW(
            archive::CreateArchive(archive, {dir.filePath("ok.txt"), bad}), rtl::EInOutError);
        EXPECT_FALSE(QFile::exists(archive));
    }
    // Nowhere to write it.
    EXPECT_THROW(
        archive::CreateArchive(dir.filePath("no/such/folder/day.Zip"), {dir.filePath("ok.txt")}),
        rtl::EInOutError);
}

} // namespace ziparchivetest
