/*
 * Checks the conversions between day numbers, calendar fields and text around one fixed moment in
 * March 2024. The fixture stops the clock at that moment before each of its tests and hands it
 * back afterwards, so calls that read the current time give exact results. Values go from encoding
 * and decoding through pattern formatting to parsing, and several tests send formatted text back
 * through the parser. Failures are checked on both routes: a raised EConvertError with its
 * message, or a false result with the output variable untouched.
 */
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// 2024-03-05 14:07:09.045, a Tuesday.
const rtl::TDateTime moment = 45356.0 + (14 * 3600000 + 7 * 60000 + 9 * 1000 + 45) / 86400000.0;

// Parsing depends on the clock as well as Date and Time do: a date without a year takes the
// current one, and a two-digit year is placed relative to it. TearDown also runs after a failed
// assertion, so a manual clock does not leak into later tests.
class DateText : public ::testing::Test
{
protected:
    void SetUp() override { rtl::Clock::SetManual(moment); }
    void TearDown() override { rtl::Clock::SetAutomatic(); }
};

// Day 0 is 30 December 1899, earlier days are negative, and the time of day is a fraction, so noon
// is 0.5.
TEST_F(DateText, EncodeAndDecodeRoundTrip)
{
    EXPECT_EQ(rtl::EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(rtl::EncodeDate(2024, 3, 5), 45356.0);
    EXPECT_EQ(rtl::EncodeDate(1899, 12, 29), -1.0);
    EXPECT_EQ(rtl::EncodeDate(2000, 2, 29), 36585.0);
    EXPECT_DOUBLE_EQ(rtl::EncodeTime(12, 0, 0, 0), 0.5);
    int y, m, d, h, n, s, z;
    rtl::DecodeDate(moment, y, m, d);
    rtl::DecodeTime(moment, h, n, s, z);
    EXPECT_EQ((std::vector {y, m, d, h, n, s, z}), (std::vector {2024, 3, 5, 14, 7, 9, 45}));
    // A time a hair before midnight rounds into the next day, in both halves.
    rtl::DecodeDate(45356.99999999999, y, m, d);
    // The missing 1e-11 of a day is less than 0.001 ms, so to the nearest millisecond the time is
    // 24:00. DecodeDate must carry into the 6th just as DecodeTime wraps to 0, or the pair would
    // be a whole day off.
    rtl::DecodeTime(45356.99999999999, h, n, s, z);
    EXPECT_EQ((std::vector {y, m, d, h, n, s, z}), (std::vector {2024, 3, 6, 0, 0, 0, 0}));
    // Days count from Sunday as 1, which makes Tuesday 3.
    EXPECT_EQ(rtl::DayOfWeek(moment), 3);
}

TEST_F(DateText, InvalidDatesAndTimesRaise)
{
    // Each row breaks one limit: 2023 is no leap year, months run from 1 to 12, April has 30 days,
    // and years run from 1 to 9999.
    const int dates[][3] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {0, 1, 1},
        {10000, 1, 1}, {2024, 1, 0}};
    for (const auto &date : dates) {
        SCOPED_TRACE(testing::Message() << date[0] << "-" << date[1] << "-" << date[2]);
        EXPECT_THROW(rtl::EncodeDate(date[0], date[1], date[2]), rtl::EConvertError);
        // The 7 stands in for a caller's earlier value, which a failed try must not overwrite.
        rtl::TDateTime value = 7;
        EXPECT_FALSE(rtl::TryEncodeDate(date[0], date[1], date[2], value));
        EXPECT_EQ(value, 7);
    }
    try {
        rtl::EncodeDate(2023, 2, 29);
    } catch (const rtl::EConvertError &e) {
        EXPECT_EQ(e.message(), "Invalid argument to date encode");
    }
    // Each field is tried one past its largest value, so 24:00 is an error and does not mean the
    // next midnight.
    EXPECT_THROW(rtl::EncodeTime(24, 0, 0, 0), rtl::EConvertError);
    EXPECT_THROW(rtl::EncodeTime(0, 60, 0, 0), rtl::EConvertError);
    EXPECT_THROW(rtl::EncodeTime(0, 0, 60, 0), rtl::EConvertError);
    EXPECT_THROW(rtl::EncodeTime(0, 0, 0, 1000), rtl::EConvertError);
}

TEST_F(DateText, DateAndTimeFollowTheManualClock)
{
    EXPECT_EQ(rtl::Date(), 45356.0);
    EXPECT_NEAR(rtl::Time(), moment - 45356.0, 1e-12);
    // Advance takes milliseconds. Ten hours after 14:07:09.045 is 00:07:09.045 on the following
    // day, so the date goes up by one and the time starts again.
    rtl::Clock::Advance(10 * 3600000); // past midnight
    EXPECT_EQ(rtl::Date(), 45357.0);
    EXPECT_EQ(rtl::FormatDateTime("hh:nn:ss.zzz", rtl::Time(), rtl::InvariantFormatSettings()),
        "00:07:09.045");
}

