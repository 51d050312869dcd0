// Taking the day's result files off the rig: which files today's list names, which of them go into
// one archive, and where on the removable medium they land.
#pragma once

#include <QString>
#include <QStringList>

struct TMedium;
struct TSoundingSteps;

// Whether the file name (without its folder) of any entry of AStringlist is AFilename, exactly.
bool FindSuBStringInStringList(const QStringList &AStringlist, const QString &AFilename);

namespace media {

// Below this many free bytes the medium counts as full.
constexpr qint64 MinimumFreeBytes = 100000;

// The files today's list names, a line each (worklog::TodayLogFile). Raises rtl::EInOutError
// when the list is missing or cannot be read.
QStringList TodayLogSources();

// Whether Source is a file that can be copied under its own name: it exists, is no folder, and
// its name is not "." or "..".
bool IsCopyableFile(const QString &Source);

// The files of one archive: Collected, then each of Sources that is a copyable file, whose path
// (compared without regard to case) and whose file name (exactly) are not collected yet; sorted
// without regard to case. Costs the same per line however long the list is.
QStringList CollectForArchive(const QStringList &Collected, const QStringList &Sources);

// The folder on Medium where the files go, ending in "/": MediaDir itself, or, when MediaDir is
// the medium's root or the folder the media are mounted in, the job's own folder on the medium
// (the job number made safe as one name).
QString TargetFolder(const QString &MediaDir, const QString &JobNumber, const TMedium &Medium);

} // namespace media

// Sets the steps of the sounding's end that copy the day's files to the medium and mail them to
// the main window's commands. A failure is shown once, and the end of the sounding goes on.
void InstallCopyAndMailSteps(TSoundingSteps &Steps);
