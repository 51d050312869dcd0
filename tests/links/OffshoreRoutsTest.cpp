/*
 * Checks the log kept beside an offshore sounding: its file name, the time put behind each line,
 * the states in which it is written and what happens when writing fails. A line gets its time on
 * arrival and joins the caller's buffer; the whole buffer is then written, and emptied if that
 * succeeds. The manual clock makes the times exact, and reading the file back shows what really
 * reached the disk.
 */
#include "links/OffshoreRouts.h"

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/RecordFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Ends in a bar because the seconds are put directly behind it and so become one more field.
const QString line = QStringLiteral("1|2|3|4|5|6|7|8|900|0|12|34|");

// An offshore sounding in a temporary folder, its info page confirmed at tick 100,000 ms.
class OffshoreLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so nothing is written
        // outside a valid folder.
        ASSERT_TRUE(folder.isValid());
        MainSettings->OffshoreMode = true;
        rtl::Clock::SetManual(45000.0, 100000);
        cpt.FFileName = folder.filePath(QStringLiteral("CPT01.MVO"));
        MainRunState->CurrentCPT = &cpt;
        MainRunState->MoveSoundingState(TSoundingStates::sdStarted);
        // In seconds, whereas the clock counts milliseconds: 100.0 is the tick of 100000 set
        // above, so the elapsed time starts at zero.
        MainRunState->StartTijdstip_offshore_cpt = 100.0;
    }
    QString logFile() const { return folder.filePath(QStringLiteral("CPT01.CPT_log.log")); }
    QStringList logLines() const { return rtl::ReadAnsiLines(logFile()); }

    QTemporaryDir folder;
    TCpt cpt;
    QStringList buffer;
};

} // namespace

TEST(OffshoreLogFileName, ReplacesTheExtensionOfTheSoundingFile)
{
    EXPECT_EQ(OffshoreLogFileName(QStringLiteral("/data/CPT01.MVO")),
        QStringLiteral("/data/CPT01.CPT_log.log"));
    // The extension starts at the last dot of the file name; dots in folder names, as in P.1 here
    // and job.2 below, stay as they are.
    EXPECT_EQ(OffshoreLogFileName(QStringLiteral("C:\\Projects\\P.1\\CPT01.GEF")),
        QStringLiteral("C:\\Projects\\P.1\\CPT01.CPT_log.log"));
    EXPECT_EQ(OffshoreLogFileName(QStringLiteral("/data/job.2/CPT01")),
        QStringLiteral("/data/job.2/CPT01.CPT_log.log"));
}

TEST_F(OffshoreLogTest, EachLineIsFollowedByTheSecondsSinceTheInfoPage)
{
    rtl::Clock::Advance(12500);
    EXPECT_TRUE(Save_CPT_log_File_buf(buffer, line, cpt.FFileName));
    // One millisecond more has to show as 12.501, so the time keeps all three decimals.
    rtl::Clock::Advance(1);
    OffshoreLogLine(buffer, QStringLiteral("5|6|"));
    EXPECT_EQ(logLines(), (QStringList {line + "12.500", "5|6|12.501"}));
    EXPECT_TRUE(buffer.isEmpty());
    // CR LF line ends, as every text file of a sounding.
    QFile file(logFile());
    // Opened without text mode, which on some platforms would turn CR LF into LF and hide the line
    // ends.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().endsWith("12.501\r\n"));
}

TEST_F(OffshoreLogTest, OnlyOffshoreSoundingsInTheLoggedStatesWriteTheLog)
{
    using enum TSoundingStates;
    for (const TSoundingStates state : {sdStartZeroValuesBeforeTest, sdZeroCal,
             sdZeroCalSeabedEnd_offshore, sdStarted, sdPP, sdInfoAfter, sdHoisting_offshore}) {
        MainRunState->MoveSoundingState(state);
        OffshoreLogLine(buffer, QString::number(int(state)) + "|");
    }
    EXPECT_EQ(logLines().size(), 7);

    // With the file gone, its absence at the end proves that none of the calls below wrote to it.
    QFile::remove(logFile());
    for (const TSoundingStates state : {sdIdle, sdGetFullScaleCounts, sdZeroesDeck_Offshore,
             sdZeroCalDeck_offshore, sdSaveData_atEnd, sdEnd}) {
        MainRunState->MoveSoundingState(state);
        OffshoreLogLine(buffer, line);
    }
    // Back in a logged state, so that the offshore setting alone keeps this line out.
    MainRunState->MoveSoundingState(sdStarted);
    MainSettings->OffshoreMode = false;
    OffshoreLogLine(buffer, line);
    EXPECT_FALSE(QFile::exists(logFile()));
    // Refused lines are not held back either; otherwise they would turn up in the log with the
    // next accepted one.
    EXPECT_TRUE(buffer.isEmpty());
}

TEST_F(OffshoreLogTest, AFailedWriteKeepsTheLinesForTheNextAttempt)
{
    // The folder does not exist yet, so the log file cannot be created.
    const QString lost = folder.filePath(QStringLiteral("gone/CPT01.MVO"));
    rtl::Clock::Advance(1000);
    EXPECT_FALSE(Save_CPT_log_File_buf(buffer, QStringLiteral("a|"), lost));
    rtl::Clock::Advance(1000);
    EXPECT_FALSE(Save_CPT_log_File_buf(buffer, QStringLiteral("b|"), lost));
    // The times are those of arrival. The line a keeps 1.000 although it reaches the file at three
    // seconds, ahead of b and c.
    EXPECT_EQ(buffer, (QStringList {"a|1.000", "b|2.000"}));

    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("gone")));
    rtl::Clock::Advance(1000);
    EXPECT_TRUE(Save_CPT_log_File_buf(buffer, QStringLiteral("c|"), lost));
    EXPECT_EQ(rtl::ReadAnsiLines(OffshoreLogFileName(lost)),
        (QStringList {"a|1.000", "b|2.000", "c|3.000"}));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST_F(OffshoreLogTest, TheRetryBufferIsBoundedAndDropsItsOldestLines)
{
    // Fills the buffer to its limit, so one more line must push one out.
    for (int i = 0; i < OffshoreLogBufferMax; ++i)
        buffer << QStringLiteral("old %1").arg(i);
    const QString lost = folder.filePath(QStringLiteral("gone/CPT01.MVO"));
    EXPECT_FALSE(Save_CPT_log_File_buf(buffer, QStringLiteral("new|"), lost));
    EXPECT_EQ(buffer.size(), OffshoreLogBufferMax);
    // The line old 0 made room for the new one, which has 0.000 because the clock has not moved
    // since SetUp.
    EXPECT_EQ(buffer.constFirst(), QStringLiteral("old 1"));
    EXPECT_EQ(buffer.constLast(), QStringLiteral("new|0.000"));
}
