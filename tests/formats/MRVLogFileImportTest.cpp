/*
 * Checks how a Mervo log, an ini-style text with header, calibration copy, zero values, data lines
 * and dissipation tests, is read back into a sounding record. One test has the program's own
 * writers make the log; others build it by hand through writeLog, so that a single part can be
 * left out, damaged or given an extreme value. The outcomes kept apart are success, a false result
 * for a file that is no usable log, and EDamagedSoundingFile for a log with a broken part. After
 * the last two the tests expect no signals in the record and no signals connected to the window.
 */
#include "StoredSoundingFixture.h"
#include "formats/GEF_Import.h"
#include "formats/MRVLogFile.h"
#include "formats/MRVLogFile_Import.h"
#include "formats/PPDReadTarget.h"
#include "formats/StoredFileReading.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTUtilRouts.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"
#include "support/ScopedUserFormat.h"

namespace mervologimporttest {

using namespace storedsoundingtest;

// Counts the calls the reader makes to the chart window and keeps the last arguments, without
// drawing. The counters are not reset, so a test that reads several logs with the same window sees
// the sum of the calls.
class LogWindow : public TGefReadTarget
{
public:
    void ConnectSignalsToChart(bool U_used, bool MVOImport) override
    {
        ++connects;
        flags = {U_used, MVOImport};
    }
    void BindIResSeries(TSignal &) override { ++iresBound; }
    void BindRfSeries(TSignal &) override { ++rfBound; }
    void SetIResChartRange(double, double) override { }
    void SetRfChartRange(double Minimum, double Maximum) override { rfRange = {Minimum, Maximum}; }
    int connects = 0;
    int iresBound = 0;
    int rfBound = 0;
    std::pair<bool, bool> flags {false, false};
    std::pair<double, double> rfRange {};
};

// Keeps what the import sends to the dissipation screen: the four status texts in argument order,
// so that panels[1] is the test number and panels[3] the depth, and the points as time in seconds,
// pressure and cone resistance.
class DissipationWindow : public TPPDReadTarget
{
public:
    void PPDStatusBar(const QString &Cone, const QString &TestNumber, const QString &JobNumber,
        const QString &Depth) override
    {
        panels = {Cone, TestNumber, JobNumber, Depth};
    }
    void Viewqc_ppd() override { ++qcShown; }
    void AddPP_qcPoint(double Sec, double UValue, double qc) override
    {
        points.push_back({Sec, UValue, qc});
    }
    // A point without cone resistance is stored with 0 as its third number, so that both kinds of
    // point share one list.
    void AddPPPoint(double Sec, double UValue) override { points.push_back({Sec, UValue, 0}); }
    QStringList panels;
    int qcShown = 0;
    std::vector<std::array<double, 3>> points;
};

// The calibration sections a log carries: one [Signal<i>] per quantity on its channel.
QStringList calibrationSections(
    const std::vector<std::tuple<TSignalIdent, TSignalSource, QString>> &Signals,
    const QString &CalDate = QStringLiteral("14-03-2024"))
{
    // Count is taken from the list, so a caller who passes fewer signals still gets a copy that
    // agrees with itself. A test that needs a copy that disagrees cuts lines out of the result
    // afterwards.
    QStringList lines {"[Instrument]", "Type=1", "SerialNumber=C10-CFIP.123", "CalDate=" + CalDate,
        "[ChannelList]", QStringLiteral("Count=%1").arg(Signals.size())};
    int i = 0;
    for (const auto &[ident, source, unit] : Signals) {
        // The sections are numbered from 1. The channel name is what ties a zero value such as
        // ch3=-0.75 to the signal measured on that channel.
        lines << QStringLiteral("[Signal%1]").arg(++i)
              << QStringLiteral("Type=%1").arg(GetSignalNumber(ident))
              << "Channel=" + GetSignalChanName(source) << "CalType=0"
              << "p1x=100"
              << "p1y=40"
              << "SignalUnitStr=" + unit;
    }
    return lines;
}

const std::vector<std::tuple<TSignalIdent, TSignalSource, QString>> coneSignals {
    {I::qc, TSignalSource::ch1, "qc [MPa]"},
    {I::fs, TSignalSource::ch2, "fs [MPa]"},
    {I::u2, TSignalSource::ch3, "u2 [MPa]"},
};

// A cone file of those signals.
QString WriteCone(const QString &Path)
{
    QFile file(Path);
    // EXPECT is used because an ASSERT cannot leave a function that returns a value. The file is
    // closed when the function ends, so the caller can read it at once.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(rtl::joinAnsiLines(calibrationSections(coneSignals)));
    return Path;
}

class MervoLogImportTest : public StoredSoundingTest
{
protected:
    QString log() const { return dir.filePath("P1_12.MVO"); }

