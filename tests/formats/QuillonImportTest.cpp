/*
 * Checks how Quillon files are read: the sounding by ImportQuillon and a single dissipation test
 * by ImportPPDQuillon. Such a file is text in sections; lines with *D: are depth steps, lines with
 * *A: are samples of a dissipation test, and #n: marks a value. recordQuillon() makes the raw and
 * processed file with the program's own writers, for the test that compares a whole sounding,
 * while writeFixture() makes a small file whose data lines a test chooses. As with the MRV pair, a
 * foreign file gives false and a damaged line throws EDamagedSoundingFile.
 */
#include "formats/QuillonImport.h"

#include "StoredSoundingFixture.h"
#include "formats/GEF_Import.h"
#include "formats/PPDReadTarget.h"
#include "formats/QuillonWrite.h"
#include "formats/StoredFileReading.h"
#include "platform/rtl/AnsiText.h"
#include "record/QuillonFileName.h"
#include "support/ScopedUserFormat.h"

#include <QBuffer>

namespace quillonimporttest {

using namespace storedsoundingtest;
using M = TMRVConeSignals;

class QuillonWindow : public TGefReadTarget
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
    std::pair<bool, bool> flags {true, true};
};

// Points with cone resistance are dropped here, so the tests judge an import by its panels and its
// pressure points.
class DissipationWindow : public TPPDReadTarget
{
public:
    void PPDStatusBar(const QString &Cone, const QString &TestNumber, const QString &JobNumber,
        const QString &Depth) override
    {
        panels = {Cone, TestNumber, JobNumber, Depth};
    }
    void Viewqc_ppd() override { }
    void AddPP_qcPoint(double, double, double) override { }
    void AddPPPoint(double Sec, double UValue) override { points.emplace_back(Sec, UValue); }
    QStringList panels;
    std::vector<std::pair<double, double>> points;
};

class QuillonImportTest : public StoredSoundingTest
{
protected:
    QString raw() const { return GetQuillonFileName(cpt.FFileName, TQuillonFType::ft_RAW); }
    QString mod() const { return GetQuillonFileName(cpt.FFileName, TQuillonFType::ft_MOD); }
    QString fixture() const { return dir.filePath("fixture_RAW.QLX"); }

    // A file of the layout's header and the given lines after [DATA].
    void writeFixture(const QStringList &Data, const QString &Tip = QStringLiteral("12.000"),
        const QString &Time = QStringLiteral("13:07:09"))
    {
        QStringList lines {"[TEST]", "<QUILLON! header>", "job number=J9",
            "job description=Quay wall", "test number=7", "date=04-05-2026", "time=" + Time,
            "cone type=S15-CFIP-15", "cone serie #=000123", "", "[SCALING FACTORS]",
            "<TIP>= " + Tip, "", "[DATA]"};
        // The closing section has a <TIP> line of its own with the value zero. It must not be
        // taken for the scaling factor, since a factor of zero makes the import decline the file.
        lines << Data << ""
              << "[ZERO OFFSETS AFTER TESTING]"
              << "<TIP>= 0.000"
              << "[END]";
        QFile file(fixture());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(rtl::joinAnsiLines(lines));
    }

    static std::vector<double> values(const TCpt &Cpt, TSignalIdent Ident)
    {
        // A signal that does not exist and one without values both give an empty list; a test that
        // needs the difference asks getSignal itself.
        const TSignal *signal = Cpt.getSignal(Ident);
        return signal ? recordtest::valuesOf(*signal) : std::vector<double> {};
    }

