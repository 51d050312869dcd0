// The shortest decimal text of a number that reads back as the same number, "." always: what the
// sounding files give other programs, short and exact.
#pragma once

#include <QString>

namespace rtl {

// Room that every text of WriteShortestSingle and WriteShortestDouble fits in.
constexpr int ShortestTextRoom = 64;

// Writes the single without exponent ("1.2", "0.0048", "-9999999") at first, which has
// ShortestTextRoom characters; returns the end. NaN and infinities are written as "nan", "inf".
char *WriteShortestSingle(char *first, float value);
// The same for a double, with an exponent where that is shorter ("1e-07").
char *WriteShortestDouble(char *first, double value);

QString ShortestSingleText(float value);
// The double that the single's shortest text denotes: 1.2F gives 1.2, not 1.2000000476837158,
// so a double-precision writer writes the single's own digits.
double DecimalOfSingle(float value);

} // namespace rtl
