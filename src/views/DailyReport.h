// The daily report: one plain-text file per day in the log folder, with a short summary of every
// sounding of that day, for the crew's paperwork.
#pragma once

#include <QString>
#include <QStringList>

class TCpt;

namespace views {

// Today's report in the settings' log folder, dated by the clock.
QString DailyReportFileName();
// The sounding's block: its times, numbers, cone and, per main channel it has, the maximum and
// the zero readings before and after the push.
QStringList DailyReportBlock(const TCpt &ACpt);
// Appends the sounding's block to today's report, in one write; a new day's file starts with the
// date header. Raises EInOutError when the report cannot be written. True when written.
bool WriteDailyReport(const TCpt &ACpt);

} // namespace views
