// The number texts of GEF records and cells, shared by the document's setters and getters, its
// writer and its reader.
#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>

namespace gef {

// A cell without a value.
inline constexpr double Unset = std::numeric_limits<double>::quiet_NaN();
// The most data records that a document holds.
inline constexpr int MaxScans = 10'000'000;

// Longer texts are no number: the longest exact double is far shorter.
inline constexpr std::size_t MaxNumberText = 64;

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// A number in C notation ("." decimals, exponents); false for anything else, NaN or infinity.
// std::from_chars: the locale-free reading that keeps a 30,000-row file fast.
inline bool readNumber(const char *begin, const char *end, double &value)
{
    // NOLINTNEXTLINE(clang-analyzer-core.UndefinedBinaryOperatorResult): only copied bytes are read
    if (begin != end && *begin == '+')
        ++begin;
    const auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end && std::isfinite(value);
}

// A number as files write it: "." or "," decimals, exponents, blanks around; false for text,
// NaN or infinity.
inline bool parseNumber(const char *begin, const char *end, double &value)
{
    while (begin != end && isBlank(*begin))
        ++begin;
    while (end != begin && isBlank(end[-1]))
        --end;
    if (std::size_t(end - begin) > MaxNumberText)
        return false;
    if (readNumber(begin, end, value))
        return true;
    const char *comma = std::find(begin, end, ',');
    if (comma == end)
        return false;
    char dotted[MaxNumberText];
    std::replace_copy(begin, end, dotted, ',', '.');
    return readNumber(dotted, dotted + (end - begin), value);
}

// A field's text as a number, as parseNumber reads bytes; false for anything else.
bool parseNumber(QStringView text, double &value);
// The shortest text that reads back as the value, as a double and as a single.
QString doubleText(double value);
QString singleText(float value);

} // namespace gef
