#include "shell/CopyToMedia.h"

#include "MainFormFixture.h"
#include "platform/mail/SmtpSend.h"
#include "platform/system/UsbDriveFinder.h"
#include "record/CPTclass.h"
#include "shell/AppStartUp.h"
#include "shell/CopyProgressFrm.h"
#include "shell/EndChainSteps.h"
#include "shell/MsgEditor.h"
#include "shell/ProgressFrm.h"
#include "shell/Settings.h"
#include "shell/mainform.h"
#include "shell/worklog.h"
#include "support/ConditionWait.h"
#include "support/ScriptedDialogs.h"
#include "support/SmtpTestServer.h"
#include "support/ZipContents.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace copymediatest {

using vcl::TMsgDlgType;

const QString MailPassword = QStringLiteral("Rig-Secret-42");

// The names of an archive's entries, in order.
QStringList namesOf(const std::map<QString, QByteArray> &Entries)
{
    QStringList names;
    for (const auto &entry : Entries)
        names << entry.first;
    return names;
}

// The main window with its copy and mail steps as the program has them, a temporary folder as
// the stick below a temporary media folder, and today's list in the test's log folder.
struct CopyToMediaFixture : ::testing::Test
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    bool noSettingsFile = QFile::remove(SettingsFileName()) || true;
    std::unique_ptr<TMainAppForm> form = std::make_unique<TMainAppForm>();
    QString mediaParent = dir.filePath("media");
    QString stick = mediaParent + "/STICK";
    // The free bytes the stick reports, one per reading; the last stays.
    std::deque<qint64> freeBytes {10'000'000};
    bool stickInserted = true;
    TCpt cpt;

    CopyToMediaFixture()
    {
        MainAppForm = form.get();
        SoundingSteps() = DefaultSoundingSteps();
        QDir().mkpath(stick);
        USBDrive.SetMediaParents({mediaParent});
        USBDrive.SetVolumeSource([this] {
            QList<TMountedVolume> volumes;
            if (!stickInserted)
                return volumes;
            const qint64 free = freeBytes.front();
            if (freeBytes.size() > 1)
                freeBytes.pop_front();
            volumes.append({stick, "/dev/sdz1", "STICK", free, 4'000'000'000});
            return volumes;
        });
        TMainSettings &s = form->Settings;
        s.LogDir = dir.filePath("log");
        QDir().mkpath(s.LogDir);
        s.MediaDir = mediaParent + "/";
        s.ProjectDirStr = dir.filePath("Projects");
        QDir().mkpath(dir.filePath("Projects/123/CPT data"));
        cpt.F_JobNumber = "123";
        cpt.FFileName = dir.filePath("Projects/123/CPT data/123_1.GEF");
    }
    ~CopyToMediaFixture() override
    {
        form.reset();
        EXPECT_TRUE(dialogs.done()) << "an expected dialog never came";
    }

    QString makeFile(const QString &relative, const QByteArray &bytes)
    {
        const QString path = dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QByteArray bytesOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeTodayLog(const QList<QByteArray> &lines)
    {
        QFile file(worklog::TodayLogFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        for (const QByteArray &line : lines)
            file.write(line + "\r\n");
    }
    // A list line for path as the list writes it: the media folder of the moment in front.
    QByteArray line(const QString &path) const
    {
        return (form->Settings.MediaDir + "|" + path).toUtf8();
    }
    QByteArray todayLog() const { return bytesOf(worklog::TodayLogFileName()); }
    void expectInsertQuestion(int answer = vcl::mrOk)
    {
        dialogs.expect(TMsgDlgType::mtConfirmation, "Insert USB Stick", answer);
    }
};

TEST(CopyToMediaTargets, TheTargetFolderOnTheMedium)
{
    struct Case
    {
        QString mediaDir;
        QString job;
        QString target;
    };
    const TMedium stick {"/media/crew/STICK", 1'000'000};
    for (const Case &c : {
             // The folder the media are mounted in, and the stick's root: the job's folder.
             Case {"/media/crew/", "123", "/media/crew/STICK/123/"},
             Case {"/media/crew", "123", "/media/crew/STICK/123/"},
             Case {"/media/crew/STICK/", "123", "/media/crew/STICK/123/"},
             Case {"/media/crew/STICK", "P 7", "/media/crew/STICK/P 7/"},
             // A folder on the stick: the files go there.
             Case {"/media/crew/STICK/backup", "123", "/media/crew/STICK/backup/"},
             Case {"/media/crew/STICK/backup/day 5/", "123", "/media/crew/STICK/backup/day 5/"},
             // Job numbers never lead outside the stick.
             Case {"/media/crew/STICK", "../../etc", "/media/crew/STICK/.._.._etc/"},
             Case {"/media/crew/STICK", "..", "/media/crew/STICK/__/"},
             Case {"/media/crew/STICK", "", "/media/crew/STICK/_/"},
             Case {"/media/crew/STICK", "a:b*c?", "/media/crew/STICK/a_b_c_/"},
         }) {
        SCOPED_TRACE((c.mediaDir + " " + c.job).toStdString());
        EXPECT_EQ(media::TargetFolder(c.mediaDir, c.job, stick), c.target);
    }
}

TEST(CopyToMediaTargets, TheMediumOfAFolder)
{
    TUSBDrive finder;
    finder.SetVolumeSource([] {
        return QList<TMountedVolume> {{"/media/crew/ZEBRA", "/dev/sdb1", "ZEBRA", 5, 10},
            {"/media/crew/ALPHA", "/dev/sdc1", "ALPHA", 7, 10},
            {"/media/crew/ALPHA/inner", "/dev/sdd1", "inner", 9, 10}};
    });
    struct Case
    {
        const char *path;
        bool found;
        const char *root;
    };
    for (const Case &c : {Case {"/media/crew/", true, "/media/crew/ALPHA"},
             Case {"/media/crew/ZEBRA/day", true, "/media/crew/ZEBRA"},
             Case {"/media/crew/ALPHA/inner/x", true, "/media/crew/ALPHA/inner"},
             Case {"/media/crew/ALPHAX", false, ""}, Case {"/home/crew", false, ""},
             Case {"", false, ""}}) {
        SCOPED_TRACE(c.path);
        TMedium medium;
        ASSERT_EQ(finder.MediumOf(QString::fromLatin1(c.path), medium), c.found);
        if (c.found) {
            EXPECT_EQ(medium.Root, QString::fromLatin1(c.root));
        }
    }
}

TEST_F(CopyToMediaFixture, FilesGoOneByOneIntoTheJobFolderAndTheListIsEmptied)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    const QString cone = makeFile("cones/C10.cal", "cone");
    const QString again = makeFile("other/123_1.GEF", "second");
    QDir().mkpath(dir.filePath("afolder"));
    writeTodayLog({line(gef), line(cone),
        // Without "|" a line is the file itself.
        cone.toUtf8(), line(dir.filePath("gone.GEF")), line(dir.filePath("afolder")),
        line(dir.filePath("afolder/..")), "E:\\|\x01\x02\xff\xfe binary", QByteArray(5000, 'x'),
        // A second file of the same name overwrites the first on the stick.
        line(again)});
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtWarning,
        "Not copied:\n" + dir.filePath("gone.GEF") + " (not found)", vcl::mrOk);

    CopyToMedia(true, cpt);

    const QDir target(stick + "/123");
    EXPECT_EQ(target.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList({"123_1.GEF", "C10.cal"}));
    EXPECT_EQ(bytesOf(target.filePath("123_1.GEF")), "second");
    EXPECT_EQ(bytesOf(target.filePath("C10.cal")), "cone");
    EXPECT_EQ(todayLog(), QByteArray());
    // The lines that name no file are told, a long one shortened; folders are no files to copy.
    const QString summary = dialogs.shown().back().text;
    EXPECT_EQ(summary.count(" (not found)"), 3) << summary.toStdString();
    EXPECT_TRUE(summary.contains(QString(80, 'x') + "..." + QString(80, 'x') + " (not found)"));
    EXPECT_FALSE(summary.contains(QString(161, 'x')));
    EXPECT_FALSE(summary.contains("afolder"));
    EXPECT_FALSE(summary.contains("Today.log"));
    // The progress window is given back as it was.
    EXPECT_FALSE(CalProgessDlg && CalProgessDlg->isVisible());
}

TEST_F(CopyToMediaFixture, ExactlyTheLimitOfFreeBytesAsksNothingOneByteLessAsks)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    writeTodayLog({line(gef)});
    freeBytes = {100000};
    expectInsertQuestion();
    CopyToMedia(false, cpt);
    EXPECT_TRUE(QFile::exists(stick + "/123/123_1.GEF"));
    ASSERT_TRUE(dialogs.done());

    QFile::remove(stick + "/123/123_1.GEF");
    freeBytes = {99999};
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtWarning, "Media full:  Insert new media\nPress <OK> when ready.",
        vcl::mrCancel);
    CopyToMedia(true, cpt);
    EXPECT_FALSE(QFile::exists(stick + "/123/123_1.GEF"));
    EXPECT_EQ(todayLog(), line(gef) + "\r\n");
}

