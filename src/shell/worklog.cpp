#include "shell/worklog.h"

#include "formats/MRVFileWriter.h"
#include "formats/MRVLogFile.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StepAppend.h"
#include "platform/rtl/SysUtils.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/PPDTest.h"
#include "record/QuillonFileName.h"
#include "shell/ShellLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <limits>

namespace worklog {

namespace {

const QString WorkingDays = QStringLiteral("WorkingDays");
// The work log's section of the broken-off soundings the crew was told of.
const QString BrokenOff = QStringLiteral("BrokenOff");
const QString CountKey = QStringLiteral("Count");
const QString EntryKey = QStringLiteral("Entry");

// The list, the work log and the daily report are the crew's own records, read by no other
// program: UTF-8, so any path survives to the copy and the mail.
constexpr auto RecordCodec = rtl::TTextCodec::Utf8;

QString inLogFolder(const QString &Name)
{
    return QDir(MainSettings->LogDir).filePath(Name);
}

// The lines of today's list; none when there is no list.
QStringList todayLogLines()
{
    return QFileInfo::exists(TodayLogFileName())
        ? rtl::ReadAnsiLines(TodayLogFileName(), RecordCodec)
        : QStringList();
}

// Appends one line per file that the list does not name yet, the media folder of the moment in
// front; empty names are no file.
void appendToTodayLog(const QStringList &Files)
{
    QSet<QString> listed;
    for (const QString &line : todayLogLines())
        listed.insert(TodayLogFile(line));
    QStringList lines;
    for (const QString &file : Files)
        if (!file.isEmpty() && !listed.contains(file)) {
            listed.insert(file);
            lines << MainSettings->MediaDir + QLatin1Char('|') + file;
        }
    if (!lines.isEmpty())
        rtl::AppendLines(TodayLogFileName(), lines, RecordCodec);
}

void addToWorkLog(const QStringList &Files)
{
    for (const QString &file : Files)
        if (!file.isEmpty())
            AddFileToWorkLog(file, QStringLiteral("Today.ini"));
}

// The number n of a key "Entry<n>" (any case), or 0 for any other key.
qint64 entryNumber(const QString &Key)
{
    if (!Key.startsWith(EntryKey, Qt::CaseInsensitive))
        return 0;
    const QString digits = Key.mid(EntryKey.size());
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    const bool onlyDigits = std::all_of(digits.begin(), digits.end(),
        [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    // The number after the highest must still be a number.
    return ok && onlyDigits && n > 0 && n < std::numeric_limits<qint64>::max() ? n : 0;
}

// Adds Value as the next entry of the section unless an entry holds it already (exact text).
// Only the entries that are there count: a "Count" that is text, negative, huge or behind the gaps
// of a hand-edited file neither hides an entry nor sends the search over keys that do not exist.
bool addEntry(rtl::TMemIniFile &Ini, const QString &Section, const QString &Value)
{
    // One pass over the section: a look-up per key would cost the section's length again.
    QStringList pairs;
    Ini.ReadSectionValues(Section, pairs);
    qint64 highest = 0;
    for (const QString &pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        const qint64 n = entryNumber(pair.left(equals));
        if (n == 0)
            continue;
        if (pair.mid(equals + 1) == Value)
            return false;
        highest = std::max(highest, n);
    }
    const QString next = QString::number(highest + 1);
    Ini.WriteString(Section, CountKey, next);
    Ini.WriteString(Section, EntryKey + next, Value);
    return true;
}

// A listed file shows that the end of its sounding never came: the end writes it and it is not
// there (a GEF file, a processed Quillon file), or it was begun with the recording and lacks the
// part that only the end writes (the Mervo log's end header, the MRV header file's end part).
bool showsEndMissing(const QString &File, bool There)
{
    // The list names the files as the program names them: their last characters tell which is
    // which.
    if (File == TCpt::GetMERVOName(File))
        return There && formats::MervoLogLacksItsEnd(File);
    if (File == TCpt::GetMRVzeroFileName(File))
        return There && formats::MRVHeaderFileLacksItsEnd(File);
    return !There &&
        (File.endsWith(QStringLiteral(".GEF"), Qt::CaseInsensitive) ||
            File.endsWith(QStringLiteral("_MOD.QLX"), Qt::CaseInsensitive));
}

// The sounding a result file belongs to: its path without its ending, that is the extension, the
// "_RAW.QLX" or "_MOD.QLX" of a Quillon file, or the ".D01" and extension of a dissipation test's.
QString soundingOf(const QString &File)
{
    static const QRegularExpression ending(
        QStringLiteral("(_RAW\\.QLX|_MOD\\.QLX|(\\.D\\d{2,})?\\.[^./]*)$"),
        QRegularExpression::CaseInsensitiveOption);
    return QString(File).remove(ending);
}

} // namespace

QString TodayLogFile(const QString &Line)
{
    const QString now = MainSettings->MediaDir + QLatin1Char('|');
    if (Line.startsWith(now))
        return Line.mid(now.size());
    QString last;
    for (qsizetype bar = Line.indexOf(QStringLiteral("|/")); bar >= 0;
         bar = Line.indexOf(QStringLiteral("|/"), bar + 1)) {
        last = Line.mid(bar + 1);
        if (QFileInfo::exists(last))
            return last;
    }
    if (!last.isEmpty())
        return last;
    const qsizetype bar = Line.indexOf(QLatin1Char('|'));
    return bar < 0 ? Line : Line.mid(bar + 1);
}

QStringList TodayLogFiles()
{
    QStringList files;
    for (const QString &line : rtl::ReadAnsiLines(TodayLogFileName(), RecordCodec))
        if (!line.isEmpty())
            files << TodayLogFile(line);
    return files;
}

QString TodayLogFileName()
{
    return inLogFolder(QStringLiteral("Today.log"));
}

QString WorkLogFileName()
{
    return inLogFolder(QStringLiteral("Today.ini"));
}

QStringList CptResultFiles(const TCpt &ACpt)
{
    const TCPTFileTypeSet types = MainSettings->CPTFileTypeSet;
    const QString &name = ACpt.FFileName;
    QStringList files;
    // The rule that writes the pair lists it.
    if (types.contains(TCPTFileType::MRV) || MainRunState->MAG_CPT_Force_MRV_format) {
        const QString zeroFile = TCpt::GetMRVzeroFileName(name);
        files << zeroFile << TCpt::GetMRVOneFileName(zeroFile);
    }
    if (types.contains(TCPTFileType::MERVO))
        files << TCpt::GetMERVOName(name);
    if (types.contains(TCPTFileType::GEF))
        files << name;
    if (types.contains(TCPTFileType::Quillon))
        files << GetQuillonFileName(name, TQuillonFType::ft_RAW)
              << GetQuillonFileName(name, TQuillonFType::ft_MOD);
    // A sounding without a file name (a module alone) has no result files.
    if (name.isEmpty())
        files.clear();
    return files;
}

QStringList PPDResultFiles(const TPPDTest &PPD)
{
    const TCPTFileTypeSet types = MainSettings->CPTFileTypeSet;
    QStringList files;
    if (types.contains(TCPTFileType::MRV))
        files << PPD.FPPDFileName;
    // The test's GEF file goes to the media with the rest of the day's files.
    if (types.contains(TCPTFileType::GEF))
        files << PPD.FPPDMRVFileName;
    files.removeAll(QString());
    return files;
}

void WriteCptInTodayLog(const TCpt &ACpt)
{
    const QStringList results = CptResultFiles(ACpt);
    // The cone file goes with the day's files, but it is no result of the day.
    appendToTodayLog(QStringList {ACpt.F_ConeInformation.FConeFile} + results);
    addToWorkLog(results);
}

void WritePPDInToDayLog(const TPPDTest &PPD)
{
    const QStringList files = PPDResultFiles(PPD);
    appendToTodayLog(files);
    addToWorkLog(files);
}

void ClearToday_log()
{
    const QString path = TodayLogFileName();
    if (!QFileInfo::exists(path))
        return;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::EInOutError(_("Cannot empty file \"%1\": %2").arg(path, file.errorString()));
}

void ClearToday_logBut(const QStringList &Kept)
{
    if (Kept.isEmpty()) {
        ClearToday_log();
        return;
    }
    const QSet<QString> kept(Kept.begin(), Kept.end());
    QStringList lines = rtl::ReadAnsiLines(TodayLogFileName(), RecordCodec);
    lines.removeIf([&](const QString &Line) { return !kept.contains(TodayLogFile(Line)); });
    rtl::WriteAnsiFile(TodayLogFileName(), lines, RecordCodec);
}

bool AddFileToWorkLog(const QString &AFile, const QString &FileName)
{
    try {
        const QString path = inLogFolder(FileName);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Read once, written once: the file ends as key-by-key writes would leave it.
        rtl::TMemIniFile ini(path, RecordCodec);
        const QString day = QStringLiteral("Today_") +
            rtl::FormatDateTime(
                QStringLiteral("dd-mm-yyyy"), rtl::Now(), rtl::UserFormatSettings());
        bool changed = addEntry(ini, WorkingDays, day);
        changed = addEntry(ini, day, AFile) || changed;
        if (changed)
            ini.UpdateFile();
        return true;
    } catch (...) {
        qCWarning(lcShell).noquote() << "The work log" << FileName << "misses" << AFile
                                     << "because:" << rtl::CaughtExceptionText();
        return false;
    }
}

QStringList BrokenOffSoundings()
{
    QStringList soundings;
    QSet<QString> listed, withEndMissing;
    for (const QString &line : todayLogLines()) {
        if (line.isEmpty())
            continue;
        const QString file = TodayLogFile(line);
        const QString sounding = soundingOf(file);
        if (!listed.contains(sounding)) {
            listed.insert(sounding);
            soundings << sounding;
        }
        if (showsEndMissing(file, QFileInfo::exists(file)))
            withEndMissing.insert(sounding);
    }
    // A sounding whose folder is gone went with its project; a sounding written at its end alone
    // (a GEF file) leaves nothing but its folder when it is broken off.
    soundings.removeIf([&](const QString &Sounding) {
        return !withEndMissing.contains(Sounding) || !QFileInfo(Sounding).dir().exists();
    });
    return soundings;
}

void TellOfBrokenOffSoundings()
{
    QStringList untold;
    try {
        const QStringList soundings = BrokenOffSoundings();
        if (soundings.isEmpty())
            return;
        rtl::TMemIniFile ini(WorkLogFileName(), RecordCodec);
        for (const QString &sounding : soundings)
            if (addEntry(ini, BrokenOff, sounding))
                untold << sounding;
        if (!untold.isEmpty())
            ini.UpdateFile();
    } catch (...) {
        qCWarning(lcShell).noquote()
            << "Broken-off soundings not told of:" << rtl::CaughtExceptionText();
    }
    if (untold.isEmpty())
        return;
    QStringList names;
    for (const QString &sounding : untold)
        names << QFileInfo(sounding).fileName();
    vcl::MessageDlg(_("Broken off when the program ended, before the end of the sounding:") +
            QLatin1Char('\n') + names.join(QLatin1Char('\n')) + QStringLiteral("\n\n") +
            _("The files of a broken-off sounding are copied as they are; the files made at the "
              "end of a sounding are missing."),
        vcl::TMsgDlgType::mtWarning, {vcl::TMsgDlgBtn::mbOK});
}

QString DayRecordWriteFailure(const std::function<void()> &Write)
{
    try {
        Write();
        return QString();
    } catch (const rtl::Exception &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
}

void ShowDayRecordFailure(const QString &Reason)
{
    vcl::MessageDlg(_("The day's records could not be written; the sounding goes on.") +
            QLatin1Char('\n') + Reason,
        vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
}

} // namespace worklog