    // A log of the header, the calibration sections, the zero section and [Data] with Format
    // and the given keys.
    void writeLog(const QStringList &Format, const QStringList &DataKeys,
        const QStringList &Extra = {"[Zeroshifts_before_penetration_mV]", "ch1=1.25", "ch2=2.50",
            "ch3=-0.75"},
        const QStringList &Calibration = calibrationSections(coneSignals))
    {
        QStringList lines {"[General]", "Software_version=Sondara V0.86", "CPT_Unit_name=Rig 4",
            "[Test info]", "Test_number=12", "Client=Water board", "Date=04-05-2026",
            "Start_time=13:07:09", "Time_at_penetration_depth=N.A.", "Application class=1 plus",
            "[Project]", "Project_number=P1", "Project_name=Dike"};
        // The measured titles get fixed fields around them: an empty one where a data line has its
        // tag, the length, and the raw text at the end. With qc, fs and u2 that makes six fields,
        // and a data line must have those six, or seven when a depth follows the length.
        lines << Calibration << Extra << "[Data]"
              << "Format=;Length [m];" + Format.join(';') + ";raw data from digitizer" << DataKeys;
        QFile file(log());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtl::joinAnsiLines(lines));
    }

    // A missing signal gives an empty list, just as a signal without values does. A test that must
    // tell the two apart asks getSignal itself.
    static std::vector<double> values(const TCpt &Cpt, TSignalIdent Ident)
    {
        const TSignal *signal = Cpt.getSignal(Ident);
        return signal ? recordtest::valuesOf(*signal) : std::vector<double> {};
    }

    TCpt read;
    LogWindow window;
};

TEST(MervoColumnSearch, FindsTheFieldOfEachQuantityAmongAllFields)
{
    // Fields count from 1, and the empty one before the first semicolon is field 1. Length is then
    // 2, the fourteen letters are 3 to 16, and qc is 17.
    const QString format = ";Length [m];a;b;c;d;e;f;g;h;i;j;k;l;m;n;qc [MPa];fs [MPa];"
                           "Temp. [C];MagX [uT];MagX [uT];Temp. [C];raw data from digitizer";
    struct Case
    {
        TSignalIdent ident;
        int column;
    };
    // Two titles occur twice and their order tells them apart: the Temp. [C] in field 19 is
    // Temperature and the one in 22 is EC_MRV_T, while MagX is 20 and MagX2 is 21. A quantity
    // whose title is not in the format gives 1, as u2 does, which is the empty field and so no
    // real column; SoudingSpeed gives 0.
    const Case cases[] = {
        {I::qc, 17},
        {I::fs, 18},
        {I::Temperature, 19},
        {I::EC_MRV_T, 22},
        {I::MagX, 20},
        {I::MagX2, 21},
        {I::u2, 1},
        {I::SoudingSpeed, 0},
    };
    rtl::TMemIniFile ini(QString {});
    ini.WriteString("Data", "Format", format);
    for (const Case &c : cases)
        EXPECT_EQ(GetMVOColomnPos(ini, c.ident), c.column) << int(c.ident);
    EXPECT_EQ(GetMVOPosValue(format, "fs ["), 18);
    EXPECT_EQ(GetMVOPosValue2(format, "qc"), 1);
    EXPECT_EQ(GetMVOPosValue("", "qc"), 0);
    // Field 2 is 0.010 and field 3 is 1.5 despite its leading space. The tag, the text x, a
    // position past the end and position 0 all give 0, so the result alone does not tell a bad
    // field from a measured 0.
    const std::pair<int, double> fields[] = {{1, 0}, {2, 0.01}, {3, 1.5}, {4, 0}, {9, 0}, {0, 0}};
    for (const auto &[position, value] : fields)
        EXPECT_DOUBLE_EQ(GetValueFromMVODataline("CPT data;0.010; 1.5; x;raw", position), value)
            << position;
}

