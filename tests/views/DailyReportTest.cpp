// The daily report: the file of the day, its date header, a sounding's block and its channel
// blocks, and its numbers.
#include "views/DailyReport.h"

#include "platform/gettext/gnugettext.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "record/CPTUtilRouts.h"
#include "record/CPTclass.h"
#include "record/MainAppFields.h"
#include "record/Signal.h"
#include "support/ScopedUserFormat.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fixture for the report tests: a fixed clock, a log folder inside a temporary directory and one
// sounding whose values the expected texts repeat. Each test adds the signals it needs, has the
// block built or written, and compares the lines or reads the day's file back.
class DailyReport : public ::testing::Test
{
protected:
    // The clock, not the sounding, gives the day in the file name and header: start and end are
    // set as times of day without a date. LogDir names a folder that does not exist yet, which
    // leaves each test to decide what the writer finds there.
    DailyReport()
    {
        MainSettings->LogDir = dir.filePath("Log files");
        rtl::Clock::SetManual(rtl::EncodeDate(2024, 10, 29) + rtl::EncodeTime(16, 5, 0, 0));
        cpt.F_JobNumber = "P-17";
        cpt.F_SoundingNr = "12";
        cpt.F_StartTime = rtl::EncodeTime(9, 3, 7, 0);
        cpt.F_EndOfTestTime = rtl::EncodeTime(10, 15, 42, 0);
        cpt.F_PenetrationLength = 25.67;
        cpt.F_PreDrill = 1.5F;
        cpt.F_ConeInformation.F_ConeSerialnr = "4711";
    }
    // The returned reference outlives the local pointer because the sounding shares ownership of
    // the signal, so a test can go on filling in values after the call.
    TSignal &addSignal(TSignalIdent Ident, TSignalSource Source)
    {
        auto signal = std::make_shared<TSignal>();
        signal->FSignalIdent = Ident;
        signal->FSignalSource = Source;
        cpt.AddSignal(signal);
        return *signal;
    }

