/*
 * Turns number texts into values and back: parsing narrows UTF-16 to ASCII for the byte overload,
 * and formatting a double parses its own text to check that no digits were lost.
 */
#include "platform/gef/GefNumberText.h"

#include "platform/rtl/ShortestText.h"
#include "platform/rtl/SysUtils.h"

namespace gef {

bool parseNumber(QStringView text, double &value)
{
    text = text.trimmed();
    char buffer[MaxNumberText];
    // Bounds the copy below; 64 characters just fit, as no terminator is added.
    if (std::size_t(text.size()) > MaxNumberText)
        return false;
    qsizetype size = 0;
    for (const QChar c : text) {
        // Narrowed to a byte, U+0131 would become 0x31, the digit 1.
        if (c.unicode() > 127)
            return false;
        buffer[size++] = char(c.unicode());
    }
    return parseNumber(buffer, buffer + size, value);
}

namespace {

// The shortest text with Precision digits that reads back as the same value, else MaxPrecision.
template<class T> QString exactText(T value, int precision, int maxPrecision)
{
    const auto &settings = rtl::InvariantFormatSettings();
    QString text = rtl::FloatToStrF(value, rtl::TFloatFormat::ffGeneral, precision, 0, settings);
    double back = 0;
    // The double sum 0.1 + 0.2 gives 0.3 at 15 digits, which reads back as another value, so it
    // gets 17. NaN and infinity skip the test because parseNumber rejects them.
    if (std::isfinite(value) && (!parseNumber(text, back) || T(back) != value))
        text = rtl::FloatToStrF(value, rtl::TFloatFormat::ffGeneral, maxPrecision, 0, settings);
    return text;
}

} // namespace

QString doubleText(double value)
{
    return exactText(value, 15, 17);
}

QString singleText(float value)
{
    // Only NaN and infinity reach exactText here, so the 7-digit text is kept.
    return std::isfinite(value) ? rtl::ShortestSingleText(value) : exactText(value, 7, 9);
}

} // namespace gef
