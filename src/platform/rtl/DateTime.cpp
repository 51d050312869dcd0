/*
 * Turns calendar dates and clock times into day counts held in a double, and back. Encoding checks
 * its ranges first and then measures from a fixed epoch, with Try variants that report failure and
 * plain variants that throw. DecodeDate, DecodeTime and DayOfWeek go through one splitting helper,
 * so they agree on which day a value near midnight belongs to.
 */
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace rtl {

namespace {
const QDate epoch(1899, 12, 30);
constexpr double msPerDay = 86400000.0;
constexpr qint64 msPerDayInt = 86400000;
// 0001-01-01 and the day after 9999-12-31: the years a date may have.
constexpr double firstDay = -693593.0;
constexpr double endDay = 2958466.0;

struct DayAndMs
{
    qint64 days;
    qint64 ms;
};

// Whole days toward zero and the time of day rounded to the millisecond; before the epoch the
// fraction still counts forward from midnight.
DayAndMs split(TDateTime value)
{
    // Written as a negated range test so that NaN, which fails both comparisons, is rejected too.
    // It also keeps the cast to qint64 below in range.
    if (!(value >= firstDay && value < endDay))
        throw EConvertError(QStringLiteral("Invalid argument to date decode"));
    const double days = std::trunc(value);
    // For -1.25 this gives day -1 and 0.25 of a day: 06:00 on 1899-12-29.
    DayAndMs result {static_cast<qint64>(days), std::llround(std::fabs(value - days) * msPerDay)};
    if (result.ms >= msPerDayInt) { // rounding reached the next midnight
        result.ms -= msPerDayInt;
        ++result.days;
    }
    return result;
}
} // namespace

TDateTime DateTimeFromQDateTime(const QDateTime &value)
{
    // 1899-12-29 06:00 has days -1 and fraction 0.25, giving -1.25.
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
    // Without this carry QTime would get 86400000 ms, which is outside a day and makes it invalid.
    if (ms >= static_cast<qint64>(msPerDay)) { // rounding reached the next midnight
        ms = 0;
        date = date.addDays(1);
    }
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Value)
{
    // QDate accepts years beyond this range, so the year is tested separately. On failure Value
    // keeps its old content.
    if (Year < 1 || Year > 9999 || !QDate::isValid(Year, Month, Day))
        return false;
    Value = static_cast<double>(epoch.daysTo(QDate(Year, Month, Day)));
    return true;
}

TDateTime EncodeDate(int Year, int Month, int Day)
{
    TDateTime value = 0;
    if (!TryEncodeDate(Year, Month, Day, value))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return value;
}

bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime &Value)
{
    if (Hour < 0 || Hour > 23 || Min < 0 || Min > 59 || Sec < 0 || Sec > 59 || MSec < 0 ||
        MSec > 999)
        return false;
    // The integer sum is at most 86399999, so it fits an int; 12:00 gives 43200000 / 86400000 =
    // 0.5.
    Value = (((Hour * 60 + Min) * 60 + Sec) * 1000 + MSec) / msPerDay;
    return true;
}

TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec)
{
    TDateTime value = 0;
    if (!TryEncodeTime(Hour, Min, Sec, MSec, value))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return value;
}

void DecodeDate(TDateTime Value, int &Year, int &Month, int &Day)
{
    const QDate date = epoch.addDays(split(Value).days);
    Year = date.year();
    Month = date.month();
    Day = date.day();
}

void DecodeTime(TDateTime Value, int &Hour, int &Min, int &Sec, int &MSec)
{
    const auto ms = static_cast<int>(split(Value).ms);
    Hour = ms / 3600000;
    Min = ms / 60000 % 60;
    Sec = ms / 1000 % 60;
    MSec = ms % 1000;
}

int DayOfWeek(TDateTime Value)
{
    // Qt counts Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, so Sunday gives 1
    // and Saturday 7.
    return epoch.addDays(split(Value).days).dayOfWeek() % 7 + 1;
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    // The clock is read once, so both terms belong to the same instant.
    const TDateTime now = Now();
    return now - std::trunc(now);
}

} // namespace rtl
