// Today's file list and the work log: which files each sounding and dissipation test lists, the
// days and entries of the work log, a work log spoilt by hand, and the end of a sounding going on
// when the log folder cannot be written.
#include "shell/worklog.h"

#include "MainFormFixture.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "record/MainAppFields.h"
#include "record/PPDTest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using worklog::AddFileToWorkLog;

// Each test starts with an empty temporary folder, a log folder that does not exist yet, no format
// selected and a clock that stands still. A test therefore selects its own formats before it
// expects any result file.
class WorkLog : public ::testing::Test
{
protected:
    WorkLog()
    {
        MainSettings->LogDir = dir.filePath("Log files");
        MainSettings->MediaDir = "/media/crew/STICK";
        MainSettings->CPTFileTypeSet = {};
        // The clock starts one hour before midnight, so a test can reach the next day by a small
        // advance, and the day's section name is known: Today_05-03-2024.
        rtl::Clock::SetManual(rtl::EncodeDate(2024, 3, 5) + rtl::EncodeTime(23, 0, 0, 0));
        cpt.FFileName = "/data/Projects/P1/P1_7.GEF";
        cpt.F_ConeInformation.FConeFile = "/data/Instruments/C10-1234.cal";
    }
    QString todayLog() const
    {
        // A missing list and an empty one both come back as an empty string. Tests that must tell
        // them apart ask QFile::exists as well.
        QFile file(worklog::TodayLogFileName());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The day's files in the work log, in entry order.
    QStringList dayEntries(const QString &Day) const
    {
        // The file is read afresh on each call, so the result shows what is on disk. Only Entry1
        // up to Count is returned: a number missing in that range shows as "?", and an entry
        // beyond Count is not seen.
        const rtl::TMemIniFile ini(worklog::WorkLogFileName(), rtl::TTextCodec::Utf8);
        QStringList files;
        const int count = ini.ReadInteger(Day, "Count", 0);
        for (int n = 1; n <= count; ++n)
            files << ini.ReadString(Day, "Entry" + QString::number(n), "?");
        return files;
    }
    // The list of days has the same Count and Entry layout as a single day, so the same reader
    // serves for both.
    QStringList days() const { return dayEntries("WorkingDays"); }
    void writeWorkLog(const QByteArray &Bytes) const
    {
        // Nothing has made the log folder at this point, and opening a file for writing does not
        // create its folder.
        QDir().mkpath(MainSettings->LogDir);
        QFile file(worklog::WorkLogFileName());
        // ASSERT_TRUE returns without a value when it fails, so this helper has to be void. It
        // leaves the helper only, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }

    // Members are built before the constructor body runs, so the body can already take paths from
    // this folder. The folder and the logs in it are removed with the fixture.
    QTemporaryDir dir;
    TCpt cpt;
};

// This must stay equal to the MediaDir set in the fixture plus the bar that separates it from the
// file name in each line of the list.
const QString Media = "/media/crew/STICK|";
// The order is part of what is tested: the MRV pair, MERVO, GEF, then the Quillon pair, however
// the set of formats is written.
const QStringList AllResults {"/data/Projects/P1/P1_7.000", "/data/Projects/P1/P1_7.100",
    "/data/Projects/P1/P1_7.MVO", "/data/Projects/P1/P1_7.GEF", "/data/Projects/P1/P1_7_RAW.QLX",
    "/data/Projects/P1/P1_7_MOD.QLX"};

QString listed(const QStringList &Files)
{
    QString text;
    for (const QString &file : Files)
        text += Media + file + "\r\n";
    return text;
}

TEST_F(WorkLog, AllFourFormatsListTheConeFileAndSixResultFilesInOrderAndLogTheSix)
{
    // The formats are deliberately given in another order than the one in which their files are
    // expected.
    MainSettings->CPTFileTypeSet = {
        TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    // The log folder does not exist yet: it is made.
    worklog::WriteCptInTodayLog(cpt);
    // The list starts with the cone file, while the work log below holds the six result files
    // without it.
    EXPECT_EQ(todayLog(), listed(QStringList {cpt.F_ConeInformation.FConeFile} + AllResults));
    EXPECT_EQ(days(), QStringList {"Today_05-03-2024"});
    EXPECT_EQ(dayEntries("Today_05-03-2024"), AllResults);
}

TEST_F(WorkLog, TheFilesListedFollowTheSelectedFormats)
{
    struct Case
    {
        TCPTFileTypeSet types;
        bool forceMRV;
        QStringList files;
    };
    const QString p = "/data/Projects/P1/P1_7.";
    // The CSV case shows that a selected format can add no file: MERVO with CSV gives the MVO file
    // alone.
    const std::vector<Case> cases {
        {{}, false, {}},
        {{TCPTFileType::GEF}, false, {p + "GEF"}},
        // A module cone writes the MRV pair whatever is selected, so it is listed.
        {{TCPTFileType::GEF}, true, {p + "000", p + "100", p + "GEF"}},
        {{TCPTFileType::MERVO, TCPTFileType::CSV}, false, {p + "MVO"}},
        {{TCPTFileType::Quillon}, false,
            {"/data/Projects/P1/P1_7_RAW.QLX", "/data/Projects/P1/P1_7_MOD.QLX"}},
    };
    for (const Case &c : cases) {
        MainSettings->CPTFileTypeSet = c.types;
        // The flag is set in every round, so the forced case cannot leak into the ones after it.
        MainRunState->MAG_CPT_Force_MRV_format = c.forceMRV;
        EXPECT_EQ(worklog::CptResultFiles(cpt), c.files) << c.files.join(' ').toStdString();
    }
}

TEST_F(WorkLog, AnEmptyFileNameIsNeverListed)
{
    // A module alone: no cone file; the sounding still lists its files.
    MainSettings->CPTFileTypeSet = {TCPTFileType::GEF};
    cpt.F_ConeInformation.FConeFile.clear();
    worklog::WriteCptInTodayLog(cpt);
    EXPECT_EQ(todayLog(), listed({"/data/Projects/P1/P1_7.GEF"}));
    // A record without a file name lists nothing and logs nothing.
    QFile::remove(worklog::TodayLogFileName());
    // Both files are left over from the first half and have to go, or the two checks for absence
    // below would fail.
    QFile::remove(worklog::WorkLogFileName());
    TCpt unnamed;
    // Forcing the MRV pair on top of GEF asks for three names, so names derived from an empty one
    // would show up here.
    MainRunState->MAG_CPT_Force_MRV_format = true;
    worklog::WriteCptInTodayLog(unnamed);
    EXPECT_FALSE(QFile::exists(worklog::TodayLogFileName()));
    EXPECT_FALSE(QFile::exists(worklog::WorkLogFileName()));
}

TEST_F(WorkLog, TheSameFileTwiceInADayIsListedOnceAndLoggedOnce)
{
    MainSettings->CPTFileTypeSet = {TCPTFileType::GEF};
    worklog::WriteCptInTodayLog(cpt);
    worklog::WriteCptInTodayLog(cpt);
    const QStringList once {cpt.F_ConeInformation.FConeFile, cpt.FFileName};
    EXPECT_EQ(todayLog(), listed(once));
    // The cone file is missing here because it goes into the list only, not into the work log.
    EXPECT_EQ(dayEntries("Today_05-03-2024"), QStringList {cpt.FFileName});
    // The comparison is exact: another case is another file.
    ASSERT_TRUE(AddFileToWorkLog("/data/Projects/P1/p1_7.gef", "Today.ini"));
    EXPECT_EQ(dayEntries("Today_05-03-2024").size(), 2);
    // A file that joins the selection is listed after them.
    MainSettings->CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MERVO};
    // The cone file and the GEF file are already listed, so this third call adds just the MVO line
    // at the end, although MERVO comes before GEF in a fresh list.
    worklog::WriteCptInTodayLog(cpt);
    EXPECT_EQ(todayLog(), listed(once + QStringList {"/data/Projects/P1/P1_7.MVO"}));
}

TEST_F(WorkLog, TheFirstEntryAfterMidnightOpensANewDay)
{
    ASSERT_TRUE(AddFileToWorkLog("/a.GEF", "Today.ini"));
    // Two hours are 7,200,000 ms: 23:00 on 5 March becomes 01:00 on 6 March. The same file is then
    // logged again, since duplicates are looked for within one day.
    rtl::Clock::Advance(2 * 3600 * 1000);
    ASSERT_TRUE(AddFileToWorkLog("/a.GEF", "Today.ini"));
    ASSERT_TRUE(AddFileToWorkLog("/b.GEF", "Today.ini"));
    EXPECT_EQ(days(), QStringList({"Today_05-03-2024", "Today_06-03-2024"}));
    EXPECT_EQ(dayEntries("Today_05-03-2024"), QStringList {"/a.GEF"});
    EXPECT_EQ(dayEntries("Today_06-03-2024"), QStringList({"/a.GEF", "/b.GEF"}));
}

TEST_F(WorkLog, TheWorkLogIsWrittenAsKeyByKeyWritesWouldLeaveIt)
{
    // The comment line, the older day and the unrelated section must all survive. The new day
    // raises Count from 1 to 2 and adds Entry2 at the end of WorkingDays, while its own section
    // goes to the end of the file. The name with an umlaut checks that the log is written as
    // UTF-8.
    writeWorkLog("; kept\r\n[WorkingDays]\r\nCount=1\r\nEntry1=Today_04-03-2024\r\n"
                 "[Today_04-03-2024]\r\nCount=1\r\nEntry1=/old.GEF\r\n[Other]\r\nKey=1\r\n");
    ASSERT_TRUE(AddFileToWorkLog("/data/Projekte/Müller/P_7.GEF", "Today.ini"));
    QFile file(worklog::WorkLogFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
        "; kept\r\n[WorkingDays]\r\nCount=2\r\nEntry1=Today_04-03-2024\r\n"
        "Entry2=Today_05-03-2024\r\n"
        "[Today_04-03-2024]\r\nCount=1\r\nEntry1=/old.GEF\r\n[Other]\r\nKey=1\r\n"
        "[Today_05-03-2024]\r\nCount=1\r\nEntry1=/data/Projekte/Müller/P_7.GEF\r\n");
}

TEST_F(WorkLog, ASpoiltWorkLogStillTakesTheNewEntryAfterTheHighestThereIs)
{
    struct Case
    {
        const char *what;
        QByteArray before;
        QStringList expected;
    };
    const QString day = "[Today_05-03-2024]\r\n";
    // The new number follows the highest entry present, not Count. With Count=2 and entries 1 and
    // 4, the new file becomes Entry5 and Count 5, so the reader shows "?" for 2 and 3. With
    // Count=2147483647 and one entry it becomes Entry2. The garbage gives its length of 14 because
    // it begins with a zero byte, which would otherwise end the string.
    const std::vector<Case> cases {
        {"garbage", QByteArray("\x00\xff\xfe[[=\r\n==\n\r]x", 14), {"/new.GEF"}},
        {"count of text", (day + "Count=many\r\nEntry1=/a\r\nEntry2=/b\r\n").toUtf8(),
            {"/a", "/b", "/new.GEF"}},
        {"negative count", (day + "Count=-4\r\n").toUtf8(), {"/new.GEF"}},
        {"huge count", (day + "Count=2147483647\r\nEntry1=/a\r\n").toUtf8(), {"/a", "/new.GEF"}},
        {"gaps", (day + "Count=2\r\nEntry1=/a\r\nEntry4=/d\r\n").toUtf8(),
            {"/a", "?", "?", "/d", "/new.GEF"}},
        {"duplicate sections", (day + "Count=1\r\nEntry1=/a\r\n" + day + "Count=1\r\n").toUtf8(),
            {"/a", "/new.GEF"}},
    };
    for (const Case &c : cases) {
        writeWorkLog(c.before);
        EXPECT_TRUE(AddFileToWorkLog("/new.GEF", "Today.ini")) << c.what;
        EXPECT_EQ(dayEntries("Today_05-03-2024"), c.expected) << c.what;
        EXPECT_TRUE(days().contains("Today_05-03-2024")) << c.what;
    }
}

TEST_F(WorkLog, AFileBeyondTheCountIsStillFoundAndNotLoggedTwice)
{
    // Entry2 lies beyond Count=1, yet the search has to find it. The call still returns true, as
    // the file is in the log.
    writeWorkLog("[Today_05-03-2024]\r\nCount=1\r\nEntry1=/a\r\nEntry2=/new.GEF\r\n");
    ASSERT_TRUE(AddFileToWorkLog("/new.GEF", "Today.ini"));
    // The key is looked up directly because dayEntries stops at Count and could miss a stray
    // Entry3.
    const rtl::TMemIniFile ini(worklog::WorkLogFileName());
    EXPECT_FALSE(ini.ValueExists("Today_05-03-2024", "Entry3"));
}

TEST_F(WorkLog, AWorkLogThatCannotBeWrittenGivesFalseAndNothingElse)
{
    // A folder is made under the log file's own name, so no file can be opened for writing there.
    QDir().mkpath(worklog::WorkLogFileName());
    EXPECT_FALSE(AddFileToWorkLog("/new.GEF", "Today.ini"));
}

TEST_F(WorkLog, ClearingEmptiesTheListAndMakesNoneWhereThereWasNone)
{
    // The first call runs before any list exists and must not create one; the second finds a list
    // and leaves it at zero bytes.
    worklog::ClearToday_log();
    EXPECT_FALSE(QFile::exists(worklog::TodayLogFileName()));
    MainSettings->CPTFileTypeSet = {TCPTFileType::GEF};
    worklog::WriteCptInTodayLog(cpt);
    worklog::ClearToday_log();
    ASSERT_TRUE(QFile::exists(worklog::TodayLogFileName()));
    EXPECT_EQ(QFile(worklog::TodayLogFileName()).size(), 0);
    // The work log keeps the day.
    EXPECT_EQ(dayEntries("Today_05-03-2024"), QStringList {cpt.FFileName});
}

TEST_F(WorkLog, ADissipationTestListsItsMRVAndGefFilesOnly)
{
    TPPDTest test;
    // The names mislead: FPPDFileName is the one listed for MRV alone, and FPPDMRVFileName joins
    // it when GEF is selected too.
    test.FPPDFileName = "/data/Projects/P1/P1_7.PP1";
    test.FPPDMRVFileName = "/data/Projects/P1/P1_7.D01.GEF";
    struct Case
    {
        TCPTFileTypeSet types;
        QStringList files;
    };
    const std::vector<Case> cases {
        {{TCPTFileType::Quillon}, {}},
        {{TCPTFileType::MERVO}, {}},
        {{TCPTFileType::MRV}, {test.FPPDFileName}},
        {{TCPTFileType::GEF, TCPTFileType::MRV, TCPTFileType::MERVO},
            {test.FPPDFileName, test.FPPDMRVFileName}},
    };
    for (const Case &c : cases) {
        MainSettings->CPTFileTypeSet = c.types;
        worklog::WritePPDInToDayLog(test);
        EXPECT_EQ(todayLog(), listed(c.files)) << c.files.join(' ').toStdString();
        EXPECT_EQ(dayEntries("Today_05-03-2024"), c.files);
        // Both logs go after each round; otherwise the files of one case would still be listed in
        // the next.
        QFile::remove(worklog::TodayLogFileName());
        QFile::remove(worklog::WorkLogFileName());
    }
    // GEF without MRV: the test has no MRV file, and its empty name is not listed.
    test.FPPDFileName.clear();
    MainSettings->CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MRV};
    worklog::WritePPDInToDayLog(test);
    EXPECT_EQ(todayLog(), listed({test.FPPDMRVFileName}));
}

TEST_F(WorkLog, AListThatCannotBeWrittenRaisesNamingItAndLogsNothing)
{
    MainSettings->CPTFileTypeSet = {TCPTFileType::GEF};
    // A folder in the place of Today.log makes the write fail while the log folder itself stays
    // usable, so the work log could have been written. Its absence at the end shows that the error
    // came first.
    QDir().mkpath(worklog::TodayLogFileName());
    try {
        worklog::WriteCptInTodayLog(cpt);
        // This line is reached only if nothing was thrown.
        FAIL() << "no error";
    } catch (const rtl::EInOutError &e) {
        EXPECT_TRUE(e.message().contains("Today.log")) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(worklog::WorkLogFileName()));
}

// The end of a sounding with the program's own steps for the day's records.
class DayRecordsAtTheEnd : public shelltest::MainFormFixture
{
protected:
    // Only the two steps that write the day's records are put back to the program's defaults; the
    // other steps stay as the base fixture left them. The logs go into the fixture's own folder,
    // so the checks look there.
    DayRecordsAtTheEnd()
    {
        const TSoundingSteps defaults = DefaultSoundingSteps();
        TSoundingSteps &s = SoundingSteps();
        s.WriteCptInTodayLog = defaults.WriteCptInTodayLog;
        s.WriteDailyReport = defaults.WriteDailyReport;
        form->Settings.CPTFileTypeSet = {TCPTFileType::GEF};
        form->Settings.LogDir = files.filePath("Log files");
    }