TEST_F(MervoLogImportTest, ARecordedSoundingReadsBackWithItsHeaderValuesZerosAndTests)
{
    // The cone file is read into the device and the record, and the device is made the current
    // one, because the header write puts the calibration sections into the log only when there is
    // a device. The reader needs that copy.
    const QString conePath = WriteCone(dir.filePath("cone.CAL"));
    auto device = std::make_shared<TCalDevice>();
    ASSERT_TRUE(ReadCalibrationFile(*device, cpt, conePath));
    MainRunState->ACalDevice = device;
    cpt.FOutputFileTypeSet = {TCPTFileType::MERVO};
    // Three different zeros make a mix-up of channels show. They are set before the header write
    // that stores them.
    cpt.getSignal(I::qc)->FZeroValue1Start_mv = 0.5F;
    cpt.getSignal(I::fs)->FZeroValue1Start_mv = 1.0F;
    cpt.getSignal(I::u2)->FZeroValue1Start_mv = 1.5F;
    formats::WriteCPT_MERVO_LOGFile_header(cpt, true);
    record(40);
    for (int t = 0; t < 2; ++t) {
        // The writers get just the sounding and find the test through its list, so the test must
        // be in FPPDList before its header is written. The depth passed is in centimetres: 25 and
        // 35 come back as 0,25 and 0,35.
        auto test = std::make_unique<TPPDTest>();
        test->FSounding = &cpt;
        cpt.FPPDList.push_back(std::move(test));
        formats::WritePPDT_header(cpt, 25 + t * 10);
        for (int k = 1; k <= 3; ++k) {
            // For the second test t is 1, so its third sample has pressure 3 * 0.011 + 1 = 1.033
            // and cone resistance 7.5. Its second sample, at 4000 ms, becomes the point at 4 s
            // with 1.022 and 6.5. These are the numbers checked at the end.
            TDispValue sample;
            sample.F_Value = k * 0.011 + t;
            sample.F_QcValue = 4.5 + k;
            sample.F_TickCount = static_cast<std::uint32_t>(k * 2000);
            cpt.FPPDList.back()->FCurrentPPDRec = sample;
            cpt.FPPDList.back()->FPPDVarsList.push_back(sample);
            formats::WritePPDT_Data_log(cpt, 0, 0);
        }
    }
    // This second header write puts the end values into a log that already holds the steps and
    // both tests, which must survive it.
    formats::WriteCPT_MERVO_LOGFile_header(cpt, false);

    ASSERT_TRUE(IsItAMRVLogfileFile(log()));
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(&window, log(), read));
    EXPECT_EQ(window.connects, 1);
    EXPECT_EQ(window.flags, std::make_pair(true, true));
    EXPECT_EQ(read.F_JobNumber, "P1");
    EXPECT_EQ(read.F_SoundingNr, "12");
    EXPECT_EQ(read.FProjectName, "Dike, north");
    EXPECT_EQ(read.F_Location, "Ostbeek");
    EXPECT_EQ(read.F_Operator, "Anna");
    EXPECT_DOUBLE_EQ(read.F_StartDate, rtl::EncodeDate(2026, 5, 4));
    EXPECT_FLOAT_EQ(read.F_GroundLevel, -1.25F);
    // The log keeps four decimals, so a value can be off by half of 0.0001, which is 5e-5. The
    // tolerance lies just above that.
    expectSameSignals(read, 6e-5);
    EXPECT_EQ(values(read, I::Rf).size(), 40U);

    // The zero values are filled into signals the record already has, so it gets qc and u2 first.
    // It has no signal for ch2, and the read succeeds all the same.
    TCpt zeros;
    zeros.AddSignal(recordtest::makeSignal(I::qc, TSignalSource::ch1));
    zeros.AddSignal(recordtest::makeSignal(I::u2, TSignalSource::ch3));
    ASSERT_TRUE(InitZeroValues_MVO_File(zeros, log()));
    EXPECT_FLOAT_EQ(zeros.getSignal(I::qc)->FZeroValue1Start_mv, 0.5F);
    EXPECT_FLOAT_EQ(zeros.getSignal(I::u2)->FZeroValue1Start_mv, 1.5F);

    // The log itself has decimal points; the list and the status texts follow the user's format
    // and show a comma.
    ScopedUserFormat comma(',');
    EXPECT_EQ(NumberOfPPDsMRVlogfile(log()), (QStringList {"1 At depth 0,25", "2 At depth 0,35"}));
    TPPDTest test;
    TCpt sounding;
    DissipationWindow ppdWindow;
    ASSERT_TRUE(ImportPPDMRVLogfile(test, sounding, log(), 2, &ppdWindow));
    EXPECT_EQ(test.FNumber, 2);
    EXPECT_FLOAT_EQ(test.FDepth, 35);
    EXPECT_EQ(ppdWindow.panels[1], "2");
    EXPECT_EQ(ppdWindow.panels[3], "0,35");
    EXPECT_EQ(ppdWindow.qcShown, 1);
    ASSERT_EQ(test.FPPDVarsList.size(), 3U);
    EXPECT_NEAR(test.FPPDVarsList[2].F_Value, 1.033, 1e-9);
    EXPECT_NEAR(test.FPPDVarsList[2].F_QcValue, 7.5, 1e-9);
    ASSERT_EQ(ppdWindow.points.size(), 3U);
    EXPECT_EQ(ppdWindow.points[1], (std::array<double, 3> {4, 1.022, 6.5}));
}