    // Records a sounding into the raw file with two dissipation tests, and the processed file.
    void recordQuillon()
    {
        // expectValues wants as many values back as were recorded, so the steps may not be thinned
        // out on writing.
        MainSettings->QuillonDataInterval = 1;
        cpt.FOutputFileTypeSet = {TCPTFileType::Quillon};
        cone(M::CFP, "C10-CFP", "123");
        // The raw file grows in the order of the calls: header, steps, dissipation tests, closing
        // zero values. So the header comes before record(), and the end is written only after both
        // tests.
        formats::WriteQuillonCptInfo(cpt, TQuillonFType::ft_RAW);
        record(20);
        for (int t = 1; t <= 2; ++t) {
            auto test = std::make_unique<TPPDTest>();
            test->FSounding = &cpt;
            test->FNumber = t;
            // The depth is in centimetres; the file and the list of tests show 20 as 0.20.
            test->FDepth = 20.0F;
            formats::WriteQuillonPPDInfo(*test, raw());
            for (int k = 1; k <= 3; ++k) {
                test->FCurrentPPDRec.F_Value = 0.0123 * k;
                test->FCurrentPPDRec.F_QcValue = 2;
                // The ticks are milliseconds: 6000, 8000 and 10000, so the samples lie at 6, 8 and
                // 10 s.
                test->FCurrentPPDRec.F_TickCount = static_cast<std::uint32_t>(4000 + k * 2000);
                test->FPPDVarsList.push_back(test->FCurrentPPDRec);
                formats::WriteQuillonPPDdataLine(*test, raw());
            }
            formats::WriteQuillonPPDEnd(*test, raw());
            // Ownership passes to cpt and test is null from here on, so its last line must be
            // written before this. The processed file is written later from cpt, with both tests
            // in its list.
            cpt.FPPDList.push_back(std::move(test));
        }
        formats::WriteQuillonZeroValueEnd(cpt, TQuillonFType::ft_RAW);
        formats::WriteQuillonFile(cpt, TQuillonFType::ft_MOD);
    }

    // The recorded values of a signal against the read ones, to the file's decimals.
    void expectValues(const TCpt &Read, TSignalIdent Ident, double Tolerance) const
    {
        // A failed ASSERT ends only this helper; the calling test goes on with the next signal.
        const TSignal *want = cpt.getSignal(Ident);
        ASSERT_NE(want, nullptr);
        const std::vector<double> got = values(Read, Ident);
        ASSERT_EQ(got.size(), want->FValueList.size()) << int(Ident);
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k], want->FValueList[k].Value, Tolerance) << int(Ident) << " " << k;
            EXPECT_NEAR(
                Read.getSignal(Ident)->FValueList[k].Length, want->FValueList[k].Length, 1e-6);
        }
    }

    TCpt read;
    QuillonWindow window;
};

TEST_F(QuillonImportTest, BothFilesOfARecordedSoundingReadBackToTheirDecimals)
{
    recordQuillon();
    for (const QString &path : {raw(), mod()}) {
        SCOPED_TRACE(path.toStdString());
        TCpt back;
        // The measuring method is program-wide state, so it gets a known value first, and the
        // check after the import shows that reading a file leaves it alone.
        MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
        ASSERT_TRUE(IsItAQuillonFile(path));
        ASSERT_TRUE(ImportQuillon(&window, back, path));
        EXPECT_EQ(MainRunState->MeasurinMRVthod, TMeasurinMRVthod::mmAutoDisc);
        EXPECT_EQ(window.flags, std::make_pair(false, false));
        EXPECT_TRUE(back.FOutputFileTypeSet.contains(TCPTFileType::Quillon));
        EXPECT_EQ(back.F_JobNumber, "P1");
        EXPECT_EQ(back.FProjectName, "Dike, north");
        EXPECT_EQ(back.F_SoundingNr, "12");
        EXPECT_DOUBLE_EQ(back.F_StartDate, rtl::EncodeDate(2026, 5, 4));
        EXPECT_NEAR(back.F_StartTime, rtl::EncodeTime(13, 7, 9, 0), 1e-9);
        // The serial number was recorded as 123; the file pads it to six digits, and the zeros
        // stay when it is read.
        EXPECT_EQ(back.F_ConeInformation.F_ConeSerialnr, "000123");
        // Each tolerance is half of the last decimal in the file. u2 is stored a thousand times
        // larger with one decimal, so half of 0.1 becomes 0.00005.
        expectValues(back, I::qc, 0.005);
        expectValues(back, I::fs, 0.0005);
        expectValues(back, I::u2, 0.00005);
        expectValues(back, I::Rf, 0.005);
    }
    EXPECT_EQ(NumberOfPPDsQuillon(raw()), (QStringList {"1 At depth 0.20", "2 At depth 0.20"}));
    TPPDTest test;
    TCpt sounding;
    DissipationWindow ppdWindow;
    // From here the user's decimal separator is a comma. The numbers in the file must still be
    // read with a point, while the depth panel shows 0,20.
    ScopedUserFormat comma(',');
    ASSERT_TRUE(ImportPPDQuillon(test, sounding, raw(), 2, &ppdWindow));
    EXPECT_EQ(test.FNumber, 2);
    EXPECT_FLOAT_EQ(test.FDepth, 20);
    EXPECT_EQ(ppdWindow.panels[3], "0,20");
    EXPECT_EQ(ppdWindow.panels[2], "P1");
    ASSERT_EQ(test.FPPDVarsList.size(), 3U);
    EXPECT_NEAR(test.FPPDVarsList[1].F_Value, 0.0246, 1e-9);
    // The first sample (6 s) is drawn at 1 s, the others keep their distance.
    ASSERT_EQ(ppdWindow.points.size(), 3U);
    EXPECT_DOUBLE_EQ(ppdWindow.points[0].first, 1);
    EXPECT_DOUBLE_EQ(ppdWindow.points[2].first, 5);
    // The raw file holds two tests, so asking for the third gives false.
    EXPECT_FALSE(ImportPPDQuillon(test, sounding, raw(), 3, &ppdWindow));
}

