// TDateTime: days since 1899-12-30 as a double, the fraction being the time of day.
#pragma once

#include <QDateTime>

namespace rtl {

using TDateTime = double;

// Local date and time <-> TDateTime, to the millisecond.
TDateTime DateTimeFromQDateTime(const QDateTime &value);
QDateTime QDateTimeFromDateTime(TDateTime value);

} // namespace rtl