TEST_F(MervoLogImportTest, TheDepthFieldOfAnInclinometerMovesEveryColumn)
{
    // Format names six fields but these lines have seven, because a depth follows the length. The
    // cone resistance is therefore in field 4 and not in field 3, and without the shift the depth
    // 0.020 would be read as qc.
    writeLog({"qc [MPa]", "fs [MPa]", "u2 [MPa]"},
        {"Samples=2", "C1=CPT data;0.010;0.020; 2.0000; 0.0400; 0.1000; 1|2|",
            "C2=CPT data;0.020;0.030; 4.0000; 0.0000; 0.2000; 1|2|"});
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(&window, log(), read));
    EXPECT_EQ(values(read, I::qc), (std::vector<double> {2, 4}));
    EXPECT_EQ(values(read, I::fs), (std::vector<double> {0.04, 0}));
    EXPECT_EQ(values(read, I::u2), (std::vector<double> {0.1, 0.2}));
    // Rf has no column here and is worked out from the others as fs / qc * 100: 0.04 / 2 gives 2,
    // and 0 / 4 gives 0.
    EXPECT_EQ(values(read, I::Rf), (std::vector<double> {2, 0}));
    EXPECT_EQ(window.rfBound, 1);
    EXPECT_EQ(window.rfRange, std::make_pair(0.0, 10.0));
    EXPECT_EQ(read.F_EndDepthTimeData, 0);
    EXPECT_EQ(read.F_Application_class, TApplicationclass::Application_class_1_plus);
}

TEST_F(MervoLogImportTest, TheResultantInclinationComesFromTheXAndYColumns)
{
    // Y stands before X, so the columns must be found by their titles and not by a fixed order.
    // The resultant is the root of 3 * 3 + 4 * 4, which is 5.
    writeLog({"qc [MPa]", "Temp. [C]", "Incl. Y [deg]", "Incl. X [deg]"},
        {"Samples=1", "C1=CPT data;0.010;0.010; 1.0; 12.5; 4.0; 3.0; raw"}, {},
        calibrationSections({{I::qc, TSignalSource::ch1, "qc [MPa]"},
            {I::Temperature, TSignalSource::ch6, "Temp. [C]"},
            {I::i_y, TSignalSource::ch5, "Incl. Y [deg]"},
            {I::i_x, TSignalSource::ch4, "Incl. X [deg]"}}));
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(&window, log(), read));
    EXPECT_EQ(values(read, I::i_res), (std::vector<double> {5}));
    EXPECT_EQ(window.iresBound, 1);
    EXPECT_EQ(values(read, I::i_x), (std::vector<double> {3}));
    EXPECT_EQ(values(read, I::Temperature), (std::vector<double> {12.5}));
}

