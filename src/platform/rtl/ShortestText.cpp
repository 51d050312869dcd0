#include "platform/rtl/ShortestText.h"

#include <charconv>

namespace rtl {

char *WriteShortestSingle(char *first, float value)
{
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
