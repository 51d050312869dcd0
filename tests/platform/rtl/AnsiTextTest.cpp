/*
 * Checks the conversion between QString and Windows-1252 bytes, and the reading and writing of
 * text files in that encoding. The file tests put raw bytes on disk and read them through rtl, or
 * write through rtl and look at the raw bytes, so a mistake made alike in both directions cannot
 * hide. Failures arrive as rtl::EInOutError, which ioErrorOf() turns into a text to compare.
 */
#include "platform/rtl/AnsiText.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>

namespace {

// A file that cannot be opened gives "<missing>", so it is not mistaken for an empty one.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Returns void because the ASSERT macros need that. The file closes when the function ends, so its
// bytes are on disk for whatever reads it next.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Runs the call and returns the message of the EInOutError it raised ("" when none).
template<class Call> QString ioErrorOf(Call call)
{
    // Only EInOutError is caught; an exception of another type goes on to gtest and fails the
    // test.
    try {
        call();
    } catch (const rtl::EInOutError &error) {
        return error.message();
    }
    return QString();
}

class AnsiFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name) const { return dir.filePath(name); }
    QTemporaryDir dir;
};

} // namespace

TEST(AnsiCodec, EveryByteSurvivesARoundTripAsItsOwnCharacter)
{
    QByteArray all;
    // The counter is an int because an unsigned char wraps from 255 to 0 and would never end the
    // loop.
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = rtl::FromAnsi(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(rtl::ToAnsi(text), all);
    // Bytes outside 0x80-0x9F are Latin-1.
    EXPECT_EQ(text.at(0x41), QChar(u'A'));
    EXPECT_EQ(text.at(0xA0), QChar(0xA0));
    EXPECT_EQ(text.at(0xE9), QChar(u'é'));
    EXPECT_EQ(text.at(0xFF), QChar(u'ÿ'));
}

TEST(AnsiCodec, HighControlBlockFollowsTheCodePageTable)
{
    // The five bytes the code page leaves undefined keep their control characters.
    const QString expected = QStringLiteral("€\u0081‚ƒ„…†‡ˆ‰Š‹Œ\u008DŽ\u008F"
                                            "\u0090‘’“”•–—˜™š›œ\u009DžŸ");
    // Bytes 0x80 to 0x9F make 32 characters. Checking the count first shows a literal that was
    // read in the wrong source encoding.
    ASSERT_EQ(expected.size(), 32);
    QByteArray block;
    for (int b = 0x80; b < 0xA0; ++b)
        block.append(char(b));
    EXPECT_EQ(rtl::FromAnsi(block), expected);
    EXPECT_EQ(rtl::ToAnsi(expected), block);
}

TEST(AnsiCodec, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach)
{
    // The degree sign and the C after it are separate literals, because C is a hex digit and would
    // be read as part of the escape \xB0.
    const struct
    {
        QString text;
        QByteArray ansi;
    } cases[] = {
        {QStringLiteral("Ω"), "?"},
        {QStringLiteral("a😀b"), "a?b"}, // a surrogate pair is one character
        {QString(QChar(0x80)), "?"},    // a control character that 1252 puts elsewhere
        {QString(QChar(0x9F)), "?"},
        {QStringLiteral("q = 5 kN/m² ± 2 °C"),
            "q = 5 kN/m\xB2 \xB1 2 \xB0"
            "C"},
        {QStringLiteral("€"), "\x80"},
        {QString(QChar(0xDC00)) + u'x', "?x"}, // a lone low surrogate
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtl::ToAnsi(c.text), c.ansi) << c.text.toStdString();
}

TEST(AnsiLines, SplitAtEveryKindOfLineEnd)
{
    // CR LF is one line end, but LF CR is two. In "a\r\r\nb\n\n" the first CR ends "a", the CR LF
    // ends an empty line, one LF ends "b" and the last LF ends another empty line. A line end at
    // the very end opens no further line, and empty input has no lines at all.
    const struct
    {
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"\r\n", {""}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb\n\n", {"a", "", "b", ""}},
        {"caf\xE9 \x80", {QStringLiteral("café €")}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(rtl::splitAnsiLines(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST_F(AnsiFileTest, ReadAndWriteWholeFiles)
{
    const QString file = path("lines.txt");
    writeBytes(file, "caf\xE9\nsecond\r\nthird");
    // A lone 0xE9 is not valid UTF-8, so "café" only comes out when the file is read as ANSI.
    EXPECT_EQ(rtl::ReadAnsiLines(file), QStringList({QStringLiteral("café"), "second", "third"}));

    rtl::WriteAnsiFile(file, {QStringLiteral("€ 5"), "", "end"});
    // The last line gets its CR LF too, and the former, longer content is gone.
    EXPECT_EQ(readBytes(file), QByteArray("\x80 5\r\n\r\nend\r\n"));
    rtl::WriteAnsiFile(file, {});
    EXPECT_EQ(readBytes(file), QByteArray());
}

// A mark is looked for line by line: no line behind it is taken, and one overlong line
// takes no more than its first 64 KiB.
TEST_F(AnsiFileTest, FindingALineReadsUpToItAndCutsAnOverlongLine)
{
    const QString file = path("log.txt");
    const QByteArray overlong(70000, 'x');
    writeBytes(file, "caf\xE9\r\n" + overlong + "\r\nmark\nafter\r\nlast");
    QStringList seen;
    // Builds a test for one mark that also records every line offered to it. The mark is captured
    // by value because the argument may be a temporary that is gone before the test runs; seen is
    // shared by reference.
    const auto until = [&seen](const QString &Mark) {
        return [&seen, Mark](const QString &Line) {
            seen << Line;
            return Line == Mark;
        };
    };
    EXPECT_TRUE(rtl::FindAnsiLine(file, until("mark")));
    // Of the 70000 characters 65536 are kept. The other 4464 are dropped and not offered as a line
    // of their own, and "after" is missing because the search stopped at the mark.
    EXPECT_EQ(seen, QStringList({QStringLiteral("café"), QString(64 * 1024, 'x'), "mark"}));
    seen.clear();
    EXPECT_FALSE(rtl::FindAnsiLine(file, until("none")));
    // café, the overlong line, mark, after and last: the last one counts although no line end
    // follows it.
    EXPECT_EQ(seen.size(), 5);
    EXPECT_EQ(seen.mid(2), QStringList({"mark", "after", "last"}));
    const QString missing = path("missing.txt");
    // A missing file raises an error, while false means only that no line matched.
    EXPECT_TRUE(ioErrorOf([&] {
        rtl::FindAnsiLine(missing, until("mark"));
    }).contains("Cannot open file \"" + missing + "\": "));
}

TEST_F(AnsiFileTest, WriterFlushesEveryLineAndAppends)
{
    const QString file = path("log.txt");
    rtl::TAnsiTextWriter writer(file, rtl::TAnsiTextWriter::Mode::Append); // creates it
    writer.WriteLine(QStringLiteral("één"));
    // On disk before Close: a crash now loses nothing.
    EXPECT_EQ(readBytes(file), QByteArray("\xE9\xE9n\r\n"));
    writer.WriteLine("2");
    writer.Close();
    EXPECT_FALSE(writer.isOpen());
    writer.Close(); // twice is harmless

    // A closed writer can be opened again, and Append continues behind the lines already there.
    writer.Open(file, rtl::TAnsiTextWriter::Mode::Append);
    writer.WriteLine("3");
    writer.Close();
    EXPECT_EQ(readBytes(file), QByteArray("\xE9\xE9n\r\n2\r\n3\r\n"));

    writer.Open(file, rtl::TAnsiTextWriter::Mode::Rewrite);
    writer.WriteLine("new");
    // Rewrite dropped the three older lines, and the new one is readable while the writer is still
    // open.
    EXPECT_EQ(readBytes(file), QByteArray("new\r\n"));
}

TEST_F(AnsiFileTest, EveryFailureRaisesWithTheFileName)
{
    const QString noFolder = path("missing/out.txt");
    const QString folder = dir.path();
    const QString noFile = path("nothing.txt");
    using Mode = rtl::TAnsiTextWriter::Mode;
    // The calls capture the paths above by reference and run only in the loop below, while those
    // are still alive.
    const struct
    {
        const char *what;
        std::function<void()> call;
        QString message;
    } cases[] = {
        {"rewrite in a missing folder", [&] { rtl::TAnsiTextWriter(noFolder, Mode::Rewrite); },
            "Cannot create file \"" + noFolder + "\": "},
        {"append in a missing folder", [&] { rtl::TAnsiTextWriter(noFolder, Mode::Append); },
            "Cannot create file \"" + noFolder + "\": "},
        {"rewrite a folder", [&] { rtl::TAnsiTextWriter(folder, Mode::Rewrite); },
            "Cannot create file \"" + folder + "\": "},
        {"read a missing file", [&] { rtl::ReadAnsiLines(noFile); },
            "Cannot open file \"" + noFile + "\": "},
        {"read a folder", [&] { rtl::ReadAnsiLines(folder); },
            "Cannot open file \"" + folder + "\": "},
        {"save in a missing folder", [&] { rtl::WriteAnsiFile(noFolder, {"x"}); },
            "Cannot create file \"" + noFolder + "\": "},
        {"save over a folder", [&] { rtl::WriteAnsiFile(folder, {"x"}); }, "file \"" + folder},
        {"write without a file", [] { rtl::TAnsiTextWriter().WriteLine("x"); },
            "Cannot write a line: no file is open"},
    };
    for (const auto &c : cases) {
        const QString message = ioErrorOf(c.call);
        // Compared with contains because the system's own reason follows the fixed part of a
        // message.
        EXPECT_TRUE(message.contains(c.message)) << c.what << ": " << message.toStdString();
    }
    // None of the failed calls may have created the missing folder or the file in it.
    EXPECT_FALSE(QFile::exists(noFolder));
}

TEST_F(AnsiFileTest, AFullDiskRaisesOnTheLineThatDidNotFit)
{
    // This Linux device opens normally but refuses each write for lack of space, so the error has
    // to come from WriteLine and not from opening.
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full here";
    rtl::TAnsiTextWriter writer(QStringLiteral("/dev/full"), rtl::TAnsiTextWriter::Mode::Append);
    const QString message = ioErrorOf([&] { writer.WriteLine("x"); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write file \"/dev/full\": ")))
        << message.toStdString();
    // A failed write also closes the file.
    EXPECT_FALSE(writer.isOpen());
}

TEST_F(AnsiFileTest, AWholeFileSaveThatRunsOutOfRoomLeavesTheOldFile)
{
    const QString file = path("settings.ini");
    writeBytes(file, "old\r\n");
    // Each line takes 22 characters and a CR LF, so 200 lines need 4800 bytes, far above the limit
    // of 512 set below.
    const QStringList lines(200, QStringLiteral("a line that takes room"));

    // Files of this process cannot grow past 512 bytes for a moment, as on a full disk.
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ ends the process when a write passes the limit; ignored, it lets the
    // write fail with an error that can be raised.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved;
    // Only the soft limit goes down, because an ordinary process could not raise a lowered hard
    // limit again.
    limit.rlim_cur = 512;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const QString message = ioErrorOf([&] { rtl::WriteAnsiFile(file, lines); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit and the handler are restored before the checks, so that neither can affect what
    // gtest writes.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(message.contains(file)) << message.toStdString();
    EXPECT_EQ(readBytes(file), QByteArray("old\r\n"));
    // The failed save may leave no half-written or temporary file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList {"settings.ini"});
}