TEST_F(MervoLogImportTest, KeysAreReadInNumberOrderAndALaggingCountLosesNoStep)
{
    // Samples says 1 and C3 stands before C2. Going by Samples would lose two steps, and going by
    // file order would give 1, 3, 2.
    writeLog({"qc [MPa]", "fs [MPa]", "u2 [MPa]"},
        {"Samples=1", "C1=CPT data;0.010; 1.0; 0.0; 0.0; raw",
            "C3=CPT data;0.030; 3.0; 0.0; 0.0; raw", "C2=CPT data;0.020; 2.0; 0.0; 0.0; raw"});
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(nullptr, log(), read));
    EXPECT_EQ(values(read, I::qc), (std::vector<double> {1, 2, 3}));
}

TEST_F(MervoLogImportTest, TheDissipationListHoldsNoMoreTestsThanTheLogDoes)
{
    // A count of a million in a log of one test listed a million tests; the largest count
    // listed for hours, until memory ran out.
    ScopedUserFormat dot;
    // The second count is the largest signed 32-bit number: a counter of that type running up to
    // and including it would overflow.
    for (const char *count : {"1000000", "2147483647"}) {
        writeLog({"qc [MPa]"}, {"Samples=0"},
            {"[PPDT]", QStringLiteral("Count=%1").arg(QLatin1String(count)), "[PPDT1]",
                "Length=0.25", "Samples=1", "S1T=2", "S1U=0.5", "S1qc=4"});
        EXPECT_EQ(NumberOfPPDsMRVlogfile(log()), (QStringList {"1 At depth 0.25"})) << count;
    }
}

// The list names the tests the log holds by their own numbers, however far apart, and the test
// chosen reads its own section: a log with one test numbered a million listed a million, and
// the largest number never finished.
TEST_F(MervoLogImportTest, TheDissipationListNamesEachTestTheLogHoldsByItsNumber)
{
    ScopedUserFormat dot;
    // Makes one test section with a single sample at 2 s. The pressure differs from section to
    // section, so the value read back tells which one was used.
    const auto test = [](int Number, const char *Length, const char *Pressure) {
        return QStringList {QStringLiteral("[PPDT%1]").arg(Number),
            QStringLiteral("Length=%1").arg(QLatin1String(Length)), "Samples=1", "S1T=2",
            QStringLiteral("S1U=%1").arg(QLatin1String(Pressure)), "S1qc=4"};
    };
    struct Case
    {
        const char *name;
        QStringList sections;
        QStringList list;
        std::vector<int> numbers;
        // The pore pressure of the last test's sample.
        double lastPressure;
    };
    // In the first case Count=3 matches the highest test number and not the two sections present.
    // The depths are listed with two decimals, so 2 shows as 2.00.
    const Case cases[] = {
        {"a gap",
            QStringList {"[PPDT]", "Count=3"} + test(1, "0.25", "0.5") + test(3, "0.45", "0.7"),
            {"1 At depth 0.25", "3 At depth 0.45"}, {1, 3}, 0.7},
        {"a million", QStringList {"[PPDT]", "Count=1000000"} + test(1000000, "1.5", "0.8"),
            {"1000000 At depth 1.50"}, {1000000}, 0.8},
        {"the largest number",
            QStringList {"[PPDT]", "Count=2147483647"} + test(2147483647, "2", "0.9"),
            {"2147483647 At depth 2.00"}, {2147483647}, 0.9},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeLog({"qc [MPa]"}, {"Samples=0"}, c.sections);
        EXPECT_EQ(NumberOfPPDsMRVlogfile(log()), c.list);
        ASSERT_EQ(PPDTestNumbersMRVlogfile(log()), c.numbers);
        TPPDTest last;
        TCpt sounding;
        // The import takes the test's own number: in the case with the gap that is 3, although the
        // test is second in the list.
        ASSERT_TRUE(ImportPPDMRVLogfile(last, sounding, log(), c.numbers.back(), nullptr));
        EXPECT_EQ(last.FNumber, c.numbers.back());
        ASSERT_EQ(last.FPPDVarsList.size(), 1U);
        EXPECT_DOUBLE_EQ(last.FPPDVarsList[0].F_Value, c.lastPressure);
    }
}

