/*
 * Checks the helpers that turn numbers into text and back, pad and edit strings, make the
 * program's folders and filter typed keys. Some helpers follow the user's decimal separator and
 * others write a point in any locale, so the tests switch the global format settings through
 * UserLocale and let its destructor put them back. The folder tests work on the real file system
 * below the user's home folder, and one of them builds its file path on the folder name returned.
 */
#include "record/MySysUtils.h"

#include "platform/rtl/SysUtils.h"
#include "record/CPTCalculations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Runs a test body in the user's locale given, and restores the previous one.
class UserLocale
{
public:
    // The settings are saved before they are changed, and the new ones start from that copy, so
    // only the two separators differ.
    UserLocale(QChar decimal, QChar thousands)
        : saved(rtl::UserFormatSettings())
    {
        rtl::TFormatSettings format = saved;
        format.DecimalSeparator = decimal;
        format.ThousandSeparator = thousands;
        rtl::SetUserFormatSettings(format);
    }
    // Being a destructor, this also runs when a failed ASSERT leaves the test early, so later
    // tests do not inherit the changed locale.
    ~UserLocale() { rtl::SetUserFormatSettings(saved); }

private:
    rtl::TFormatSettings saved;
};

} // namespace

TEST(MyFloatToStrF, RoundsHalvesToEvenAndWritesAPointInAnyLocale)
{
    struct Case
    {
        double value;
        int decimals;
        const char *text;
    };
    // Ties go to the even digit: 1.25 gives 1.2, 12.5 gives 12 and 13.5 gives 14. Rounding may
    // carry into the whole part, as 2.96 gives 3.0. A value that rounds to zero loses its minus
    // sign, and a negative number of decimals counts as none.
    const Case cases[] = {
        {1.25, 1, "1.2"},
        {1.35, 1, "1.4"},
        {2.96, 1, "3.0"},
        {-2.96, 1, "-3.0"},
        {-0.05, 2, "-0.05"},
        {2.7, 0, "3"},
        {12.5, 0, "12"},
        {13.5, 0, "14"},
        {-2.7, 0, "-3"},
        {0.9996, 3, "1.000"},
        {-0.9996, 3, "-1.000"},
        {-0.0001, 2, "0.00"},
        {1234.5678, 2, "1234.57"},
        {0.0, 3, "0.000"},
        {52.123456789, 6, "52.123457"},
        {-1, -2, "-1"},
    };
    // Both the locale and the separator passed to the call are commas, yet the expected texts hold
    // a point.
    const UserLocale comma(QLatin1Char(','), QLatin1Char('.'));
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals);
        EXPECT_EQ(
            MyFloatToStrF(c.value, c.decimals, QLatin1Char(',')), QString::fromLatin1(c.text));
    }
}

TEST(MyFloatToStrF, GivesTextForValuesBeyondFixedNotation)
{
    // For so large a value only some text is required, not a particular notation.
    EXPECT_FALSE(MyFloatToStrF(1e300, 2).isEmpty());
    EXPECT_EQ(MyFloatToStrF(std::nan(""), 2), QStringLiteral("NAN"));
}

TEST(StrToFloatDef, AcceptsPointOrCommaInEitherLocale)
{
    // Runs the same checks twice, with point and comma changing roles as decimal and thousands
    // separator.
    for (const QChar decimal : {QLatin1Char('.'), QLatin1Char(',')}) {
        const UserLocale locale(
            decimal, decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.'));
        SCOPED_TRACE(QString(decimal).toStdString());
        EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("3,5"), -1), 3.5);
        EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("3.5"), -1), 3.5);
        EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("-12"), -1), -12);
        EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("abc"), -1), -1);
        EXPECT_DOUBLE_EQ(StrToFloatDef(QString(), 7), 7);
        // A text with both signs is refused in either locale, so grouped thousands give the
        // default instead of a misread number.
        EXPECT_DOUBLE_EQ(StrToFloatDef(QStringLiteral("1.000,5"), -1), -1);
    }
}

