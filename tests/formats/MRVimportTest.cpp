/*
 * Checks how a stored MRV pair, a .000 header and a .100 data file, is read back into a TCpt. In
 * most tests the fixture's cone() and record() write a pair from cpt, ImportMRV reads it into
 * another TCpt, and expectSameSignals compares the two. Where recording cannot give the layout or
 * damage a test needs, write() replaces a file of the pair with bytes made in the test. Three
 * outcomes are kept apart: true for a pair that reads, false for files that are no pair, and
 * EDamagedSoundingFile for a data line that cannot be read.
 */
#include "formats/MRVimport.h"

#include "StoredSoundingFixture.h"
#include "formats/GEF_Import.h"
#include "formats/MRVFileWriter.h"
#include "formats/StoredFileReading.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/Clock.h"
#include "support/ScopedUserFormat.h"

#include <QDir>
#include <QRegularExpression>

namespace mrvimporttest {

using namespace storedsoundingtest;
using M = TMRVConeSignals;

// The window side: counts the bindings and keeps their flags.
class BindingWindow : public TGefReadTarget
{
public:
    void ConnectSignalsToChart(bool U_used, bool MVOImport) override
    {
        ++connects;
        flags = {U_used, MVOImport};
    }
    void BindIResSeries(TSignal &) override { }
    void BindRfSeries(TSignal &) override { }
    void SetIResChartRange(double, double) override { }
    void SetRfChartRange(double, double) override { }
    int connects = 0;
    // Both flags start true, so the {false, false} that a test expects can only come from a call
    // to ConnectSignalsToChart.
    std::pair<bool, bool> flags {true, true};
};

// Only the character after the dot changes, to 0 for the header and 1 for the data: X.105 gives
// X.005 and X.105. The rest of the extension stays, so the two names of a pair lead to each other.
TEST(MRVPairNames, TheFirstCharacterOfTheExtensionNamesHeaderAndData)
{
    struct Case
    {
        QString name, nul, one;
    };
    // In the last row the only dot belongs to the folder, so the name has no extension and must
    // come back as it is.
    const Case cases[] = {
        {"/p/X.000", "/p/X.000", "/p/X.100"},
        {"/p/X.100", "/p/X.000", "/p/X.100"},
        {"/p/X.105", "/p/X.005", "/p/X.105"},
        {"/p.q/X", "/p.q/X", "/p.q/X"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(GetNulFileName(c.name), c.nul) << c.name.toStdString();
        EXPECT_EQ(GetOneFileName(c.name), c.one) << c.name.toStdString();
    }
}

TEST(ExtractDateTime, ReadsDayMonthYearElseTheCurrentDateAndTime)
{
    // The fallback is a whole moment, date and time, so the clock is set by hand: against a
    // running clock the exact comparison below could not hold.
    const rtl::TDateTime now = rtl::EncodeDate(2026, 12, 13) + rtl::EncodeTime(8, 30, 0, 0);
    rtl::Clock::SetManual(now);
    // A time behind the date is dropped: "04-05-2026 13:07:09" gives midnight of 4 May. The
    // fallback takes over as soon as one part is missing, is no number or does not fit the
    // calendar, as with 31 February.
    const std::pair<const char *, rtl::TDateTime> cases[] = {
        {"31-12-2023", rtl::EncodeDate(2023, 12, 31)},
        {"4-5-2026", rtl::EncodeDate(2026, 5, 4)},
        {"04-05-2026 13:07:09", rtl::EncodeDate(2026, 5, 4)},
        {"2023", now},
        {"", now},
        {"31-02-2023", now},
        {"aa-12-2023", now},
        {"31-xx-2023", now},
        {"31-12-yy", now},
        {"31-12", now},
        {"1234-12-2023", now},
    };
    for (const auto &[text, want] : cases)
        EXPECT_DOUBLE_EQ(ExtractDateTime(text), want) << text;
    // The manual time would otherwise stay in force for tests that run later. The loop uses EXPECT
    // and not ASSERT, so a failing row cannot skip this line.
    rtl::Clock::SetAutomatic();
}

class MRVImportTest : public StoredSoundingTest
{
protected:
    // With MRV as the only output type, recording into cpt writes the pair that header() and
    // data() name.
    MRVImportTest() { cpt.FOutputFileTypeSet = {TCPTFileType::MRV}; }

    QString header() const { return dir.filePath("P1_12.000"); }
    QString data() const { return dir.filePath("P1_12.100"); }

    void write(const QString &Path, const QByteArray &Bytes)
    {
        // Opening with WriteOnly truncates, so a shorter text leaves no tail of an earlier one.
        // The file closes when this helper returns, which puts the bytes on disk before an import
        // reads them. A failed ASSERT leaves only the helper, not the calling test.
        QFile file(Path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
    }

    // A header in the older layouts, from the labels the pair's layout gives.
    QByteArray olderHeader(const QStringList &CalFactorLines, bool Slopes)
    {
        // ConeNumber joins type and serial number with a dot, so the reader has to split
        // C15CFT.123 into C15CFT and 123. The measuring principle has its own line: S makes a
        // subtraction cone although the name starts with C.
        QStringList lines = {"Client Name       :Harbour", "Job Number        :J7",
            "ConeNumber        :C15CFT.123", "Pre Drill         :0.00", "ConeType          :S",
            "Nr Channels       :3", "Date              :31-12-2023", "Time Start        :09:08:07",
            "Location          :Quay", "TestNumber        :4", "Ground level      :1.50", ""};
        lines << CalFactorLines << "";
        // Without these lines channel 4 must keep a zero FSlope5_or_X0, which is what the test of
        // the older headers looks at.
        if (Slopes)
            lines << "Slope 0 Degrees   :0"
                  << "Slope 5 Degrees   :100"
                  << "Slope 10 Degrees  :200"
                  << "Slope 15 Degrees  :300"
                  << "Slope 20 Degrees  :400"
                  << "Slope 25 Degrees  :500"
                  << "Slope 25 Degrees  :500";
        lines << ""
              << "--------- LOGGING MESSAGES -----------";
        return rtl::joinAnsiLines(lines);
    }

    TCpt read;
    BindingWindow window;
};

TEST_F(MRVImportTest, ARecordedSoundingReadsBackWithItsHeaderAndValuesAtBothCountsFactors)
{
    for (const double factor : {3.0, 1000.0}) {
        SCOPED_TRACE(factor);
        recordtest::UseCountsTo_mV counts(factor);
        // cpt is recorded anew in each pass, so its length goes back to zero; the second sounding
        // must not go on from the depth where the first ended.
        cpt.F_PenetrationLength = 0;
        cone(M::CFIP, "C10-CFIP", "123");
        record(30);
        TCpt back;
        BindingWindow bound;
        ASSERT_TRUE(ImportMRV(&bound, data(), back));
        EXPECT_EQ(bound.connects, 1);
        EXPECT_EQ(bound.flags, std::make_pair(false, false));
        EXPECT_EQ(back.F_ClientName, "Water board");
        EXPECT_EQ(back.F_JobNumber, "P1");
        EXPECT_EQ(back.F_SoundingNr, "12");
        EXPECT_EQ(back.F_Location, "Ostbeek");
        EXPECT_FLOAT_EQ(back.F_PreDrill, 1.5F);
        EXPECT_FLOAT_EQ(back.F_GroundLevel, -1.25F);
        EXPECT_DOUBLE_EQ(back.F_StartDate, rtl::EncodeDate(2026, 5, 4));
        // Times are fractions of a day, so 1e-9 is less than a tenth of a millisecond.
        EXPECT_NEAR(back.F_StartTime, rtl::EncodeTime(13, 7, 9, 0), 1e-9);
        EXPECT_EQ(back.F_ConeInformation.F_ConeType, TConeType::ctCompression);
        EXPECT_EQ(back.F_ConeInformation.F_MRVConeTypeStr, "C10-CFIP");
        EXPECT_EQ(back.F_ConeInformation.F_ConeSerialnr, "123");
        EXPECT_EQ(back.F_ConeInformation.F_ConeSignals, M::CFIP);
        // Both areas follow from the 10 in the cone type: 10 for the tip and 15 times that, 150,
        // for the sleeve.
        EXPECT_DOUBLE_EQ(back.F_ConeInformation.F_Channel1Cal->FArea, 10);
        EXPECT_DOUBLE_EQ(back.F_ConeInformation.F_Channel2Cal->FArea, 150);
        // The header keeps seven significant digits of each factor, and whole slopes.
        expectSameSignals(back, 1e-6 * 50);
        // An empty set means that the read record is not set to write any output file, the pair it
        // came from included.
        EXPECT_TRUE(back.FOutputFileTypeSet.empty());
        EXPECT_TRUE(hooks.reports.isEmpty());
    }
}

TEST_F(MRVImportTest, SoundingsOfOtherConesReadBackWithTheirValues)
{
    // CFIIP must come back as itself here. With ResultantIncStore switched on, the same cone reads
    // back as CFIP, as a later test shows.
    const std::tuple<M, const char *> cases[] = {
        {M::CF, "C10-CF"},
        {M::CFI, "C10-CFI"},
        {M::CFIIP, "C10-CFIIP"},
        {M::CFII, "C15-CFII"},
    };
    for (const auto &[set, type] : cases) {
        SCOPED_TRACE(type);
        cpt.F_PenetrationLength = 0;
        cone(set, type, "55");
        record(12);
        TCpt back;
        // The target may be null: the import then fills the record without a chart to bind.
        ASSERT_TRUE(ImportMRV(nullptr, data(), back));
        EXPECT_EQ(back.F_ConeInformation.F_ConeSignals, set);
        expectSameSignals(back, 1e-6 * 50);
    }
}

TEST_F(MRVImportTest, AUsersCommaAndTimeSeparatorReadThePairAlike)
{
    cone(M::CF, "C10-CF", "9");
    // The pair is written before the format changes, so only the reading runs under the user's
    // separators.
    record(5);
    rtl::TFormatSettings format = rtl::UserFormatSettings();
    format.DecimalSeparator = u',';
    // With the point as thousand separator, a reader that followed these settings would take the
    // point in a stored factor for digit grouping and not for the decimal mark.
    format.ThousandSeparator = u'.';
    format.TimeSeparator = u'.';
    ScopedUserFormat user(format);
    ASSERT_TRUE(ImportMRV(nullptr, data(), read));
    EXPECT_NEAR(read.F_StartTime, rtl::EncodeTime(13, 7, 9, 0), 1e-9);
    EXPECT_NEAR(read.F_ConeInformation.F_Channel1Cal->FSingleCalValue, cpt.GetR1_MRV(), 1e-9);
    expectSameSignals(read, 1e-6 * 50);
    // Stored times are accepted with either separator. Text that is no time gives no value, which
    // keeps it apart from midnight.
    EXPECT_EQ(ResultFileTimeOf("13.07.09"), ResultFileTimeOf("13:07:09"));
    EXPECT_FALSE(ResultFileTimeOf("noon").has_value());
}

TEST_F(MRVImportTest, APredrilledSoundingStartsAtItsPredrillDepth)
{
    cone(M::CF, "C10-CF", "9");
    cpt.FDepthStart = TDepthStart::dsPreDrillDepth;
    // The zero rows must reach cpt but not the data file. So the header is written first, and the
    // output types are emptied while 150 rows of 1 cm cover the 1.50 m of predrill. The import has
    // to put those rows back from the predrill depth in the header.
    formats::WriteMRVZeroFileStart(cpt, cpt.FFileName);
    cpt.FOutputFileTypeSet = {};
    const QString zeroRow = "0|0|0|0|0|0|0|0|";
    for (int row = 0; row < 150; ++row)
        cpt.AddDigitiserLine(zeroRow, zeroRow, false, false, false, 12);
    cpt.FOutputFileTypeSet = {TCPTFileType::MRV};
    // For n = 151 the line is 1510|151|0|0|0|0|0|0|151|151|0|0|, with the depth in centimetres in
    // the ninth and tenth fields. Counting starts at 151 because the first sample lies one step
    // below the predrill depth.
    for (int n = 151; n <= 160; ++n) {
        const QString line =
            QStringLiteral("%1|%2|0|0|0|0|0|0|%3|%3|0|0|").arg(n * 10).arg(n).arg(n);
        cpt.AddDigitiserLine(line, line, true, false, false, 12);
    }
    // The header's name is given here, where other tests give the data file's; either one leads to
    // the pair.
    ASSERT_TRUE(ImportMRV(nullptr, header(), read));
    expectSameSignals(read, 1e-5);
    // Positions 0 to 149 hold the restored zero rows, so position 150 is the first sample, at 1.51
    // m.
    EXPECT_NEAR(read.getSignal(I::qc)->FValueList.at(150).Length, 1.51, 1e-6);
}

TEST_F(MRVImportTest, ASoundingWithASampleAtItsStartDepthReadsBackAtTheLengthsRecorded)
{
    const std::tuple<const char *, TDepthStart, int> cases[] = {
        {"from ground level", TDepthStart::dsGroundLevel, 0},
        {"from the predrill depth", TDepthStart::dsPreDrillDepth, 150},
    };
    for (const auto &[name, start, zeroRows] : cases) {
        SCOPED_TRACE(name);
        cpt.F_PenetrationLength = 0;
        cpt.FDepthStart = start;
        cone(M::CFIP, "C10-CFIP", "123");
        record(20, {zeroRows, true});
        const TSignal &qc = *cpt.getSignal(I::qc);
        // The recording holds the zero rows, one sample at the start depth and 20 steps below it:
        // 21 values from ground level, 171 from the predrill depth.
        ASSERT_EQ(qc.FValueList.size(), std::size_t(zeroRows) + 21);
        const double startDepth = qc.FValueList[std::size_t(zeroRows)].Length;

        TCpt back;
        ASSERT_TRUE(ImportMRV(nullptr, data(), back));
        // The file holds every step below the start depth, each at its own length; the sample
        // at the start depth itself is the GEF file's.
        EXPECT_NEAR(back.getSignal(I::qc)->FValueList.at(zeroRows).Length, startDepth + 0.01, 1e-6);
        // The start sample is taken out of the recorded signals so that positions match again:
        // with 150 zero rows, the sample at 151 moves to 150, where the import has it. The size
        // check keeps erase away from the end of a signal without values.
        for (const TSignalPtr &signal : cpt.FSignalList)
            if (signal->FValueList.size() > std::size_t(zeroRows))
                signal->FValueList.erase(signal->FValueList.begin() + zeroRows);
        expectSameSignals(back, 1e-6 * 50);
    }
}

TEST_F(MRVImportTest, OlderHeadersReadByTheirLabels)
{
    struct Case
    {
        const char *name;
        QStringList factors;
        bool slopes;
        double cal1, cal2, cal3;
    };
    // Each factor is divided by ten on reading: 1.000000E+0001 gives 1 and -2.500000E+0001 gives
    // -2.5. Where factor 3 occurs twice, the first one sets channel 3, so 3.0 gives 0.3 and the
    // 9.0 does not replace it. In the last case the minus sign stands directly against the colon.
    const Case cases[] = {
        {"two factor-3 lines",
            {"Cal Factor. 1 : 1.000000E+0001", "Cal Factor. 2 : 2.000000E+0000",
                "Cal Factor. 3 : 3.000000E+0000", "Cal Factor. 3 : 9.000000E+0000",
                "Cal Factor. 4 : 1"},
            true, 1, 0.2, 0.3},
        {"no slopes, no factor 4",
            {"Cal Factor. 1 : 1.000000E+0001", "Cal Factor. 2 : 2.000000E+0000",
                "Cal Factor. 3 : 1"},
            false, 1, 0.2, 0.1},
        {"a negative factor",
            {"Cal Factor. 1 :-2.500000E+0001", "Cal Factor. 2 : 2.000000E+0000",
                "Cal Factor. 3 : 1", "Cal Factor. 4 : 1"},
            true, -2.5, 0.2, 0.1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(header(), olderHeader(c.factors, c.slopes));
        write(data(), "100|20|10|0|0|0|0|0|1|1|0|0|\r\n");
        TCpt back;
        ASSERT_TRUE(ImportMRV(nullptr, data(), back));
        const TConeInfoObject &info = back.F_ConeInformation;
        EXPECT_EQ(back.F_ClientName, "Harbour");
        EXPECT_EQ(info.F_MRVConeTypeStr, "C15CFT");
        EXPECT_EQ(info.F_ConeSerialnr, "123");
        EXPECT_EQ(info.F_ConeSignals, M::CFTemp);
        EXPECT_EQ(info.F_ConeType, TConeType::ctSubtraction);
        EXPECT_DOUBLE_EQ(info.F_Channel1Cal->FArea, 15);
        EXPECT_DOUBLE_EQ(info.F_Channel2Cal->FArea, 225);
        EXPECT_NEAR(info.F_Channel1Cal->FSingleCalValue, c.cal1, 1e-12);
        EXPECT_NEAR(info.F_Channel2Cal->FSingleCalValue, c.cal2, 1e-12);
        EXPECT_NEAR(info.F_Channel3Cal->FSingleCalValue, c.cal3, 1e-12);
        EXPECT_EQ(info.F_Channel4Cal->FSlope5_or_X0 != 0, c.slopes);
        EXPECT_DOUBLE_EQ(back.F_StartDate, rtl::EncodeDate(2023, 12, 31));
    }
}

TEST_F(MRVImportTest, HeaderDepthsBeyondASingleReadAsNoneAndAddNoZeroRows)
{
    // The predrill depth became infinite, and one line of data came back behind 100,000 zero
    // rows.
    cone(M::CF, "C10-CF", "9");
    // No steps are recorded; the sounding only provides a valid header to edit.
    record(0);
    const QString written = QString::fromLatin1(bytesOf(header()));
    // These values fit a double but not a float, whose largest value is about 3.4e38; 3.5e38 lies
    // just past that limit.
    for (const char *depth : {"1e308", "-1e308", "3.5e38"}) {
        SCOPED_TRACE(depth);
        QString head = written;
        // The pattern keeps the label and colon as group 1 and replaces the rest up to the
        // carriage return. For 1e308 the replacement text becomes \11e308; as there is only one
        // group, Qt reads this as \1 followed by the digit 1.
        for (const char *label : {"Pre Drill", "Ground level"})
            head.replace(
                QRegularExpression(QStringLiteral("(%1 *:)[^\r]*").arg(QLatin1String(label))),
                QStringLiteral("\\1") + QLatin1String(depth));
        write(header(), head.toLatin1());
        // A sample at 100001 cm has 100,000 steps of 1 cm above it. With the header's depth read
        // as none, no rows are added there and one value remains.
        write(data(), "100|20|10|0|0|0|0|0|100001|100001|0|0|\r\n");
        TCpt back;
        ASSERT_TRUE(ImportMRV(nullptr, data(), back));
        EXPECT_EQ(back.F_PreDrill, 0);
        EXPECT_EQ(back.F_GroundLevel, 0);
        ASSERT_NE(back.getSignal(I::qc), nullptr);
        EXPECT_EQ(back.getSignal(I::qc)->FValueList.size(), 1U);
    }
}

TEST_F(MRVImportTest, FixedSlopesEndingIn833MakeThePoreAndInclinationSet)
{
    // This setting decides the outcome: the cone is recorded as CFIIP, yet the pair written under
    // it must read as CFIP.
    MainSettings->ResultantIncStore = true;
    cone(M::CFIIP, "C10-CFIIP", "7");
    record(3);
    ASSERT_TRUE(ImportMRV(nullptr, data(), read));
    EXPECT_EQ(read.F_ConeInformation.F_ConeSignals, M::CFIP);
}

TEST_F(MRVImportTest, FilesThatAreNoPairAreDeclinedAndLeaveTheRecordAsItWas)
{
    cone(M::CF, "C10-CF", "9");
    record(2);
    // The good header is kept in memory, because the cases overwrite the file and three of them
    // are built from its text.
    const QByteArray good = bytesOf(header());
    // A job number set beforehand shows whether a declined import had already begun to fill the
    // record.
    read.F_JobNumber = "kept";
    struct Case
    {
        const char *name;
        QByteArray header;
        bool withData;
    };
    // Except in the last case the data file is present and well formed, so the refusal must come
    // from the header. The binary text is given its length of 4 because it starts with a zero byte
    // and would otherwise count as empty.
    const Case cases[] = {
        {"CONVERTED", "CONVERTED\r\n" + good, true},
        {"no Client in line 1", "Name :x\r\n" + good, true},
        {"empty header", "", true},
        {"binary header", QByteArray("\0\x01\xff\xfe", 4), true},
        {"a GEF file", "#GEFID= 1, 1, 0\r\n#COLUMN= 2\r\n#EOH=\r\n", true},
        {"a header without its data file", good, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        write(header(), c.header);
        QFile::remove(data());
        if (c.withData)
            write(data(), "1|2|3|4|5|6|7|8|1|1|0|0|\r\n");
        EXPECT_FALSE(ImportMRV(&window, data(), read));
        EXPECT_EQ(read.F_JobNumber, "kept");
        EXPECT_TRUE(read.FSignalList.empty());
        EXPECT_EQ(window.connects, 0);
    }
    // The last case left no data file, so now neither file of the pair exists.
    QFile::remove(header());
    EXPECT_FALSE(ImportMRV(&window, data(), read));
}

TEST_F(MRVImportTest, ADamagedDataLineIsRefusedByNumberAndTheRecordKeepsNothing)
{
    cone(M::CF, "C10-CF", "9");
    record(2);
    const QByteArray good = "1|2|3|4|5|6|7|8|1|1|0|0|\r\n";
    const std::pair<QByteArray, int> cases[] = {
        {good + "1|2|3|4|5|6|7|8|1|1|0|\r\n", 2},
        {good + "\r\n" + good + "1|2|x|4|5|6|7|8|1|1|0|0|\r\n", 4},
        {"1|2|3|4|5|6|7|8|1|1|0|0\r\n", 1},
        {"0|0|0|0|0|0|0|\r\n", 1},
        {QByteArray("\x01\x02\xff|\r\n"), 1},
    };
    for (const auto &[bytes, line] : cases) {
        write(data(), bytes);
        try {
            ImportMRV(&window, data(), read);
            ADD_FAILURE() << "not refused: " << bytes.toStdString();
        } catch (const EDamagedSoundingFile &e) {
            EXPECT_TRUE(e.message().contains(data())) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(QStringLiteral("line %1 ").arg(line)))
                << e.message().toStdString();
        }
        // The header is sound, yet nothing from it may stay either: an import that stops in the
        // data must not leave a half-filled record.
        EXPECT_TRUE(read.FSignalList.empty());
        EXPECT_TRUE(read.F_JobNumber.isEmpty());
        EXPECT_EQ(window.connects, 0);
    }
}

TEST_F(MRVImportTest, ZeroRowsEmptyLinesAndACutOffLastLineRead)
{
    cone(M::CF, "C10-CF", "9");
    record(0);
    // Two values result, from the eight-field zero row and the full row. The empty line is passed
    // over, and 100|2 has no line end, so it is left out as an unfinished row.
    write(data(), "0|0|0|0|0|0|0|0|\r\n\r\n100|20|0|0|0|0|0|0|2|2|0|0|\r\n100|2");
    ASSERT_TRUE(ImportMRV(nullptr, data(), read));
    EXPECT_EQ(read.getSignal(I::qc)->FValueList.size(), 2U);

    // An empty data file still gives a sounding: the signals of the cone exist, without values.
    write(data(), "");
    TCpt empty;
    ASSERT_TRUE(ImportMRV(nullptr, data(), empty));
    ASSERT_NE(empty.getSignal(I::qc), nullptr);
    EXPECT_TRUE(empty.getSignal(I::qc)->FValueList.empty());
}

TEST_F(MRVImportTest, AHeaderNotBesideItsDataIsFoundInTheProjectsFolder)
{
    cone(M::CF, "C10-CF", "9");
    record(2);
    MainRunState->RootDir = dir.filePath("root/");
    MainRunState->ProjectsStr = "Projects/";
    // Folder b is made first and gets a header with another client, but the match in folder a is
    // the one expected.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("root/Projects/b")));
    ASSERT_TRUE(QDir().mkpath(dir.filePath("root/Projects/a")));
    ASSERT_TRUE(QFile::copy(header(), dir.filePath("root/Projects/a/P1_12.000")));
    QByteArray other = bytesOf(header()).replace("Water board", "Other client");
    write(dir.filePath("root/Projects/b/P1_12.000"), other);
    ASSERT_TRUE(QDir().mkpath(dir.filePath("elsewhere")));
    ASSERT_TRUE(QFile::copy(data(), dir.filePath("elsewhere/P1_12.100")));
    ASSERT_TRUE(LoadMRVZeroFile(dir.filePath("elsewhere/P1_12.100"), read));
    EXPECT_EQ(read.F_ClientName, "Water board");

    // With no projects folder to search, the missing header gives false and no exception.
    MainRunState->RootDir = dir.filePath("missing/");
    TCpt none;
    EXPECT_FALSE(LoadMRVZeroFile(dir.filePath("elsewhere/P1_12.100"), none));
}

} // namespace mrvimporttest
