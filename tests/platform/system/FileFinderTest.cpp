/*
 * Checks TBWFileFinder::SearchForFiles against a small tree of empty files, built afresh for each
 * test. The tests vary the mask, the sub-folder flag and the attributes, and compare whole lists,
 * so the order of the results counts as well as their content. The table test first makes the full
 * paths relative to the root.
 */
#include "platform/system/FileFinder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// root: a.cal B.CAL c.txt noext .hidden.cal; folders old.cal/ (empty), sub/ with a.cal, x.cal and
// deeper/y.cal, .git/ with z.cal, and link -> sub.
class FileFinderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        for (const char *file : {"a.cal", "B.CAL", "c.txt", "noext", ".hidden.cal", "sub/x.cal",
                 "sub/deeper/y.cal", ".git/z.cal", "sub/a.cal"}) {
            const QString path = dir.filePath(QString::fromUtf8(file));
            // Opening a file for writing does not create its folders, so they are made first;
            // mkpath accepts one that already exists.
            QDir().mkpath(QFileInfo(path).path());
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // A folder whose name fits *.cal, to show that the attributes decide whether it is listed.
        QDir().mkpath(dir.filePath(QStringLiteral("old.cal")));
        // A search that followed this link would list a.cal and x.cal a second time, below link/.
        ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("sub")), dir.filePath("link")));
    }

    // Paths relative to the root, to compare with the expected lists.
    QStringList relative(const QStringList &paths) const
    {
        QStringList result;
        for (const QString &path : paths)
            result.append(QDir(dir.path()).relativeFilePath(path));
        return result;
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(FileFinderTest, ListsMatchingEntriesFolderByFolder)
{
    using K = TFileAttrKind;
    struct Case
    {
        const char *mask;
        bool sub;
        TFileAttr attr;
        QStringList expected;
    };
    // An empty attribute set gives the visible files; ffaHidden and ffaDirectory add to those and
    // do not replace them. Matching ignores case, so Y.CAL finds y.cal. The masks *.* and noext.*
    // also fit a name without a dot, and brackets are plain characters, so [ab].cal finds nothing.
    const Case cases[] = {
        {"*.cal", false, {}, {"a.cal", "B.CAL"}},
        {"*.cal", false, {K::ffaAnyFile}, {".hidden.cal", "a.cal", "B.CAL", "old.cal"}},
        {"*.cal", false, {K::ffaHidden}, {".hidden.cal", "a.cal", "B.CAL"}},
        {"*.cal", false, {K::ffaDirectory, K::ffaReadOnly}, {"a.cal", "B.CAL", "old.cal"}},
        // Sub-folders after the folder's own entries, depth first; no hidden or linked folders.
        {"*.cal", true, {}, {"a.cal", "B.CAL", "sub/a.cal", "sub/x.cal", "sub/deeper/y.cal"}},
        {"*.*", false, {}, {"a.cal", "B.CAL", "c.txt", "noext"}},
        {"*", false, {}, {"a.cal", "B.CAL", "c.txt", "noext"}},
        {"noext.*", false, {}, {"noext"}},
        {"?.cal", false, {}, {"a.cal", "B.CAL"}},
        {"a.c?l", true, {}, {"a.cal", "sub/a.cal"}},
        {"Y.CAL", true, {}, {"sub/deeper/y.cal"}},
        {"[ab].cal", true, {}, {}},
        {"*.gef", true, {K::ffaAnyFile}, {}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(
            relative(TBWFileFinder::SearchForFiles(dir.path(), c.mask, c.sub, c.attr)), c.expected)
            << c.mask << " sub " << c.sub;
    }
}

TEST_F(FileFinderTest, GivesFullPathsWhateverTheTrailingDelimiter)
{
    const QStringList expected {
        dir.filePath(QStringLiteral("a.cal")), dir.filePath(QStringLiteral("B.CAL"))};
    EXPECT_EQ(
        TBWFileFinder::SearchForFiles(dir.path(), QStringLiteral("*.cal"), false, {}), expected);
    EXPECT_EQ(TBWFileFinder::SearchForFiles(dir.path() + '/', QStringLiteral("*.cal"), false, {}),
        expected);
}

TEST_F(FileFinderTest, AMissingFolderOrAFileGivesNothing)
{
    // The second path is a file and the third a null string; neither may fall back to another
    // folder.
    for (const QString &path : {dir.filePath(QStringLiteral("missing")),
             dir.filePath(QStringLiteral("a.cal")), QString()}) {
        EXPECT_TRUE(TBWFileFinder::SearchForFiles(path, QStringLiteral("*.*"), true).isEmpty())
            << path.toStdString();
    }
}