TEST(MyFormatFloatToStr, PadsFixedTextOfTheUserLocale)
{
    {
        const UserLocale point(QLatin1Char('.'), QLatin1Char(','));
        // The text is filled with spaces on the left to six characters: 1.50 has four and gets
        // two. Longer text such as 0.250000 is kept whole, so columns can grow wider than six.
        EXPECT_EQ(MyFormatFloatToStr(1.5, TFormatId::fi6_2), QStringLiteral("  1.50"));
        EXPECT_EQ(MyFormatFloatToStr(-3, TFormatId::fi6_0), QStringLiteral("    -3"));
        EXPECT_EQ(MyFormatFloatToStr(0.25, TFormatId::fi6_6), QStringLiteral("0.250000"));
        EXPECT_EQ(MyFormatFloatToStr(1.5, TFormatId::fi6_6), QStringLiteral("1.500000"));
        EXPECT_EQ(MyFormatFloatToStr(123.456, TFormatId::fi6_4), QStringLiteral("123.4560"));
    }
    // The inner block above has ended, so the first locale is already restored when this one is
    // set. Here the comma does appear, unlike in MyFloatToStrF.
    const UserLocale comma(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(MyFormatFloatToStr(1.5, TFormatId::fi6_2), QStringLiteral("  1,50"));
}

TEST(TextHelpers, PadSignsSecondsAndSeparators)
{
    // The filling goes between the sign and the digits; zeros put in front of the minus would
    // spoil the number. Text that is already too long is not cut.
    EXPECT_EQ(MakeStrFixedLengthLeadingChar(5, QStringLiteral("-12"), QLatin1Char('0')),
        QStringLiteral("-0012"));
    EXPECT_EQ(MakeStrFixedLengthLeadingChar(3, QStringLiteral("12345"), QLatin1Char('0')),
        QStringLiteral("12345"));
    EXPECT_EQ(MakeStrFixedLengthLeadingChar(4, QStringLiteral("7"), QLatin1Char(' ')),
        QStringLiteral("   7"));

    // 3725 is 1 * 3600 + 2 * 60 + 5. Hours do not wrap at 24 and take a third digit when needed,
    // as 360000 seconds are 100 hours.
    EXPECT_EQ(FromSecsToTimeString(3725), QStringLiteral("01:02:05"));
    EXPECT_EQ(FromSecsToTimeString(360000), QStringLiteral("100:00:00"));
    EXPECT_EQ(FromSecsToTimeString(0), QStringLiteral("00:00:00"));

    EXPECT_EQ(CheckSeperatorForDot(QStringLiteral("1,5;2,25")), QStringLiteral("1.5;2.25"));

    QString text = QStringLiteral("abc");
    // Positions count from 1, so 1 is the first letter. Both 0 and 4 fall outside the three
    // letters and are ignored.
    ReplaceChar(text, 1, QLatin1Char('X'));
    ReplaceChar(text, 4, QLatin1Char('Y')); // beyond the end: no change
    ReplaceChar(text, 0, QLatin1Char('Z'));
    EXPECT_EQ(text, QStringLiteral("Xbc"));
}

TEST(IsItAFloat, FollowsTheUserLocale)
{
    // Only the locale's own separator counts here, while StrToFloatDef takes either one. Text that
    // StrToFloatDef reads can therefore still fail this check.
    const UserLocale comma(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_TRUE(IsItAFloat(QStringLiteral("2,5")));
    EXPECT_FALSE(IsItAFloat(QStringLiteral("2.5")));
    EXPECT_FALSE(IsItAFloat(QStringLiteral("x")));
}

TEST(CalcFrictionRatio, StaysWithinZeroToHundred)
{
    // The ratio is the second value as a percentage of the first: 0.25 / 10 * 100 = 2.5. With 1
    // and 5 it would be 500 and is held at 100, a negative one is held at 0, and a first value of
    // 0 gives 100 without dividing.
    EXPECT_DOUBLE_EQ(CalcFrictionRatio(0, 5), 100);
    EXPECT_DOUBLE_EQ(CalcFrictionRatio(10, -1), 0);
    EXPECT_DOUBLE_EQ(CalcFrictionRatio(1, 5), 100);
    EXPECT_DOUBLE_EQ(CalcFrictionRatio(10, 0.25), 2.5);
}

TEST(ProgramFolders, AreMadeBelowTheUserFolders)
{
    const QString appData = GetAPPDataDocsAndSettingsLocationAndMake();
    // The closing slash is part of the result, so callers can append a file name directly.
    EXPECT_TRUE(appData.endsWith(QStringLiteral("/Sondara/")));
    EXPECT_TRUE(QFileInfo(appData).isDir());

    // Two levels are asked for at once, and both must exist afterwards.
    const QString projects = GetMyDocsAndSettingsLocationAndMake(QStringLiteral("Projects/2024"));
    EXPECT_TRUE(projects.endsWith(QStringLiteral("/Sondara/Projects/2024/")));
    EXPECT_TRUE(QFileInfo(projects).isDir());
    EXPECT_TRUE(QFileInfo(GetMyDocsAndSettingsLocationAndMake(QString())).isDir());
    EXPECT_TRUE(QDir::cleanPath(projects).startsWith(QDir::homePath()));
}

TEST(ProgramFolders, ReadOnlyAttributeIsRemoved)
{
    const QString name =
        GetMyDocsAndSettingsLocationAndMake(QString()) + QStringLiteral("cone.ini");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Leaves only read permissions, so the write permission found below must come from
    // RemoveReadOnlyAttribute.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadUser);
    RemoveReadOnlyAttribute(name);
    // A new QFile asks the file system again and does not rely on the object used above.
    EXPECT_TRUE(QFile(name).permissions() & QFileDevice::WriteOwner);
    RemoveReadOnlyAttribute(name + QStringLiteral(".missing")); // no file: nothing happens
}

TEST(FloatInputCheck, LetsThroughNumbersAndPlacedSigns)
{
    struct Case
    {
        const char *text;
        int caret;
        char key;
        bool accepted;
    };
    // A sign is accepted where a number can start: at the beginning, after nothing but spaces, or
    // after a comma with or without spaces. Behind the digits of 12 it is refused. Backspace and
    // Enter have to pass, or the edit field could not be corrected or confirmed.
    const Case cases[] = {
        {"", 0, '5', true},
        {"12", 2, '\b', true},
        {"12", 2, '\r', true},
        {"12", 2, ' ', true},
        {"12", 2, ',', true},
        {"12", 2, '.', true},
        {"1.5", 3, '.', true}, // a second separator passes, as it always did
        {"12", 2, 'a', false},
        {"12", 2, 'e', false},
        {"12", 2, '*', false},
        {"", 0, '-', true},
        {"12", 0, '+', true},
        {"12", 2, '-', false},
        {"12,", 3, '-', true},
        {"12, ", 4, '-', true},
        {"  ", 2, '-', true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            testing::Message() << '"' << c.text << "\" at " << c.caret << " key " << c.key);
        const QChar key = QLatin1Char(c.key);
        const QChar result = FloatInputCheckWith_EditKeyPress(
            QString::fromLatin1(c.text), c.caret, key, QLatin1Char('.'), QLatin1Char(','));
        // An accepted key comes back unchanged and a refused one as the null character.
        EXPECT_EQ(result, c.accepted ? key : QChar(0));
    }
}

TEST(FloatInputCheck, AWideDecimalSeparatorPassesOnlyOnce)
{
    // This character lies outside Latin-1, so it has to be compared as a full QChar.
    const QChar arabicDecimal(0x066B);
    EXPECT_EQ(FloatInputCheckWith_EditKeyPress(
                  QStringLiteral("12"), 2, arabicDecimal, arabicDecimal, QLatin1Char(',')),
        arabicDecimal);
    // The caret stands behind the existing separator, so a second one is refused, whereas the
    // plain point in the test above may be repeated.
    EXPECT_TRUE(FloatInputCheckWith_EditKeyPress(
        QStringLiteral("1") + arabicDecimal, 2, arabicDecimal, arabicDecimal, QLatin1Char(','))
                    .isNull());
    // Nor before a separator that is already there: a number holds one.
    EXPECT_TRUE(FloatInputCheckWith_EditKeyPress(QStringLiteral("1") + arabicDecimal + "5", 1,
        arabicDecimal, arabicDecimal, QLatin1Char(','))
                    .isNull());
}
