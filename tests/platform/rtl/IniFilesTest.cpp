/*
 * Checks two kinds of ini file behind one interface: one that works on the file at each call, and
 * one that loads it once and saves on request. Most tests run the same steps through both kinds
 * and compare the resulting bytes, because edits must leave untouched lines exactly as they were,
 * including spacing, comments and line ends. For the in-memory kind UpdateFile has to follow the
 * edits before the file shows them. The remaining tests cover where the kinds differ: quotes,
 * other writers, failed saves, and replacing or renaming the contents.
 */
#include "platform/rtl/IniFiles.h"

#include "platform/rtl/Exceptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The marker text keeps a file that cannot be opened apart from an empty one, so a comparison with
// empty content does not pass by mistake.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves just this helper, not the test that called it. The bytes are on disk on
// return, because the QFile closes at the end of the scope.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

enum class Kind { WriteThrough, InMemory };

// The caller owns the result and sees the common base, which is why saving the in-memory kind
// needs a cast.
std::unique_ptr<rtl::TCustomIniFile> open(Kind kind, const QString &path)
{
    if (kind == Kind::WriteThrough)
        return std::make_unique<rtl::TIniFile>(path);
    return std::make_unique<rtl::TMemIniFile>(path);
}

const char *nameOf(Kind kind)
{
    return kind == Kind::WriteThrough ? "TIniFile" : "TMemIniFile";
}

using Edit = std::function<void(rtl::TCustomIniFile &)>;

// A fixture object is made anew for each test, so each one works in a temporary folder of its own.
class IniTest : public ::testing::Test
{
protected:
    // Gives a path inside the temporary folder; the file itself need not exist.
    QString path(const QString &name = QStringLiteral("settings.ini")) const
    {
        return dir.filePath(name);
    }

    // The file's bytes after the edit, made through either kind (the in-memory one then saves).
    QByteArray edited(Kind kind, const QByteArray *start, const Edit &edit)
    {
        const QString file = path();
        // Several cases of one test share this path, so the file left by the previous case has to
        // go first. A null start then means that there is no file at all, which differs from an
        // empty one.
        QFile::remove(file);
        if (start)
            writeBytes(file, *start);
        auto ini = open(kind, file);
        edit(*ini);
        // Without this save the in-memory kind would leave the old bytes in place. The cast is
        // valid because open made exactly this type for this kind.
        if (kind == Kind::InMemory)
            static_cast<rtl::TMemIniFile &>(*ini).UpdateFile();
        return readBytes(file);
    }

    // Deletes the folder with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

// Comments, odd spacing, blank lines, names in other case, a line without "=", lines before the
// first section and code page 1252 text.
const QByteArray Untidy = "; Sondara settings\r\n"
                          "top=before any section\r\n"
                          "\r\n"
                          "[General]\r\n"
                          "  Name = Sondara  \r\n"
                          "\tUnit\t=\tkPa\r\n"
                          "no equals sign here\r\n"
                          "; Unit=commented out\r\n"
                          "City=Z\xFCrich \xE9 \x80\r\n"
                          "\r\n"
                          "[other]\r\n"
                          "UNIT=m\r\n";

} // namespace

TEST_F(IniTest, ChangingOneKeyLeavesEveryOtherByteAsItWas)
{
    QByteArray expected = Untidy;
    // The rewritten line loses its tabs but keeps the file's spelling Unit, although the write
    // says UNIT. The euro sign is the byte 0x80 in code page 1252. The commented-out Unit and the
    // UNIT under [other] must not change.
    expected.replace("\tUnit\t=\tkPa\r\n", "Unit=MPa \x80\r\n");
    for (const Kind kind : {Kind::WriteThrough, Kind::InMemory}) {
        const QByteArray after = edited(kind, &Untidy, [](rtl::TCustomIniFile &ini) {
            // The read finds the key in another case and without its tabs, before the write
            // replaces the line.
            EXPECT_EQ(ini.ReadString("GENERAL", "unit", "-"), "kPa");
            ini.WriteString("general", "UNIT", QStringLiteral("MPa €"));
        });
        EXPECT_EQ(after, expected) << nameOf(kind);
    }
}

