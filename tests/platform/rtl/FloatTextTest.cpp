/*
 * Checks rounding, the writing of floating-point numbers as text and the reading of such text. The
 * rounding tests come first, because two rules live side by side: Round sends halves to the even
 * neighbour, while the text routines send decimal halves away from zero. Most tests are tables run
 * through one loop, with a trace naming the failing row. The settings passed to each call decide
 * the separators, so the same numbers are tried with point and comma settings, and the last tests
 * check that written text reads back and that bad text is refused.
 */
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using rtl::TFloatFormat;

namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// Swaps both separators against the invariant settings, so a routine that ignores the settings it
// was given produces visibly wrong text.
rtl::TFormatSettings commaSettings()
{
    rtl::TFormatSettings s;
    s.DecimalSeparator = ',';
    s.ThousandSeparator = '.';
    return s;
}

struct RoundCase
{
    double value;
    std::int64_t expected;
};

// Adding 0.5 and cutting off would turn 2.5 into 3; here 2.5 gives 2 and 3.5 gives 4. The values
// around 4503599627370496, which is 2^52, are the largest at which a double can still hold a half,
// and the last case is the lowest 64-bit integer.
TEST(Rounding, RoundPutsHalvesOnTheEvenNeighbour)
{
    const RoundCase cases[] = {{2.5, 2}, {3.5, 4}, {0.5, 0}, {1.5, 2}, {-2.5, -2}, {-3.5, -4},
        {-0.5, 0}, {2.4999999, 2}, {2.5000001, 3}, {-2.6, -3},
        {4503599627370495.5, 4503599627370496}, {4503599627370494.5, 4503599627370494},
        {1e18, 1000000000000000000}, {-9223372036854775808.0, INT64_MIN}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(rtl::Round(c.value), c.expected);
    }
}

// Both parts carry the sign of the value, so they add up to it again: -2.75 is -2 plus -0.75.
TEST(Rounding, TruncAndFracKeepTheSign)
{
    EXPECT_EQ(rtl::Trunc(2.9), 2);
    EXPECT_EQ(rtl::Trunc(-2.9), -2);
    EXPECT_DOUBLE_EQ(rtl::Frac(2.75), 0.75);
    EXPECT_DOUBLE_EQ(rtl::Frac(-2.75), -0.75);
}

TEST(Rounding, ValuesWithoutAnIntegerRaiseInvalidOp)
{
    // 9223372036854775808 is 2^63, one more than the largest 64-bit integer. Converting such a
    // double in C++ is undefined, so the range has to be checked before the conversion.
    for (const double value : {nan, inf, -inf, 9223372036854775808.0, -1e19}) {
        SCOPED_TRACE(value);
        EXPECT_THROW(rtl::Round(value), rtl::EInvalidOp);
        EXPECT_THROW(rtl::Trunc(value), rtl::EInvalidOp);
    }
}

TEST(Rounding, ASingleIsTheValueOrTheDefaultWhereASingleHoldsNone)
{
    const double largest = std::numeric_limits<float>::max();
    EXPECT_EQ(rtl::SingleOr(1.5, 7), 1.5F);
    EXPECT_EQ(rtl::SingleOr(-largest, 7), -std::numeric_limits<float>::max());
    // The last value lies more than half a step above the largest float, so rounding it would give
    // infinity. It must yield the default just like a value that is far too large.
    for (const double value : {nan, inf, -inf, 1e308, -3.5e38, largest * 1.0000001}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(rtl::SingleOr(value, 7), 7.0F);
    }
}

// Precision is the number of significant digits. Digits is the number of decimals for ffFixed and
// ffNumber, but the least number of exponent digits for ffExponent.
struct FloatCase
{
    double value;
    TFloatFormat format;
    int precision;
    int digits;
    const char *expected;
};

