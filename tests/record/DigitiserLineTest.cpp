/*
 * Checks how text lines from the digitiser are recognised, read and rewritten. DigitiserLineOk
 * counts the separators of a line and keeps the count in SepperatorCharCount; the position
 * getters, InvertPulseCounter and Correcttime_in_digitizer_line then work from that stored layout.
 * For this reason the tests pass a good line, or set the count by hand, before they use those
 * methods. The free routines keep no layout: GetValueFromDigitiserLine takes a field position
 * counted from 1, and SignalFieldPos takes the separator count as an argument. Unreadable fields
 * give 0 and unusable times leave the line unchanged, so bad input does not stop a recording.
 */
#include "record/DigitiserLine.h"

#include "record/DigitiserRoutines.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Channels 1 to 8, pulse count 900, an unused 0, seconds 12 and hundredths 34.
const QString line12 = QStringLiteral("1|2|3|4|5|6|7|8|900|0|12|34|");

// Channels 1001 to 1025, pulse count 777, an unused 0, seconds 45 and hundredths 67.
QString line29()
{
    // Channel n holds 1000 + n, so a read from a wrong field shows which field was taken. The 25
    // channels and the four fields after them each end in a separator, which makes 29.
    QString line;
    for (int channel = 1; channel <= 25; ++channel)
        line += QString::number(1000 + channel) + QLatin1Char('|');
    return line + QStringLiteral("777|0|45|67|");
}

// Counts the calls of the LoggerRestarted hook, so that a test can tell a banner from a line that
// is merely refused.
class RecordingLine : public TDigitiserLine
{
public:
    int restarts = 0;

protected:
    void LoggerRestarted() override { ++restarts; }
};

} // namespace

TEST(DigitiserLine, TwelveFieldLineIsDataAndReadsItsFields)
{
    TDigitiserLine digitiser;
    // Cleared first, so that the 12 checked below can only come from DigitiserLineOk.
    digitiser.SepperatorCharCount = 0;
    ASSERT_TRUE(digitiser.DigitiserLineOk(line12));
    EXPECT_EQ(digitiser.SepperatorCharCount, 12);
    EXPECT_EQ(GetValueFromDigitiserLine(line12, 1), 1);
    EXPECT_EQ(GetValueFromDigitiserLine(line12, digitiser.GetPulsCountPos()), 900);
    // The time is split over two fields: 12 whole seconds plus 34 / 100 gives 12.34.
    const double seconds = GetValueFromDigitiserLine(line12, digitiser.GetSecondsPos()) +
        GetValueFromDigitiserLine(line12, digitiser.GetTenmSecPos()) / 100.0;
    EXPECT_DOUBLE_EQ(seconds, 12.34);
}

TEST(DigitiserLine, TwentyNineFieldLineReadsPulseAndTimeFromItsOwnLayout)
{
    TDigitiserLine digitiser;
    const QString line = line29();
    // An assertion that ends the test, because the getters below depend on the layout this call
    // stores.
    ASSERT_TRUE(digitiser.DigitiserLineOk(line));
    EXPECT_EQ(digitiser.SepperatorCharCount, 29);
    EXPECT_EQ(GetValueFromDigitiserLine(line, digitiser.GetPulsCountPos()), 777);
    EXPECT_EQ(GetValueFromDigitiserLine(line, digitiser.GetSecondsPos()), 45);
    EXPECT_EQ(GetValueFromDigitiserLine(line, digitiser.GetTenmSecPos()), 67);

    // The time signal reads hundredths and seconds, never the counts of channels 11 and 12.
    const int timeField = SignalFieldPos(TSignalSource::timepos, digitiser.SepperatorCharCount);
    // The returned position is that of the hundredths, field 29 here, and the seconds stand one
    // field before it. In a line of 12 fields the same signal is at field 12, which in this long
    // layout holds channel 12.
    EXPECT_EQ(GetValueFromDigitiserLine(line, timeField), 67);
    EXPECT_EQ(GetValueFromDigitiserLine(line, timeField - 1), 45);
    EXPECT_EQ(GetValueFromDigitiserLine(line, SignalFieldPos(TSignalSource::CH12, 29)), 1012);
}

