#include "platform/rtl/ShortestText.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace rtl {

namespace {

// Most decimals the quick path below works with: a single's mantissa (24 bits) times 2 * 5^12
// (29 bits) still fits 64 bits.
constexpr int QuickDecimals = 12;

// Exponent fields of singles from 2^23 up to 2^24: the largest the quick path takes, where the
// neighbours are a unit apart.
constexpr std::uint32_t LargestQuickExponent = 150;

// For each exponent field of a single below 2^24, the fewest decimals whose step is finer than
// the gap between the single and its neighbours, 2^(exponent - 150) (above a power of two).
constexpr std::array<std::int8_t, LargestQuickExponent + 1> DecimalsFinerThanGap = [] {
    std::array<std::int8_t, LargestQuickExponent + 1> decimals {};
    for (std::uint32_t exponent = 1; exponent <= LargestQuickExponent; ++exponent) {
        double gap = 1;
        for (std::uint32_t e = exponent; e < LargestQuickExponent; ++e)
            gap /= 2;
        int k = 0;
        // NOLINTNEXTLINE(cert-flp30-c): the count k ends the loop
        for (double step = 1; k <= QuickDecimals && step >= gap; step /= 10)
            ++k;
        decimals[exponent] = std::int8_t(k);
    }
    decimals[0] = QuickDecimals + 1; // below the normal singles: left to the library
    return decimals;
}();

constexpr std::array<std::uint64_t, QuickDecimals + 1> PowersOfFive = [] {
    std::array<std::uint64_t, QuickDecimals + 1> powers {};
    std::uint64_t power = 1;
    for (std::uint64_t &p : powers) {
        p = power;
        power *= 5;
    }
    return powers;
}();

// Writes n with `decimals` digits behind the point: 5 and 2 give "0.05".
char *writeScaled(char *out, std::uint32_t n, int decimals)
{
    char digits[16];
    char *const end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    const int count = int(end - digits);
    if (count <= decimals) {
        out = std::copy_n("0.", 2, out);
        out = std::fill_n(out, decimals - count, '0');
        return std::copy(digits, end, out);
    }
    out = std::copy(digits, end - decimals, out);
    if (decimals == 0)
        return out;
    *out++ = '.';
    return std::copy(end - decimals, end, out);
}

// The shortest fixed text of the usual cell, |value| < 2^24 with at most QuickDecimals decimals,
// in exact integer arithmetic; nullptr where the library's conversion must decide. The text is
// the decimal with the fewest decimals strictly between the value's rounding ends (halfway to
// its neighbours) and, among those, the nearest to the value. With value = m * 2^e, scaled by
// 10^k it is 2m * 5^k / 2^s, and its ends (2m -+ 1) * 5^k / 2^s, s = 1 - e - k. At the first k
// whose step 10^-k is finer than the gap to the neighbours an integer lies between the scaled
// ends; since the step 10^-(k-1) was not finer, at most one multiple of ten does, so a shorter
// text is that multiple with its zeros stripped, and otherwise the rounded value is the text.
// The value is under 2^24 gaps and 10^-k over a tenth of a gap, so the text's digits are below
// 10 * 2^24 < 10^9.
char *writeShortestUsualSingle(char *first, float value)
{
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value) & 0x7FFF'FFFFU;
    const std::uint32_t exponent = bits >> 23;
    const std::uint32_t fractionBits = bits & 0x7F'FFFFU;
    std::uint32_t n = 0;
    int decimals = 0;
    if (bits != 0) {
        // Powers of two, whose lower neighbour is nearer than the upper, go to the library.
        if (exponent > LargestQuickExponent || fractionBits == 0)
            return nullptr;
        decimals = DecimalsFinerThanGap[exponent]; // NOLINT(bugprone-signed-char-misuse): a count
        if (decimals > QuickDecimals)
            return nullptr;
        const std::uint64_t five = PowersOfFive[std::size_t(decimals)];
        const std::uint64_t twice = std::uint64_t(fractionBits | 0x80'0000U) * five * 2;
        const int shift = int(LargestQuickExponent + 1 - exponent) - decimals;
        // The integers strictly between the scaled ends, and the scaled value rounded.
        const auto least = std::uint32_t((twice - five) >> shift) + 1;
        const auto most = std::uint32_t((twice + five - 1) >> shift);
        const std::uint64_t half = (std::uint64_t(1) << shift) >> 1;
        const auto rounded = std::uint32_t((twice + half) >> shift);
        const std::uint32_t tens = most - most % 10;
        if (tens >= least) {
            n = tens / 10;
            --decimals;
        } else if (shift > 0 && (twice & (2 * half - 1)) == half) {
            return nullptr; // halfway: the library's tie rule decides
        } else {
            n = rounded;
        }
        while (decimals > 0 && n % 10 == 0) { // "2.5", not "2.50"
            n /= 10;
            --decimals;
        }
    }
    if (std::signbit(value))
        *first++ = '-';
    return writeScaled(first, n, decimals);
}

} // namespace

char *WriteShortestSingle(char *first, float value)
{
    // The text of nearly every cell a sounding holds comes from the quick path, in about half the
    // time of the general conversion, which is most of what writing a GEF file costs.
    if (char *end = writeShortestUsualSingle(first, value))
        return end;
    return std::to_chars(first, first + ShortestTextRoom, value, std::chars_format::fixed).ptr;
}

char *WriteShortestDouble(char *first, double value)
{
    return std::to_chars(first, first + ShortestTextRoom, value).ptr;
}

QString ShortestSingleText(float value)
{
    char text[ShortestTextRoom];
    return QString::fromLatin1(text, WriteShortestSingle(text, value) - text);
}

double DecimalOfSingle(float value)
{
    char text[ShortestTextRoom];
    const char *end = WriteShortestSingle(text, value);
    double decimal = value;
    std::from_chars(text, end, decimal);
    return decimal;
}

} // namespace rtl
