#include "record/DigitiserRoutines.h"

#include "platform/rtl/SysUtils.h"

#include <limits>

double CountsTo_mV = 1000;

namespace {

constexpr QChar separator = QLatin1Char('|');

// The text of field Position (from 1): after the (Position - 1)-th separator up to the next one
// or the end of the line; null when the line has fewer separators than that.
QStringView fieldText(QStringView line, int position)
{
    qsizetype start = 0;
    for (int n = 1; n < position; ++n) {
        const qsizetype next = line.indexOf(separator, start);
        if (next < 0)
            return {};
        start = next + 1;
    }
    const qsizetype end = line.indexOf(separator, start);
    return line.mid(start, end < 0 ? line.size() - start : end - start);
}

// The logger writes an optional "-" and decimal digits; this reads those without allocating.
// False for anything else, including a number outside the 64-bit range.
bool parsePlainInteger(QStringView text, std::int64_t &value)
{
    qsizetype i = 0;
    const bool negative = text.front() == QLatin1Char('-');
    if (negative)
        ++i;
    if (i == text.size())
        return false;
    // Accumulate negatively: the negative range is one larger than the positive one.
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t result = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        const int digit = c - u'0';
        if (result < (lowest + digit) / 10)
            return false;
        result = result * 10 - digit;
    }
    if (!negative) {
        if (result == lowest)
            return false;
        result = -result;
    }
    value = result;
    return true;
}

} // namespace

std::int64_t GetValueFromDigitiserLine(QStringView Line, int Position)
{
    const QStringView text = fieldText(Line, Position);
    if (text.isEmpty())
        return 0;
    // Other spellings (blanks around, "+", "$" or "0x" hexadecimal) read as the run-time
    // library's integer conversion reads them; they are rare, so the copy does not matter.
    std::int64_t value = 0;
    if (parsePlainInteger(text, value))
        return value;
    return rtl::TryStrToInt64(text.toString(), value) ? value : 0;
}

int ChannelIDToDataStringPos(TSignalSource SigSource)
{
    using S = TSignalSource;
    if (SigSource <= S::CH25)
        return static_cast<int>(SigSource) + 1;
    switch (SigSource) {
    case S::timepos:
        return 12;
    case S::ss_Calulated_Ix_iy:
        return 5;
    case S::ch_conducUp:
        return 101;
    case S::ch_conducLo:
        return 102;
    case S::ch_conducave:
        return 103;
    case S::chEr_up:
        return 104;
    case S::chEr_lo:
        return 105;
    case S::chEr_ave:
        return 106;
    case S::ch_RelPermUp:
        return 107;
    case S::ch_RelPermLo:
        return 108;
    default:
        return 0;
    }
}

int SignalFieldPos(TSignalSource SigSource, int SepperatorCharCount)
{
    // The hundredths of the logger time are the last field of either layout.
    if (SigSource == TSignalSource::timepos)
        return SepperatorCharCount;
    return ChannelIDToDataStringPos(SigSource);
}