TEST(DigitiserLine, OnlyTwelveOrTwentyNineSeparatorsMakeADataLine)
{
    struct Case
    {
        QString line;
        bool ok;
        int separators;
    };
    // Only the number of separators decides: twelve bare separators pass although every field is
    // empty, while one separator too few or too many is refused.
    const Case cases[] = {
        {line12, true, 12},
        {line12.chopped(1), false, 11}, // the final separator missing
        {line12 + QLatin1Char('|'), false, 13},
        {line29(), true, 29},
        {line29().chopped(1), false, 28},
        {QString(), false, 0},
        {QStringLiteral("A=123456"), false, 0}, // a full-scale answer is no data line
        {QString(12, QLatin1Char('|')), true, 12},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // A new object for each case, so that no count is carried over from the case before.
        TDigitiserLine digitiser;
        EXPECT_EQ(digitiser.DigitiserLineOk(c.line), c.ok);
        // A refused line stores its count too, for example 11 or 13. The getters should therefore
        // be used only after a line was accepted.
        EXPECT_EQ(digitiser.SepperatorCharCount, c.separators);
    }
}

TEST(DigitiserLine, BannerIsRefusedAndResetsThePulseMaxima)
{
    RecordingLine digitiser;
    ASSERT_TRUE(digitiser.DigitiserLineOk(line29()));
    // Values other than 0, so that the reset by the banner can be seen.
    digitiser.PulsCountMax = 1234;
    digitiser.DisplayPulsCountMax = 1234;

    // A banner with a data line's separators is still a banner.
    const QString banner = QStringLiteral("Logger Version 2.1|") + QString(11, QLatin1Char('|'));
    // One separator after the version and eleven more make 12, so the count alone would accept
    // this line. The banner has to be recognised before the separators are counted.
    EXPECT_FALSE(digitiser.DigitiserLineOk(banner));
    EXPECT_EQ(digitiser.PulsCountMax, 0);
    EXPECT_EQ(digitiser.DisplayPulsCountMax, 0);
    EXPECT_EQ(digitiser.restarts, 1);
    EXPECT_EQ(digitiser.SepperatorCharCount, 29); // the last data line's layout stays

    // The word is matched as written.
    EXPECT_FALSE(digitiser.DigitiserLineOk(QStringLiteral("version")));
    // In lower case the word is no banner, so there is no second restart. The line goes on to the
    // separator count instead, which replaces the 29 by 0.
    EXPECT_EQ(digitiser.restarts, 1);
    EXPECT_EQ(digitiser.SepperatorCharCount, 0);
}

TEST(DigitiserRoutines, FieldAccessReadsZeroForAnythingButAnInteger)
{
    // Both ends of the 64-bit range must be read exactly; one step beyond either end gives 0 and
    // does not wrap round.
    constexpr auto highest = std::numeric_limits<std::int64_t>::max();
    constexpr auto lowest = std::numeric_limits<std::int64_t>::min();
    struct Case
    {
        QString line;
        int position;
        std::int64_t value;
    };
    // A result of 0 can mean a real zero, a missing field or unreadable text, and the caller
    // cannot tell which. The hexadecimal $1F gives 16 + 15 = 31. The binary case passes its length
    // of 4, since without it the text would end at the embedded null character.
    const Case cases[] = {
        {line12, 9, 900}, {line12, 0, 1}, // position 0 or less reads field 1
        {line12, -5, 1}, {line12, 13, 0}, // past the last field
        {line12, std::numeric_limits<int>::max(), 0},
        {QStringLiteral("1|2|3"), 3, 3}, // the last field needs no separator...
        {QStringLiteral("1|2|3"), 4, 0}, // ...but past it there is nothing
        {QStringLiteral("1||3|"), 2, 0}, // empty field
        {QString(), 1, 0}, {QStringLiteral("abc|"), 1, 0}, {QStringLiteral("12a|"), 1, 0},
        {QStringLiteral("1.5|"), 1, 0}, {QStringLiteral("-|"), 1, 0},
        {QStringLiteral("--5|"), 1, 0}, {QStringLiteral("-42|"), 1, -42},
        {QStringLiteral("007|"), 1, 7}, {QStringLiteral("9223372036854775807|"), 1, highest},
        {QStringLiteral("-9223372036854775808|"), 1, lowest},
        {QStringLiteral("9223372036854775808|"), 1, 0}, // out of range
        {QStringLiteral("-9223372036854775809|"), 1, 0},
        {QStringLiteral("99999999999999999999999|"), 1, 0},
        // Spellings the run-time library's integer conversion accepts.
        {QStringLiteral(" 12 |"), 1, 12}, {QStringLiteral("+7|"), 1, 7},
        {QStringLiteral("$1F|"), 1, 31},
        {QString::fromUtf16(u"\u0661\u0662|"), 1, 0}, // digits of another script
        {QString::fromUtf16(u"1\u00002|", 4), 1, 0},  // binary
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 @ %2").arg(c.line).arg(c.position).toStdString());
        EXPECT_EQ(GetValueFromDigitiserLine(c.line, c.position), c.value);
    }
}