TEST(FloatToStrF, RoundsThe18DigitTextHalvesAwayFromZero)
{
    const auto &s = rtl::InvariantFormatSettings();
    // Other rows hold the edges. A result that rounds to zero loses its minus sign, and a carry
    // may add a digit or a thousands group. A number with more integer digits than the precision
    // switches to an exponent, as 1234.5 does at precision 3. Precision 40 gives the same as 18,
    // and 0 gives one digit: 0.15 is then cut down directly from 0.149999999999999994 and becomes
    // 0.1.
    const FloatCase cases[] = {
        {1.25, TFloatFormat::ffFixed, 15, 1, "1.3"},
        {-1.25, TFloatFormat::ffFixed, 15, 1, "-1.3"},
        {0.15, TFloatFormat::ffFixed, 15, 1, "0.2"},
        {2.675, TFloatFormat::ffFixed, 15, 2, "2.68"},
        {1.005, TFloatFormat::ffFixed, 15, 2, "1.01"},
        {1.24, TFloatFormat::ffFixed, 15, 1, "1.2"},
        {9.96, TFloatFormat::ffFixed, 15, 1, "10.0"},
        {99.95, TFloatFormat::ffFixed, 15, 1, "100.0"},
        {-9.96, TFloatFormat::ffFixed, 15, 1, "-10.0"},
        {0.5, TFloatFormat::ffFixed, 15, 0, "1"},
        {0.04, TFloatFormat::ffFixed, 15, 1, "0.0"},
        {-0.04, TFloatFormat::ffFixed, 15, 1, "0.0"},
        {-0.0, TFloatFormat::ffFixed, 15, 2, "0.00"},
        {0.001, TFloatFormat::ffFixed, 15, 3, "0.001"},
        {123.456, TFloatFormat::ffFixed, 4, 2, "123.50"},
        {25.67, TFloatFormat::ffFixed, 3, 2, "25.70"},
        {-25.67, TFloatFormat::ffFixed, 3, 2, "-25.70"},
        {1234.5, TFloatFormat::ffFixed, 3, 1, "1.23E3"},
        {12.5, TFloatFormat::ffFixed, 15, 4, "12.5000"},
        {1e20, TFloatFormat::ffFixed, 15, 2, "1E20"},
        {-1.5e16, TFloatFormat::ffFixed, 15, 2, "-1.5E16"},
        {123456789012345.0, TFloatFormat::ffFixed, 15, 1, "123456789012345.0"},
        {1234567.891, TFloatFormat::ffNumber, 15, 2, "1,234,567.89"},
        {-1234.5, TFloatFormat::ffNumber, 15, 0, "-1,235"},
        {999.999, TFloatFormat::ffNumber, 15, 2, "1,000.00"},
        {123.0, TFloatFormat::ffNumber, 15, 1, "123.0"},
        {1234.56, TFloatFormat::ffExponent, 5, 3, "1.2346E+003"},
        {-1234.56, TFloatFormat::ffExponent, 5, 3, "-1.2346E+003"},
        {0.000125, TFloatFormat::ffExponent, 3, 2, "1.25E-04"},
        {9.99999, TFloatFormat::ffExponent, 3, 0, "1.00E+1"},
        {0.0, TFloatFormat::ffExponent, 4, 3, "0.000E+000"},
        {1.5e-5, TFloatFormat::ffGeneral, 15, 0, "1.5E-5"},
        {0.0001, TFloatFormat::ffGeneral, 15, 0, "0.0001"},
        {1e15, TFloatFormat::ffGeneral, 15, 0, "1E15"},
        {999999999999999.0, TFloatFormat::ffGeneral, 15, 0, "999999999999999"},
        {123.456, TFloatFormat::ffGeneral, 4, 0, "123.5"},
        {123456.0, TFloatFormat::ffGeneral, 4, 0, "1.235E5"},
        {0.1, TFloatFormat::ffGeneral, 18, 0, "0.100000000000000006"},
        {0.1, TFloatFormat::ffGeneral, 40, 0, "0.100000000000000006"},
        {0.15, TFloatFormat::ffGeneral, 0, 0, "0.1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.value << " format " << int(c.format) << " " << c.precision << "/" << c.digits);
        EXPECT_EQ(rtl::FloatToStrF(c.value, c.format, c.precision, c.digits, s).toStdString(),
            c.expected);
    }
}

TEST(FloatToStrF, NonFiniteValuesHaveNames)
{
    const auto &s = rtl::InvariantFormatSettings();
    // The name replaces the whole result, so no sign padding, decimals or currency symbol are
    // added in any format.
    for (const auto format : {TFloatFormat::ffGeneral, TFloatFormat::ffExponent,
             TFloatFormat::ffFixed, TFloatFormat::ffNumber, TFloatFormat::ffCurrency}) {
        EXPECT_EQ(rtl::FloatToStrF(nan, format, 15, 2, s), "NAN");
        EXPECT_EQ(rtl::FloatToStrF(inf, format, 15, 2, s), "INF");
        EXPECT_EQ(rtl::FloatToStrF(-inf, format, 15, 2, s), "-INF");
    }
    EXPECT_EQ(rtl::FloatToStr(nan, s), "NAN");
    EXPECT_EQ(rtl::FormatFloat("0.00", -inf, s), "-INF");
}

TEST(FloatToStrF, UsesTheSettingsSeparators)
{
    const auto s = commaSettings();
    EXPECT_EQ(rtl::FloatToStrF(1234567.891, TFloatFormat::ffNumber, 15, 2, s), "1.234.567,89");
    EXPECT_EQ(rtl::FloatToStrF(1234.5, TFloatFormat::ffFixed, 15, 2, s), "1234,50");
    EXPECT_EQ(rtl::FloatToStrF(1234.56, TFloatFormat::ffExponent, 5, 3, s), "1,2346E+003");
    EXPECT_EQ(rtl::FloatToStr(1.5e-5, s), "1,5E-5");
}

TEST(FloatToStrF, CurrencyPlacesTheSymbolAsTheSettingsSay)
{
    rtl::TFormatSettings s;
    s.CurrencyString = QStringLiteral("EUR");
    // Format 3 puts the symbol after the amount with a blank, and negative format 8 does the same
    // behind a minus sign. The zeros further down put it in front, with parentheses instead of the
    // minus.
    s.CurrencyFormat = 3;
    s.NegCurrFormat = 8;
    EXPECT_EQ(rtl::FloatToStrF(1234.5, TFloatFormat::ffCurrency, 15, 2, s), "1,234.50 EUR");
    EXPECT_EQ(rtl::FloatToStrF(-1234.5, TFloatFormat::ffCurrency, 15, 2, s), "-1,234.50 EUR");
    s.CurrencyString = QStringLiteral("$");
    s.CurrencyFormat = 0;
    s.NegCurrFormat = 0;
    EXPECT_EQ(rtl::FloatToStrF(-2.0, TFloatFormat::ffCurrency, 15, 2, s), "($2.00)");
}

TEST(FloatToStr, GivesTheShortestTextOf15Digits)
{
    const auto &s = rtl::InvariantFormatSettings();
    const std::pair<double, const char *> cases[] = {{0.1, "0.1"}, {1 / 3.0, "0.333333333333333"},
        {2 / 3.0, "0.666666666666667"}, {1e-7, "1E-7"},
        {123456789012345678.0, "1.23456789012346E17"}, {100.0, "100"}, {-0.0, "0"},
        {-12.5, "-12.5"}, {0.1 + 0.2, "0.3"}, {1e100, "1E100"},
        {2.2250738585072014e-308, "2.2250738585072E-308"}, {5e-324, "4.94065645841247E-324"}};
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(rtl::FloatToStr(value, s).toStdString(), expected);
    }
}

