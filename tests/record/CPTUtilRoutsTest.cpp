/*
 * Checks the lookup routines that turn signals, channel sources, cone types and option indexes
 * into codes, texts, formats and colours, and back again. Expected values sit in local tables, and
 * a SCOPED_TRACE names the failing row. Where a routine has an inverse, the test walks the whole
 * enumeration, so a new enumerator is covered or fails at once. Two pieces of shared state steer
 * the results: the language chosen through gnugettext and the pore pressure flag in MainSettings.
 * Tests that compare translatable text therefore select a language first. The translation test
 * writes its own binary catalogue into a temporary folder and loads it from there.
 */
#include "record/CPTUtilRouts.h"

#include "platform/gettext/gnugettext.h"
#include "record/MainAppFields.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>

namespace {

// Converts a loop counter to the enumerator with that value; callers keep it within 0 to
// SignalIdentCount - 1.
TSignalIdent ident(int ordinal)
{
    return static_cast<TSignalIdent>(ordinal);
}

// Writes root/<lang>/LC_MESSAGES/default.mo holding these translations.
bool writeCatalogue(
    const QString &root, const QString &lang, const QMap<QByteArray, QByteArray> &translations)
{
    QMap<QByteArray, QByteArray> entries = translations;
    // The entry with the empty key is the catalogue's metadata. It declares UTF-8, which texts
    // such as "Temp. [°C]" need to be decoded properly. It also counts as an entry, so eight
    // translations give a count of 9.
    entries.insert(QByteArray(), "Content-Type: text/plain; charset=UTF-8\n");
    const auto count = static_cast<quint32>(entries.size());
    // The header is seven 32-bit words, 28 bytes, and each table row is two words, 8 bytes. With 9
    // entries the originals table starts at 28, the translations table at 28 + 72 = 100 and the
    // strings at 172.
    const quint32 originals = 28;
    const quint32 targets = originals + 8 * count;
    quint32 offset = targets + 8 * count;
    QByteArray tables;
    QByteArray strings;
    QDataStream table(&tables, QIODevice::WriteOnly);
    table.setByteOrder(QDataStream::LittleEndian);
    // Both passes walk the same map, so row n of the originals belongs to row n of the
    // translations. The offset runs on from the first pass into the second, as all strings share
    // one block.
    for (const bool original : {true, false}) {
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) { // QMap keeps them sorted
            const QByteArray &text = original ? it.key() : it.value();
            // Offsets count from the start of the file and lengths leave out the closing NUL. With
            // 9 entries, the empty key is written as length 0 at 172; its NUL takes one byte, so
            // "Ballast" follows as length 7 at 173.
            table << static_cast<quint32>(text.size()) << offset;
            strings += text + '\0';
            offset += static_cast<quint32>(text.size()) + 1;
        }
    }
    QByteArray header;
    QDataStream head(&header, QIODevice::WriteOnly);
    head.setByteOrder(QDataStream::LittleEndian);
    // In order: the magic number of the MO format, revision 0, the entry count, the two table
    // positions, and a hash table size and position of 0, meaning there is no hash table.
    head << quint32(0x950412de) << quint32(0) << count << originals << targets << quint32(0)
         << quint32(0);
    const QString folder = root + QLatin1Char('/') + lang + QStringLiteral("/LC_MESSAGES");
    QFile file(folder + QStringLiteral("/default.mo"));
    // The order matters: the folder must exist before the file can be opened for writing. A short
    // write also yields false, so the caller's assertion stops the test before it uses a truncated
    // catalogue.
    return QDir().mkpath(folder) && file.open(QIODevice::WriteOnly) &&
        file.write(header + tables + strings) == header.size() + tables.size() + strings.size();
}

// Translates with a catalogue of our own for the test's duration.
class TranslatedTexts : public ::testing::Test
{
protected:
    QTemporaryDir root;
};

class UsePorePressure
{
public:
    explicit UsePorePressure(bool use) { MainSettings->Use_U_if_pressent = use; }
    UsePorePressure(const UsePorePressure &) = delete;
    UsePorePressure &operator=(const UsePorePressure &) = delete;
};

} // namespace