TEST(DigitiserRoutines, EachSourceMapsToItsField)
{
    using S = TSignalSource;
    // Ordinals count from 0 and fields from 1, so the 25 channels with ordinals 0 to 24 map to
    // fields 1 to 25.
    for (int ordinal = 0; ordinal <= static_cast<int>(S::CH25); ++ordinal)
        EXPECT_EQ(ChannelIDToDataStringPos(static_cast<S>(ordinal)), ordinal + 1);
    struct Case
    {
        S source;
        int position;
    };
    // The positions from 101 to 108 lie beyond both line layouts, so reading them from a data line
    // gives 0. A source without a field gives 0, which must not be passed on unchecked:
    // GetValueFromDigitiserLine treats position 0 as field 1 and would return the first channel.
    const Case cases[] = {
        {S::timepos, 12},
        {S::ss_Calulated_Ix_iy, 5},
        {S::ch_conducUp, 101},
        {S::ch_conducLo, 102},
        {S::ch_conducave, 103},
        {S::chEr_up, 104},
        {S::chEr_lo, 105},
        {S::chEr_ave, 106},
        {S::ch_RelPermUp, 107},
        {S::ch_RelPermLo, 108},
        {S::chNA, 0},
        {S::ch_ffd_signal1, 0},
        {S::ch_ffd_signal2, 0},
        {S::ss_Calulated, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.source));
        EXPECT_EQ(ChannelIDToDataStringPos(c.source), c.position);
        // Only the time field depends on the line's layout.
        if (c.source != S::timepos) {
            EXPECT_EQ(SignalFieldPos(c.source, 29), c.position);
        }
    }
    EXPECT_EQ(SignalFieldPos(S::timepos, 12), 12);
    EXPECT_EQ(SignalFieldPos(S::timepos, 29), 29);
}

TEST(DigitiserLine, LayoutPositions)
{
    struct Case
    {
        int separators;
        int pulse;
        int seconds;
        int hundredths;
    };
    // Both layouts end alike: the pulse count is at the separator count minus 3, the seconds at
    // minus 1 and the hundredths at the count itself. For 29 separators that gives 26, 28 and 29.
    const Case cases[] = {{12, 9, 11, 12}, {29, 26, 28, 29}};
    for (const Case &c : cases) {
        TDigitiserLine digitiser;
        digitiser.SepperatorCharCount = c.separators;
        EXPECT_EQ(digitiser.GetPulsCountPos(), c.pulse);
        EXPECT_EQ(digitiser.GetSecondsPos(), c.seconds);
        EXPECT_EQ(digitiser.GetTenmSecPos(), c.hundredths);
    }
}

