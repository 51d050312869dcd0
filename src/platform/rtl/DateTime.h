// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day; encoding,
// decoding and today's date. Date and time text (which needs format settings) is in SysUtils.h.
#pragma once

#include <QDateTime>

namespace rtl {

using TDateTime = double;

// Local date and time <-> TDateTime, to the millisecond.
TDateTime DateTimeFromQDateTime(const QDateTime &value);
QDateTime QDateTimeFromDateTime(TDateTime value);

// Years 1..9999, months 1..12, days of that month; EConvertError otherwise.
TDateTime EncodeDate(int Year, int Month, int Day);
bool TryEncodeDate(int Year, int Month, int Day, TDateTime &Value);
// Hours 0..23, minutes and seconds 0..59, milliseconds 0..999; EConvertError otherwise.
TDateTime EncodeTime(int Hour, int Min, int Sec, int MSec);
bool TryEncodeTime(int Hour, int Min, int Sec, int MSec, TDateTime &Value);

// The time is rounded to the millisecond; a time that rounds up to midnight counts as the next
// day in both, so a date and a time decoded from one value always belong together.
void DecodeDate(TDateTime Value, int &Year, int &Month, int &Day);
void DecodeTime(TDateTime Value, int &Hour, int &Min, int &Sec, int &MSec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime Value);

// Today at midnight and the time of day, both from the program's clock (rtl::Clock), so tests
// that set the clock see them follow.
TDateTime Date();
TDateTime Time();

} // namespace rtl
