/*
 * Checks the texts looked up for sounding states, reference levels, coordinate systems and header
 * options. State texts depend on the language set in gnugettext, which is shared by the whole
 * program, so these tests set it first and the translation test returns it to English. The level
 * and coordinate tests call InitCptStrings before any lookup, then run through a table that ends
 * with a code that has no text.
 */
#include "record/AppStrings.h"

#include "platform/gettext/gnugettext.h"

#include <gtest/gtest.h>

TEST(StateDescription, NamesTheStateOrTheFailedStepOfTheEndChain)
{
    gnugettext::UseLanguage(QStringLiteral("en"));
    EXPECT_EQ(GetStateDescription(TSoundingStates::sdPP), QStringLiteral("sdPP"));
    EXPECT_EQ(GetStateDescription(TSoundingStates::sdIdle), QStringLiteral("sdIdle"));
    EXPECT_EQ(GetStateDescription(TSoundingStates::sdZeroCalSeabedEnd_offshore),
        QStringLiteral("sdZeroCalSeabedEnd_offshore"));
    EXPECT_EQ(GetStateDescription(TSoundingStates::sdHoisting_offshore),
        QStringLiteral("sdHoisting_offshore"));
    EXPECT_EQ(GetStateDescription(TSoundingStates::sdSaveData_atEnd_GEF),
        QStringLiteral("Error while saving the GEF file"));
    // The count used as a state gives the fallback sentence, not an identifier.
    EXPECT_EQ(GetStateDescription(static_cast<TSoundingStates>(SoundingStatesCount)),
        QStringLiteral("This error has not yet been defined"));
}

TEST(StateDescription, ErrorTextsAreTranslatedAndNamesAreNot)
{
    gnugettext::UseLanguage(QStringLiteral("nl"));
    EXPECT_EQ(GetStateDescription(TSoundingStates::sd_WriteDailyReport),
        _("Error while saving the daily log file"));
    // Without a loaded translation _() returns its English argument, and the check above would
    // pass on untranslated text. This one rules that out.
    EXPECT_NE(GetStateDescription(TSoundingStates::sd_WriteDailyReport),
        QStringLiteral("Error while saving the daily log file"));
    EXPECT_EQ(GetStateDescription(TSoundingStates::sdPP), QStringLiteral("sdPP"));
    gnugettext::UseLanguage(QStringLiteral("en"));
}

TEST(ReferenceLevels, CodesGiveTextsAndListIndexes)
{
    InitCptStrings();
    struct Case
    {
        int code;
        int index;
        const char *text;
    };
    // An unknown code such as 12345 gives an empty text but still a list index: 2, the one that
    // 31000 has.
    const Case cases[] = {
        {0, 0, "Own reference level"},
        {1, 1, "Low Low Water Spring"},
        {31000, 2, "NAP"},
        {32000, 3, "Ostend Level"},
        {32001, 4, "TAW"},
        {49000, 5, "Normal Null"},
        {12345, 2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        // Starts with a text so that the last case shows an unknown code clearing it and not
        // leaving it alone.
        QString text = QStringLiteral("old");
        SetRefLevStr(c.code, text);
        EXPECT_EQ(text, QString::fromUtf8(c.text));
        EXPECT_EQ(GetIndexFromZIDNumber(c.code), c.index);
    }
}

TEST(CoordinateSystems, CodesGiveTexts)
{
    InitCptStrings();
    struct Case
    {
        int code;
        const char *text;
    };
    const Case cases[] = {
        {0, "Other, namely:"},
        {1, "Geographic Coordinate System"},
        {1000, "SPCS"},
        {31000, "RD Rijksdriehoekscoördinatensysteem (The Netherlands)"},
        {31001, "UTM-3N: coordinate system"},
        {31002, "UTM-9N: coordinate system"},
        {32000, "Belgian Bessel: coordinate system"},
        {49000, "Gauss-Krüger: coordinate system"},
        {2, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        QString text = QStringLiteral("old");
        SetCoorSysStr(c.code, text);
        // Some names contain letters such as ö and ü, which take two bytes in UTF-8; reading them
        // as Latin-1 would give two wrong letters for each.
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
}

TEST(HeaderOptions, FilterPositionsAndFluids)
{
    EXPECT_EQ(GetPositionPPfilterStr(TPositionPPfilter::pf_U2), QStringLiteral("U2"));
    EXPECT_EQ(
        GetSaturation_fluitStr(TSaturation_fluid::sf_Silicone_oil), QStringLiteral("Silicone oil"));
    EXPECT_EQ(
        GetSaturation_fluitStr(TSaturation_fluid::Sf_Other), QStringLiteral("Other, namely:"));
}