TEST(DigitiserLine, InvertPulseCounterNegatesOnlyThePulseField)
{
    TDigitiserLine digitiser;
    // Stores the layout of 12 for all the cases below. The shorter lines are not checked again, so
    // the pulse field stays field 9 for them.
    ASSERT_TRUE(digitiser.DigitiserLineOk(line12));
    struct Case
    {
        QString line;
        QString inverted;
    };
    // The field is read as a number and written back, so 0900 loses its leading zero and becomes
    // -900, and junk reads as 0 and is written as 0. The fields around it are copied as they are,
    // even when they hold no numbers.
    const Case cases[] = {
        {line12, QStringLiteral("1|2|3|4|5|6|7|8|-900|0|12|34|")},
        {QStringLiteral("1|2|3|4|5|6|7|8|-900|0|12|34|"), line12},
        {QStringLiteral("1|2|3|4|5|6|7|8|0900|x|y|z|"),
            QStringLiteral("1|2|3|4|5|6|7|8|-900|x|y|z|")},
        {QStringLiteral("1|2|3|4|5|6|7|8|junk|0|12|34|"),
            QStringLiteral("1|2|3|4|5|6|7|8|0|0|12|34|")},
        // The pulse field is the last one and has no separator of its own.
        {QStringLiteral("1|2|3|4|5|6|7|8|900"), QStringLiteral("1|2|3|4|5|6|7|8|-900")},
        // Too short to hold the pulse field: unchanged.
        {QStringLiteral("1|2|3|4|5|"), QStringLiteral("1|2|3|4|5|")},
        {QString(), QString()},
        // The lowest 64-bit value has no opposite; it stays as it is.
        {QStringLiteral("1|2|3|4|5|6|7|8|-9223372036854775808|0|12|34|"),
            QStringLiteral("1|2|3|4|5|6|7|8|-9223372036854775808|0|12|34|")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(digitiser.InvertPulseCounter(c.line), c.inverted);
    }

    const QString line = line29();
    // Switches the same object to the long layout, which moves the pulse field from 9 to 26.
    ASSERT_TRUE(digitiser.DigitiserLineOk(line));
    QString expected = line;
    // Channel values run from 1001 to 1025, so 777 occurs once and this replaces the pulse field
    // alone.
    expected.replace(QStringLiteral("|777|"), QStringLiteral("|-777|"));
    EXPECT_EQ(digitiser.InvertPulseCounter(line), expected);
}

TEST(DigitiserLine, CorrecttimeReplacesTheTimeFieldsToTheHundredth)
{
    TDigitiserLine digitiser;
    ASSERT_TRUE(digitiser.DigitiserLineOk(line12));
    // The ten fields before the time, which must come through unchanged.
    const QString kept = QStringLiteral("1|2|3|4|5|6|7|8|900|0|");
    struct Case
    {
        double time;
        const char *fields;
    };
    // The time is rounded to whole hundredths before it is split, so a carry reaches the seconds:
    // 59.999 becomes 6000 hundredths and is written as 60 and 0. Seconds are not turned into
    // minutes, as 3600.5 shows. Halves go to even: 2.675 is 267.5 hundredths and becomes 268,
    // while 0.025 is 2.5 and becomes 2.
    const Case cases[] = {
        {17.057, "17|6|"},  // no leading zero for the hundredths
        {12.345, "12|34|"}, // halves go to the even hundredth
        {0.025, "0|2|"},
        {2.675, "2|68|"},
        {59.999, "60|0|"},
        {0.004, "0|0|"},
        {3600.5, "3600|50|"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(digitiser.Correcttime_in_digitizer_line(line12, c.time),
            kept + QLatin1String(c.fields));
    }
}

TEST(DigitiserLine, CorrecttimeFollowsTheLayoutAndKeepsWhatAShortLineHas)
{
    TDigitiserLine digitiser;
    const QString line = line29();
    ASSERT_TRUE(digitiser.DigitiserLineOk(line));
    // Indexes count from 0 here, so 27 and 28 are fields 28 and 29. The split also yields an empty
    // last entry, which makes the join put the final separator back.
    QStringList fields = line.split(QLatin1Char('|'));
    fields[27] = QStringLiteral("17");
    fields[28] = QStringLiteral("6");
    EXPECT_EQ(digitiser.Correcttime_in_digitizer_line(line, 17.057), fields.join(QLatin1Char('|')));

    ASSERT_TRUE(digitiser.DigitiserLineOk(line12));
    struct Case
    {
        QString line;
        QString corrected;
    };
    // Only fields closed by a separator are kept before the time is appended. The 3 without a
    // separator is therefore dropped, and an empty line gives the time alone.
    const Case cases[] = {
        {QStringLiteral("1|2|3|"), QStringLiteral("1|2|3|17|6|")},
        {QStringLiteral("1|2|3"), QStringLiteral("1|2|17|6|")},
        {QString(), QStringLiteral("17|6|")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(digitiser.Correcttime_in_digitizer_line(c.line, 17.057), c.corrected);
    }
    // A time no field can hold leaves the logger's time in place.
    EXPECT_EQ(digitiser.Correcttime_in_digitizer_line(line12, std::nan("")), line12);
    EXPECT_EQ(digitiser.Correcttime_in_digitizer_line(line12, 1e300), line12);
}

TEST(DigitiserLine, HugeAndBinaryLinesReadAsZerosWithoutFailing)
{
    TDigitiserLine digitiser;
    const QString separators(1'000'000, QLatin1Char('|'));
    EXPECT_FALSE(digitiser.DigitiserLineOk(separators));
    EXPECT_EQ(GetValueFromDigitiserLine(separators, 999'999), 0);
    // The pulse field is empty and reads as 0, so writing that 0 makes the line exactly one
    // character longer.
    EXPECT_EQ(digitiser.InvertPulseCounter(separators).size(), separators.size() + 1);

    QString binary;
    // Steps of 7 run through the 16-bit range from the null character on and miss the separator,
    // whose code is 124. The whole text is thus one field that is no integer, and higher positions
    // lie past its end.
    for (int c = 0; c < 0x10000; c += 7)
        binary += QChar(static_cast<char16_t>(c));
    digitiser.SepperatorCharCount = 12;
    for (int position = -1; position <= 40; ++position)
        EXPECT_EQ(GetValueFromDigitiserLine(binary, position), 0);
}

TEST(DigitiserLine, DefaultsBeforeTheLoggerLinkExists)
{
    // Ends the test on a null pointer, before the next line follows it.
    ASSERT_NE(DigitiserLine, nullptr);
    EXPECT_EQ(DigitiserLine->GetZeroValue(3), 0.0F);
    EXPECT_EQ(CountsTo_mV, 1000);
}