TEST(SignalCatalogue, EveryTypeCodeReadsBackAsItsQuantity)
{
    using I = TSignalIdent;
    // Identifiers that must report code 0. A new identifier without a code has to be added here,
    // or the loop below fails for it.
    const std::set<I> withoutCode {
        I::TemperatureSMP,
        I::Temperature_EC,
        I::Depth_signal,
        I::conducave,
        I::Watercontent,
        I::IonicConducLo,
        I::IonicconducUp,
        I::NoSignal,
        I::Er_up,
        I::Er_lo,
        I::Er_ave,
        I::MagX_dif,
        I::MagY_dif,
        I::MagZ_Dif,
        I::MagXGradient,
        I::MagYGradient,
        I::MagZGradient,
        I::MagResultant,
        I::VertMagGradient,
        I::TotalMagGradient,
    };
    for (int ordinal = 0; ordinal < SignalIdentCount; ++ordinal) {
        SCOPED_TRACE(ordinal);
        const int code = GetSignalNumber(ident(ordinal));
        // Comparing the two conditions checks both directions: a listed identifier that gains a
        // code fails just like an unlisted one that has none.
        EXPECT_EQ(code == 0, withoutCode.count(ident(ordinal)) == 1);
        // Code 0 is shared by all the listed identifiers, so it cannot be read back to each of
        // them. For the others the round trip also proves the codes unique, since two identifiers
        // with one code could not both come back.
        if (code != 0) {
            EXPECT_EQ(GetSignalIdent(code), ident(ordinal));
        }
    }
    EXPECT_EQ(GetSignalIdent(0), I::NoSignal);
    // Files have always read a code they do not know as cone resistance.
    EXPECT_EQ(GetSignalIdent(9999), I::qc);
    // Negative codes take the same fallback as unknown positive ones; only 0 reads as NoSignal.
    EXPECT_EQ(GetSignalIdent(-1), I::qc);
}