// Each case starts from its own bytes, applies one edit and compares the whole file, so a stray
// blank line or a changed line end fails it. Both kinds must produce identical bytes.
TEST_F(IniTest, NewKeysAndSectionsGoInTheirPlace)
{
    const struct
    {
        const char *what;
        const char *before; // nullptr: no file yet
        Edit edit;
        QByteArray after;
    } cases[] = {
        {"a rewritten key keeps its line and its spelling", "[A]\r\nFirst = 1\r\nSecond=2\r\n",
            [](auto &ini) { ini.WriteString("a", "FIRST", "x"); },
            "[A]\r\nFirst=x\r\nSecond=2\r\n"},
        {"a new key follows the last key, before comments and blank lines",
            "[A]\r\nx=1\r\n; about B\r\n\r\n[B]\r\ny=2\r\n",
            [](auto &ini) { ini.WriteString("A", "z", "3"); },
            "[A]\r\nx=1\r\nz=3\r\n; about B\r\n\r\n[B]\r\ny=2\r\n"},
        {"a new key in a section without keys follows its header", "[A]\r\n\r\n[B]\r\n",
            [](auto &ini) { ini.WriteString("A", "k", "v"); }, "[A]\r\nk=v\r\n\r\n[B]\r\n"},
        {"a new section goes to the end without a blank line", "[A]\r\nx=1\r\n\r\n",
            [](auto &ini) { ini.WriteString("New", "k", "v"); },
            "[A]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n"},
        {"the first write creates the file", nullptr,
            [](auto &ini) { ini.WriteInteger(" S ", " k ", -12); }, "[S]\r\nk=-12\r\n"},
        {"a last line without an end gets one", "[A]\r\nx=1",
            [](auto &ini) { ini.WriteBool("A", "y", true); }, "[A]\r\nx=1\r\ny=1\r\n"},
        {"LF line ends stay LF, and new lines take the first line's end", "[A]\nx=1\n",
            [](auto &ini) {
                // The key x is rewritten in place, y is added to a section that exists, and B
                // needs a new header. Each of these lines must end in LF alone, as the first line
                // does.
                ini.WriteBool("A", "x", false);
                ini.WriteBool("A", "y", true);
                ini.WriteString("B", "k", "v");
            },
            "[A]\nx=0\ny=1\n[B]\nk=v\n"},
        {"each line keeps the end it was read with", "[A]\r\nx=1\ny=2\r\r\n[B]\nz=3",
            [](auto &ini) {
                // The line of y ends in two carriage returns and a line feed, and that odd end
                // survives the new value.
                ini.WriteString("A", "y", "4");
                // The last line has no end, and rewriting it does not add one. An end is added
                // where a further line has to follow, as in the case above with y=1.
                ini.WriteString("B", "z", "5");
            },
            "[A]\r\nx=1\ny=4\r\r\n[B]\nz=5"},
        {"the first of two sections of one name is written", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n",
            [](auto &ini) { ini.WriteString("A", "x", "3"); }, "[A]\r\nx=3\r\n[a]\r\nx=2\r\n"},
        {"the first of two keys of one name is written", "[A]\r\nx=1\r\nX=2\r\n",
            [](auto &ini) { ini.WriteString("A", "x", "3"); }, "[A]\r\nx=3\r\nX=2\r\n"},
        {"a header may carry a comment", "[A] ; main\r\nx=1\r\n",
            [](auto &ini) { ini.WriteString("a", "x", "2"); }, "[A] ; main\r\nx=2\r\n"},
        {"erasing a section removes every section of that name with all its lines",
            "top\r\n[A]\r\nx=1\r\n; c\r\n[B]\r\ny=2\r\n[a]\r\nz=3\r\n",
            [](auto &ini) { ini.EraseSection("a"); }, "top\r\n[B]\r\ny=2\r\n"},
        {"deleting a key removes each of its lines", "[A]\r\nx=1\r\ny=2\r\n X =3\r\n",
            [](auto &ini) { ini.DeleteKey("a", "x"); }, "[A]\r\ny=2\r\n"},
        {"names that could not be read back are not written", "[S]\r\n",
            [](auto &ini) {
                // Reading such a line back would fail: a second = would split the name elsewhere,
                // a leading ; makes a comment, a leading [ looks like a header, and a line break
                // in the section name would start another section.
                ini.WriteString("", "k", "v");
                ini.WriteString("S", " ", "v");
                ini.WriteString("S", "a=b", "v");
                ini.WriteString("S", ";k", "v");
                ini.WriteString("S", "[k]", "v");
                ini.WriteString("S\r\n[T]", "k", "v");
                // An empty name matches nothing, so erasing and deleting leave the file as it is.
                ini.EraseSection("");
                ini.DeleteKey("S", "");
            },
            "[S]\r\n"},
        {"line breaks in a value become blanks", "",
            [](auto &ini) { ini.WriteString("S", "k", "a\r\nb\nc"); }, "[S]\r\nk=a b c\r\n"},
        {"characters outside code page 1252 become question marks", "",
            [](auto &ini) { ini.WriteString("S", "k", QStringLiteral("€é Ω")); },
            "[S]\r\nk=\x80\xE9 ?\r\n"},
    };
    for (const Kind kind : {Kind::WriteThrough, Kind::InMemory})
        for (const auto &c : cases) {
            // A null pointer gives a null array here, so the call below looks at c.before again to
            // tell a file that is absent from one that is empty.
            const QByteArray start = c.before;
            EXPECT_EQ(edited(kind, c.before ? &start : nullptr, c.edit), c.after)
                << nameOf(kind) << ": " << c.what;
        }
}