TEST_F(MervoLogImportTest, ADissipationDepthBeyondASingleReadsAsNone)
{
    // 1e308 fits a double but not a single, whose largest value is about 3.4e38. The depth then
    // reads 0, and the sample is still kept, even without a qc key.
    writeLog({"qc [MPa]"}, {"Samples=0"},
        {"[PPDT]", "Count=1", "[PPDT1]", "Length=1e308", "Samples=1", "S1T=2", "S1U=0.5"});
    TPPDTest test;
    TCpt sounding;
    ASSERT_TRUE(ImportPPDMRVLogfile(test, sounding, log(), 1, nullptr));
    EXPECT_EQ(test.FDepth, 0);
    EXPECT_EQ(test.FPPDVarsList.size(), 1U);
}

TEST_F(MervoLogImportTest, ASampleTimeNoTestCanHaveReadsAsTheNearestOneItCan)
{
    // The log has seconds, the record milliseconds in an unsigned 32-bit number. At most 4294967
    // whole seconds fit, hence 4294967000; one second more would pass 4294967295. The first time
    // is also beyond a signed 64-bit integer, so it has to be limited before it is converted. A
    // negative time and nan become 0.
    writeLog({"qc [MPa]"}, {"Samples=0"},
        {"[PPDT]", "Count=1", "[PPDT1]", "Length=2", "Samples=3", "S1T=11000000000000000000",
            "S1U=0.5", "S2T=-7", "S2U=0.4", "S3T=nan", "S3U=0.3"});
    TPPDTest test;
    TCpt sounding;
    ASSERT_TRUE(ImportPPDMRVLogfile(test, sounding, log(), 1, nullptr));
    ASSERT_EQ(test.FPPDVarsList.size(), 3U);
    EXPECT_EQ(test.FPPDVarsList[0].F_TickCount, 4294967000U);
    EXPECT_EQ(test.FPPDVarsList[1].F_TickCount, 0U);
    EXPECT_EQ(test.FPPDVarsList[2].F_TickCount, 0U);
}

TEST_F(MervoLogImportTest, ALastLineCutOffMidWriteIsLeftOut)
{
    writeLog({"qc [MPa]", "fs [MPa]", "u2 [MPa]"},
        {"Samples=2", "C1=CPT data;0.010; 1.0; 0.0; 0.0; raw",
            "C2=CPT data;0.020; 2.0; 0.0; 0.0; raw"});
    QFile file(log());
    ASSERT_TRUE(file.open(QIODevice::Append));
    // The added piece announces a third step but stops inside C3 without a line break, as when a
    // write is broken off. That line is dropped and the two whole steps are kept, whereas a
    // complete line with bad fields is refused.
    file.write("Samples=3\r\nC3=CPT data;0.0");
    file.close();
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(nullptr, log(), read));
    EXPECT_EQ(values(read, I::qc), (std::vector<double> {1, 2}));
}

TEST_F(MervoLogImportTest, PorePressureNeedsItsStartZeroFromEitherZeroSection)
{
    const QStringList data {"Samples=1", "C1=CPT data;0.010; 1.0; 0.01; 0.3; raw"};
    // With no zero section the read still succeeds, but u2 stays without values although it has a
    // column, and the window is told that it is not used.
    writeLog({"qc [MPa]", "fs [MPa]", "u2 [MPa]"}, data, {});
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(&window, log(), read));
    EXPECT_TRUE(values(read, I::u2).empty());
    EXPECT_FALSE(window.flags.first);

    writeLog({"qc [MPa]", "fs [MPa]", "u2 [MPa]"}, data,
        {"[Zero_values_Deck_Start_mV]", "ch1=0.5", "ch2=0.25", "ch3=1.5"});
    TCpt offshore;
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(&window, log(), offshore));
    EXPECT_EQ(values(offshore, I::u2), (std::vector<double> {0.3}));
    EXPECT_TRUE(InitZeroValues_MVO_File(offshore, log()));
    EXPECT_FLOAT_EQ(offshore.getSignal(I::u2)->FZeroValue1Start_mv, 1.5F);
    // The second start zero of fs is the value of ch1, 0.5, and not that of its own channel ch2,
    // 0.25.
    EXPECT_FLOAT_EQ(offshore.getSignal(I::fs)->FZeroValue2Start_mv, 0.5F);
}

