#include "shell/CopyToMedia.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Exceptions.h"
#include "platform/system/FileCopy.h"
#include "platform/system/UsbDriveFinder.h"
#include "platform/vcl/Dialogs.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/ProjectFolders.h"
#include "shell/E_mail_routines.h"
#include "shell/EndChainSteps.h"
#include "shell/MainProjects.h"
#include "shell/ProgressFrm.h"
#include "shell/mainform.h"
#include "shell/worklog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressBar>
#include <QSet>
#include <QStorageInfo>

#include <algorithm>
#include <optional>

bool FindSuBStringInStringList(const QStringList &AStringlist, const QString &AFilename)
{
    return std::any_of(AStringlist.begin(), AStringlist.end(),
        [&](const QString &entry) { return QFileInfo(entry).fileName() == AFilename; });
}

namespace media {

QStringList TodayLogSources()
{
    return worklog::TodayLogFiles();
}

bool IsCopyableFile(const QString &Source)
{
    const QFileInfo info(Source);
    const QString name = info.fileName();
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
        info.isFile();
}

QStringList CollectForArchive(const QStringList &Collected, const QStringList &Sources)
{
    QStringList files = Collected;
    QSet<QString> paths;
    QSet<QString> names;
    for (const QString &file : Collected) {
        paths.insert(file.toCaseFolded());
        names.insert(QFileInfo(file).fileName());
    }
    for (const QString &source : Sources) {
        if (paths.contains(source.toCaseFolded()))
            continue;
        const QString name = QFileInfo(source).fileName();
        if (names.contains(name) || !IsCopyableFile(source))
            continue;
        paths.insert(source.toCaseFolded());
        names.insert(name);
        files << source;
    }
    std::stable_sort(files.begin(), files.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return files;
}

QString TargetFolder(const QString &MediaDir, const QString &JobNumber, const TMedium &Medium)
{
    const QString folder = QDir::cleanPath(MediaDir);
    const QString root = QDir::cleanPath(Medium.Root);
    // Files on a bare medium land in a folder named after the job.
    if (folder == root || QFileInfo(root).path() == folder)
        return root + QLatin1Char('/') + FilterStringForChars(JobNumber) + QLatin1Char('/');
    return folder + QLatin1Char('/');
}

} // namespace media

namespace {

// Parent, when given, is the window the question shows above.
bool askOkCancel(const QString &Text, vcl::TMsgDlgType Type = vcl::TMsgDlgType::mtConfirmation,
    QWidget *Parent = nullptr)
{
    return vcl::MessageDlg(
               Parent, Text, Type, {vcl::TMsgDlgBtn::mbOK, vcl::TMsgDlgBtn::mbCancel}) == vcl::mrOk;
}

// What holds the media folder: the removable medium it is on, or, for a folder elsewhere (the
// rig's own disk), the folder itself once it exists and can be written. Below the folders where
// media are mounted only a medium counts: without it, the files would land on the rig's disk.
// When files cannot go there, Failure (when given) says why: not found, read-only, or the
// system's reason.
bool mediumOf(const QString &MediaDir, TMedium &Medium, QString *Failure = nullptr)
{
    const auto fail = [&](const QString &Why) {
        if (Failure)
            *Failure = _("Drive") + QStringLiteral(" [") + MediaDir + QStringLiteral("] ") + Why;
        return false;
    };
    if (USBDrive.MediumOf(MediaDir, Medium))
        return !Medium.ReadOnly || fail(_("is read-only."));
    const QString folder = QDir::cleanPath(MediaDir);
    if (folder.isEmpty() || USBDrive.IsWhereMediaAreMounted(folder))
        return fail(_("not found."));
    QString reason;
    if (!sys::MakeFolderToWriteIn(folder, &reason))
        return fail(_("cannot be written:") + QLatin1Char(' ') + reason);
    const QStorageInfo storage(folder);
    Medium.Root = storage.rootPath();
    Medium.BytesFree = storage.bytesAvailable();
    return true;
}

// The medium of the media folder, after the crew was asked to insert it; none (shown) when it is
// not there or takes no files.
std::optional<TMedium> insertedMedium(const TMainAppForm &Main)
{
    if (!askOkCancel(Main.InsertMediaInDriveStr + QLatin1Char('\n') + Main.InsertMediaInDriveStr1))
        return std::nullopt;
    TMedium medium;
    QString failure;
    if (!mediumOf(Main.Settings.MediaDir, medium, &failure)) {
        vcl::MessageDlg(failure + QLatin1Char('\n') + _("No files copied."),
            vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
        return std::nullopt;
    }
    return medium;
}

// Asks Question (above Parent, when given) until the medium has room; false when the crew
// cancels or the medium is gone.
bool roomOnMedium(
    const TMainAppForm &Main, TMedium &Medium, const QString &Question, QWidget *Parent = nullptr)
{
    // The free space is read now, after the crew inserted the medium.
    while (Medium.BytesFree < media::MinimumFreeBytes) {
        if (!askOkCancel(Question, vcl::TMsgDlgType::mtWarning, Parent))
            return false;
        if (!mediumOf(Main.Settings.MediaDir, Medium))
            Medium.BytesFree = 0;
    }
    return true;
}

// The calibration progress window shows the copy under its own caption, given back at the end.
class CopyProgress
{
public:
    explicit CopyProgress(int Count)
    {
        if (!CalProgessDlg)
            return;
        caption = CalProgessDlg->windowTitle();
        CalProgessDlg->setWindowTitle(_("File copy progress"));
        CalProgessDlg->ProgressBar1->setRange(0, std::max(Count, 1));
        CalProgessDlg->ProgressBar1->setValue(0);
        CalProgessDlg->show();
    }
    ~CopyProgress()
    {
        if (!CalProgessDlg)
            return;
        CalProgessDlg->hide();
        CalProgessDlg->setWindowTitle(caption);
    }
    CopyProgress(const CopyProgress &) = delete;
    CopyProgress &operator=(const CopyProgress &) = delete;

    void step()
    {
        if (CalProgessDlg)
            CalProgessDlg->ProgressBar1->setValue(CalProgessDlg->ProgressBar1->value() + 1);
    }
    // The window a question during the copy shows above: the progress window stays on top.
    QWidget *window() const { return CalProgessDlg; }

private:
    QString caption;
};

// What a copy left behind, each file with its reason, for the one summary at its end.
class NotCopied
{
public:
    // The summary names this many files at most, then how many more there are.
    static constexpr qsizetype MaxListed = 20;
    // A name longer than this is shortened in its middle.
    static constexpr qsizetype MaxNameLength = 160;

    void add(const QString &File, const QString &Reason)
    {
        if (++count > MaxListed)
            return;
        QString name = File;
        if (name.size() > MaxNameLength)
            name = name.left(MaxNameLength / 2) + QStringLiteral("...") +
                name.right(MaxNameLength / 2);
        lines << name + QStringLiteral(" (") + Reason + QLatin1Char(')');
    }
    // Adds Source as not found when it does not exist (a sounding broken off before its end
    // lists files that never came to exist); true then.
    bool addWhenMissing(const QString &Source)
    {
        if (QFileInfo::exists(Source))
            return false;
        add(Source, _("not found"));
        return true;
    }
    // Shows the files and their reasons, when there are any, and, when some failed, that those
    // stay listed in today's list for the next copy.
    void tell(bool FailedStayListed) const
    {
        if (count == 0)
            return;
        QString text = _("Not copied:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
        if (count > MaxListed)
            text += QLatin1Char('\n') + _("and %1 more").arg(count - MaxListed);
        if (FailedStayListed)
            text += QStringLiteral("\n\n") +
                _("The files that could not be copied stay listed in Today.log for the next copy.");
        vcl::MessageDlg(text, vcl::TMsgDlgType::mtWarning, {vcl::TMsgDlgBtn::mbOK});
    }

    // What a copy that packs Sources into one archive left behind: the files not found.
    static NotCopied missingAmong(const QStringList &Sources)
    {
        NotCopied notCopied;
        for (const QString &source : Sources)
            notCopied.addWhenMissing(source);
        return notCopied;
    }

private:
    QStringList lines;
    qsizetype count = 0;
};

// Whether Source and Target are one file: copying it onto itself would destroy it.
bool sameFile(const QString &Source, const QString &Target)
{
    const QString target = QFileInfo(Target).canonicalFilePath();
    return !target.isEmpty() && target == QFileInfo(Source).canonicalFilePath();
}

QString failureText(const std::exception &Failure)
{
    if (const auto *own = dynamic_cast<const rtl::Exception *>(&Failure))
        return own->message();
    return QString::fromLocal8Bit(Failure.what());
}

// The failure of the copy at this sounding's end, so the mail that fails for the same reason
// does not show it again.
QString copyFailureShown;

QString runShowingFailure(const std::function<void()> &Step, const QString &AlreadyShown = {})
{
    try {
        Step();
        return QString();
    } catch (const std::exception &failure) {
        const QString reason = failureText(failure);
        if (reason != AlreadyShown)
            vcl::MessageDlg(
                _("The day's files were not copied or sent.") + QLatin1Char('\n') + reason,
                vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
        return reason;
    }
}

} // namespace

void InstallCopyAndMailSteps(TSoundingSteps &Steps)
{
    Steps.CopyToMediaCompressed = [](bool DeleteToday, TCpt &ACpt) {
        if (MainAppForm)
            copyFailureShown =
                runShowingFailure([&] { MainAppForm->CopyToMediaCompressed(DeleteToday, ACpt); });
    };
    Steps.CopyToMedia = [](bool DeleteToday, TCpt &ACpt) {
        if (MainAppForm)
            copyFailureShown =
                runShowingFailure([&] { MainAppForm->CopyToMedia(DeleteToday, ACpt); });
    };
    Steps.CopyToEMail = [](bool SendToday, const QString &JobNumber) {
        if (MainAppForm)
            runShowingFailure(
                [&] { MainAppForm->CopyToEMail(SendToday, JobNumber); }, copyFailureShown);
        copyFailureShown.clear();
    };
}

void TMainAppForm::CopyToMedia(bool EraseToday, TCpt &ACpt)
{
    std::optional<TMedium> medium = insertedMedium(*this);
    if (!medium || !roomOnMedium(*this, *medium, DiskFullStr + QLatin1Char('\n') + DiskFullStr1))
        return;
    const QString target = media::TargetFolder(Settings.MediaDir, ACpt.F_JobNumber, *medium);
    const QStringList sources = media::TodayLogSources();
    // The files that failed stay on the list, to be taken off the rig another time.
    QStringList failed;
    NotCopied notCopied;
    {
        CopyProgress progress(int(sources.size()));
        for (const QString &source : sources) {
            progress.step();
            if (notCopied.addWhenMissing(source) || !media::IsCopyableFile(source))
                continue;
            const QString copy = target + QFileInfo(source).fileName();
            if (sameFile(source, copy))
                continue;
            QString reason;
            if (!sys::MakeFolderToWriteIn(target, &reason) ||
                !sys::CopyFileOver(source, copy, &reason) || !QFileInfo::exists(copy)) {
                // A stick pulled out fails every file: the crew may stop at the first.
                if (!askOkCancel(
                        FileCopyErrorStr + QStringLiteral(": ") + copy + QLatin1Char('\n') + reason,
                        vcl::TMsgDlgType::mtError, progress.window()))
                    return;
                failed << source;
                notCopied.add(source, reason);
                continue;
            }
            if (!mediumOf(Settings.MediaDir, *medium))
                medium->BytesFree = 0;
            if (!roomOnMedium(*this, *medium, DiskFullStr, progress.window()))
                return;
        }
    }
    if (EraseToday)
        worklog::ClearToday_logBut(failed);
    notCopied.tell(!failed.isEmpty());
}

void TMainAppForm::CopyToMediaCompressed(bool EraseToday, TCpt &ACpt)
{
    const std::optional<TMedium> medium = insertedMedium(*this);
    if (!medium)
        return;
    const QStringList sources = media::TodayLogSources();
    const QString archive = ZipFiles(media::CollectForArchive({}, sources), ACpt.FFileName);
    if (archive.isEmpty())
        return;
    const QString target = media::TargetFolder(Settings.MediaDir, ACpt.F_JobNumber, *medium);
    const QString copy = target + QFileInfo(archive).fileName();
    QString reason;
    if (!sameFile(archive, copy) &&
        (!sys::MakeFolderToWriteIn(target, &reason) || !sys::CopyFileOver(archive, copy, &reason)))
        throw rtl::EInOutError(
            FileCopyErrorStr + QStringLiteral(": ") + copy + QLatin1Char('\n') + reason);
    // The list is emptied only once its files are on the medium.
    if (EraseToday && QFileInfo(copy).isFile())
        worklog::ClearToday_log();
    NotCopied::missingAmong(sources).tell(false);
}

void TMainAppForm::CopyToEMail(bool EraseToday, const QString &AFilename)
{
    const QStringList sources = media::TodayLogSources();
    EmailFileList = media::CollectForArchive(EmailFileList, sources);
    // The archive of a job lies in the job's folder, whatever the current folder is.
    QString archive;
    if (!AFilename.isEmpty()) {
        const QString job = FilterStringForChars(AFilename);
        const QString folder = QDir(Settings.ProjectDirStr).filePath(job);
        QDir().mkpath(folder);
        archive = QDir(folder).filePath(job);
    }
    if (!SendFilesWithE_Mail(EmailFileList, EMail_UseConnect, archive))
        return;
    EmailFileList.clear();
    if (EraseToday)
        worklog::ClearToday_log();
    NotCopied::missingAmong(sources).tell(false);
}

void TMainAppForm::EMailFilesMenuItemClick()
{
    const TDialogState kept(CptOpenDialog);
    CptOpenDialog->setWindowTitle(_("Open file(s) to be send with e-mail"));
    CptOpenDialog->setNameFilters({QStringLiteral("Any file(*.*) (*)")});
    CptOpenDialog->setFileMode(QFileDialog::ExistingFiles);
    if (vcl::ShowModal(CptOpenDialog) != vcl::mrOk || CptOpenDialog->selectedFiles().isEmpty())
        return;
    try {
        // No name: the archive is named after the first file's folder and lies in it.
        SendFilesWithE_Mail(CptOpenDialog->selectedFiles(), EMail_UseConnect, QString());
    } catch (const std::exception &failure) {
        vcl::MessageDlg(failureText(failure), vcl::TMsgDlgType::mtError, {vcl::TMsgDlgBtn::mbOK});
    }
}