namespace {

// The name beginning with the byte C9 is split into two literals, since a hexadecimal escape would
// otherwise swallow the c that follows. Repeated names are deliberate test data: Key One and the
// section Main each occur twice, the second time with content that reads must skip.
const QByteArray Readable = "top=1\r\n"
                            "[ Main ]\r\n"
                            "  Key One  =  value one  \r\n"
                            "Tabbed\t=\tv\t\r\n"
                            "Quoted=\"  q  \"\r\n"
                            "Single='s'\r\n"
                            "Mismatch=\"m'\r\n"
                            "Empty=\r\n"
                            "\xC9"
                            "clair=pastry\r\n"
                            "=no key\r\n"
                            "NoEquals\r\n"
                            "; Hidden=1\r\n"
                            "Key One=second of its name\r\n"
                            "[main]\r\n"
                            "Second=in the second section of the name\r\n"
                            "[Numbers]\r\n"
                            "Int=42\r\n"
                            "Hex=$1F\r\n"
                            "Hex0x=0x1f\r\n"
                            "Neg=-7\r\n"
                            "Bad=12a\r\n"
                            "Big=2147483648\r\n"
                            "Least=-2147483648\r\n"
                            "HexAll=$FFFFFFFF\r\n"
                            "HexBig=$100000000\r\n"
                            "Quoted=\" 13 \"\r\n"
                            "Dollar=$\r\n"
                            "Word=true\r\n"
                            "Zero=0\r\n";

} // namespace