TEST_F(CopyToMediaFixture, AFullStickIsAskedForUntilThereIsRoom)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    writeTodayLog({line(gef)});
    // Full until the crew made room twice; the reading after the insert question comes first.
    freeBytes = {50000, 50000, 2'000'000};
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtWarning, "Media full", vcl::mrOk);
    dialogs.expect(TMsgDlgType::mtWarning, "Media full", vcl::mrOk);
    CopyToMedia(true, cpt);
    EXPECT_TRUE(QFile::exists(stick + "/123/123_1.GEF"));
    EXPECT_EQ(todayLog(), QByteArray());
}

TEST_F(CopyToMediaFixture, WithoutTheStickNothingIsCopiedAndTheListIsKept)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    writeTodayLog({line(gef)});
    stickInserted = false;
    for (auto copy : {&CopyToMedia, &CopyToMediaCompressed}) {
        expectInsertQuestion();
        dialogs.expect(TMsgDlgType::mtError,
            "Drive [" + mediaParent + "/] not found.\nNo files copied.", vcl::mrOk);
        copy(true, cpt);
    }
    // Cancel at the question changes nothing either.
    stickInserted = true;
    expectInsertQuestion(vcl::mrCancel);
    CopyToMedia(true, cpt);
    EXPECT_EQ(todayLog(), line(gef) + "\r\n");
    EXPECT_FALSE(QFileInfo::exists(stick + "/123"));
}