    void runChain()
    {
        endedSounding(TSoundingStates::sd_stop_hardware_at_end);
        dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
        // The limit of 20 ticks turns a chain that never becomes idle into a failed check instead
        // of an endless loop.
        for (int guard = 0; guard < 20 && state() != TSoundingStates::sdIdle; ++guard)
            tick();
        EXPECT_EQ(state(), TSoundingStates::sdIdle);
    }
};

TEST_F(DayRecordsAtTheEnd, TheEndOfASoundingListsLogsAndReportsIt)
{
    runChain();
    const QString gef = files.filePath("P1_7.GEF");
    QFile list(QDir(form->Settings.LogDir).filePath("Today.log"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    // Only the end of the list is compared, from the bar on, so the media folder and earlier lines
    // do not matter.
    EXPECT_TRUE(QString::fromUtf8(list.readAll()).endsWith("|" + gef + "\r\n"));
    const rtl::TMemIniFile ini(QDir(form->Settings.LogDir).filePath("Today.ini"));
    EXPECT_EQ(ini.ReadInteger("WorkingDays", "Count", 0), 1);
    // The section name is taken from the log itself, so the test does not depend on the date.
    const QString day = ini.ReadString("WorkingDays", "Entry1", "");
    EXPECT_EQ(ini.ReadString(day, "Entry1", ""), gef);
    const QStringList reports = QDir(form->Settings.LogDir).entryList({"Daily_*.log"});
    // This has to stop the test on failure, because front() below needs a list that is not empty.
    ASSERT_EQ(reports.size(), 1);
    QFile report(QDir(form->Settings.LogDir).filePath(reports.front()));
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    EXPECT_TRUE(report.readAll().contains("CPT number: 7\r\n"));
    EXPECT_EQ(steps.calls.count("SaveSettings"), 1);
}

// A sounding's files are listed when recording starts, so that a sounding ended by a crash is
// still taken off the rig; its end finds them listed and lists none of them twice.
TEST_F(DayRecordsAtTheEnd, TheFilesAreListedWhenRecordingStartsAndOnceOnly)
{
    form->Settings.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MERVO};
    TChartFrm &window = startCpt();
    driveToRecording();
    const QString gef = window.ASounding->FFileName;
    const QString log = TCpt::GetMERVOName(gef);
    ASSERT_FALSE(gef.isEmpty());
    // The MERVO file comes before the GEF file, the same order as in a full list.
    EXPECT_EQ(worklog::TodayLogFiles(), QStringList({log, gef}));

    // The sounding jumps straight to the start of its closing steps, which list the files a second
    // time.
    setState(TSoundingStates::sd_stop_hardware_at_end);
    dialogs.expect(vcl::TMsgDlgType::mtInformation, "Cpt is finished.", vcl::mrOk);
    for (int guard = 0; guard < 20 && state() != TSoundingStates::sdIdle; ++guard)
        tick();
    EXPECT_EQ(worklog::TodayLogFiles(), QStringList({log, gef}));
}

TEST_F(DayRecordsAtTheEnd, ALogFolderThatCannotBeWrittenIsReportedOnceAndTheChainGoesOn)
{
    // A file where the folder should be: neither the folder nor a file in it can be made.
    QFile blocker(form->Settings.LogDir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // This error box is expected once, in addition to the closing message that runChain expects.
    dialogs.expect(vcl::TMsgDlgType::mtError, "Today.log", vcl::mrOk);
    runChain();
    // Everything after the records still ran, once.
    for (const char *step :
        {"WriteTotalMetersAndZerValNewCalFile", "SaveSettings", "end Mervo log"})
        EXPECT_EQ(steps.calls.count(step), 1) << step;
}

} // namespace