// The two kinds agree on names, blanks and missing entries and differ on quotes, hence two
// expected columns. Quotes are taken off after the outer blanks, so the blanks inside them
// survive: "  q  " keeps its two on either side. A pair that does not match is left alone by both.
TEST_F(IniTest, ReadsMatchNamesWithoutCaseAndTrimValues)
{
    writeBytes(path(), Readable);
    // A text that no line of the file holds, so that an empty value, as under Empty, can be told
    // from a missing one.
    const QString none = QStringLiteral("<default>");
    const struct
    {
        const char *section;
        QString ident;
        QString writeThrough;
        QString inMemory;
    } cases[] = {
        {"main", "KEY ONE", "value one", "value one"},
        {"Main", "  Key One\t", "value one", "value one"},
        {"MAIN", "tabbed", "v", "v"},
        // The profile functions take off one pair of quotes; the in-memory kind keeps them.
        {"Main", "Quoted", "  q  ", "\"  q  \""},
        {"Main", "Single", "s", "'s'"},
        {"Main", "Mismatch", "\"m'", "\"m'"},
        {"Main", "Empty", "", ""},
        {"Main", QStringLiteral("éCLAIR"), "pastry", "pastry"},
        {"Main", "", none, none},
        {"Main", "NoEquals", none, none},
        {"Main", "; Hidden", none, none},
        {"Main", "Hidden", none, none},
        {"Main", "Second", none, none}, // only the first section of a name is read
        {"", "top", none, none},
        {"Missing", "Int", none, none},
    };
    for (const Kind kind : {Kind::WriteThrough, Kind::InMemory}) {
        auto ini = open(kind, path());
        for (const auto &c : cases)
            EXPECT_EQ(ini->ReadString(c.section, c.ident, none),
                kind == Kind::WriteThrough ? c.writeThrough : c.inMemory)
                << nameOf(kind) << ": " << c.section << "/" << c.ident.toStdString();
    }
}

// The number rules are those of the integer texts: $ and 0x mark hexadecimal, eight hexadecimal
// digits fill the 32 bits so that $FFFFFFFF is -1, and overflow or trailing letters give the
// default.
TEST_F(IniTest, IntegersAndBooleansFallBackToTheirDefault)
{
    writeBytes(path(), Readable);
    const struct
    {
        const char *ident;
        int value; // 99: the default came back
        // A flag is read as a number, and whatever is not zero counts as true, so -7 is true as
        // well.
        bool flag; // read with default false
    } cases[] = {
        {"Int", 42, true},
        {"Hex", 31, true},
        {"Hex0x", 31, true},
        {"Neg", -7, true},
        {"Bad", 99, false},
        {"Big", 99, false},
        {"Least", INT_MIN, true},
        {"HexAll", -1, true},
        {"HexBig", 99, false},
        {"Dollar", 99, false},
        {"Word", 99, false},
        {"Zero", 0, false},
        {"Missing", 99, false},
    };
    for (const Kind kind : {Kind::WriteThrough, Kind::InMemory}) {
        auto ini = open(kind, path());
        for (const auto &c : cases) {
            EXPECT_EQ(ini->ReadInteger("numbers", c.ident, 99), c.value)
                << nameOf(kind) << ": " << c.ident;
            EXPECT_EQ(ini->ReadBool("numbers", c.ident, false), c.flag)
                << nameOf(kind) << ": " << c.ident;
        }
        // The table reads the same entry as false with the default false. Both results together
        // show that the word true is not understood and the default decides.
        EXPECT_TRUE(ini->ReadBool("numbers", "Word", true));
        // Blanks inside the quotes go before the number is read.
        EXPECT_EQ(ini->ReadInteger("numbers", "Quoted", 99), kind == Kind::WriteThrough ? 13 : 99);
    }
}

TEST_F(IniTest, ListsSectionsKeysAndValues)
{
    writeBytes(path(), Readable);
    for (const Kind kind : {Kind::WriteThrough, Kind::InMemory}) {
        SCOPED_TRACE(nameOf(kind));
        auto ini = open(kind, path());
        // The second [main] is not listed again, because names are compared without case; the
        // spelling and the blanks come from the first header, trimmed.
        EXPECT_EQ(ini->ReadSections(), QStringList({"Main", "Numbers"}));
        // The first section alone supplies the keys, in file order. The repeated Key One appears
        // once, and the lines without a name or without an equals sign, as well as the comment,
        // are left out.
        const QStringList keys = {
            "Key One", "Tabbed", "Quoted", "Single", "Mismatch", "Empty", QStringLiteral("Éclair")};
        EXPECT_EQ(ini->ReadSection("MAIN"), keys);
        EXPECT_EQ(ini->ReadSection("Nowhere"), QStringList());

        // The old entry must disappear, since the list is replaced and not added to.
        QStringList values = {"stale"};
        ini->ReadSectionValues("main", values);
        // The size is asserted because the lines below use indexes and would otherwise read past a
        // shorter list.
        ASSERT_EQ(values.size(), keys.size());
        EXPECT_EQ(values[0], "Key One=value one");
        EXPECT_EQ(values[2], kind == Kind::WriteThrough ? "Quoted=  q  " : "Quoted=\"  q  \"");
        // A key without a value still has its line, and it counts as existing further down.
        EXPECT_EQ(values[5], "Empty=");
        // A section that is not found empties the list instead of leaving the previous result in
        // it.
        ini->ReadSectionValues("Nowhere", values);
        EXPECT_TRUE(values.isEmpty());

        EXPECT_TRUE(ini->SectionExists("numbers"));
        EXPECT_FALSE(ini->SectionExists("Nowhere"));
        EXPECT_FALSE(ini->SectionExists(""));
        EXPECT_TRUE(ini->ValueExists("main", "EMPTY"));
        EXPECT_FALSE(ini->ValueExists("main", "NoEquals"));
        EXPECT_FALSE(ini->ValueExists("main", ""));
    }
}

