#include "platform/rtl/ShortestText.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// What the writer gives for a single, and what the standard library's shortest fixed text is.
std::string writtenSingle(float value)
{
    char text[rtl::ShortestTextRoom];
    return {text, rtl::WriteShortestSingle(text, value)};
}

std::string librarySingle(float value)
{
    char text[rtl::ShortestTextRoom];
    return {text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr};
}

// Empty when the single is written as the library writes it and its text reads back as the very
// same single (sign of zero included); otherwise what went wrong.
std::string shortestTextFault(float value)
{
    const std::string written = writtenSingle(value);
    const std::string expected = librarySingle(value);
    if (written != expected)
        return written + " written for " + expected;
    if (std::isnan(value))
        return {};
    float back = 0;
    const auto read = std::from_chars(written.data(), written.data() + written.size(), back);
    if (read.ec != std::errc() || read.ptr != written.data() + written.size() ||
        std::bit_cast<std::uint32_t>(back) != std::bit_cast<std::uint32_t>(value))
        return written + " does not read back as the single written";
    return {};
}

// The first fault among many singles, and how many there were.
template<typename Next> std::string firstFaultOf(int count, Next next)
{
    std::string first;
    int faults = 0;
    for (int i = 0; i < count; ++i) {
        const std::string fault = shortestTextFault(next());
        if (!fault.empty() && faults++ == 0)
            first = fault;
    }
    return faults == 0 ? std::string() : std::to_string(faults) + " faults, first: " + first;
}

} // namespace

TEST(ShortestSingleText, WritesTheFewestDigitsThatReadBackAsTheSingle)
{
    const std::pair<float, const char *> cases[] = {{0.0F, "0"}, {-0.0F, "-0"}, {0.1F, "0.1"},
        {0.3F, "0.3"}, {-2.5F, "-2.5"}, {0.0048F, "0.0048"}, {1 / 3.0F, "0.33333334"},
        {100.0F, "100"}, {1e-7F, "0.0000001"}, {16777215.0F, "16777215"}, {16777216.0F, "16777216"},
        {8388607.5F, "8388607.5"}, {2097152.25F, "2097152.2"}, {-9999999.0F, "-9999999"},
        {123.456F, "123.456"}, {0.01F * 7, "0.07"}, {0.00012345678F, "0.00012345678"},
        {9.8765434e-5F, "0.000098765435"}, {0.99999994F, "0.99999994"}, {123456.79F, "123456.79"}};
    for (const auto &[value, expected] : cases) {
        SCOPED_TRACE(expected);
        EXPECT_EQ(writtenSingle(value), expected);
        EXPECT_EQ(shortestTextFault(value), "");
    }
}

// The edges of the text's exactness: zeros, powers of two (where the neighbour below is nearer)
// and their neighbours, the largest integers a single holds, tiny and huge values, the
// non-numbers, and values of 7, 8 and 9 significant digits.
TEST(ShortestSingleText, IsTheLibrarysShortestTextAtTheEdges)
{
    std::vector<float> values = {0.0F, -0.0F, std::numeric_limits<float>::denorm_min(),
        std::numeric_limits<float>::min(), std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN(), 0.1F, 0.2F, 0.3F, 0.1F + 0.2F, 0.7F, 0.9F, 1e-7F,
        1e-5F, 1e-3F, 1.5e-5F, 9.999999e-6F, 1e7F, 1e10F, 3.4e38F, 1.2345678F, 12.345678F,
        1234567.8F, 0.12345679F, 1.23456789F, 98765.4321F, 8388607.5F, 8388608.5F, 4194303.75F,
        2097152.25F, 2097152.75F};
    for (int power = -30; power <= 30; ++power) {
        const float two = std::ldexp(1.0F, power);
        for (const float value : {two, std::nextafter(two, 0.0F), std::nextafter(two, 2 * two)})
            for (const float sign : {1.0F, -1.0F})
                values.push_back(sign * value);
    }
    for (float value = 16777200.0F; value <= 16777300.0F; value = std::nextafter(value, 2e7F))
        values.push_back(value);
    for (const float value : values) {
        SCOPED_TRACE(librarySingle(value));
        EXPECT_EQ(shortestTextFault(value), "");
    }
}

TEST(ShortestSingleText, IsTheLibrarysShortestTextForMillionsOfSingles)
{
    std::mt19937 random(20240613);
    std::uniform_int_distribution<std::uint32_t> anyBits;
    EXPECT_EQ(firstFaultOf(1'000'000, [&] { return std::bit_cast<float>(anyBits(random)); }), "");

    // Bit patterns of the sizes a sounding holds: 2^-20 up to 2^25, either sign.
    std::uniform_int_distribution<std::uint32_t> soundingBits(
        std::bit_cast<std::uint32_t>(0x1p-20F), std::bit_cast<std::uint32_t>(0x1p25F));
    std::bernoulli_distribution negative;
    EXPECT_EQ(firstFaultOf(1'000'000,
                  [&] {
                      const float size = std::bit_cast<float>(soundingBits(random));
                      return negative(random) ? -size : size;
                  }),
        "");

    // Decimals as a crew types them or a logger rounds them: up to 9 digits, up to 12 decimals.
    std::uniform_int_distribution<std::int64_t> digits(0, 999'999'999);
    std::uniform_int_distribution<int> decimals(0, 12);
    EXPECT_EQ(firstFaultOf(1'000'000,
                  [&] {
                      const double value =
                          double(digits(random)) / std::pow(10.0, decimals(random));
                      return float(negative(random) ? -value : value);
                  }),
        "");
}