// In a pattern, '/' and ':' stand for the separators of the settings, while quoted text is copied
// as it is. The letter n is the minute and m the month, unless m follows an hour. An am/pm marker
// switches the hour to 12-hour counting, so 14 becomes 2.
TEST_F(DateText, FormatDateTimePatterns)
{
    rtl::TFormatSettings s;
    // Separators that differ from those in the patterns show that they are replaced and not
    // copied.
    s.DateSeparator = '-';
    s.TimeSeparator = '.';
    const std::pair<const char *, const char *> cases[] = {
        {"d/m/yy", "5-3-24"},
        {"dd/mm/yyyy", "05-03-2024"},
        {"ddd dddd", "Tue Tuesday"},
        {"mmm mmmm", "Mar March"},
        {"h:n:s", "14.7.9"},
        {"hh:nn:ss", "14.07.09"},
        {"hh:mm", "14.07"}, // m after an hour is the minute
        {"h 'h' mm", "14 h 07"},
        {"z zzz", "45 045"},
        {"h:nn am/pm", "2.07 pm"},
        {"h:nn AM/PM", "2.07 PM"},
        {"hh a/p", "02 p"},
        {"h ampm", "2 PM"},
        {"'dd/mm' \"yyyy\" dd", "dd/mm yyyy 05"},
        {"ddddd", "05-03-2024"},
        {"t", "14.07"},
        {"tt", "14.07.09"},
        {"c", "05-03-2024 14.07.09"},
        {"yyyy-mm-dd\"T\"hh:nn", "2024-03-05T14.07"},
        {"DD/MM/YYYY HH:NN", "05-03-2024 14.07"},
    };
    for (const auto &[format, expected] : cases) {
        SCOPED_TRACE(format);
        EXPECT_EQ(rtl::FormatDateTime(format, moment, s).toStdString(), expected);
    }
    EXPECT_EQ(rtl::FormatDateTime("c", 45356.0, s), "05-03-2024"); // midnight: no time
    // Hour 0 is written as 12 in 12-hour counting.
    EXPECT_EQ(rtl::FormatDateTime("h:nn am/pm", 45356.0, s), "12.00 am");
    EXPECT_EQ(rtl::DateToStr(moment, s), "05-03-2024");
    EXPECT_EQ(rtl::TimeToStr(moment, s), "14.07.09");
    EXPECT_EQ(rtl::DateTimeToStr(moment, rtl::InvariantFormatSettings()), "05/03/2024 14:07:09");
}

TEST_F(DateText, StrToDateReadsTheShortDateFormatOrder)
{
    rtl::TFormatSettings s;
    s.ShortDateFormat = "dd-mm-yyyy";
    s.DateSeparator = '-';
    // The last two days are the ends of the supported range, 31 December 9999 and 1 January of
    // year 1.
    for (const rtl::TDateTime day : {45356.0, 0.0, -1.0, 2958465.0, -693593.0}) {
        SCOPED_TRACE(day);
        EXPECT_EQ(rtl::StrToDate(rtl::DateToStr(day, s), s), day);
    }
    // Outer blanks are ignored, and single digits are accepted although the pattern says dd and
    // mm.
    EXPECT_EQ(rtl::StrToDate(" 5-3-2024 ", s), 45356.0);
    EXPECT_EQ(rtl::StrToDate("5-3", s), 45356.0); // this year
    EXPECT_EQ(rtl::StrToDate("5-3-24", s), 45356.0);
    // Two-digit years fall within the 100 years from 50 years before now (2024).
    EXPECT_EQ(rtl::StrToDate("1-1-74", s), rtl::EncodeDate(1974, 1, 1));
    // 73 would be 1973, one year before the window opens at 2024 - 50 = 1974, so it moves up a
    // century.
    EXPECT_EQ(rtl::StrToDate("1-1-73", s), rtl::EncodeDate(2073, 1, 1));
    s.ShortDateFormat = "m/d/yyyy";
    // The pattern gives just the order of the fields; the separator still comes from
    // DateSeparator, which is '-' here.
    EXPECT_EQ(rtl::StrToDate("3-5-2024", s), 45356.0);
    s.ShortDateFormat = "yyyy/mm/dd";
    EXPECT_EQ(rtl::StrToDate("2024-3-5", s), 45356.0);
    // With two numbers the year is the missing field, even where the pattern puts it first, so 3
    // is the month.
    EXPECT_EQ(rtl::StrToDate("3-5", s), 45356.0);
}