// A missing file is no error for either kind, neither on opening nor on reading.
TEST_F(IniTest, MissingFileReadsAsEmpty)
{
    for (const Kind kind : {Kind::WriteThrough, Kind::InMemory}) {
        auto ini = open(kind, path("none.ini"));
        EXPECT_EQ(ini->ReadString("S", "k", "d"), "d");
        EXPECT_EQ(ini->ReadSections(), QStringList());
        // There is nothing to remove, so these two calls must not create the file, as a write
        // would.
        ini->DeleteKey("S", "k");
        ini->EraseSection("S");
        EXPECT_FALSE(QFile::exists(path("none.ini"))) << nameOf(kind);
        EXPECT_EQ(ini->FileName(), path("none.ini"));
    }
}

// Two objects on one path stand for two writers. Each read has to reflect the file's present
// bytes, so neither object may answer from what it saw or wrote earlier.
TEST_F(IniTest, WriteThroughSeesOtherWritersAtOnce)
{
    rtl::TIniFile first(path());
    rtl::TIniFile second(path());
    first.WriteString("S", "k", "1");
    EXPECT_EQ(second.ReadString("S", "k", ""), "1");
    second.WriteString("S", "k", "2");
    EXPECT_EQ(first.ReadString("S", "k", ""), "2");
    // Same size, same moment: only the bytes tell the change.
    writeBytes(path(), "[S]\r\nk=3\r\n");
    EXPECT_EQ(first.ReadString("S", "k", ""), "3");
    QFile::remove(path());
    // Even a removed file is noticed: the default comes back, not the last value read.
    EXPECT_EQ(first.ReadString("S", "k", "gone"), "gone");
}

TEST_F(IniTest, WriteThroughFailuresRaiseAndLeaveTheFileAlone)
{
    // A missing folder is not created.
    rtl::TIniFile nowhere(path("missing/settings.ini"));
    // Reading is lenient and gives the default where the file cannot exist; the error comes with
    // the first write.
    EXPECT_EQ(nowhere.ReadString("S", "k", "d"), "d");
    EXPECT_THROW(nowhere.WriteString("S", "k", "v"), rtl::EInOutError);
    EXPECT_FALSE(QDir(path("missing")).exists());

    // A folder where the file should be reads as empty and cannot be written.
    QDir(dir.path()).mkdir("folder.ini");
    rtl::TIniFile folder(path("folder.ini"));
    // For this kind a read that fails looks like an empty file, whereas the in-memory kind raises
    // when it is given a folder.
    EXPECT_EQ(folder.ReadString("S", "k", "d"), "d");
    EXPECT_THROW(folder.WriteString("S", "k", "v"), rtl::EInOutError);
}

