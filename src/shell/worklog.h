// Today's file list ("Today.log") and the work log of the days ("Today.ini") in the log folder:
// which result files the program wrote, for the copy to media and for the crew's records.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TCpt;
class TPPDTest;

namespace worklog {

// The two files in the settings' log folder.
QString TodayLogFileName();
QString WorkLogFileName();

// The result files of a sounding, in the list's order: the MRV pair (selected, or forced by a
// module cone), the Mervo log, the GEF file, the raw and the processed Quillon file. Formats
// without a file name give none.
QStringList CptResultFiles(const TCpt &ACpt);
// The files of a dissipation test: its MRV file and its GEF file, as the formats are selected.
QStringList PPDResultFiles(const TPPDTest &PPD);

// Adds the sounding's cone file and result files to today's list, in one write, then the result
// files to the work log. Raises EInOutError when the list cannot be written.
void WriteCptInTodayLog(const TCpt &ACpt);
// The same for the files of a dissipation test that starts.
void WritePPDInToDayLog(const TPPDTest &PPD);
// Empties today's list once its files are taken off the rig; a missing list stays missing.
// Raises EInOutError when it cannot be emptied.
void ClearToday_log();
// Adds AFile to today's section of the ini file FileName in the log folder, opening a new day
// when the date changed; a file already listed that day is not listed again. False when the file
// could not be read or written; nothing is shown.
bool AddFileToWorkLog(const QString &AFile, const QString &FileName);

// Runs one write of the day's records and gives the reason it failed (naming the file), or an
// empty text. Nothing is retried, so no line is written twice.
QString DayRecordWriteFailure(const std::function<void()> &Write);
// Shows that reason as an error; the sounding goes on without the record.
void ShowDayRecordFailure(const QString &Reason);

} // namespace worklog
