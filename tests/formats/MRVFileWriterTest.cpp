/*
 * Checks the files written for a sounding in the MRV format: the header file ending in .000, the
 * data file ending in .100 and the file of zero rows. The header is written in two parts, a start
 * part before the data and an end part that is appended afterwards and may be tried again. Between
 * them each logger step passes through AddDigitiserLine and the registered result files, which add
 * a line to the data file. The smaller tests check the building blocks without writing files:
 * names, number format, machine id, header lines and data lines.
 */
#include "formats/MRVFileWriter.h"

#include "ResultFileFixture.h"
#include "formats/ResultFileRegister.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTUtilRouts.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"
#include "support/ScopedUserFormat.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QRegularExpression>

#include <limits>

namespace mrvwritertest {

using namespace resultfiletest;
using I = TSignalIdent;
using Src = TSignalSource;

TEST(MRVFileNames, ReplaceTheLastThreeCharactersOfTheSoundingsName)
{
    struct Case
    {
        QString name, mervo, zero, one, zeroRows;
    };
    // The last three characters are replaced whatever they are, so other dots in the path do no
    // harm. The zero rows name changes only the third character from the end, GEF to 1EF. A name
    // shorter than three characters is replaced whole, but stays as it is for the zero rows.
    const Case cases[] = {
        {"/p/P1_12.GEF", "/p/P1_12.MVO", "/p/P1_12.000", "/p/P1_12.100", "/p/P1_12.1EF"},
        {"/p.q/12.5_1.GEF", "/p.q/12.5_1.MVO", "/p.q/12.5_1.000", "/p.q/12.5_1.100",
            "/p.q/12.5_1.1EF"},
        {"ab", "MVO", "000", "100", "ab"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TCpt::GetMERVOName(c.name), c.mervo) << c.name.toStdString();
        EXPECT_EQ(TCpt::GetMRVzeroFileName(c.name), c.zero) << c.name.toStdString();
        EXPECT_EQ(TCpt::GetMRVOneFileName(c.name), c.one) << c.name.toStdString();
        EXPECT_EQ(TCpt::GetZeroRowsFileName(c.name), c.zeroRows) << c.name.toStdString();
    }
}

TEST(MRVScientific, IsFifteenCharactersWithAFourDigitExponent)
{
    // The width is made up of one place for the sign, eight for the number and six for the
    // exponent. Rounding can raise the exponent: 9.9999999 would round to 10.000000 and is written
    // as 1.000000E+0001.
    const std::pair<double, const char *> cases[] = {
        {10, " 1.000000E+0001"},
        {-0.0025, "-2.500000E-0003"},
        {0, " 0.000000E+0000"},
        {9.9999999, " 1.000000E+0001"},
        {123456789, " 1.234568E+0008"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(formats::MRVScientific(value), text) << value;
}

// A factor that is no number is written as the header's void text, in the same 15 characters.
TEST(MRVScientific, AValueThatIsNoNumberIsTheVoidText)
{
    for (const double value : {std::numeric_limits<double>::infinity(),
             -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(formats::MRVScientific(value), "           N.A.") << value;
}

TEST(SoundingMachineID, IsAKeyedHashNeverTheIdItself)
{
    const QByteArray id = "0123456789abcdef0123456789abcdef\n";
    const QString text = formats::SoundingMachineID(id);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{4}-[0-9A-F]{4}$").match(text).hasMatch())
        << text.toStdString();
    // White space around the id does not count, so the line break at its end leaves the result
    // unchanged.
    EXPECT_EQ(text, formats::SoundingMachineID(id.trimmed()));
    EXPECT_NE(text, formats::SoundingMachineID("0123456789abcdef0123456789abcdee"));
    // The id is itself made of hexadecimal digits, so one group of four may occur in it by chance.
    // The test fails only when both groups do.
    EXPECT_FALSE(QString::fromLatin1(id).toUpper().contains(text.left(4)) &&
        QString::fromLatin1(id).toUpper().contains(text.mid(5)));
    // Without an argument only the form is checked, not the value.
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{4}-[0-9A-F]{4}$")
                    .match(formats::SoundingMachineID())
                    .hasMatch());
}

class MRVFileWriterTest : public ResultFileTest
{
protected:
    // Builds the start part as lines in memory, so header tests need no file.
    QStringList start() { return formats::MRVZeroFileStartLines(cpt); }
    // Counts by prefix, so that a line written twice with different values is noticed, which a
    // search for one full line would miss.
    static int countStarting(const QStringList &Lines, const QString &Start)
    {
        return static_cast<int>(std::count_if(
            Lines.begin(), Lines.end(), [&](const QString &l) { return l.startsWith(Start); }));
    }
};

TEST_F(MRVFileWriterTest, StartPartLabelsAndValues)
{
    // The user's format is made unlike the file's, with a comma and with dots in dates and times.
    // The header must still hold 1.50, 04-05-2026 and 13:07:09.
    ScopedUserFormat comma(QLatin1Char(','));
    // The copy is taken after the comma format is in force, so the second format keeps the comma
    // and changes only the separators.
    rtl::TFormatSettings dotted = rtl::UserFormatSettings();
    dotted.DateSeparator = QLatin1Char('.');
    dotted.TimeSeparator = QLatin1Char('.');
    ScopedUserFormat format(dotted);
    cpt.F_ConeInformation.F_ConeType = TConeType::ctDiscDoubleAuto;
    // addSignal returns the signal in the list, so its zero value can still be set. One decimal is
    // written: 12.34 gives 12.3 and -0.06 gives -0.1.
    addSignal(I::qc, Src::ch1, 3, [](int j) { return j; }).FZeroValue1Start_mv = 12.34F;
    addSignal(I::fs, Src::ch2, 3, [](int j) { return j; }).FZeroValue1Start_mv = -0.06F;

    const QStringList lines = start();
    // Stops the test here if lines are missing, since the indexing below would run past the end of
    // the list.
    ASSERT_GE(lines.size(), 14);
    EXPECT_EQ(lines[0], "Client Name       :Water board");
    EXPECT_EQ(lines[1], "Job Number        :P1");
    EXPECT_EQ(lines[3], "Pre Drill         :1.50");
    EXPECT_EQ(lines[4], "ConeType          :A");
    EXPECT_EQ(lines[5], "Nr Channels       :2");
    EXPECT_EQ(lines[6], "Date              :04-05-2026");
    EXPECT_EQ(lines[7], "Time Start        :13:07:09");
    EXPECT_EQ(lines[8], "Location          :Ostbeek");
    EXPECT_EQ(lines[9], "TestNumber        :12");
    EXPECT_EQ(lines[10], "Ground level      :-1.25");
    EXPECT_EQ(lines[11], "");
    // Takes everything after the heading, so this also proves that the start part ends with four
    // channel lines. Channels 3 and 4 have no signal and still get a line with 0.0.
    EXPECT_EQ(lines.mid(lines.indexOf("Zeroshifts before penetration :") + 1),
        (QStringList {"Channel 1  : 12.3   mV", "Channel 2  : -0.1   mV", "Channel 3  : 0.0   mV",
            "Channel 4  : 0.0   mV"}));
    EXPECT_TRUE(lines.contains("Start of Test : 13:07:09"));
}

// A calibration factor that overflows when scaled for the header is written as the void text.
TEST_F(MRVFileWriterTest, AFactorThatOverflowsIsWrittenAsTheVoidText)
{
    TSignal &qc = addSignal(I::qc, Src::ch1, 1, [](int) { return 1; });
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FChannelType = TChannelType::chSingleCalvalue;
    // The factor itself is finite, as a double reaches about 1.8e308. Only the scaling for the
    // header turns it into infinity.
    holder->FChannelCal->FSingleCalValue = 1e308;
    qc.FCalDataPoint = std::move(holder);
    addSignal(I::fs, Src::ch2, 1, [](int) { return 1; });
    const QStringList lines = start();
    EXPECT_TRUE(lines.contains("Cal Factor. 1 :           N.A.")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Cal Factor. 2 : 1.000000E+0001"));
}

TEST_F(MRVFileWriterTest, FewChannelsAndNoInclinationGiveNeutralFactorsAndNoSlopes)
{
    addSignal(I::qc, Src::ch1, 1, [](int) { return 1; });
    addSignal(I::fs, Src::ch2, 1, [](int) { return 1; });
    const QStringList lines = start();
    // The neutral factor is a bare 1, not a number in the 15-character form.
    const auto f3 = lines.indexOf("Cal Factor. 3 : 1");
    ASSERT_GE(f3, 0);
    // The logging heading must follow right after the two empty lines, so nothing is left in the
    // place of the slopes.
    EXPECT_EQ(lines.mid(f3 + 1, 4),
        (QStringList {"Cal Factor. 4 : 1", "", "", "--------- LOGGING MESSAGES -----------"}));
    EXPECT_EQ(countStarting(lines, "Slope"), 0);
}

TEST_F(MRVFileWriterTest, ExactlyOneFactorLineForChannelsThreeAndFour)
{
    struct Case
    {
        TChannelType channel3;
        TConeType cone;
        TChannelType channel5;
        int channels;
        bool factor3, factor4;
    };
    // Several conditions hold at once (a pore-pressure channel on a "D" cone); one line each.
    const Case cases[] = {
        {TChannelType::chPP, TConeType::ctDiscDouble, TChannelType::chPP, 4, true, true},
        {TChannelType::chVoid, TConeType::ctCompression, TChannelType::chInclination, 4, false,
            false},
        {TChannelType::chVoid, TConeType::ctCompression, TChannelType::chGeneralUse, 4, false,
            false},
        {TChannelType::chConductivity, TConeType::ctCompression, TChannelType::chFFD, 5, true,
            false},
    };
    const I idents[] = {I::qc, I::fs, I::u2, I::Temperature, I::Qst};
    for (const Case &c : cases) {
        // Signals of the previous row would otherwise stay in the list and add to the channel
        // count.
        cpt.ClearSignalList();
        // The cast relies on ch1 to ch5 having consecutive values.
        for (int i = 0; i < c.channels; ++i)
            addSignal(idents[i], Src(int(Src::ch1) + i), 1, [](int) { return 1; });
        cpt.F_ConeInformation.F_Channel3Type = c.channel3;
        cpt.F_ConeInformation.F_ConeType = c.cone;
        cpt.F_ConeInformation.F_Channel5Type = c.channel5;
        const QStringList lines = start();
        EXPECT_EQ(countStarting(lines, "Cal Factor. 3 :"), 1);
        EXPECT_EQ(countStarting(lines, "Cal Factor. 4 :"), 1);
        // contains compares whole lines, so a factor such as 1.000000E+0001 is not mistaken for
        // the neutral 1, although its line starts the same way.
        EXPECT_EQ(lines.contains("Cal Factor. 3 : 1"), !c.factor3) << int(c.channel3);
        EXPECT_EQ(lines.contains("Cal Factor. 4 : 1"), !c.factor4) << int(c.channel5);
    }
}

TEST_F(MRVFileWriterTest, SlopesFollowTheCountsFactor)
{
    // The factor stays in force until the end of the test, so the second header is built with it
    // too.
    recordtest::UseCountsTo_mV factor(1000);
    addSignal(I::qc, Src::ch1, 1, [](int) { return 1; });
    addSignal(I::fs, Src::ch2, 1, [](int) { return 1; });
    TSignal &incl = addSignal(I::i_res, Src::ch4, 1, [](int) { return 1; });
    auto holder = std::make_unique<TChanCal>();
    holder->FChannelCal->FSlope0_or_Xmin20 = 0.5;
    holder->FChannelCal->FSlope25_or_Y20 = 2.5;
    incl.FCalDataPoint = std::move(holder);
    const QStringList lines = start();
    // The values fit slope * 1000 / 3: 0.5 gives 166.7, written as 167, and 2.5 gives 833.
    EXPECT_TRUE(lines.contains("Slope 0 Degrees   :167"));
    EXPECT_EQ(countStarting(lines, "Slope 25 Degrees  :833"), 2);
    EXPECT_EQ(countStarting(lines, "Slope"), 7);

    // A cone with two inclinations writes fixed slopes when the resultant is stored.
    MainSettings->ResultantIncStore = true;
    // From here on incl must not be used, because its signal has left the list.
    RemoveASignal(&cpt, I::i_res);
    addSignal(I::i_x, Src::ch4, 1, [](int) { return 1; });
    addSignal(I::i_y, Src::ch5, 1, [](int) { return 1; });
    // The fixed slope depends on the counts factor as well: 1000 / 3 is written as 333.
    EXPECT_TRUE(start().contains("Slope 10 Degrees  :333"));
}

TEST_F(MRVFileWriterTest, DataLinesHoldCountsSampleNumbersAndTime)
{
    // The function gets sample numbers from 1. Values are written as hundredths in whole numbers:
    // sample 3 is 3 * 1.004 = 3.012, which becomes 301.
    addSignal(I::qc, Src::ch1, 3, [](int j) { return j * 1.004; });
    addSignal(I::u2, Src::ch3, 2, [](int j) { return -j; });
    // Added with false as its last argument, this signal stays out of the line: the fifth field is
    // 0 although its source is ch5.
    addSignal(
        I::Rf, Src::ch5, 3, [](int j) { return j; }, false);
    TSignal &time = addSignal(I::SampleTime, Src::timepos, 3, [](int) { return 0; });
    time.FValueList[2].SrcValue2 = 12;
    // SrcValue2 goes before SrcValue1 in the line, and 34.6 is rounded to 35.
    time.FValueList[2].SrcValue1 = 34.6;

    EXPECT_EQ(formats::BuildDigitiserLine(cpt, 0), "100|0|-100|0|0|0|0|0|1|1|0|0|");
    // The pore pressure has no third sample: its field is 0.
    EXPECT_EQ(formats::BuildDigitiserLine(cpt, 2), "301|0|0|0|0|0|0|0|3|3|12|35|");
}

TEST_F(MRVFileWriterTest, ResultantInclinationTakesTheFourthField)
{
    MainSettings->ResultantIncStore = true;
    addSignal(I::qc, Src::ch1, 1, [](int) { return 1; });
    addSignal(I::fs, Src::ch2, 1, [](int) { return 2; });
    addSignal(I::i_x, Src::ch4, 1, [](int) { return 7; });
    addSignal(I::i_y, Src::ch5, 1, [](int) { return 8; });
    addSignal(I::i_res, Src::chNA, 1, [](int) { return 1.234; });
    // i_res has no channel of its own and takes the field of i_x, so 1.234 gives 123 there. i_y is
    // left out too: the fifth field is 0, not 800.
    EXPECT_EQ(formats::BuildDigitiserLine(cpt, 0), "100|200|0|123|0|0|0|0|1|1|0|0|");
}

TEST_F(MRVFileWriterTest, StepsGoThroughTheSoundingsHookIntoTheDataFile)
{
    recordtest::InstalledResultFiles hooks;
    RegisterResultFiles(ResultFiles());
    cpt.FOutputFileTypeSet = {TCPTFileType::MRV};
    cpt.AddSignal(recordtest::makeSignal(I::qc, Src::ch1));
    // The start part has to be written before the first step, as in a real sounding.
    formats::WriteMRVZeroFileStart(cpt, cpt.FFileName);
    EXPECT_EQ(bytesOf(dir.filePath("P1_12.100")), "");
    // The first logger value changes with the step, so the lines below show that each step was
    // written once and in order.
    for (int step = 1; step <= 3; ++step)
        cpt.AddDigitiserLine(recordtest::loggerLine({step * 10, 0, 0, 0, 0, 0, 0, 0, 0, step}),
            "raw", true, false, false, 12);
    EXPECT_EQ(linesOf(dir.filePath("P1_12.100")),
        (QStringList {"10|0|0|0|0|0|0|0|1|1|0|0|", "20|0|0|0|0|0|0|0|2|2|0|0|",
            "30|0|0|0|0|0|0|0|3|3|0|0|", ""}));
    EXPECT_TRUE(hooks.reports.isEmpty());
}

TEST_F(MRVFileWriterTest, AFailedStepIsReportedOnceAndTheFileCatchesUpAtTheNextStep)
{
    recordtest::InstalledResultFiles hooks;
    RegisterResultFiles(ResultFiles());
    // With an interval of 1 the Quillon file gets a row at each step, which the line count below
    // depends on.
    MainSettings->QuillonDataInterval = 1;
    cpt.FOutputFileTypeSet = {TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
    cpt.AddSignal(recordtest::makeSignal(I::qc, Src::ch1));
    // The data file's name is taken by a folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("P1_12.100"));
    const QString line = recordtest::loggerLine({5, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_FALSE(cpt.AddDigitiserLine(line, line, true, false, false, 12));
    EXPECT_FALSE(cpt.AddDigitiserLine(line, line, true, false, false, 12));
    // The failure counter rises with each failed step, but the operator gets a single report for
    // the whole series.
    EXPECT_EQ(hooks.reports.size(), 1);
    EXPECT_EQ(cpt.FStepWriteFailures, 2);
    // The other files have both steps.
    EXPECT_EQ(linesOf(dir.filePath("P1_12_RAW.QLX")).size(), 3);
    EXPECT_TRUE(rtl::TMemIniFile(dir.filePath("P1_12.MVO")).ValueExists("Data", "C2"));
    ASSERT_TRUE(QDir(dir.path()).rmdir("P1_12.100"));
    // The first step after the folder is gone writes the two missed lines before its own, so the
    // sample numbers run 1, 2, 3 without a gap.
    EXPECT_TRUE(cpt.AddDigitiserLine(line, line, true, false, false, 12));
    EXPECT_EQ(linesOf(dir.filePath("P1_12.100")),
        (QStringList {"5|0|0|0|0|0|0|0|1|1|0|0|", "5|0|0|0|0|0|0|0|2|2|0|0|",
            "5|0|0|0|0|0|0|0|3|3|0|0|", ""}));
}

TEST_F(MRVFileWriterTest, EndPartIsAppendedOnceAndListsTheTests)
{
    // The total is read again from the cone file.
    cpt.F_ConeInformation.FConeFile = dir.filePath("C10.CON");
    rtl::WriteAnsiFile(cpt.F_ConeInformation.FConeFile, {"[conestats]", "totalmeters=1200"});
    // Added to the 1200 in the cone file this gives 1215.6, which the end part shows as 1216.
    cpt.F_PenetrationLength = 15.6;
    cpt.FRemarkEnd = "Stopped on gravel";
    cpt.f_CPTNumberClient = "C-9";
    addSignal(I::qc, Src::ch1, 1, [](int) { return 1; }).FZeroValue1End_mv = 1.26F;
    addSignal(I::fs, Src::ch2, 1, [](int) { return 1; });
    addSignal(I::u2, Src::ch3, 1, [](int) { return 1; });
    addSignal(I::i_x, Src::ch4, 1, [](int) { return 1; });
    addSignal(I::i_y, Src::ch5, 1, [](int) { return 1; });
    auto test = std::make_unique<TPPDTest>();
    test->FPPDFileName = "P1_12.D01";
    // The list of tests shows the depth as a whole number, so 152.4 becomes 152.
    test->FDepth = 152.4F;
    cpt.FPPDList.push_back(std::move(test));
    formats::WriteMRVZeroFileStart(cpt, cpt.FFileName);
    formats::WriteMRVZeroFileEnd(cpt, cpt.FFileName);
    // The chain's retry of the step finds the part there already.
    formats::WriteMRVZeroFileEnd(cpt, cpt.FFileName);

    const QStringList lines = linesOf(dir.filePath("P1_12.000"));
    // The count of 1 after two calls proves that a complete end part is not appended again.
    EXPECT_EQ(lines.count("Time at penetration depth : 14:01:02"), 1);
    EXPECT_TRUE(lines.contains("Channel 1  : 1.3   mV"));
    EXPECT_TRUE(lines.contains("End of Test   : 14:20:30"));
    EXPECT_TRUE(lines.contains("Total      : 1216"));
    // Eight places stand for eight channels, and the five signals added above mark the first five.
    EXPECT_TRUE(lines.contains("X X X X X - - -"));
    EXPECT_EQ(countStarting(lines, "Calibration zeropoint channel"), 2);
    EXPECT_TRUE(lines.contains("Sounding operator comments : Stopped on gravel"));
    EXPECT_TRUE(lines.contains("Client Test Number         : C-9"));
    // The last entry is the empty one after the final line break, so the line before it is the
    // last text: the dissipation test closes the file.
    EXPECT_TRUE(lines[lines.size() - 2].startsWith("P1_12.D01,152,"));
    EXPECT_EQ(lines.last(), "");
}

// The header file shows whether its sounding ended: a start part alone, or an end part that a full
// disk cut short, is no end; the end part that the chain's retry completes is.
TEST_F(MRVFileWriterTest, TheHeaderFileLacksItsEndUntilTheEndPartIsWhole)
{
    const QString header = dir.filePath("P1_12.000");
    EXPECT_FALSE(formats::MRVHeaderFileLacksItsEnd(header)) << "no file is no broken-off one";
    addSignal(I::qc, Src::ch1, 1, [](int) { return 1; });
    formats::WriteMRVZeroFileStart(cpt, cpt.FFileName);
    EXPECT_TRUE(formats::MRVHeaderFileLacksItsEnd(header));
    {
        // The disk takes only part of the end part, and the limit is lifted when this block
        // closes, before the retry.
        TSmallDisk disk(dir.path(), 100);
        EXPECT_THROW(formats::WriteMRVZeroFileEnd(cpt, cpt.FFileName), rtl::EInOutError);
        // Makes sure that part of the text did reach the file. Otherwise the next check would only
        // repeat the case of a start part alone.
        ASSERT_TRUE(linesOf(header).contains("Zeroshifts after penetration :"));
        EXPECT_TRUE(formats::MRVHeaderFileLacksItsEnd(header));
    }
    // The retry must tell a cut-off end part from a whole one: here it has to write, where a
    // repeated call after success adds nothing.
    formats::WriteMRVZeroFileEnd(cpt, cpt.FFileName);
    EXPECT_FALSE(formats::MRVHeaderFileLacksItsEnd(header));
}

TEST_F(MRVFileWriterTest, ZeroRowsUpToThePredrillDepth)
{
    formats::AddZeroLinesToOneFile(cpt, 1.234);
    const QStringList lines = linesOf(dir.filePath("P1_12.1EF"));
    // One row is written for each hundredth of the depth: 1.234 gives 123 rows, and the empty last
    // entry makes 124. A zero row has eight fields, fewer than the twelve of a data line.
    ASSERT_EQ(lines.size(), 124);
    EXPECT_EQ(lines.count("0|0|0|0|0|0|0|0|"), 123);
}

} // namespace mrvwritertest
