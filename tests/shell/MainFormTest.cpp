#include "shell/mainform.h"

#include "platform/gettext/gnugettext.h"

#include <gtest/gtest.h>

TEST(MainForm, CaptionIsTheProgramNameInTheCurrentLanguageWithTheVersion)
{
    gnugettext::UseLanguage(QStringLiteral("en"));
    TMainAppForm english;
    EXPECT_EQ(english.windowTitle(),
        QStringLiteral("Sondara - Data Acquisition Software for Cone Penetration Testing V0.86"));

    gnugettext::UseLanguage(QStringLiteral("nl"));
    TMainAppForm dutch;
    EXPECT_EQ(
        dutch.windowTitle(), QStringLiteral("Sondara - Meetprogramma voor sonderingen V0.86"));
    gnugettext::UseLanguage(QStringLiteral("en"));
}