// A save goes through a temporary file that is then renamed over the old one, so whatever fails
// before the rename leaves the old content complete.
TEST_F(IniTest, AFailedSaveKeepsTheOldFileWhole)
{
    // The name leaves no room for the temporary file's suffix, so the save fails before the
    // rename while the file itself can be read.
    const QString file = path(QString(250, u'n'));
    const QByteArray old = "[S]\r\nk=old\r\n";
    writeBytes(file, old);
    // Makes sure that the file system accepts the long name itself; otherwise the failure below
    // would prove nothing about the temporary file.
    ASSERT_EQ(readBytes(file), old);

    rtl::TIniFile ini(file);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
    try {
        ini.WriteString("S", "k", "new");
        ADD_FAILURE() << "the save did not fail";
    } catch (const rtl::EInOutError &error) {
        // The message carries the full path in double quotes, so that a user can tell which file
        // was meant.
        EXPECT_TRUE(error.message().contains("\"" + file + "\"")) << error.message().toStdString();
    }
    EXPECT_EQ(readBytes(file), old);
    // The failed value is not kept in the object: the next read goes to the file and finds the old
    // one.
    EXPECT_EQ(ini.ReadString("S", "k", ""), "old");

    rtl::TMemIniFile memory(file);
    memory.WriteString("S", "k", "new");
    EXPECT_THROW(memory.UpdateFile(), rtl::EInOutError);
    EXPECT_EQ(readBytes(file), old);
    // Here memory is the working copy, so the edit outlives the failed save and UpdateFile could
    // be called again.
    EXPECT_EQ(memory.ReadString("S", "k", ""), "new");
}

TEST_F(IniTest, InMemoryWritesOnlyOnUpdateFile)
{
    // The file lies in a subfolder so that the folder can be removed later without touching the
    // fixture's own.
    QDir(dir.path()).mkdir("sub");
    const QString file = path("sub/settings.ini");
    const QByteArray old = "; kept\r\n[S]\r\nk=1\r\n";
    writeBytes(file, old);
    {
        rtl::TMemIniFile ini(file);
        ini.WriteString("S", "k", "2");
        ini.WriteString("T", "k", "3");
        // Reads see the unsaved value while the file on disk still holds the old bytes.
        EXPECT_EQ(ini.ReadString("s", "K", ""), "2");
        EXPECT_EQ(readBytes(file), old);
    } // the destructor does not write
    EXPECT_EQ(readBytes(file), old);

    // A fresh object loads the file again, so the edits of the one above are gone and [T] must not
    // appear in the saved bytes.
    rtl::TMemIniFile ini(file);
    ini.WriteString("S", "k", "2");
    ini.UpdateFile();
    EXPECT_EQ(readBytes(file), "; kept\r\n[S]\r\nk=2\r\n");

    // The folder went away after loading: the save raises and names the file.
    QDir(path("sub")).removeRecursively();
    try {
        // Nothing was edited since the last save, yet the call still tries to write and therefore
        // notices that the folder is missing.
        ini.UpdateFile();
        ADD_FAILURE() << "the save did not fail";
    } catch (const rtl::EInOutError &error) {
        EXPECT_TRUE(error.message().startsWith("Cannot create file \"" + file + "\": "))
            << error.message().toStdString();
    }
}

TEST_F(IniTest, InMemoryStringsClearAndRename)
{
    writeBytes(path("a.ini"), "[A]\r\nx=1\r\n");
    writeBytes(path("b.ini"), "[B]\r\ny=2\r\n");
    rtl::TMemIniFile ini(path("a.ini"));

    QStringList lines;
    // The lines come without their ends, and the end of the last line does not add an empty one.
    ini.GetStrings(lines);
    EXPECT_EQ(lines, QStringList({"[A]", "x=1"}));
    // A string holding line breaks is several lines.
    ini.SetStrings({"; c", "[S]\r\nk = v\nj=w\r", "[T]"});
    ini.GetStrings(lines);
    EXPECT_EQ(lines, QStringList({"; c", "[S]", "k = v", "j=w", "[T]"}));
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
    EXPECT_EQ(ini.ReadSections(), QStringList({"S", "T"}));

    // Clearing affects memory alone; a.ini keeps its x=1, which the last step relies on.
    ini.Clear();
    EXPECT_EQ(ini.ReadSections(), QStringList());

    ini.WriteString("A", "x", "9");
    // With false the content of b.ini is not loaded, so x stays 9 under the new name.
    ini.Rename(path("b.ini"), false); // keeps memory, saves elsewhere
    EXPECT_EQ(ini.FileName(), path("b.ini"));
    EXPECT_EQ(ini.ReadString("A", "x", ""), "9");
    // With true the unsaved 9 is dropped and the file is read again. It still says 1 because
    // UpdateFile was not called in between.
    ini.Rename(path("a.ini"), true); // memory is the file again
    EXPECT_EQ(ini.ReadString("A", "x", ""), "1");
}