    // Reads without text mode, so the \r\n line ends stay in the compared text. A file that cannot
    // be opened gives an empty string, which then fails the comparison or count.
    QString report(const QString &Date) const
    {
        QFile file(QDir(MainSettings->LogDir).filePath("Daily_" + Date + ".log"));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Fixes the date order and decimal separator, so expected texts such as 29/10/2024 and 25.67
    // do not depend on the machine's settings.
    ScopedUserFormat format;
    QTemporaryDir dir;
    TCpt cpt;
};

const QString Rule(57, '_');

TEST_F(DailyReport, TheFirstSoundingOfADayOpensTheFileWithItsDateAndTheSecondAppendsItsBlockOnly)
{
    // No log folder yet: the report makes it.
    ASSERT_TRUE(views::WriteDailyReport(cpt));
    // The text starts with an empty line, so in the block's list the version is entry 1, the cone
    // entry 7 and the pre-drill depth entry 8. The other tests index by these positions.
    QString block = "\r\nSondara version: V0.86\r\n"
                    "Start time: 09:03:07\r\n"
                    "End time: 10:15:42\r\n"
                    "Project number: P-17\r\n"
                    "CPT number: 12\r\n"
                    "Length: 25.67 m\r\n"
                    "Cone: %1\r\n"
                    "Pre drill depth: 1.50\r\n"
                    "\r\n" +
        Rule + "\r\n\r\n";
    // The cone's designation as the file headers give it, its serial number last.
    const QString cone = views::DailyReportBlock(cpt).at(7).mid(6);
    // The designation is taken from the block itself, after the six characters of "Cone: ", so
    // this check is what ties it to the serial number set in the fixture.
    EXPECT_TRUE(cone.endsWith(".4711")) << cone.toStdString();
    block = block.arg(cone);
    // The user's short date (here dd/mm/yyyy).
    const QString header = "Date: 29/10/2024\r\n\r\n\r\n" + Rule + "\r\n";
    EXPECT_EQ(report("2024-10-29"), header + block);

    cpt.F_SoundingNr = "13";
    ASSERT_TRUE(views::WriteDailyReport(cpt));
    // A copy, because replace changes the string in place and the unchanged block is still needed
    // for the first sounding.
    QString second = block;
    second.replace("CPT number: 12", "CPT number: 13");
    EXPECT_EQ(report("2024-10-29"), header + block + second);
}

TEST_F(DailyReport, ASoundingThatEndsAfterMidnightGoesIntoTheNextDaysFile)
{
    ASSERT_TRUE(views::WriteDailyReport(cpt));
    // Eight hours in milliseconds: 16:05 on the 29th becomes 00:05 on the 30th.
    rtl::Clock::Advance(8 * 3600 * 1000);
    ASSERT_TRUE(views::WriteDailyReport(cpt));
    EXPECT_EQ(report("2024-10-29").count("CPT number: 12"), 1);
    const QString next = report("2024-10-30");
    EXPECT_TRUE(next.startsWith("Date: 30/10/2024\r\n")) << next.toStdString();
    EXPECT_EQ(next.count("CPT number: 12"), 1);
}

TEST_F(DailyReport, EachChannelTheRecordHasGetsItsBlockInTheFixedOrder)
{
    // Added out of order: the report keeps its own.
    TSignal &temperature = addSignal(TSignalIdent::Temperature, TSignalSource::ch7);
    // The values are chosen to show the rounding: 12.34 prints as 12.3 and 12345.67 as 12345.7,
    // but u2 keeps three decimals, 0.12345 as 0.123. Zero values print as whole millivolts, 1234.6
    // as 1235 and -3.4 as -3.
    temperature.FAbsMaxMeasuredValue = 12.34;
    TSignal &qc = addSignal(TSignalIdent::qc, TSignalSource::ch1);
    qc.FAbsMaxMeasuredValue = 12345.67;
    qc.FZeroValue1Start_mv = 1234.6F;
    qc.FZeroValue1End_mv = 12345.6F;
    TSignal &u2 = addSignal(TSignalIdent::u2, TSignalSource::ch3);
    u2.FAbsMaxMeasuredValue = 0.12345;
    u2.FZeroValue1Start_mv = -3.4F;
    u2.FZeroValue1End_mv = 0.4F;

    const QStringList lines = views::DailyReportBlock(cpt);
    // Entries 0 to 9 are the sounding's own lines and the blank after them, so the first channel
    // starts at 10, where a sounding without signals has its closing rule.
    const qsizetype first = lines.indexOf("CH1: (" + GetSignalName(TSignalIdent::qc) + ")");
    ASSERT_EQ(first, 10) << lines.join('\n').toStdString();
    const QStringList expected {
        "CH1: (" + GetSignalName(TSignalIdent::qc) + ")",
        "\tMaximum value = 12345.7 " + GetSignalEngUnitStr(TSignalIdent::qc),
        "\tZero value before = 1235 mV",
        "\tZero value after = 12346 mV,",
        "",
        "CH3: (" + GetSignalName(TSignalIdent::u2) + ")",
        "\tMaximum value = 0.123 " + GetSignalEngUnitStr(TSignalIdent::u2),
        "\tZero value before = -3 mV",
        "\tZero value after = 0 mV,",
        "",
        "Temperature: (" + GetSignalName(TSignalIdent::Temperature) + ")",
        "\tMaximum value = 12.3 " + GetSignalEngUnitStr(TSignalIdent::Temperature),
        "\tZero value before = 0 mV",
        "\tZero value after = 0 mV,",
        "",
        Rule,
        "",
    };
    // Compares everything to the end of the list, so an extra channel or a line after the rule
    // fails too.
    EXPECT_EQ(lines.mid(first), expected) << lines.join('\n').toStdString();
    // No signal on the second channel, no inclination, no hydrostatic cone resistance.
    for (const char *absent : {"CH2: (", "Inclination: (", "Qt Hydr.: ("})
        EXPECT_FALSE(lines.join('\n').contains(absent)) << absent;
}

TEST_F(DailyReport, NumbersFollowTheUsersDecimalSeparator)
{
    // Takes the place of the fixture's format until the test ends.
    ScopedUserFormat comma(',');
    addSignal(TSignalIdent::qc, TSignalSource::ch1).FAbsMaxMeasuredValue = 8.456;
    const QStringList lines = views::DailyReportBlock(cpt);
    EXPECT_EQ(lines.at(6), "Length: 25,67 m");
    EXPECT_EQ(lines.at(8), "Pre drill depth: 1,50");
    EXPECT_TRUE(lines.at(11).startsWith("\tMaximum value = 8,5 ")) << lines.at(11).toStdString();
}

TEST_F(DailyReport, LabelsAreTranslatedAndTheirValuesAndTheBlockLinesAreNot)
{
    addSignal(TSignalIdent::qc, TSignalSource::ch1);
    gnugettext::UseLanguage("nl");
    const QStringList lines = views::DailyReportBlock(cpt);
    // The language is global to the program, so it is set back before the checks and before
    // another test runs.
    gnugettext::UseLanguage("en");
    // The cone line is joined in as it came, since its designation is not known here; its label is
    // checked separately below.
    EXPECT_EQ(lines.mid(1, 7).join('|'),
        "Sondara-versie: V0.86|Starttijd: 09:03:07|Eindtijd: 10:15:42|Projectnummer: P-17|"
        "Sondeernummer: 12|Lengte: 25.67 m|" +
            lines.at(7));
    EXPECT_TRUE(lines.at(7).startsWith("Conus: ")) << lines.at(7).toStdString();
    EXPECT_EQ(lines.at(8), "Voorboordiepte: 1.50");
    EXPECT_TRUE(lines.at(10).startsWith("CH1: (")) << lines.at(10).toStdString();
    EXPECT_TRUE(lines.at(11).startsWith("\tMaximum value = ")) << lines.at(11).toStdString();
}

TEST_F(DailyReport, AReportThatCannotBeWrittenRaisesNamingTheFileAndWritesNothing)
{
    // The log folder is a file: neither the folder nor the report can be made.
    QFile blocker(MainSettings->LogDir);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Caught by hand rather than with EXPECT_THROW because the message must be inspected for the
    // file's name.
    try {
        views::WriteDailyReport(cpt);
        FAIL() << "no error";
    } catch (const rtl::EInOutError &e) {
        EXPECT_TRUE(e.message().contains("Daily_2024-10-29.log")) << e.message().toStdString();
    }
    EXPECT_EQ(QFile(MainSettings->LogDir).size(), 0);
}

TEST_F(DailyReport, AReportWhoseFirstWriteFoundTheDiskFullKeepsItsDateHeader)
{
    {
        // The inner scope ends the shortage of room, so the second attempt can succeed.
        TSmallDisk full(dir.path(), 0);
        EXPECT_THROW(views::WriteDailyReport(cpt), rtl::EInOutError);
    }
    // The end of the sounding tries again once there is room.
    ASSERT_TRUE(views::WriteDailyReport(cpt));
    const QString written = report("2024-10-29");
    EXPECT_TRUE(written.startsWith("Date: 29/10/2024\r\n\r\n\r\n" + Rule + "\r\n\r\nSondara"))
        << written.toStdString();
    // One header and one block: the failed attempt neither used up the header nor left a part of
    // the sounding behind.
    EXPECT_EQ(written.count("Date: "), 1);
    EXPECT_EQ(written.count("CPT number: 12"), 1);
}

} // namespace