TEST_F(CopyToMediaFixture, AStickPulledOutShowsAnErrorPerFileUntilCancelAndKeepsTheList)
{
    const QString a = makeFile("Projects/123/CPT data/123_1.GEF", "a");
    const QString b = makeFile("Projects/123/CPT data/123_2.GEF", "b");
    const QString c = makeFile("Projects/123/CPT data/123_3.GEF", "c");
    writeTodayLog({line(a), line(b), line(c)});
    // What was the stick's folder is no folder any more.
    makeFile("media/STICK/123", "not a folder");
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtError, "File not copied: " + stick + "/123/123_1.GEF", vcl::mrOk);
    dialogs.expect(
        TMsgDlgType::mtError, "File not copied: " + stick + "/123/123_2.GEF", vcl::mrCancel);
    CopyToMedia(true, cpt);
    EXPECT_EQ(todayLog(), line(a) + "\r\n" + line(b) + "\r\n" + line(c) + "\r\n");
}

// A file that fails is kept on the list when the crew goes on with OK; the files that were
// copied, and the lines that name nothing to copy, leave it. The question shows above the
// progress window, which stays on top, and one summary at the end tells what was not copied.
TEST_F(CopyToMediaFixture, AFailedFileAnsweredWithOkStaysListedAndTheCopiedOnesGo)
{
    TCalProgessDlg progress;
    CalProgessDlg = &progress;
    const auto gone = qScopeGuard([] { CalProgessDlg = nullptr; });
    const QString a = makeFile("Projects/123/CPT data/123_1.GEF", "a");
    const QString b = makeFile("Projects/123/CPT data/123_2.GEF", "b");
    const QString c = makeFile("Projects/123/CPT data/123_3.GEF", "c");
    // A sounding broken off before its end listed a file that never came to exist.
    const QString never = dir.filePath("Projects/123/CPT data/123_2_MOD.QLX");
    writeTodayLog({line(a), line(b), line(never), line(c)});
    // On the stick, a folder has the second file's name.
    ASSERT_TRUE(QDir().mkpath(stick + "/123/123_2.GEF"));
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtError, "File not copied: " + stick + "/123/123_2.GEF", vcl::mrOk);
    dialogs.expect(TMsgDlgType::mtWarning, "Not copied:", vcl::mrOk);
    CopyToMedia(true, cpt);
    EXPECT_EQ(bytesOf(stick + "/123/123_1.GEF"), "a");
    EXPECT_EQ(bytesOf(stick + "/123/123_3.GEF"), "c");
    EXPECT_EQ(todayLog(), line(b) + "\r\n");

    ASSERT_EQ(dialogs.shown().size(), 3u);
    const vcl::DialogRequest &question = dialogs.shown()[1];
    EXPECT_EQ(question.parent, &progress);
    const QString reason = question.text.section('\n', 1);
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_EQ(dialogs.shown()[2].text,
        "Not copied:\n" + b + " (" + reason + ")\n" + never +
            " (not found)\n\nThe files that could not be copied stay listed in Today.log for the "
            "next copy.");
    EXPECT_FALSE(progress.isVisible());
}