TEST_F(QuillonImportTest, MarkersFillTheirSignalsAsTheFirstDataLineNamesThem)
{
    // The first line names markers 1, 4 and 7, and these decide which signals exist. Marker 2
    // appears only in the second line, so its value is skipped and no fs signal is made. The x
    // behind marker 4 in the third line becomes zero instead of shortening the signal.
    writeFixture({"*D:0.01#1:1.50#4:123.4#7:3.25!", "*D:0.02#1:2.50#2:0.040#4:-5.0#7:4.00!",
        "*D:0.03#1:3.50#4:x#7:5.00!"});
    ASSERT_TRUE(ImportQuillon(&window, read, fixture()));
    EXPECT_EQ(values(read, I::qc), (std::vector<double> {1.5, 2.5, 3.5}));
    EXPECT_EQ(read.getSignal(I::fs), nullptr);
    const std::vector<double> u = values(read, I::u2);
    ASSERT_EQ(u.size(), 3U);
    // Marker 4 is divided by a thousand: 123.4 gives 0.1234 and -5.0 gives -0.005.
    EXPECT_DOUBLE_EQ(u[0], 0.1234);
    EXPECT_DOUBLE_EQ(u[1], -0.005);
    EXPECT_DOUBLE_EQ(u[2], 0);
    EXPECT_EQ(values(read, I::Qt), (std::vector<double> {3.25, 4, 5}));
    EXPECT_DOUBLE_EQ(read.F_ConeInformation.F_Channel1Cal->FArea, 15);
    EXPECT_DOUBLE_EQ(read.F_ConeInformation.F_Channel2Cal->FArea, 225);
    EXPECT_EQ(read.F_ConeInformation.F_ConeSignals, M::CFIP);
    // The line has five markers behind the depth but counts 4, so not every marker makes a column.
    EXPECT_EQ(GetQuillonColCount("*D:1#1:2#10:3#13:4#20:5#9:6!"), 4);
    // Signals may share a marker: fs_SubCone is looked up under 2 and qc_a under 1.
    EXPECT_EQ(GetChannelQuillonSearchStr(I::fs_SubCone), "#2:");
    EXPECT_EQ(GetChannelQuillonSearchStr(I::qc_a), "#1:");
    // A signal without a marker must give a text that no data line holds. It cannot be empty,
    // because QString::contains finds an empty text in any line.
    EXPECT_FALSE(QString("*D:1#1:2!").contains(GetChannelQuillonSearchStr(I::SoudingSpeed)));
}

TEST_F(QuillonImportTest, OnlyTheFourDesignationsSetTheConeAreas)
{
    // Types starting with C get no areas here, unlike in the MRV import, where C10-CFIP gives 10
    // and 150.
    const std::tuple<const char *, double, double> cases[] = {
        {"S10-CFP", 10, 150},
        {"P10-CFP", 10, 150},
        {"S15-CF", 15, 225},
        {"P15-CF", 15, 225},
        {"C10-CFP", 0, 0},
        {"C15-CF", 0, 0},
    };
    for (const auto &[type, tip, sleeve] : cases) {
        // The file is written afresh in each pass, so the replacement below always finds the type
        // S15-CFIP-15 again.
        writeFixture({"*D:0.01#1:1.0!"});
        QByteArray bytes = ResultFileTest::bytesOf(fixture());
        bytes.replace("S15-CFIP-15", type);
        QFile file(fixture());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // Closing puts the bytes on disk before the import opens the file by its name.
        file.close();
        TCpt back;
        ASSERT_TRUE(ImportQuillon(nullptr, back, fixture()));
        EXPECT_DOUBLE_EQ(back.F_ConeInformation.F_Channel1Cal->FArea, tip) << type;
        EXPECT_DOUBLE_EQ(back.F_ConeInformation.F_Channel2Cal->FArea, sleeve) << type;
    }
}