// Loading takes place in the constructor, so the error surfaces there and no object exists that
// could later save an empty content.
TEST_F(IniTest, InMemoryRaisesWhenTheFileCannotBeRead)
{
    QDir(dir.path()).mkdir("folder.ini");
    EXPECT_THROW(rtl::TMemIniFile(path("folder.ini")), rtl::EInOutError);
}

// Numbers are stored as plain text in the format of the settings passed in, and nothing in the
// file records which one that was. A reader therefore has to pass the same settings as the writer.
TEST_F(IniTest, FloatsUseTheGivenSeparatorBothWays)
{
    rtl::TFormatSettings comma = rtl::InvariantFormatSettings();
    comma.DecimalSeparator = QLatin1Char(',');
    comma.ThousandSeparator = QLatin1Char('.');
    rtl::TMemIniFile ini(path());
    ini.WriteFloat("Plot", "Point", 2.5, rtl::InvariantFormatSettings());
    ini.WriteFloat("Plot", "Comma", 2.5, comma);
    ini.WriteString("Plot", "Word", "much");

    EXPECT_EQ(ini.ReadString("Plot", "Point", {}), "2.5");
    EXPECT_EQ(ini.ReadString("Plot", "Comma", {}), "2,5");
    // The default -1 differs from the stored 2.5, so a failed parse shows.
    EXPECT_EQ(ini.ReadFloat("Plot", "Point", -1, rtl::InvariantFormatSettings()), 2.5);
    EXPECT_EQ(ini.ReadFloat("Plot", "Comma", -1, comma), 2.5);
    // A number in the other format, a word or a missing key give the default.
    EXPECT_EQ(ini.ReadFloat("Plot", "Comma", -1, rtl::InvariantFormatSettings()), -1);
    EXPECT_EQ(ini.ReadFloat("Plot", "Word", -1, rtl::InvariantFormatSettings()), -1);
    EXPECT_EQ(ini.ReadFloat("Plot", "Missing", -1, rtl::InvariantFormatSettings()), -1);
}

// The prefix is matched without case and the rest must be plain digits, so a sign, a trailing
// letter or no digits at all disqualify a name. The numbers come back in ascending order and
// without repeats: entry12 stands before Entry3 in the list, which itself occurs twice, yet the
// result starts 3, 12. Entry0 falls below the range and Entry99999999999 does not fit an int.
TEST(IniNumberedNames, AreTheNumbersOfOneToLastThatTheNamesHold)
{
    const QStringList names {QStringLiteral("Count"), QStringLiteral("entry12"),
        QStringLiteral("Entry3"), QStringLiteral("Entry03"), QStringLiteral("Entry+4"),
        QStringLiteral("Entry"), QStringLiteral("Entry2147483647"), QStringLiteral("Entry0"),
        QStringLiteral("Entry99999999999"), QStringLiteral("Entry3"), QStringLiteral("Entry-1"),
        QStringLiteral("Entry7x")};
    EXPECT_EQ(
        rtl::NumberedNames(names, u"Entry", 2147483647), (std::vector<int> {3, 12, 2147483647}));
    // The upper limit is included: 12 stays and 2147483647 drops out.
    EXPECT_EQ(rtl::NumberedNames(names, u"Entry", 12), (std::vector<int> {3, 12}));
    // A last number below one leaves an empty range, which gives an empty result and no error.
    EXPECT_TRUE(rtl::NumberedNames(names, u"Entry", 0).empty());
    EXPECT_TRUE(rtl::NumberedNames(names, u"Entry", -1).empty());
}