// The media folder's name may hold "|", now and when the line was written: every line still
// names its file, as the list's lines always have.
TEST_F(CopyToMediaFixture, AMediaFolderWithABarInItsNameTakesEveryFile)
{
    form->Settings.MediaDir = stick + "/day|5";
    const QString a = makeFile("Projects/123/CPT data/123_1.GEF", "a");
    const QString b = makeFile("Projects/12|3/CPT data/123_2.GEF", "b");
    const QString c = makeFile("Projects/123/CPT data/123_3.GEF", "c");
    const QString d = makeFile("Projects/123/CPT data/123_4.GEF", "d");
    writeTodayLog(
        {line(a), line(b), (mediaParent + "/old|/stick|" + c).toUtf8(), ("E:\\|" + d).toUtf8()});
    EXPECT_EQ(media::TodayLogSources(), QStringList({a, b, c, d}));
    expectInsertQuestion();
    CopyToMedia(true, cpt);
    EXPECT_EQ(QDir(stick + "/day|5").entryList(QDir::Files),
        QStringList({"123_1.GEF", "123_2.GEF", "123_3.GEF", "123_4.GEF"}));
    EXPECT_EQ(todayLog(), QByteArray());
}

// Any folder that exists or can be made, and can be written, takes the files, on the rig's own
// disk too; for a folder that cannot be made the system's reason is told.
TEST_F(CopyToMediaFixture, AFolderOnTheRigsOwnDiskTakesTheFiles)
{
    stickInserted = false;
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    form->Settings.MediaDir = dir.filePath("backup/day 5");
    writeTodayLog({line(gef)});
    expectInsertQuestion();
    CopyToMedia(true, cpt);
    EXPECT_EQ(bytesOf(dir.filePath("backup/day 5/123_1.GEF")), "gef");
    EXPECT_EQ(todayLog(), QByteArray());

    makeFile("blocker", "a file where a folder should be");
    form->Settings.MediaDir = dir.filePath("blocker/day 6");
    writeTodayLog({line(gef)});
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtError,
        "Drive [" + form->Settings.MediaDir +
            "] cannot be written: Not a directory\nNo files copied.",
        vcl::mrOk);
    CopyToMedia(true, cpt);
    EXPECT_EQ(todayLog(), line(gef) + "\r\n");
}

// A stick that takes no files (its lock switch, a file system the system mounted read-only) is
// told as such before anything is tried, and the list stays as it was.
TEST_F(CopyToMediaFixture, AReadOnlyStickIsToldAndTheListIsKept)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    writeTodayLog({line(gef)});
    USBDrive.SetVolumeSource([this] {
        TMountedVolume volume {stick, "/dev/sdz1", "STICK", 10'000'000, 4'000'000'000};
        volume.ReadOnly = true;
        return QList<TMountedVolume> {volume};
    });
    for (auto copy : {&CopyToMedia, &CopyToMediaCompressed}) {
        expectInsertQuestion();
        dialogs.expect(TMsgDlgType::mtError,
            "Drive [" + mediaParent + "/] is read-only.\nNo files copied.", vcl::mrOk);
        copy(true, cpt);
    }
    EXPECT_EQ(todayLog(), line(gef) + "\r\n");
    EXPECT_FALSE(QFileInfo::exists(stick + "/123"));
    for (const vcl::DialogRequest &request : dialogs.shown())
        EXPECT_FALSE(request.text.contains("not found")) << request.text.toStdString();
}

TEST_F(CopyToMediaFixture, AFileIsNeverCopiedOntoItself)
{
    form->Settings.MediaDir = stick + "/day";
    const QString onStick = makeFile("media/STICK/day/123_1.GEF", "keep me");
    writeTodayLog({line(onStick)});
    expectInsertQuestion();
    CopyToMedia(true, cpt);
    EXPECT_EQ(bytesOf(onStick), "keep me");
}

TEST_F(CopyToMediaFixture, TheCompressedCopyPacksEachFileNameOnceBesideTheSounding)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    const QString cone = makeFile("cones/C10.cal", "cone");
    const QString sameName = makeFile("other/123_1.GEF", "second");
    writeTodayLog({line(gef), line(cone), line(gef), line(sameName), line(dir.filePath("gone.GEF")),
        "no bar at all"});
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtWarning, "Not copied:", vcl::mrOk);

    CopyToMediaCompressed(true, cpt);

    const QString archive = cpt.FFileName + ".Zip";
    const auto entries = ZipContents(stick + "/123/123_1.GEF.Zip");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.at("123_1.GEF"), "gef");
    EXPECT_EQ(entries.at("C10.cal"), "cone");
    EXPECT_TRUE(QFile::exists(archive));
    EXPECT_EQ(todayLog(), QByteArray());
}

