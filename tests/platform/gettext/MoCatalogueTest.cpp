#include "platform/gettext/MoCatalogue.h"

#include <QCoreApplication>
#include <QtEndian>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using gnugettext::MoCatalogue;

namespace {

using Entries = std::vector<std::pair<QByteArray, QByteArray>>;

// A catalogue laid out as msgfmt lays it out: header, the two tables, then the strings, each
// ended by a NUL. No hash table, which readers need not use.
QByteArray makeMo(const Entries &entries, bool bigEndian)
{
    QByteArray mo;
    const auto word = [&](quint32 value) {
        char bytes[4];
        if (bigEndian)
            qToBigEndian(value, bytes);
        else
            qToLittleEndian(value, bytes);
        mo.append(bytes, 4);
    };
    const auto n = quint32(entries.size());
    const quint32 originals = 28;
    const quint32 translations = originals + 8 * n;
    quint32 strings = translations + 8 * n;
    word(0x950412de);
    word(0); // revision
    word(n);
    word(originals);
    word(translations);
    word(0); // hash table size
    word(strings);
    QByteArray text;
    const auto table = [&](bool second) {
        for (const auto &entry : entries) {
            const QByteArray &s = second ? entry.second : entry.first;
            word(quint32(s.size()));
            word(strings + quint32(text.size()));
            text += s + '\0';
        }
    };
    table(false);
    table(true);
    return mo + text;
}

const Entries handMade = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Cancel", "Annuleren"},
    {QByteArray("menu\x04Open"), "Openen"},
    {QByteArray("file\0files", 10), QByteArray("bestand\0bestanden", 17)},
    {"Gr\xc3\xb6\xc3\x9f"
     "e",
        "Grootte \xe2\x86\x92"},
};

// Puts a 32-bit little-endian word into a catalogue at offset.
QByteArray patched(QByteArray mo, int offset, quint32 value)
{
    qToLittleEndian(value, mo.data() + offset);
    return mo;
}

} // namespace

TEST(MoCatalogue, ReadsTheCatalogueThatTheBuildMadeFromTheDutchTexts)
{
    const auto nl = MoCatalogue::load(
        QCoreApplication::applicationDirPath() + "/locale/nl/LC_MESSAGES/default.mo");
    ASSERT_TRUE(nl.has_value());
    EXPECT_EQ(nl->translate("Cancel"), "Annuleren");
    EXPECT_EQ(nl->translate("Error while saving the daily log file"),
        "Fout bij het opslaan van het dagelijkse logbestand");
    EXPECT_TRUE(nl->translate("Not in any catalogue").isNull());
    EXPECT_TRUE(nl->translate("").isNull()); // the header is no translation
}

TEST(MoCatalogue, ReadsBothByteOrdersWithContextsPluralsAndUtf8)
{
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        const auto mo = MoCatalogue::parse(makeMo(handMade, bigEndian));
        ASSERT_TRUE(mo.has_value());
        EXPECT_EQ(mo->size(), 4);
        EXPECT_EQ(mo->translate("Cancel"), "Annuleren");
        // A context keeps its entry apart from the plain msgid.
        EXPECT_TRUE(mo->translate("Open").isNull());
        EXPECT_EQ(mo->translate(QString("menu") + QChar(4) + "Open"), "Openen");
        // A plural entry answers for its singular with the first form.
        EXPECT_EQ(mo->translate("file"), "bestand");
        EXPECT_EQ(mo->translate(QString::fromUtf8("Größe")), QString::fromUtf8("Grootte →"));
    }
}

TEST(MoCatalogue, AMissingFileIsNoCatalogue)
{
    EXPECT_FALSE(MoCatalogue::load("/nonexistent/locale/xx/LC_MESSAGES/default.mo").has_value());
}

TEST(MoCatalogue, EveryTruncationIsNoCatalogue)
{
    const QByteArray whole = makeMo(handMade, false);
    ASSERT_TRUE(MoCatalogue::parse(whole).has_value());
    // The strings come last, so every shorter prefix cuts into something the tables point at.
    for (qsizetype size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(MoCatalogue::parse(whole.left(size)).has_value()) << "size " << size;
}

TEST(MoCatalogue, CorruptHeadersAndOffsetsAreNoCatalogue)
{
    const QByteArray good = makeMo(handMade, false);
    const quint32 firstEntry = 28; // the first msgid's length and offset
    const struct
    {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"not a catalogue", QByteArray("plain text, long enough for a header....")},
        {"wrong magic", patched(good, 0, 0x950412df)},
        {"unknown major revision", patched(good, 4, 0x00020000)},
        {"more entries than the file holds", patched(good, 8, 1000)},
        {"entry count that overflows 32 bits times 8", patched(good, 8, 0x20000000)},
        {"original table past the end", patched(good, 12, quint32(good.size()) - 4)},
        {"translation table past the end", patched(good, 16, 0xfffffff8)},
        {"string offset past the end", patched(good, firstEntry + 4, quint32(good.size()) + 1)},
        {"string length past the end", patched(good, firstEntry, quint32(good.size()))},
        {"offset plus length wraps at 32 bits",
            patched(patched(good, firstEntry + 8, 0x20), firstEntry + 12, 0xfffffff0)},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(MoCatalogue::parse(c.bytes).has_value()) << c.what;
}

TEST(MoCatalogue, MinorRevisionsAndEmptyCataloguesAreRead)
{
    const QByteArray good = makeMo(handMade, false);
    const auto minor = MoCatalogue::parse(patched(good, 4, 0x00010001));
    ASSERT_TRUE(minor.has_value());
    EXPECT_EQ(minor->translate("Cancel"), "Annuleren");
    const auto empty = MoCatalogue::parse(makeMo({}, true));
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->size(), 0);
}

// The msgid of a text shown translated: only where one msgid alone gives that text.
TEST(MoCatalogue, FindsTheMsgidOfATranslationOnlyWhereItIsUnique)
{
    const auto mo = MoCatalogue::parse(makeMo(
        {{"On", "Aan"}, {"To", "Aan"}, {"Cancel", "Annuleren"}, {"Stop", "Stop"}, {"End", "Stop"}},
        false));
    ASSERT_TRUE(mo.has_value());
    EXPECT_EQ(mo->original("Annuleren"), "Cancel");
    // Two msgids give "Aan": which one was meant is not known.
    EXPECT_TRUE(mo->original("Aan").isNull());
    // "Stop" is a msgid itself, whatever else translates to it.
    EXPECT_TRUE(mo->original("Stop").isNull());
    EXPECT_TRUE(mo->original("Cancel").isNull());
    EXPECT_TRUE(mo->original("Not in any catalogue").isNull());
}