TEST_F(MervoLogImportTest, AMissingCalibrationDateIsNoDate)
{
    writeLog({"qc [MPa]"}, {"Samples=1", "C1=CPT data;0.010; 1.0; raw"}, {},
        calibrationSections({{I::qc, TSignalSource::ch1, "qc [MPa]"}}, "never"));
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(nullptr, log(), read));
    EXPECT_TRUE(read.F_ConeInformation.F_CalDate.isEmpty());
    EXPECT_EQ(values(read, I::qc), (std::vector<double> {1}));
}

TEST_F(MervoLogImportTest, DamagedLinesAreRefusedByKeyAndLeaveTheRecordAsItWas)
{
    const QStringList format {"qc [MPa]", "fs [MPa]", "u2 [MPa]"};
    // The cases are a wrong tag, a length that is no number, five fields, eight fields and a key
    // without text. Seven fields would pass, as a line with a depth.
    const std::pair<QString, QString> cases[] = {
        {"C2=CPT dat;0.020; 1.0; 0.0; 0.0; raw", "[Data] C2"},
        {"C2=CPT data;x; 1.0; 0.0; 0.0; raw", "[Data] C2"},
        {"C2=CPT data;0.020; 1.0; 0.0; raw", "[Data] C2"},
        {"C2=CPT data;0.020;0.02;0.02; 1.0; 0.0; 0.0; raw", "[Data] C2"},
        {"C7=", "[Data] C7"},
    };
    // The cases share one record and one window, so anything a refused read left behind would show
    // here or in a later round.
    read.F_JobNumber = "kept";
    for (const auto &[line, key] : cases) {
        writeLog(format, {"Samples=2", "C1=CPT data;0.010; 1.0; 0.0; 0.0; raw", line});
        try {
            ReadCPT_MERVO_LOGFile(&window, log(), read);
            ADD_FAILURE() << "not refused: " << line.toStdString();
        } catch (const EDamagedSoundingFile &e) {
            EXPECT_TRUE(e.message().contains(log()));
            EXPECT_TRUE(e.message().contains(key)) << e.message().toStdString();
        }
        EXPECT_TRUE(read.FSignalList.empty());
        EXPECT_EQ(read.F_JobNumber, "kept");
        EXPECT_EQ(window.connects, 0);
    }
    // Value fields that are no number read 0.
    writeLog(format, {"Samples=1", "C1=CPT data;0.010; x; ; 0.5; raw"});
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(&window, log(), read));
    EXPECT_EQ(values(read, I::qc), (std::vector<double> {0}));
}

// A log is written with its cone's calibration: a copy without a measured channel is as damaged
// as one cut short in its signals, and the crew hears which part of the log it is.
TEST_F(MervoLogImportTest, ACalibrationCopyWithoutAMeasuredChannelIsDamagedAsACutShortOneIs)
{
    const QStringList instrument {
        "[Instrument]", "Type=1", "SerialNumber=C10-CFIP.123", "CalDate=14-03-2024"};
    QStringList cutShort = calibrationSections(coneSignals);
    // Cuts from [Signal3] to the end while Count still says 3. The section of qc, the one quantity
    // in Format, is still there, yet the log is refused.
    cutShort.erase(cutShort.begin() + cutShort.indexOf("[Signal3]"), cutShort.end());
    const std::pair<const char *, QStringList> cases[] = {
        {"count 0", instrument + QStringList {"[ChannelList]", "Count=0"}},
        {"count negative", instrument + QStringList {"[ChannelList]", "Count=-3"}},
        {"no channel list", instrument},
        {"cut short", cutShort},
    };
    read.F_JobNumber = "kept";
    for (const auto &[what, calibration] : cases) {
        writeLog({"qc [MPa]"}, {"Samples=1", "C1=CPT data;0.010; 1.0; raw"}, {}, calibration);
        try {
            ReadCPT_MERVO_LOGFile(&window, log(), read);
            ADD_FAILURE() << "not refused: " << what;
        } catch (const EDamagedSoundingFile &e) {
            EXPECT_EQ(e.message(),
                "The file " + log() + " cannot be opened: key [Instrument] is damaged.")
                << what;
        }
        EXPECT_TRUE(read.FSignalList.empty()) << what;
        EXPECT_EQ(read.F_JobNumber, "kept") << what;
        EXPECT_EQ(window.connects, 0) << what;
    }
}