// A sounding broken off before its end listed files that never came to exist: the archive takes
// the files that are there, and one summary at the end tells the others as not found, as the
// file-by-file copy does. They leave the list with the rest, as there.
TEST_F(CopyToMediaFixture, TheCompressedCopyTellsTheListedFilesItDidNotFind)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    const QString never = dir.filePath("Projects/123/CPT data/123_1_MOD.QLX");
    const QString cone = makeFile("cones/C10.cal", "cone");
    writeTodayLog({line(gef), line(never), line(cone)});
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtWarning, "Not copied:", vcl::mrOk);

    CopyToMediaCompressed(true, cpt);

    EXPECT_EQ(
        namesOf(ZipContents(stick + "/123/123_1.GEF.Zip")), QStringList({"123_1.GEF", "C10.cal"}));
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown().back().text, "Not copied:\n" + never + " (not found)");
    EXPECT_EQ(todayLog(), QByteArray());
}

TEST_F(CopyToMediaFixture, AListOfAHundredThousandLinesIsPackedWhole)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    const QString cone = makeFile("cones/C10.cal", "cone");
    QList<QByteArray> lines;
    for (int n = 0; n < 100000; ++n)
        lines << (n % 1000 == 0 ? line(n % 2000 == 0 ? gef : cone)
                                : line(dir.filePath(QStringLiteral("old/%1.GEF").arg(n))));
    writeTodayLog(lines);
    expectInsertQuestion();
    // The lines that name no file are told in one box, the first twenty by name.
    dialogs.expect(TMsgDlgType::mtWarning, "\nand 99880 more", vcl::mrOk);
    CopyToMediaCompressed(true, cpt);
    const auto entries = ZipContents(stick + "/123/123_1.GEF.Zip");
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(todayLog(), QByteArray());
}

TEST_F(CopyToMediaFixture, AFailedCompressedCopyIsShownAndKeepsTheList)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    writeTodayLog({line(gef)});
    const QByteArray before = todayLog();

    // The archive cannot be copied: the job's folder on the stick is a file.
    makeFile("media/STICK/123", "not a folder");
    expectInsertQuestion();
    dialogs.expect(
        TMsgDlgType::mtError, "File not copied: " + stick + "/123/123_1.GEF.Zip", vcl::mrOk);
    CopyToMediaCompressed(true, cpt);
    EXPECT_EQ(todayLog(), before);
    ASSERT_TRUE(dialogs.done());

    // The archive cannot be made: the sounding's folder is gone.
    QFile::remove(stick + "/123");
    cpt.FFileName = dir.filePath("nowhere/123_1.GEF");
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtError, "nowhere/123_1.GEF.Zip", vcl::mrOk);
    CopyToMediaCompressed(true, cpt);
    EXPECT_EQ(todayLog(), before);
    EXPECT_FALSE(QFileInfo::exists(stick + "/123"));
}

TEST_F(CopyToMediaFixture, AMissingListIsShownOnceForCopyAndMail)
{
    expectInsertQuestion();
    dialogs.expect(TMsgDlgType::mtError, "Today.log", vcl::mrOk);
    CopyToMedia(false, cpt);
    CopyToEMail(true, cpt.F_JobNumber);
    EXPECT_FALSE(QFile::exists(worklog::TodayLogFileName()));
}

TEST(CopyToMediaCollection, OneFileOfEachPathAndNameSorted)
{
    QTemporaryDir dir;
    QStringList files;
    for (const char *name : {"b/P_2.GEF", "a/P_1.GEF", "c/P_1.GEF", "a/Cone.cal"}) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        files << dir.filePath(name);
    }
    const QStringList collected = media::CollectForArchive({files[0]},
        {files[1], files[0], files[0].toUpper(), files[2], files[3], dir.filePath("a/..")});
    EXPECT_EQ(collected, QStringList({files[3], files[1], files[0]}));
    EXPECT_TRUE(FindSuBStringInStringList(collected, "P_1.GEF"));
    EXPECT_FALSE(FindSuBStringInStringList(collected, "p_1.GEF"));
    EXPECT_FALSE(FindSuBStringInStringList(collected, "a/P_1.GEF"));
}

TEST(CopyToMediaStartUp, TheCopyProgressWindowIsCreatedAtStartUpAndNotShown)
{
    {
        TLongLivedForms forms;
        ASSERT_NE(CopyProgessDlg, nullptr);
        EXPECT_FALSE(CopyProgessDlg->isVisible());
        EXPECT_EQ(CopyProgessDlg->windowTitle(), "Copy progress");
        EXPECT_FALSE(CopyProgessDlg->Cancel);
        CopyProgessDlg->CancelButton->click();
        EXPECT_TRUE(CopyProgessDlg->Cancel);
    }
    EXPECT_EQ(CopyProgessDlg, nullptr);
}