TEST(SignalCatalogue, RowsAcrossTheTable)
{
    // The names and captions below are the untranslated ones, so the language must not depend on
    // which test ran before.
    gnugettext::UseLanguage(QStringLiteral("en"));
    using I = TSignalIdent;
    struct Case
    {
        I id;
        int code;
        const char *name;
        const char *unit;
        const char *caption;
        TFormatId format;
        TColor colour;
    };
    // Unit and caption are checked separately because neither follows from the other: fs_a has an
    // empty unit but "[MPa]" in its caption, and SampleTime has "s" against "[Sec]". Blanks count
    // too, as "Aux2   " ends in three and "Aux3  " in two.
    const Case cases[] = {
        {I::qc, 1, "qc", "MPa", "qc   [MPa]", TFormatId::fi6_2, RGB(0, 0, 255)},
        {I::fs_a, 105, "(fs + qc) fr. jacket cone", "", "fs   [MPa]", TFormatId::fi6_3,
            RGB(255, 0, 0)},
        {I::u1, 303, "u1", "MPa", "u1   [MPa]", TFormatId::fi6_4, RGB(0, 128, 0)},
        {I::i_y, 7, "Inclination Y", "°", "Inclination Y [°]", TFormatId::fi6_1, RGB(128, 0, 128)},
        {I::Depth_signal, 0, "", "", "", TFormatId::fi6_2, RGB(0, 0, 0)},
        {I::NoSignal, 0, "No signal", "-", "", TFormatId::fi6_1, RGB(0, 0, 0)},
        {I::SampleTime, 112, "Sample time", "s", "Sample time   [Sec]", TFormatId::fi6_1,
            RGB(0, 0, 0)},
        {I::Er_ave, 0, "", "", "Perm. ave ", TFormatId::fi6_1, RGB(0, 128, 128)},
        {I::Aux2, 1002, "Auxiliary signal 2", "", "Aux2   ", TFormatId::fi6_1, RGB(0, 0, 0)},
        {I::Aux3, 1003, "Auxiliary signal 3", "", "Aux3  ", TFormatId::fi6_1, RGB(0, 0, 0)},
        {I::ffd_signal1, 13, "ffd1", "mV", "FFD1  [mV]", TFormatId::fi6_1, RGB(166, 202, 240)},
        {I::MagX2, 11004, "Magnetic field 2 X ", "", "", TFormatId::fi6_2, RGB(0, 0, 0)},
        {I::MagResultant, 0, "", "", "MagXYZ [µT] ", TFormatId::fi6_2, RGB(0, 0, 0)},
        {I::Gamma_count, 13001, "Natural Gamma Radiation (counts/s)", "",
            "Natural Gamma Radiation (counts/s)", TFormatId::fi6_2, RGB(0, 0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        EXPECT_EQ(GetSignalNumber(c.id), c.code);
        EXPECT_EQ(GetSignalName(c.id), QString::fromUtf8(c.name));
        EXPECT_EQ(GetSignalEngUnitStr(c.id), QString::fromUtf8(c.unit));
        EXPECT_EQ(GetSignalUnitString(c.id), QString::fromUtf8(c.caption));
        EXPECT_EQ(GetFormatID(c.id), c.format);
        TSignal signal;
        signal.FSignalIdent = c.id;
        // A starting colour that no row expects, so a signal left untouched by SetSignalColor
        // cannot pass, not even in the rows that expect black.
        signal.FColor = RGB(1, 2, 3);
        SetSignalColor(signal);
        EXPECT_EQ(signal.FColor, c.colour);
    }
}

TEST_F(TranslatedTexts, MarkedNamesAndCaptionsAreTranslatedWhenAsked)
{
    ASSERT_TRUE(root.isValid());
    // "qc" and "fs   [MPa]" are given translations on purpose. Without them the later checks that
    // these texts stay unchanged would pass even if the routines did look them up.
    ASSERT_TRUE(writeCatalogue(root.path(), QStringLiteral("nl"),
        {{"Inclination X", "Helling X"}, {"Temperature", "Temperatuur"},
            {"Temp. [°C]", "Temp. [°C] (nl)"}, {"qc", "qc (nl)"}, {"fs   [MPa]", "fs (nl)"},
            {"Ballast", "Ballast (nl)"}, {"class 3", "klasse 3"}, {"English", "Engels"}}));
    gnugettext::SetCatalogueRoot(root.path());
    gnugettext::UseLanguage(QStringLiteral("nl"));
    // Stops here if the catalogue was not loaded, instead of reporting every text below as a
    // mismatch.
    ASSERT_TRUE(gnugettext::HasCatalogue());

    using I = TSignalIdent;
    EXPECT_EQ(GetSignalName(I::i_x), QStringLiteral("Helling X"));
    // The translated part and the fixed unit part.
    EXPECT_EQ(GetSignalUnitString(I::i_x), QString::fromUtf8("Helling X [°]"));
    EXPECT_EQ(GetSignalName(I::Temperature), QStringLiteral("Temperatuur"));
    EXPECT_EQ(GetSignalUnitString(I::EC_MRV_T), QString::fromUtf8("Temp. [°C] (nl)"));
    // Names and captions that are not marked stay as they are.
    EXPECT_EQ(GetSignalName(I::qc), QStringLiteral("qc"));
    EXPECT_EQ(GetSignalUnitString(I::fs), QStringLiteral("fs   [MPa]"));

    EXPECT_EQ(GetRecationForceItems().first(), QStringLiteral("Ballast (nl)"));
    EXPECT_EQ(GetReactionForceText(0), QStringLiteral("Ballast (nl)"));
    EXPECT_EQ(GetAppClassStr(TApplicationclass::Application_class_3), QStringLiteral("klasse 3"));
    EXPECT_EQ(GetLanguagesItems().at(1), QStringLiteral("Engels"));

    // The same call gave "Helling X" a moment ago, so this shows that names follow the current
    // language and are not kept from an earlier lookup.
    gnugettext::UseLanguage(QStringLiteral("en"));
    EXPECT_EQ(GetSignalName(I::i_x), QStringLiteral("Inclination X"));
}

TEST(ChannelSources, TextsReadBackExactly)
{
    using S = TSignalSource;
    // Sources whose channel text must be empty; every other source, chNA included, needs a text of
    // its own.
    const std::set<S> withoutText {
        S::ch_conducave,
        S::chEr_up,
        S::chEr_lo,
        S::chEr_ave,
        S::ch_ffd_signal1,
        S::ch_ffd_signal2,
        S::ss_Calulated,
        S::ss_Calulated_Ix_iy,
    };
    for (int ordinal = 0; ordinal < SignalSourceCount; ++ordinal) {
        const auto source = static_cast<S>(ordinal);
        SCOPED_TRACE(ordinal);
        const QString name = GetSignalChanName(source);
        EXPECT_EQ(name.isEmpty(), withoutText.count(source) == 1);
        // An empty text reads back as chNA, as the table below confirms, so the sources without
        // one have no round trip to check.
        if (!name.isEmpty()) {
            EXPECT_EQ(GetSignalSource(name), source);
        }
    }
    EXPECT_EQ(GetSignalChanName(S::ch1), QStringLiteral("ch1"));
    EXPECT_EQ(GetSignalChanName(S::CH25), QStringLiteral("ch25"));
    EXPECT_EQ(GetSignalChanName(S::ch_RelPermLo), QStringLiteral("ch_RelPermLo"));

    struct Case
    {
        const char *text;
        S source;
    };
    // Matching is exact: "CH9" and "Ch1" fail on case and "ch1 " on its trailing blank, and each
    // gives chNA. The case of the enumerator plays no part, as CH9 is written "ch9".
    const Case cases[] = {
        {"ch9", S::CH9},
        {"CH9", S::chNA},
        {"Ch1", S::chNA},
        {"ch1 ", S::chNA},
        {"", S::chNA},
        {"ch26", S::chNA},
        {"timepos", S::timepos},
        {"ch_conducUp", S::ch_conducUp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(GetSignalSource(QString::fromLatin1(c.text)), c.source);
    }
}

TEST(ConeTypes, SignalSetTextFollowsThePorePressureSetting)
{
    using C = TMRVConeSignals;
    struct Case
    {
        C cone;
        const char *withU;
        const char *withoutU;
    };
    // Without pore pressure the P drops out of a combined text, so CFIPE goes from "CFIPE" to
    // "CFIE". A cone that is only P keeps its letter, and NoSignals and CFIIP_MAG are empty either
    // way.
    const Case cases[] = {
        {C::P, "P", "P"},
        {C::M10C, "C", "C"},
        {C::CT_A, "CT", "CT"},
        {C::CFTemp, "CFT", "CFT"},
        {C::CFIP, "CFIP", "CFI"},
        {C::CFIPE, "CFIPE", "CFIE"},
        {C::CFIPS, "CFIPS", "CFIS"},
        {C::CFIPT, "CFIPT", "CFIT"},
        {C::CP, "CP", "C"},
        {C::CFP, "CFP", "CF"},
        {C::CFIIP, "CFIIP", "CFII"},
        {C::CFIPF, "CFIPF", "CFIF"},
        {C::CFIIPT, "CFIIPT", "CFIIT"},
        {C::CFIIT, "CFIIT", "CFIIT"},
        {C::NoSignals, "", ""},
        {C::CFIIP_MAG, "", ""},
    };
    // GetConeTypeStr receives only the cone, so the flag has to be in MainSettings before the rows
    // are run; each row is checked under both values.
    for (const bool use : {true, false}) {
        const UsePorePressure setting(use);
        for (const Case &c : cases) {
            SCOPED_TRACE(static_cast<int>(c.cone));
            EXPECT_EQ(GetConeTypeStr(c.cone), QLatin1String(use ? c.withU : c.withoutU));
        }
    }
}

TEST(CalibrationFiles, OnlyAFileWithAChannelListIsOfTheNewLayout)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case
    {
        const char *name;
        const char *content; // null: no file
        bool newLayout;
    };
    // The new layout needs a ChannelList key that has a value and stands in the Instrument
    // section. An empty value or the same key under Channels is not enough.
    const Case cases[] = {
        {"new.ini", "[Instrument]\r\nSerial=C123\r\nChannelList=1,2,3\r\n", true},
        {"emptylist.ini", "[Instrument]\r\nChannelList=\r\n", false},
        {"nolist.ini", "[Instrument]\r\nSerial=C123\r\n", false},
        {"othersection.ini", "[Channels]\r\nChannelList=1,2\r\n", false},
        {"empty.ini", "", false},
        {"absent.ini", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QString::fromLatin1(c.name));
        // A null content leaves the file absent, while "" creates one of zero length. The block
        // also ends the life of the QFile, which closes it and flushes the text before
        // NewCalFileType reads the path.
        if (c.content != nullptr) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.content);
        }
        EXPECT_EQ(NewCalFileType(path), c.newLayout);
    }
    EXPECT_FALSE(NewCalFileType(folder.path())); // a folder is no file
    // An empty path gives false as well, like a missing file.
    EXPECT_FALSE(NewCalFileType(QString()));
}