TEST_F(DateText, StrToDateRejectsWithTheTextInTheMessage)
{
    rtl::TFormatSettings s;
    s.ShortDateFormat = "dd-mm-yyyy";
    s.DateSeparator = '-';
    // The texts cover a missing field, the wrong separator, days and months out of range, trailing
    // text, a time after the date, letters, an empty field and a year past 9999.
    for (const char *text : {"", "5", "05/03/2024", "31-02-2024", "5-13-2024", "5-3-2024x",
             "5-3-2024 12:00", "a-b-c", "5--2024", "0-1-2024", "1-1-99999"}) {
        SCOPED_TRACE(text);
        try {
            rtl::StrToDate(text, s);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid date").arg(text));
        }
        rtl::TDateTime value = 7;
        EXPECT_FALSE(rtl::TryStrToDate(text, value, s));
        EXPECT_EQ(value, 7);
    }
}

TEST_F(DateText, StrToTimeAndDateTime)
{
    const auto &s = rtl::InvariantFormatSettings();
    const auto time = [](int h, int n, int sec, int ms) { return rtl::EncodeTime(h, n, sec, ms); };
    EXPECT_EQ(rtl::StrToTime("14:07", s), time(14, 7, 0, 0));
    EXPECT_EQ(rtl::StrToTime("14:07:09", s), time(14, 7, 9, 0));
    EXPECT_EQ(rtl::StrToTime("14:07:09.045", s), time(14, 7, 9, 45));
    // Digits after the point are a decimal fraction of a second, so .5 is 500 ms while .045 is 45
    // ms.
    EXPECT_EQ(rtl::StrToTime("14:07:09.5", s), time(14, 7, 9, 500));
    EXPECT_EQ(rtl::StrToTime("2:07 pm", s), time(14, 7, 0, 0));
    EXPECT_EQ(rtl::StrToTime("12:00 AM", s), 0.0);
    // An hour alone is enough when a marker follows it; the bare "14" below is rejected.
    EXPECT_EQ(rtl::StrToTime("12 PM", s), 0.5);
    for (const char *text :
        {"", "14", "24:00", "14:60", "14:07:", "13:00 pm", "1:00 xm", "14:07:09.1234"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(rtl::StrToTime(text, s), rtl::EConvertError);
    }
    EXPECT_EQ(rtl::StrToDateTime("05/03/2024 14:07:09.045", s), moment);
    EXPECT_EQ(rtl::StrToDateTime("05/03/2024", s), 45356.0);
    // In the TDateTime convention the fraction counts forward from midnight on negative days too.
    // -1.25 is 06:00 on 29 December 1899, so the time has to be subtracted from day -1; adding it
    // would give -0.75.
    EXPECT_EQ(rtl::StrToDateTime(rtl::DateTimeToStr(-1.25, s), s), -1.25);
    EXPECT_THROW(rtl::StrToDateTime("05/03/2024 x", s), rtl::EConvertError);
}

TEST(FormatSettings, UserSettingsComeFromTheLocaleUntilSet)
{
    const rtl::TFormatSettings german = rtl::FormatSettingsFromLocale(QLocale(QLocale::German));
    EXPECT_EQ(german.DecimalSeparator, u',');
    EXPECT_EQ(german.ThousandSeparator, u'.');
    EXPECT_EQ(german.DateSeparator, u'.');
    EXPECT_EQ(german.TimeSeparator, u':');
    // QLocale writes the month as capital M, so its pattern has to be translated to the letters
    // FormatDateTime uses.
    EXPECT_EQ(german.ShortDateFormat, "dd.mm.yy");
    EXPECT_EQ(german.LongMonthNames[2], QStringLiteral("März"));
    EXPECT_EQ(rtl::FormatDateTime("ddddd hh:mm", moment, german), "05.03.24 14:07");
    const rtl::TFormatSettings american =
        rtl::FormatSettingsFromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(american.ShortDateFormat, "m/d/yy");
    // The name lists start at index 0, so Sunday is 0 here although DayOfWeek calls it 1.
    EXPECT_EQ(american.ShortDayNames[0], "Sun");

    // This replaces what UserFormatSettings returns; the invariant settings must stay as they
    // were.
    rtl::SetUserFormatSettings(german);
    EXPECT_EQ(rtl::FloatToStr(1.5, rtl::UserFormatSettings()), "1,5");
    EXPECT_EQ(rtl::FloatToStr(1.5, rtl::InvariantFormatSettings()), "1.5");
}

} // namespace