// The mail of the day's files against a local server.
struct MailFixture : CopyToMediaFixture
{
    SmtpTestServer server;
    QStringList shownTexts;
    // The last editor shown (freed once the send is over: compared, never used).
    const QDialog *editorShown = nullptr;

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(server.start(SmtpTestServer::Mode::StartTls, "rig7", MailPassword, error))
            << error.toStdString();
        mail::SetTestCaFile(server.certificateFile());
        TMainSettings &s = form->Settings;
        s.EMail_SMPT = server.server();
        s.EMail_AccountName = "rig7";
        s.EMail_PassWord = MailPassword;
        s.EMail_FromAddress = "rig7@sondara.test";
        s.EMail_ToAddress = "office@sondara.test; lab@sondara.test";
        s.EMail_DefaultSubject = "Soundings";
        s.EMail_Name = "Rig 7";
    }

    // The editor as the crew uses it: Send, then wait for the server; every text it showed is
    // kept. When the mail goes out, the editor says so before it closes.
    void expectEditorSends(const QString &cc = {}, bool sent = true)
    {
        dialogs.expect(TMsgDlgType::mtInformation, "Are you connected to the internet?", vcl::mrOk);
        dialogs.expectForm("frmMessageEditor", [this, cc](QDialog *dialog) {
            auto *editor = static_cast<TfrmMessageEditor *>(dialog);
            editorShown = editor;
            QObject::connect(editor->StatusBar, &QStatusBar::messageChanged,
                [this](const QString &t) { shownTexts << t; });
            QObject::connect(editor, &QWidget::windowTitleChanged,
                [this](const QString &t) { shownTexts << t; });
            editor->show();
            editor->edtCC->setText(cc);
            editor->SendButton->click();
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return !editor->IdSMTP1->Running(); }, ConditionWaitMs));
            editor->hide();
            return editor->result();
        });
        if (sent)
            dialogs.expect(TMsgDlgType::mtInformation, "The mail has been sent.", vcl::mrOk);
    }
    void expectNoPasswordShown()
    {
        for (const vcl::DialogRequest &request : dialogs.shown())
            shownTexts << request.text << request.caption;
        for (const QString &text : shownTexts)
            EXPECT_FALSE(text.contains(MailPassword)) << text.toStdString();
    }
};

TEST_F(MailFixture, AFailedSendKeepsTheFilesAndTheNextSendCarriesThemOnce)
{
    const QString first = makeFile("Projects/123/CPT data/123_1.GEF", "first");
    const QString cone = makeFile("cones/C10.cal", "cone");
    writeTodayLog({line(cone), line(first)});
    form->Settings.EMail_PassWord = "Wrong-Password-1";
    expectEditorSends({}, false);
    dialogs.expect(TMsgDlgType::mtError, "Login denied", vcl::mrOk);
    CopyToEMail(true, "123");
    EXPECT_EQ(form->EmailFileList, QStringList({cone, first}));
    EXPECT_EQ(todayLog(), line(cone) + "\r\n" + line(first) + "\r\n");
    EXPECT_TRUE(server.messages().isEmpty());
    ASSERT_TRUE(dialogs.done());
    for (const vcl::DialogRequest &request : dialogs.shown())
        EXPECT_FALSE(request.text.contains("Wrong-Password-1"));

    // The next sounding adds a file; the old ones go along once.
    const QString second = makeFile("Projects/123/CPT data/123_2.GEF", "second");
    writeTodayLog({line(cone), line(first), line(cone), line(second)});
    form->Settings.EMail_PassWord = MailPassword;
    expectEditorSends("boss@sondara.test");
    CopyToEMail(true, "123");

    ASSERT_TRUE(server.waitForMessages(1));
    const ReceivedMail mail = ParseReceivedMail(server.messages().constFirst());
    const auto entries = ZipContentsOf(mail.attachment);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries.at("123_1.GEF"), "first");
    EXPECT_EQ(entries.at("123_2.GEF"), "second");
    EXPECT_EQ(entries.at("C10.cal"), "cone");
    EXPECT_TRUE(mail.attachmentHeaders.contains("123.Zip"));
    EXPECT_EQ(mail.header("Subject"), "Soundings");
    EXPECT_EQ(mail.header("Cc"), "boss@sondara.test");
    EXPECT_EQ(mail.header("To"), "office@sondara.test, lab@sondara.test");
    EXPECT_EQ(mail.header("Reply-To"), "rig7@sondara.test");
    EXPECT_EQ(mail.header("Disposition-Notification-To"), "rig7@sondara.test");
    EXPECT_EQ(mail.text, QStringList({cone, first, second}).join('\n'));
    // The archive lies in the job's folder, whatever the current folder is.
    EXPECT_TRUE(QFile::exists(dir.filePath("Projects/123/123.Zip")));
    EXPECT_TRUE(form->EmailFileList.isEmpty());
    EXPECT_EQ(todayLog(), QByteArray());
    expectNoPasswordShown();
}

