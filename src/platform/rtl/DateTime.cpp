#include "platform/rtl/DateTime.h"

#include <cmath>

namespace rtl {

namespace {
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;
} // namespace

TDateTime DateTimeFromQDateTime(const QDateTime &value)
{
    const double days = static_cast<double>(epoch.daysTo(value.date()));
    const double fraction = value.time().msecsSinceStartOfDay() / msPerDay;
    // Before the epoch the fraction still counts forward from midnight, so its sign is the day's.
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime QDateTimeFromDateTime(TDateTime value)
{
    const double days = std::trunc(value);
    const double fraction = std::fabs(value - days);
    qint64 ms = std::llround(fraction * msPerDay);
    QDate date = epoch.addDays(static_cast<qint64>(days));
    if (ms >= static_cast<qint64>(msPerDay)) { // rounding reached the next midnight
        ms = 0;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace rtl