TEST_F(MervoLogImportTest, FilesThatAreNoLogAreDeclined)
{
    const QString cone = WriteCone(dir.filePath("cone.CAL"));
    // A cone file passes this check, yet both reads below decline it, so a true result does not
    // promise a readable log.
    EXPECT_TRUE(IsItAMRVLogfileFile(cone));
    EXPECT_FALSE(ReadCPT_MERVO_LOGFile(&window, cone, read));
    EXPECT_FALSE(ReadCPT_MERVO_LOGFile_header(read, cone));
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    // The binary case gives its length, 6, because its first byte is zero and a plain C string
    // would end there.
    const Case cases[] = {
        {"empty", ""},
        {"binary", QByteArray("\0\x01\xff[\n=", 6)},
        {"a GEF file", "#GEFID= 1, 1, 0\r\n#EOH=\r\n0.01;1.0;\r\n"},
        {"an MRV header", "Client Name       :x\r\n"},
    };
    for (const Case &c : cases) {
        QFile file(log());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        EXPECT_FALSE(IsItAMRVLogfileFile(log())) << c.name;
        EXPECT_FALSE(ReadCPT_MERVO_LOGFile(&window, log(), read)) << c.name;
        EXPECT_TRUE(NumberOfPPDsMRVlogfile(log()).isEmpty()) << c.name;
    }
    EXPECT_TRUE(read.FSignalList.empty());
    EXPECT_EQ(window.connects, 0);
    // A log whose calibration has no cone resistance, conductivity or magnetometer.
    writeLog({"fs [MPa]"}, {"Samples=1", "C1=CPT data;0.010; 1.0; raw"}, {},
        calibrationSections({{I::fs, TSignalSource::ch2, "fs [MPa]"}}));
    EXPECT_FALSE(ReadCPT_MERVO_LOGFile(&window, log(), read));
    EXPECT_TRUE(read.FSignalList.empty());
}

TEST_F(MervoLogImportTest, AMagnetometerLogGainsTheDifferenceSignals)
{
    // The reader divides the magnetometer values by 1000, so 5000.0 becomes 5. The difference is
    // the first column minus the second: 5 - 2 = 3 and 6 - 1 = 5.
    writeLog({"qc [MPa]", "MagX [uT]", "MagX [uT]"},
        {"Samples=2", "C1=CPT data;0.010; 1.0; 5000.0; 2000.0; raw",
            "C2=CPT data;0.020; 1.0; 6000.0; 1000.0; raw"},
        {},
        calibrationSections(
            {{I::qc, TSignalSource::ch1, "qc [MPa]"}, {I::MagX, TSignalSource::ch4, "MagX [uT]"},
                {I::MagX2, TSignalSource::ch5, "MagX [uT]"}}));
    ASSERT_TRUE(ReadCPT_MERVO_LOGFile(nullptr, log(), read));
    EXPECT_EQ(values(read, I::MagX), (std::vector<double> {5, 6}));
    EXPECT_EQ(values(read, I::MagX2), (std::vector<double> {2, 1}));
    EXPECT_EQ(values(read, I::MagX_dif), (std::vector<double> {3, 5}));
    // The Z difference is present but empty, as the log has no Z columns. The pointer is checked
    // first because values gives an empty list for a missing signal too.
    ASSERT_NE(read.getSignal(I::MagZ_Dif), nullptr);
    EXPECT_TRUE(values(read, I::MagZ_Dif).empty());
}

} // namespace mervologimporttest