TEST(OptionLists, EnglishTexts)
{
    gnugettext::UseLanguage(QStringLiteral("en"));
    // Whole lists are compared, so order and length are fixed along with the wording, including
    // the double blank in "Universal  Transverse".
    EXPECT_EQ(GetCoorSystemsItems(),
        QStringList({QStringLiteral("Geographic Coordinate System"),
            QString::fromUtf8("Lambertcoördinatensysteem (België)"),
            QStringLiteral("NTF Nouvelle Triangulation de la France"),
            QString::fromUtf8("RD Rijksdriehoekcoördinatensysteem (Nederland)"),
            QStringLiteral("SPCS"), QStringLiteral("UTM-3N Universal  Transverse Mercator"),
            QStringLiteral("UTM-9N Universal  Transverse Mercator"),
            QStringLiteral("WGS84 World Geodetic System 1984"), QStringLiteral("Other:.....")}));
    EXPECT_EQ(GetLanguagesItems(),
        QStringList({QStringLiteral("Nederlands"), QStringLiteral("English"),
            QString::fromUtf8("Français"), QStringLiteral("Deutsch"), QStringLiteral("Italiano"),
            QStringLiteral("Espagnol"), QString::fromUtf8("Português"), QStringLiteral("Polski"),
            QStringLiteral("Turkish"), QStringLiteral("Chinese")}));
    EXPECT_EQ(GetTypeOfRigItems(),
        QStringList({QStringLiteral("Crawler-based"), QStringLiteral("Free standing"),
            QStringLiteral("Trailer-based"), QStringLiteral("Truck-based"),
            QStringLiteral("Based on truck with additional tracks"),
            QStringLiteral("Other, namely:")}));
    const QStringList reaction {
        QStringLiteral("Ballast"), QStringLiteral("Anchoring"), QStringLiteral("Other, namely:")};
    EXPECT_EQ(GetRecationForceItems(), reaction);
    // Runs one step past each end: -1 and 3 must give an empty text, 0 to 2 the matching list
    // item. The range test in the expected value also keeps reaction.at() from being called with
    // an index outside the list.
    for (int index = -1; index <= 3; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(
            GetReactionForceText(index), index >= 0 && index < 3 ? reaction.at(index) : QString());
    }
    EXPECT_EQ(GetAppClassStr(TApplicationclass::Application_class_1_plus),
        QStringLiteral("class 1 plus"));
    EXPECT_EQ(GetAppClassStr(TApplicationclass::Application_class_1), QStringLiteral("class 1"));
    EXPECT_EQ(GetAppClassStr(TApplicationclass::Application_class_7), QStringLiteral("class 7"));
}