// A day whose list names a file that never came to exist (a sounding broken off before its end):
// the mail carries the files that are there, and once it went, one summary tells the others as
// not found, as the copy to a stick does; they leave the list with the rest. A mail that did not
// go tells nothing of them and keeps them listed.
TEST_F(MailFixture, TheMailTellsTheListedFilesItDidNotFind)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    const QString never = dir.filePath("Projects/123/CPT data/123_1_MOD.QLX");
    writeTodayLog({line(gef), line(never)});
    form->Settings.EMail_PassWord = "Wrong-Password-1";
    expectEditorSends({}, false);
    dialogs.expect(TMsgDlgType::mtError, "Login denied", vcl::mrOk);
    CopyToEMail(true, "123");
    ASSERT_TRUE(dialogs.done());
    EXPECT_EQ(todayLog(), line(gef) + "\r\n" + line(never) + "\r\n");

    form->Settings.EMail_PassWord = MailPassword;
    expectEditorSends();
    dialogs.expect(TMsgDlgType::mtWarning, "Not copied:", vcl::mrOk);
    CopyToEMail(true, "123");

    ASSERT_TRUE(server.waitForMessages(1));
    const ReceivedMail mail = ParseReceivedMail(server.messages().constFirst());
    EXPECT_EQ(namesOf(ZipContentsOf(mail.attachment)), QStringList({"123_1.GEF"}));
    EXPECT_EQ(dialogs.shown().back().text, "Not copied:\n" + never + " (not found)");
    EXPECT_EQ(todayLog(), QByteArray());
}

TEST_F(MailFixture, MailedByHandTheArchiveIsNamedAfterTheFilesFolder)
{
    const QString a = makeFile("Projects/456/CPT data/456_1.GEF", "a");
    const QString b = makeFile("Projects/456/CPT data/456_2.GEF", "b");
    const QString title = form->CptOpenDialog->windowTitle();
    const QStringList filters = form->CptOpenDialog->nameFilters();
    dialogs.expectForm("CptOpenDialog", [&](QDialog *dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Open file(s) to be send with e-mail");
        auto *files = static_cast<QFileDialog *>(dialog);
        files->setDirectory(QFileInfo(a).path());
        files->selectFile("\"456_1.GEF\" \"456_2.GEF\"");
        return int(vcl::mrOk);
    });
    expectEditorSends();
    // Through the projects pop-up's "Email" > "File...", as the crew reaches it.
    form->EmailFileMenuItem->trigger();
    ASSERT_TRUE(server.waitForMessages(1));
    const ReceivedMail mail = ParseReceivedMail(server.messages().constFirst());
    EXPECT_EQ(ZipContentsOf(mail.attachment).size(), 2u);
    EXPECT_TRUE(QFile::exists(dir.filePath("Projects/456/CPT data/CPT data.Zip")));
    // The open dialog is the projects' own again.
    EXPECT_EQ(form->CptOpenDialog->windowTitle(), title);
    EXPECT_EQ(form->CptOpenDialog->nameFilters(), filters);
    expectNoPasswordShown();
}

// The crew is told that the mail went out, over the editor, before it closes; the status line
// says what is being done in words, without the server's answers to each step ("250 HELP").
TEST_F(MailFixture, TheEditorSaysTheMailIsSentAndShowsNoRawServerAnswers)
{
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    writeTodayLog({line(gef)});
    expectEditorSends();
    CopyToEMail(true, "123");
    ASSERT_TRUE(server.waitForMessages(1));
    ASSERT_TRUE(dialogs.done());

    const vcl::DialogRequest &said = dialogs.shown().back();
    EXPECT_EQ(said.text, "The mail has been sent.");
    ASSERT_NE(said.parent, nullptr);
    EXPECT_EQ(said.parent, editorShown);
    ASSERT_FALSE(shownTexts.isEmpty());
    // A step followed by the server's answer in brackets, as in "(250 HELP)".
    static const QRegularExpression serverAnswer(QStringLiteral("\\([1-5][0-9][0-9][ -]"));
    for (const QString &text : shownTexts) {
        EXPECT_FALSE(serverAnswer.match(text).hasMatch()) << text.toStdString();
        EXPECT_TRUE(!text.isEmpty() && text.at(0).isUpper()) << text.toStdString();
    }
    EXPECT_TRUE(shownTexts.contains("Sending the mail (DATA)"))
        << shownTexts.join('|').toStdString();
}

