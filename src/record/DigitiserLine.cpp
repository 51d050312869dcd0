#include "record/DigitiserLine.h"

#include "platform/rtl/SysUtils.h"
#include "record/DigitiserRoutines.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr QChar separator = QLatin1Char('|');

// The index just past the n-th separator (n >= 1), or -1 when the line has fewer.
qsizetype afterSeparator(const QString &line, int n)
{
    qsizetype from = 0;
    for (int i = 0; i < n; ++i) {
        const qsizetype found = line.indexOf(separator, from);
        if (found < 0)
            return -1;
        from = found + 1;
    }
    return from;
}

// Beyond this the hundredths of the time no longer fit the 64-bit integer of Round.
constexpr double largestHundredths = 9.0e18;

TDigitiserLine defaultDigitiserLine;

} // namespace

TDigitiserLine *DigitiserLine = &defaultDigitiserLine;

bool TDigitiserLine::DigitiserLineOk(const QString &ValueStr)
{
    if (ValueStr.contains(QLatin1String("Version"))) {
        // The logger restarted, and with it its pulse counter.
        PulsCountMax = 0;
        DisplayPulsCountMax = 0;
        LoggerRestarted();
        return false;
    }
    SepperatorCharCount = static_cast<int>(ValueStr.count(separator));
    return SepperatorCharCount == 12 || SepperatorCharCount == 29;
}

int TDigitiserLine::GetPulsCountPos() const
{
    return SepperatorCharCount == 12 ? 9 : SepperatorCharCount - 3;
}

int TDigitiserLine::GetSecondsPos() const
{
    return SepperatorCharCount == 12 ? 11 : SepperatorCharCount - 1;
}

int TDigitiserLine::GetTenmSecPos() const
{
    return SepperatorCharCount;
}

QString TDigitiserLine::InvertPulseCounter(const QString &ALine) const
{
    const int position = GetPulsCountPos();
    // No pulse field in the last line's layout, or a line too short to hold it: nothing to
    // invert.
    if (position < 1)
        return ALine;
    const qsizetype start = afterSeparator(ALine, position - 1);
    if (start < 0)
        return ALine;
    const qsizetype end = ALine.indexOf(separator, start);
    // Negate in unsigned arithmetic: the lowest 64-bit value wraps onto itself instead of
    // overflowing.
    const auto value = static_cast<std::uint64_t>(GetValueFromDigitiserLine(ALine, position));
    const auto inverted = static_cast<std::int64_t>(std::uint64_t {0} - value);
    QString result = ALine.left(start);
    result += QString::number(inverted);
    if (end >= 0)
        result += QStringView(ALine).mid(end);
    return result;
}

QString TDigitiserLine::Correcttime_in_digitizer_line(
    const QString &Digline, double timevalue) const
{
    const double hundredths = timevalue * 100;
    // A time that no field can hold leaves the logger's own time in place.
    if (!std::isfinite(hundredths) || std::fabs(hundredths) >= largestHundredths)
        return Digline;
    const int keptFields = GetSecondsPos() - 1;
    qsizetype keep = keptFields <= 0 ? 0 : afterSeparator(Digline, keptFields);
    // A short line keeps every complete field it has.
    if (keep < 0)
        keep = Digline.lastIndexOf(separator) + 1;

    const double t = static_cast<double>(rtl::Round(hundredths)) / 100;
    QString result = Digline.left(keep);
    result += QString::number(rtl::Trunc(t));
    result += separator;
    result +=
        rtl::Format(QStringLiteral("%1.0f"), {rtl::Frac(t) * 100}, rtl::InvariantFormatSettings());
    result += separator;
    return result;
}

float TDigitiserLine::GetZeroValue(int /*Position*/) const
{
    return 0;
}