// In a picture, 0 forces a digit and # shows one where the number has it, so 0.5 under #.## is .5.
// Semicolons separate the sections for positive, negative and zero values. The section is settled
// after rounding: 0.01 under 0.0 rounds to zero and takes the third one. An empty negative section
// falls back to the first with a minus sign.
TEST(FormatFloat, PicturesPlaceDigitsSeparatorsAndLiterals)
{
    const auto &s = rtl::InvariantFormatSettings();
    // Two integer places before an exponent shift it: 1234.5 is 12.345E+02 and then rounds to
    // 12.35E+02. E- shows a sign for negative exponents alone. An empty picture, or a value as
    // large as 1e19, gives the general format.
    const struct
    {
        const char *format;
        double value;
        const char *expected;
    } cases[] = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 0.0, "0.00"},
        {"0.0", 0.15, "0.2"},
        {"#.##", 1.0, "1"},
        {"#.##", 0.5, ".5"},
        {"#.##", 1.234, "1.23"},
        {"0.0#", 1.2, "1.2"},
        {"0.0#", 1.257, "1.26"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", 999.999, "1,000.00"},
        {"#,##0.00", -5.0, "-5.00"},
        {"000", 7.0, "007"},
        {"0", 123456.0, "123456"},
        {"0.000E+00", 1234.5, "1.235E+03"},
        {"0.000E+00", 0.000123, "1.230E-04"},
        {"0.0E-0", 1234.5, "1.2E3"},
        {"0.0E-0", 0.012, "1.2E-2"},
        {"00.00E+00", 1234.5, "12.35E+02"},
        {"0.00;(0.00)", -1.5, "(1.50)"},
        {"0.00;(0.00)", 1.5, "1.50"},
        {"0.0;-0.0;'zero'", 0.0, "zero"},
        {"0.0;-0.0;'zero'", 0.01, "zero"},
        {"0.0;;'zero'", -2.0, "-2.0"},
        {"'Depth: '0.00' m'", 2.5, "Depth: 2.50 m"},
        {"\"#\"0", 5.0, "#5"},
        {"0.00", 1e19, "1E19"},
        {"", 0.1, "0.1"},
        {"0.00", -0.001, "0.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.value);
        EXPECT_EQ(
            rtl::FormatFloat(QString::fromUtf8(c.format), c.value, s).toStdString(), c.expected);
    }
    EXPECT_EQ(rtl::FormatFloat("#,##0.00", 1234.5, commaSettings()), "1.234,50");
}