// A server whose certificate is not trusted is told in the crew's words; the library's own
// words for it may follow in brackets, but none that speak of another protocol.
TEST_F(MailFixture, AnUntrustedServerIsToldInTheCrewsWords)
{
    mail::SetTestCaFile({});
    const QString gef = makeFile("Projects/123/CPT data/123_1.GEF", "gef");
    writeTodayLog({line(gef)});
    expectEditorSends({}, false);
    dialogs.expect(
        TMsgDlgType::mtError, "The mail server's certificate is not trusted. (", vcl::mrOk);
    CopyToEMail(true, "123");
    ASSERT_TRUE(dialogs.done());
    const QString error = dialogs.shown().back().text;
    EXPECT_TRUE(error.startsWith("The mail server's certificate is not trusted. ("))
        << error.toStdString();
    EXPECT_TRUE(error.endsWith(')')) << error.toStdString();
    EXPECT_TRUE(error.contains("certificate", Qt::CaseInsensitive)) << error.toStdString();
    EXPECT_FALSE(error.contains("SSH")) << error.toStdString();
    EXPECT_TRUE(server.messages().isEmpty());
    EXPECT_EQ(form->EmailFileList, QStringList({gef}));
}

// The end of a sounding with the program's own copy and mail steps and today's list.
struct CopyAtTheEnd : shelltest::MainFormFixture
{
    QTemporaryDir stick;

    CopyAtTheEnd()
    {
        MainAppForm = form.get();
        const TSoundingSteps program = DefaultSoundingSteps();
        TSoundingSteps &s = SoundingSteps();
        s.CopyToMedia = program.CopyToMedia;
        s.CopyToMediaCompressed = program.CopyToMediaCompressed;
        s.CopyToEMail = program.CopyToEMail;
        s.WriteCptInTodayLog = program.WriteCptInTodayLog;
        form->Settings.LogDir = files.filePath(QStringLiteral("log"));
        QDir().mkpath(form->Settings.LogDir);
        form->Settings.CPTFileTypeSet = {TCPTFileType::GEF};
        form->Settings.MediaDir = stick.path();
        USBDrive.SetVolumeSource([this] {
            return QList<TMountedVolume> {{stick.path(), "/dev/sdz1", "STICK", 1'000'000, 0}};
        });
    }
    // Ticks the chain from State to rest.
    void finish(TSoundingStates State)
    {
        QPointer<TChartFrm> window = &endedSounding(State);
        for (int guard = 0; guard < 20 && state() != TSoundingStates::sdEnd; ++guard)
            tick();
        ASSERT_EQ(state(), TSoundingStates::sdEnd);
        EXPECT_FALSE(window);
        dialogs.expect(TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
        tick();
        ASSERT_EQ(state(), TSoundingStates::sdIdle);
    }
    QStringList todayLines() const
    {
        QFile file(worklog::TodayLogFileName());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }
};

TEST_F(CopyAtTheEnd, AFailureOfCopyAndMailIsShownOnceAndTheSoundingStillEnds)
{
    form->Settings.CopyToMediaEnable = true;
    form->Settings.EMailAfterCptEnable = true;
    // Today's list cannot be read: its name is taken by a folder.
    QDir().mkpath(worklog::TodayLogFileName());
    dialogs.expect(TMsgDlgType::mtConfirmation, "Insert USB Stick", vcl::mrOk);
    dialogs.expect(TMsgDlgType::mtError, "Today.log", vcl::mrOk);
    ASSERT_NO_FATAL_FAILURE(finish(TSoundingStates::sdSaveData_atEnd));
    // The header went back into the next sounding's record.
    EXPECT_EQ(form->CurrentCPT()->F_JobNumber, QStringLiteral("P1"));
}

TEST_F(CopyAtTheEnd, WithNeitherCopyNorMailTodaysListKeepsGrowing)
{
    form->Settings.CopyToMediaEnable = false;
    form->Settings.EMailAfterCptEnable = false;
    const QString earlier = QStringLiteral("/media/crew/|/data/Projects/P0/CPT data/P0_1.GEF");
    {
        QFile file(worklog::TodayLogFileName());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier.toUtf8() + "\r\n");
    }
    ASSERT_NO_FATAL_FAILURE(finish(TSoundingStates::sd_stop_hardware_at_end));
    const QStringList lines = todayLines();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.constFirst(), earlier);
    EXPECT_TRUE(lines.constLast().endsWith(QStringLiteral("P1_7.GEF")));
}

} // namespace copymediatest
