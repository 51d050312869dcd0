// Job and test numbers as names inside the projects folder, and the job's folders.
#include "record/ProjectFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(FilterStringForChars, NoNameLeadsOutOfItsFolder)
{
    // Separators, wildcards and control characters each become one underscore, so the length stays
    // the same. Names made only of dots, and the empty name, need their own treatment because they
    // would mean a folder itself or its parent; in ../.. replacing the slash is enough.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("A/B:C*1"), QStringLiteral("A_B_C_1")},
        {QStringLiteral("\\/:?*\"<>|"), QStringLiteral("_________")},
        {QStringLiteral("P-12.5 west"), QStringLiteral("P-12.5 west")},
        {QStringLiteral("a\tb\nc\x7f"), QStringLiteral("a_b_c_")},
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral("../.."), QStringLiteral(".._..")},
        {QString(), QStringLiteral("_")},
        {QStringLiteral("Zürich"), QStringLiteral("Zürich")},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(FilterStringForChars(text), expected) << text.toStdString();
}

// Inside a composed file name ("<job>_<test>.GEF") only the characters matter: an empty or dotted
// part cannot lead anywhere there.
TEST(FilterNameChars, ReplacesCharactersOnly)
{
    EXPECT_EQ(FilterNameChars(QStringLiteral("A/B:C*1\t")), QStringLiteral("A_B_C_1_"));
    // Unlike FilterStringForChars, which turns this into two underscores.
    EXPECT_EQ(FilterNameChars(QStringLiteral("..")), QStringLiteral(".."));
    EXPECT_EQ(FilterNameChars(QString()), QString());
}

TEST(FilterAChar, ReplacesEveryOccurrence)
{
    EXPECT_EQ(FilterAChar(QStringLiteral("a:b::c"), QLatin1Char(':')), QStringLiteral("a_b__c"));
    EXPECT_EQ(FilterAChar(QStringLiteral("abc"), QLatin1Char(':')), QStringLiteral("abc"));
}

TEST(ProjectDir, MakesTheJobFoldersBelowTheProjectsFolderOnly)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // The projects folder does not exist yet: it is made with the job's folders.
    const QString projects = root.filePath(QStringLiteral("new/Projects"));
    // The folders have to be made by path: changing into them would move the working directory of
    // the whole program.
    const QString before = QDir::currentPath();

    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("A/B:C*1"), QStringLiteral("A_B_C_1/CPT data/")},
        {QStringLiteral(".."), QStringLiteral("__/CPT data/")},
        {QString(), QStringLiteral("_/CPT data/")},
    };
    for (const auto &[job, expected] : cases) {
        // The returned path is relative to the projects folder and ends with a slash, so a file
        // name can be appended directly.
        EXPECT_EQ(ProjectDir(projects, job), expected);
        EXPECT_TRUE(QFileInfo(QDir(projects).filePath(expected)).isDir()) << expected.toStdString();
        // A second call finds the folders there.
        EXPECT_EQ(ProjectDir(projects, job), expected);
    }
    QStringList made = QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorting by character code puts A before the underscore, which fixes the order whatever the
    // listing gave.
    made.sort();
    EXPECT_EQ(
        made, (QStringList {QStringLiteral("A_B_C_1"), QStringLiteral("_"), QStringLiteral("__")}));
    // Only the new folder may stand in the root. Had the job named .. been used as it is, its data
    // folder would have appeared beside Projects.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("new")});
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(SetCheckProjectsDir, MakesAMissingFolderAndKeepsAnExistingOne)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("Projects"));
    SetCheckProjectsDir(folder);
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // A file inside the folder shows that the second call neither empties the folder nor makes it
    // anew.
    QFile marker(QDir(folder).filePath(QStringLiteral("kept")));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    SetCheckProjectsDir(folder);
    EXPECT_TRUE(marker.exists());
}

} // namespace
