// Text files in UTF-8 beside the code page 1252 default: the in-memory ini kind and appended
// lines.
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StepAppend.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that can't be opened gives an empty array, so a file that was not written fails the
// comparison with the expected text.
QByteArray bytesOf(const QString &Path)
{
    QFile file(Path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first three special characters have a byte in code page 1252 and the check mark has none, so
// one string covers both the kept and the replaced case.
const QString Path = QStringLiteral("/data/Müller €/Œuvre ✓.GEF");

TEST(TextCodec, TheInMemoryIniWritesAndReadsItsCodec)
{
    QTemporaryDir dir;
    const QString utf8File = dir.filePath("utf8.ini");
    const QString ansiFile = dir.filePath("ansi.ini");
    for (const QString &file : {utf8File, ansiFile}) {
        rtl::TMemIniFile ini(
            file, file == utf8File ? rtl::TTextCodec::Utf8 : rtl::TTextCodec::Ansi);
        ini.WriteString("Day", "Entry1", Path);
        // The values are held in memory until this call, so it has to come before the file's bytes
        // are compared.
        ini.UpdateFile();
    }
    EXPECT_EQ(bytesOf(utf8File), "[Day]\r\nEntry1=" + Path.toUtf8() + "\r\n");
    // Code page 1252 holds neither the check mark nor any other character outside it.
    EXPECT_EQ(bytesOf(ansiFile), "[Day]\r\nEntry1=" + rtl::ToAnsi(Path) + "\r\n");
    // Pins the bytes themselves, since the line above relies on the same conversion as its
    // expectation. Each hex escape ends at a character that is no hex digit ('/' and 'u'), which
    // leaves one byte each for the euro sign and the ligature.
    EXPECT_TRUE(bytesOf(ansiFile).contains("\x80/\x8Cuvre ?.GEF"));
    EXPECT_EQ(
        rtl::TMemIniFile(utf8File, rtl::TTextCodec::Utf8).ReadString("Day", "Entry1", ""), Path);
}

TEST(TextCodec, AppendedLinesGoInOneWriteIntoAFolderMadeForThem)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a/b/Today.log");
    // Neither a nor a/b exists yet. The empty entry still gets its own line end, hence the two in
    // a row in the expected text.
    rtl::AppendLines(file, {"x|" + Path, ""}, rtl::TTextCodec::Utf8);
    rtl::AppendLines(file, {"y"}, rtl::TTextCodec::Utf8);
    EXPECT_EQ(bytesOf(file), "x|" + Path.toUtf8() + "\r\n\r\ny\r\n");
}

TEST(TextCodec, AppendingWhereNoFolderCanBeMadeRaisesNamingTheFile)
{
    QTemporaryDir dir;
    // A plain file takes the name the folder would need, so a/ cannot be made.
    QFile blocker(dir.filePath("a"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString file = dir.filePath("a/Today.log");
    try {
        rtl::AppendLines(file, {"x"}, rtl::TTextCodec::Utf8);
        FAIL() << "no error";
    } catch (const rtl::EInOutError &e) {
        EXPECT_TRUE(e.message().contains(file)) << e.message().toStdString();
    }
}

} // namespace
