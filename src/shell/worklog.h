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

// The file a line of today's list names. A line is the media folder of its moment, "|" and the
// file's absolute path; either may hold "|": the line splits at the media folder of now, else at
// the "|" before an absolute path that exists, else at the last "|" before an absolute path. A
// line without one splits at its first "|"; a line without "|" is the file itself.
QString TodayLogFile(const QString &Line);
// The files today's list names, a line each. Raises EInOutError when the list is missing or
// cannot be read.
QStringList TodayLogFiles();

// The result files of a sounding, in the list's order: the MRV pair (selected, or forced by a
// module cone), the Mervo log, the GEF file, the raw and the processed Quillon file. Formats
// without a file name give none.
QStringList CptResultFiles(const TCpt &ACpt);
// The files of a dissipation test: its MRV file and its GEF file, as the formats are selected.
QStringList PPDResultFiles(const TPPDTest &PPD);

// Adds the sounding's cone file and result files to today's list, in one write, then the result
// files to the work log. A file the list names already is not listed again. Raises EInOutError
// when the list cannot be written.
void WriteCptInTodayLog(const TCpt &ACpt);
// The same for the files of a dissipation test that starts.
void WritePPDInToDayLog(const TPPDTest &PPD);
// Empties today's list once its files are taken off the rig; a missing list stays missing.
// Raises EInOutError when it cannot be emptied.
void ClearToday_log();
// Empties today's list but for the lines of the files in Kept (the files that could not be taken
// off the rig). Raises EInOutError when the list cannot be read or written.
void ClearToday_logBut(const QStringList &Kept);
// Adds AFile to today's section of the ini file FileName in the log folder, opening a new day
// when the date changed; a file already listed that day is not listed again. False when the file
// could not be read or written; nothing is shown.
bool AddFileToWorkLog(const QString &AFile, const QString &FileName);

// The soundings of today's list that were broken off when the program ended without warning (a
// crash, a power cut), whatever their formats: the list names a file that the end of a sounding
// writes (its GEF file, its processed Quillon file, a dissipation test's GEF file) that is not
// there, or a file begun with the recording that lacks what only the end writes (the Mervo log's
// end header, the MRV header file's end part), while its folder is there. Each is the path of
// its files without their endings, in the list's order. A sounding whose folder is gone was
// removed with its project, not broken off.
QStringList BrokenOffSoundings();
// At start: names the broken-off soundings that the crew was not told of yet, in one warning that
// their files are copied as they are, and remembers them in the work log, so that each is told
// once. Never raises: what cannot be read is not told.
void TellOfBrokenOffSoundings();

// Runs one write of the day's records and gives the reason it failed (naming the file), or an
// empty text. Nothing is retried, so no line is written twice.
QString DayRecordWriteFailure(const std::function<void()> &Write);
// Shows that reason as an error; the sounding goes on without the record.
void ShowDayRecordFailure(const QString &Reason);

} // namespace worklog
