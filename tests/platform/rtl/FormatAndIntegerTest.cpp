/*
 * Checks the Format routine and the conversions between integers and text. Format is driven by
 * tables of specifiers and argument lists, and a mismatch between the two must raise an error that
 * quotes the whole format. The integer tests run each text through the raising, the defaulting and
 * the trying variant where it matters, so that the three agree on what counts as a number, and
 * then cover the limits of 32 and 64 bits.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

namespace {

// An index such as %1: also moves the position for what follows: after %1:s and %0:s the plain %s
// takes argument 1 again. Each * consumes an argument before the value, so {4, 7, 6, 1, 2.25} is 7
// in width 4 and then 2.25 in width 6 with one decimal.
TEST(Format, SpecifiersWidthsAndPrecisions)
{
    const auto &s = rtl::InvariantFormatSettings();
    // Precision depends on the letter: least digits for d and x, decimals for f, significant
    // digits for e and a cut-off length for s. %u shows -1 as 4294967295, so an int argument keeps
    // its 32 bits.
    const struct
    {
        QString text;
        const char *expected;
    } cases[] = {
        {rtl::Format("%d", {42}, s), "42"},
        {rtl::Format("%5d|%-5d|", {42, -42}, s), "   42|-42  |"},
        {rtl::Format("%.4d", {-42}, s), "-0042"},
        {rtl::Format("%d", {std::int64_t(-9223372036854775807LL - 1)}, s), "-9223372036854775808"},
        {rtl::Format("%u", {-1}, s), "4294967295"},
        {rtl::Format("%x %.4x", {255, 10}, s), "FF 000A"},
        {rtl::Format("%f", {1.005}, s), "1.01"},
        {rtl::Format("%.1f", {0.15}, s), "0.2"},
        {rtl::Format("%.0f", {2.5}, s), "3"},
        {rtl::Format("%8.3f|", {-3.14159}, s), "  -3.142|"},
        {rtl::Format("%e", {1234.5}, s), "1.23450000000000E+003"},
        {rtl::Format("%.3e", {1234.5}, s), "1.23E+003"},
        {rtl::Format("%g", {0.1}, s), "0.1"},
        {rtl::Format("%n", {1234567.5}, s), "1,234,567.50"},
        {rtl::Format("%s=%s", {"key", QStringLiteral("value")}, s), "key=value"},
        {rtl::Format("[%-6s][%6s][%.2s]", {"ab", "cd", "efgh"}, s), "[ab    ][    cd][ef]"},
        {rtl::Format("%*d|%-*.*f|", {4, 7, 6, 1, 2.25}, s), "   7|2.3   |"},
        {rtl::Format("%1:s %0:s %s", {"a", "b", "c"}, s), "b a b"},
        {rtl::Format("100%%", {}, s), "100%"},
        {rtl::Format("%s", {QChar('x')}, s), "x"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.text.toStdString(), c.expected);
}

TEST(Format, FloatsFollowTheSettings)
{
    rtl::TFormatSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    EXPECT_EQ(rtl::Format("%.2f %n", {1234.5, 1234.5}, s), "1234,50 1.234,50");
}

TEST(Format, BadSpecifiersAndArgumentsRaise)
{
    const auto &s = rtl::InvariantFormatSettings();
    // Compares the message with the complete format, not just the specifier that failed.
    const auto raises = [&](const char *format, std::initializer_list<rtl::FormatArg> args) {
        SCOPED_TRACE(format);
        try {
            rtl::Format(format, args, s);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EConvertError &e) {
            EXPECT_EQ(e.message(),
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(format));
        }
    };
    // Arguments are not converted: an integer does not serve %f, nor a float %d. The later calls
    // cover a missing argument, an unknown letter, an absent letter and a point without digits.
    raises("%d", {1.5});
    raises("%f", {1});
    raises("%s", {1});
    raises("%d %d", {1});
    raises("%q", {1});
    raises("%5", {1});
    raises("%.f", {1.0});
}

TEST(IntegerText, StrToIntAcceptsSignsBlanksAndHexadecimal)
{
    // Hexadecimal text fills the 32 bits as a pattern, so $FFFFFFFF is -1, whereas decimal text
    // must lie within the signed range.
    const std::pair<const char *, int> accepted[] = {{"42", 42}, {"  42  ", 42}, {"-17", -17},
        {"+5", 5}, {"$FF", 255}, {"$ff", 255}, {"0x10", 16}, {"-$10", -16},
        {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"$FFFFFFFF", -1}, {"007", 7}};
    for (const auto &[text, expected] : accepted) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rtl::StrToInt(text), expected);
        int value = 0;
        EXPECT_TRUE(rtl::TryStrToInt(text, value));
        EXPECT_EQ(value, expected);
    }
}

TEST(IntegerText, StrToIntRejectsWithTheTextInTheMessage)
{
    // Among these are both decimal limits passed by one, a 33-bit hexadecimal number and a blank
    // after the sign.
    for (const char *text : {"", "  ", "x", "1.5", "1e3", "12a", "2147483648", "-2147483649", "$",
             "$1FFFFFFFF", "- 1", "1 2", "+", "1,000"}) {
        SCOPED_TRACE(text);
        try {
            rtl::StrToInt(text);
            ADD_FAILURE() << "no exception";
        } catch (const rtl::EConvertError &e) {
            EXPECT_EQ(e.message(), QStringLiteral("'%1' is not a valid integer value").arg(text));
        }
        EXPECT_EQ(rtl::StrToIntDef(text, -99), -99);
        int value = 5;
        EXPECT_FALSE(rtl::TryStrToInt(text, value));
        EXPECT_EQ(value, 5);
    }
}

TEST(IntegerText, Int64CoversTheWholeRange)
{
    EXPECT_EQ(rtl::StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(rtl::StrToInt64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(rtl::StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(rtl::StrToInt64("2147483648"), 2147483648LL);
    // One above the largest 64-bit value overflows and so yields the default.
    EXPECT_EQ(rtl::StrToInt64Def("9223372036854775808", 3), 3);
    EXPECT_THROW(rtl::StrToInt64("abc"), rtl::EConvertError);
    EXPECT_EQ(rtl::IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(rtl::IntToStr(0), "0");
    EXPECT_EQ(rtl::IntToHex(255, 4), "00FF");
    // The second argument is a minimum: -1 is widened to 64 bits and keeps its 16 digits.
    EXPECT_EQ(rtl::IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
}

} // namespace