// The value is left unchecked when the text is to be rejected.
struct ParseCase
{
    const char *text;
    bool accepted;
    double value;
};

void checkParse(const ParseCase &c, const rtl::TFormatSettings &s)
{
    SCOPED_TRACE(c.text);
    // No case expects -12345, so finding it afterwards proves that nothing was written.
    double value = -12345;
    EXPECT_EQ(rtl::TryStrToFloat(QString::fromUtf8(c.text), value, s), c.accepted);
    if (c.accepted)
        EXPECT_EQ(value, c.value);
    else
        EXPECT_EQ(value, -12345) << "a rejected text leaves the value alone";
}

TEST(TryStrToFloat, AcceptsOnlyThePointWithInvariantSettings)
{
    // An underflow such as 1e-400 is accepted as 0, while 1e400 is rejected for want of a finite
    // value. Thousands separators are refused even where they are well placed, and so are the
    // names that FloatToStr writes for non-finite values.
    const ParseCase cases[] = {{"1.5", true, 1.5}, {"  -1.5  ", true, -1.5}, {"+2", true, 2},
        {".5", true, 0.5}, {"5.", true, 5}, {"1e3", true, 1000}, {"1E+3", true, 1000},
        {"2.5e-3", true, 0.0025}, {"0.1", true, 0.1}, {"1e-400", true, 0}, {"007", true, 7},
        {"1,5", false, 0}, {"1,000.5", false, 0}, {"", false, 0}, {"   ", false, 0},
        {".", false, 0}, {"-", false, 0}, {"1e", false, 0}, {"1e+", false, 0}, {"e5", false, 0},
        {"1.5.2", false, 0}, {"nan", false, 0}, {"inf", false, 0}, {"INF", false, 0},
        {"1.5x", false, 0}, {"1 5", false, 0}, {"--1", false, 0}, {"1e400", false, 0},
        {"$10", false, 0}, {"\xd9\xa1", false, 0}}; // an Arabic-Indic one
    for (const auto &c : cases)
        checkParse(c, rtl::InvariantFormatSettings());
}

TEST(TryStrToFloat, AcceptsOnlyTheCommaWithCommaSettings)
{
    const ParseCase cases[] = {{"1,5", true, 1.5}, {"-0,25e1", true, -2.5}, {",5", true, 0.5},
        {"1.5", false, 0}, {"1.000,5", false, 0}, {"1,5,", false, 0}};
    for (const auto &c : cases)
        checkParse(c, commaSettings());
}

TEST(TryStrToFloat, ReadsBackWhatFloatToStrWrote)
{
    const auto &s = rtl::InvariantFormatSettings();
    for (const double value : {0.1, -123.456, 1e-7, 6.02214076e23, 1 / 3.0}) {
        SCOPED_TRACE(value);
        // Seventeen significant digits identify a double uniquely, so exact equality can be asked
        // for. The 15 digits of FloatToStr would not bring 1 / 3.0 back.
        const QString text = rtl::FloatToStrF(value, TFloatFormat::ffGeneral, 17, 0, s);
        EXPECT_EQ(rtl::StrToFloat(text, s), value);
    }
}

TEST(StrToFloat, RaisesWithTheTextInTheMessage)
{
    try {
        rtl::StrToFloat("abc", rtl::InvariantFormatSettings());
        FAIL() << "no exception";
    } catch (const rtl::EConvertError &e) {
        EXPECT_EQ(e.message(), "'abc' is not a valid floating point value");
    }
    EXPECT_EQ(rtl::StrToFloatDef("abc", 7.5, rtl::InvariantFormatSettings()), 7.5);
    EXPECT_EQ(rtl::StrToFloatDef("2,5", 7.5, commaSettings()), 2.5);
}

} // namespace