TEST_F(QuillonImportTest, ABadTimeKeepsTheStartTimeInBothReads)
{
    // The dissipation block is numbered 4 in the file but is listed and requested as 1: its place
    // in the file counts, not its number. Its depth is no number, so the list shows the x as it
    // stands and the import gives 100000. The second sample lacks marker 1 and is read all the
    // same.
    writeFixture({"*D:0.01#1:1.0!", "[DISSIPATION TEST=4 DEPTH=x]", "*A:5.0#4:10.0#1:2.00!",
                     "*A:7.5#4:20.0!", "[DISSIPATION TEST END]"},
        "12.000", "noon");
    // A quarter of a day, 06:00, stands for a start time that was known before; "noon" cannot be
    // read, so it must survive.
    read.F_StartTime = 0.25;
    ASSERT_TRUE(ImportQuillon(nullptr, read, fixture()));
    EXPECT_DOUBLE_EQ(read.F_StartTime, 0.25);
    EXPECT_EQ(NumberOfPPDsQuillon(fixture()), QStringList {"1 At depth x"});
    TPPDTest test;
    DissipationWindow ppdWindow;
    ASSERT_TRUE(ImportPPDQuillon(test, read, fixture(), 1, &ppdWindow));
    EXPECT_DOUBLE_EQ(read.F_StartTime, 0.25);
    EXPECT_FLOAT_EQ(test.FDepth, 100000);
    // The first sample is moved to 1 s and the second keeps its distance: 7.5 - 5.0 + 1 = 3.5.
    EXPECT_EQ(ppdWindow.points, (std::vector<std::pair<double, double>> {{1, 0.01}, {3.5, 0.02}}));
}

TEST_F(QuillonImportTest, ALastLineCutOffMidWriteIsLeftOut)
{
    const QStringList lines {"[TEST]", "job number=J9", "[SCALING FACTORS]", "<TIP>= 12.000",
        "[DATA]", "*D:0.01#1:1.50!", "*D:0.02#1:2.50!"};
    QFile file(fixture());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The last line has neither its closing ! nor a line end. It is dropped without an exception,
    // unlike a complete line with a bad depth.
    file.write(rtl::joinAnsiLines(lines) + "*D:0.0");
    file.close();
    ASSERT_TRUE(ImportQuillon(nullptr, read, fixture()));
    EXPECT_EQ(values(read, I::qc), (std::vector<double> {1.5, 2.5}));
}

TEST_F(QuillonImportTest, DamagedStepsAreRefusedByLineAndLeaveTheRecordAsItWas)
{
    // The number counts lines of the whole file, with empty ones included: two data lines end at
    // 16, three at 17. The last case shows that reading the sounding also checks the sample times
    // inside a dissipation block.
    const std::pair<QStringList, int> cases[] = {
        {{"*D:0.01#1:1.0!", "*D:abc#1:2.0!"}, 16},
        {{"*D:0.01#1:1.0!", "", "*D:#1:2.0!"}, 17},
        {{"*D:0.01#1:1.0!", "[DISSIPATION TEST=1 DEPTH=0.01]", "*A:?#4:1.0!"}, 17},
    };
    read.F_JobNumber = "kept";
    for (const auto &[data, line] : cases) {
        writeFixture(data);
        try {
            ImportQuillon(&window, read, fixture());
            ADD_FAILURE() << "not refused: " << data.join('/').toStdString();
        } catch (const EDamagedSoundingFile &e) {
            EXPECT_TRUE(e.message().contains(fixture()));
            EXPECT_TRUE(e.message().contains(QStringLiteral("line %1 ").arg(line)))
                << e.message().toStdString();
        }
        EXPECT_TRUE(read.FSignalList.empty());
        EXPECT_EQ(read.F_JobNumber, "kept");
        EXPECT_EQ(window.connects, 0);
    }
}

TEST_F(QuillonImportTest, ASampleTimeNoTestCanHaveIsADamagedLine)
{
    // The first sample is drawn at 1 s: a later one may lie up to 1 s before it, and up to the
    // tick counter's range (4294967 s) after it.
    const struct
    {
        const char *first;
        const char *second;
        double drawnAt; // no value: the second sample's line is damaged
    } cases[] = {
        {"5.0", "4.0", 0},
        {"5.0", "3.9", -1},
        {"0", "4294966", 4294967},
        {"0", "4294966.6", -1},
        {"11000000000000000000", "0", -1},
        {"-11000000000000000000", "11000000000000000000", -1},
    };
    for (const auto &c : cases) {
        writeFixture({"*D:0.01#1:1.0!", "[DISSIPATION TEST=1 DEPTH=0.01]",
            QStringLiteral("*A:%1#4:10.0!").arg(QLatin1String(c.first)),
            QStringLiteral("*A:%1#4:20.0!").arg(QLatin1String(c.second)),
            "[DISSIPATION TEST END]"});
        TPPDTest test;
        DissipationWindow ppdWindow;
        try {
            EXPECT_TRUE(ImportPPDQuillon(test, read, fixture(), 1, &ppdWindow)) << c.second;
            // Reaching this line means that nothing was thrown, which is right only for a row with
            // a drawn time; the catch block checks the opposite.
            EXPECT_GE(c.drawnAt, 0) << c.second << " not refused";
            EXPECT_EQ(ppdWindow.points,
                (std::vector<std::pair<double, double>> {{1, 0.01}, {c.drawnAt, 0.02}}));
        } catch (const EDamagedSoundingFile &e) {
            EXPECT_LT(c.drawnAt, 0) << c.second << " refused";
            EXPECT_EQ(
                e.message(), "The file " + fixture() + " cannot be opened: line 18 is damaged.");
            EXPECT_TRUE(test.FPPDVarsList.empty());
            EXPECT_TRUE(ppdWindow.points.empty());
        }
    }
}

TEST_F(QuillonImportTest, FilesThatAreNotQuillonFilesAreDeclined)
{
    // The file is complete apart from its tip factor; a factor of zero is enough to decline it.
    writeFixture({"*D:0.01#1:1.0!"}, "0.000");
    EXPECT_FALSE(ImportQuillon(&window, read, fixture()));
    // Known section names are not enough: the second and third texts contain them but start with
    // binary bytes or a GEF line. The length of 23 is needed because the binary text starts with a
    // zero byte.
    const QByteArray cases[] = {
        "",
        QByteArray("\0\x01\xff\r\n[TEST]\r\n<TIP>= 1\r\n", 23),
        "#GEFID= 1, 1, 0\r\n[TEST]\r\n[SCALING FACTORS]\r\n<TIP>= 1\r\n",
        "[Instrument]\r\nSerialNumber=1\r\n",
    };
    for (const QByteArray &bytes : cases) {
        QFile file(fixture());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        EXPECT_FALSE(IsItAQuillonFile(fixture()));
        EXPECT_FALSE(ImportQuillon(&window, read, fixture()));
        TPPDTest test;
        EXPECT_FALSE(ImportPPDQuillon(test, read, fixture(), 1, nullptr));
    }
    EXPECT_TRUE(read.FSignalList.empty());
    EXPECT_EQ(window.connects, 0);

    // Without a [DATA] line the sounding has no signals.
    QFile file(fixture());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The header alone makes a valid sounding. The record gets its job number but no signals at
    // all, where an empty MRV data file gives signals without values.
    file.write("[TEST]\r\njob number=J1\r\n[SCALING FACTORS]\r\n<TIP>= 12.000\r\n");
    file.close();
    ASSERT_TRUE(ImportQuillon(&window, read, fixture()));
    EXPECT_TRUE(read.FSignalList.empty());
    EXPECT_EQ(read.F_JobNumber, "J1");
}

// The search reads whole lines and stops behind the one with the text, so the next read gives the
// first data line. It goes on from the current position and does not start over, so the second
// search finds nothing.
TEST(GotoPositionInFile, ReadsUpToTheLineHoldingTheText)
{
    QByteArray bytes = "[TEST]\r\nx\r\n[DATA]\r\n*D:0.01!\r\n";
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_TRUE(GotoPositionInFile("[DATA]", buffer));
    EXPECT_EQ(buffer.readLine(), "*D:0.01!\r\n");
    EXPECT_FALSE(GotoPositionInFile("[DATA]", buffer));
}

} // namespace quillonimporttest
