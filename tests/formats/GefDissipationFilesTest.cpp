/*
 * Checks the writing of a sounding's dissipation tests to GEF files of their own and the reading
 * of such files back into a test. Writing starts from cpt.FPPDList, which addTest() fills:
 * WritePPDGEFFiles puts each test that has samples at its FPPDMRVFileName, and read() parses the
 * result for inspection. Reading goes the other way: ReadGEFFileAndMakeAPPD fills a TPPDTest and
 * passes the points and captions to a window, here one that records its calls. The header also
 * depends on the shared MainSettings and on the sounding's signals and cone, so tests change those
 * before they write.
 */
#include "formats/GefDissipationFiles.h"

#include "GefHeaderChecks.h"
#include "ResultFileFixture.h"
#include "formats/GefDissipationImport.h"
#include "formats/GefRoutines.h"
#include "formats/PPDReadTarget.h"
#include "platform/gef/GefDocument.h"
#include "platform/rtl/SysUtils.h"
#include "record/PPDTest.h"
#include "support/DataFolders.h"
#include "support/ScriptedDialogs.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace gefdissipationtest {

using resultfiletest::ResultFileTest;
using S = TSignalIdent;

class GefDissipationFilesTest : public ResultFileTest
{
protected:
    GefDissipationFilesTest()
    {
        // This text becomes the file owner in the header.
        MainSettings->Company_executing = "Fieldwork Ltd";
        cpt.F_ConeInformation.F_Channel1Cal->FArea = 10;
    }

    // A test at Depth centimetres whose samples lie Seconds apart, starting at a tick near the
    // counter's wrap so that the times must be taken as distances.
    TPPDTest &addTest(int Number, float Depth, int Samples, const QString &Name)
    {
        auto test = std::make_unique<TPPDTest>();
        test->FNumber = Number;
        test->FDepth = Depth;
        // The start is 4294965795. The second sample, 2000 ticks later, wraps round to 499, which
        // is less than the start; just the unsigned 32-bit difference still gives 2000 ticks, or 2
        // s.
        test->FStartTickCount = 0xFFFFFFFFU - 1500U;
        test->FPPDMRVFileName = dir.filePath(Name);
        for (int i = 0; i < Samples; ++i) {
            TDispValue sample;
            sample.F_TickCount = test->FStartTickCount + std::uint32_t(i) * 2000U;
            // The three values run differently, the pore pressure up by 0.001, the cone resistance
            // down by 0.01 and the temperature up by 1 per sample, so a swapped column or a
            // shifted row shows up in the comparisons.
            sample.F_Value = 0.125 + i / 1000.0;
            sample.F_QcValue = 4.5 - i / 100.0;
            sample.F_Temperature = 11.25 + i;
            test->FPPDVarsList.push_back(sample);
        }
        cpt.FPPDList.push_back(std::move(test));
        // The list holds the test by pointer, so the reference stays valid when more tests are
        // added. It ends when FPPDList is cleared.
        return *cpt.FPPDList.back();
    }

    static gef::GefDocument read(const QString &Path)
    {
        gef::GefDocument doc;
        // ASSERT_TRUE can't be used in a function that returns a value, so a failed read is
        // recorded and the caller still gets the document, whatever it holds.
        EXPECT_TRUE(doc.read_gef(Path)) << Path.toStdString();
        return doc;
    }
};

TEST_F(GefDissipationFilesTest, WritesOneRowPerSampleWithItsTimeAndValues)
{
    for (const bool withTemperature : {false, true}) {
        SCOPED_TRACE(withTemperature);
        // Both lists start empty in each pass; otherwise the second pass would have u2 twice and
        // write the first pass's test again.
        cpt.ClearSignalList();
        cpt.FPPDList.clear();
        addSignal(S::u2, TSignalSource::ch3, 3, [](int j) { return j / 10.0; });
        if (withTemperature)
            addSignal(S::Temperature, TSignalSource::ch4, 3, [](int j) { return j * 1.0; });
        const TPPDTest &test = addTest(2, 350, 4, "P1_12.D02.GEF");

        ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));
        const gef::GefDocument doc = read(test.FPPDMRVFileName);
        // Stops here if the file could not be read as GEF, before the many checks below fail for
        // that one reason.
        ASSERT_EQ(doc.get_gefid_flag(), 1);
        EXPECT_EQ(doc.get_reportcode_code(), "GEF-DISS-Report");
        EXPECT_EQ(doc.get_procedurecode_code(), "GEF-CPT-Report");
        EXPECT_EQ(doc.get_testid(), "2");
        EXPECT_EQ(doc.get_projectid_type(), "P1");
        // The parent is the sounding's own file, named without its folder, and the parent value is
        // the depth of the test in it: 350 cm becomes 3.5 m.
        EXPECT_EQ(doc.get_parent_reference(), "P1_12.GEF");
        EXPECT_DOUBLE_EQ(doc.get_parent_value(), 3.5); // metres
        // Time, pore pressure and cone resistance are there in both passes; the temperature column
        // comes last and depends on the signal, not on the samples, which carry a temperature
        // either way.
        ASSERT_EQ(doc.get_column(), withTemperature ? 4 : 3);
        EXPECT_EQ(doc.get_columninfo_nummer(1), 12); // elapsed time
        EXPECT_EQ(doc.get_columninfo_unit(1), "s");
        EXPECT_EQ(doc.get_columninfo_nummer(3), 2);
        if (withTemperature) {
            EXPECT_EQ(doc.get_columninfo_nummer(4), 129);
        }
        EXPECT_EQ(doc.get_firstscan(), 1);
        ASSERT_EQ(doc.get_lastscan(), 4);
        // Starting 1.5 s before the tick counter wraps: 0, 2, 4, 6 s after the start.
        for (int row = 1; row <= 4; ++row) {
            // Rows count from 1 and samples from 0.
            const TDispValue &sample = test.FPPDVarsList[std::size_t(row - 1)];
            EXPECT_DOUBLE_EQ(doc.get_data(1, row), (row - 1) * 2.0) << row;
            EXPECT_DOUBLE_EQ(doc.get_data(2, row), sample.F_Value) << row;
            EXPECT_DOUBLE_EQ(doc.get_data(3, row), sample.F_QcValue) << row;
            if (withTemperature) {
                EXPECT_DOUBLE_EQ(doc.get_data(4, row), sample.F_Temperature) << row;
            }
        }
    }
}

// With a temperature column or without, with the header texts filled in or left empty: one
// caption per column and no empty field, which readers and validators take for a missing one.
TEST_F(GefDissipationFilesTest, EveryColumnHasACaptionOfItsOwnAndNoHeaderFieldIsEmpty)
{
    addSignal(S::qc, TSignalSource::ch1, 3, [](int j) { return j; });
    addSignal(S::u2, TSignalSource::ch3, 3, [](int j) { return j / 10.0; });
    const TPPDTest &test = addTest(1, 350, 3, "P1_12.D01.GEF");
    for (const bool withTemperature : {false, true})
        for (const bool filledIn : {true, false}) {
            SCOPED_TRACE(withTemperature ? "with temperature" : "without temperature");
            SCOPED_TRACE(filledIn ? "texts filled in" : "texts left empty");
            // The signal list is not cleared between passes, so the signal is added once and
            // stays. The passes without temperature must therefore come first.
            if (withTemperature && !GetASignal(&cpt, S::Temperature))
                addSignal(S::Temperature, TSignalSource::ch4, 3, [](int j) { return j * 1.0; });
            MainSettings->Company_executing = filledIn ? "Fieldwork Ltd" : "";
            MainSettings->CompanyAddressStr = filledIn ? "Ostbeek" : "";
            cpt.F_Location = filledIn ? "Ostbeek" : "";
            cpt.F_CPT_Unit_name = filledIn ? "Rig 3" : "";
            ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));
            // headerFaults returns the offending lines, so comparing with an empty text shows them
            // in the failure message.
            EXPECT_EQ(gefheadertest::headerFaults(bytesOf(test.FPPDMRVFileName)), "");
            const gef::GefDocument doc = read(test.FPPDMRVFileName);
            EXPECT_EQ(doc.get_column(), withTemperature ? 4 : 3);
            // An empty owner is written as a dash, which keeps the field from being empty.
            EXPECT_EQ(doc.get_fileowner(), filledIn ? "Fieldwork Ltd" : "-");
        }
}

TEST_F(GefDissipationFilesTest, PorePressureColumnFollowsTheFilterPosition)
{
    const struct
    {
        TPositionPPfilter position;
        int quantity;
    } cases[] = {{TPositionPPfilter::pf_U1, 5}, {TPositionPPfilter::pf_U2, 6},
        {TPositionPPfilter::pf_U3, 7}};
    const TPPDTest &test = addTest(1, 100, 2, "P1_12.D01.GEF");
    for (const auto &c : cases) {
        // Each pass writes the same test to the same path, so the file must be replaced for the
        // new quantity to be found in column 2.
        MainSettings->PositionPPfilter = c.position;
        ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));
        EXPECT_EQ(read(test.FPPDMRVFileName).get_columninfo_nummer(2), c.quantity);
    }
}

TEST_F(GefDissipationFilesTest, CoordinatesAreEastWestThenNorthSouthInEverySystem)
{
    const TPPDTest &test = addTest(1, 100, 2, "P1_12.D01.GEF");
    // The two coordinates differ widely, so an exchange of x and y can't go unnoticed, and their
    // fractions show that the decimals survive.
    MainSettings->CoorEastWest = 155000.5;
    MainSettings->CoorNorthSouth = 463000.25;
    MainSettings->OwnCoorSysValueStr = "site grid";
    for (const int code : {31000, 32000, 0}) {
        SCOPED_TRACE(code);
        MainSettings->UseXYCoor = true;
        MainSettings->XYIDNumber = code;
        ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));
        const gef::GefDocument doc = read(test.FPPDMRVFileName);
        EXPECT_EQ(doc.get_xyid_code(), code);
        EXPECT_DOUBLE_EQ(doc.get_xyid_x(), 155000.5);
        EXPECT_DOUBLE_EQ(doc.get_xyid_y(), 463000.25);
        // Text 7 belongs to code 0 alone, the case in which the system has no code of its own to
        // name it.
        EXPECT_EQ(doc.get_measurementtext_flag(7), code == 0 ? 1 : 0);
    }
    // The coordinates and code 0 of the last pass are still set. With the switch off none of them
    // may reach the file: it gets code 31000, a zero position and a deviation of 1.
    MainSettings->UseXYCoor = false;
    ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));
    const gef::GefDocument doc = read(test.FPPDMRVFileName);
    EXPECT_EQ(doc.get_xyid_code(), 31000);
    EXPECT_DOUBLE_EQ(doc.get_xyid_x(), 0);
    EXPECT_DOUBLE_EQ(doc.get_xyid_dx(), 1.0);
}

TEST_F(GefDissipationFilesTest, AreaRatioIsTheConeDesignsFixedValue)
{
    // The ratio needs both a cone type that has one and a u2 signal: the compression cone gives
    // 0.81 with u2 and no record without it, and the mechanical cone gives none even with u2.
    const struct
    {
        TConeType type;
        bool withU2;
        int flag;
        double ratio;
    } cases[] = {{TConeType::ctSubtraction, true, 1, 0.85},
        {TConeType::ctCompression, true, 1, 0.81}, {TConeType::ctCompression, false, 0, 0},
        {TConeType::ctMechanical, true, 0, 0}};
    const TPPDTest &test = addTest(1, 100, 2, "P1_12.D01.GEF");
    for (const auto &c : cases) {
        cpt.ClearSignalList();
        if (c.withU2)
            addSignal(S::u2, TSignalSource::ch3, 1, [](int) { return 0.0; });
        cpt.F_ConeInformation.F_ConeType = c.type;
        ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));
        const gef::GefDocument doc = read(test.FPPDMRVFileName);
        // The ratio is looked at only after the record is known to be there.
        ASSERT_EQ(doc.get_measurementvar_flag(3), c.flag) << int(c.type);
        if (c.flag) {
            EXPECT_NEAR(doc.get_measurementvar_waarde(3), c.ratio, 1e-6);
        }
    }
}

TEST_F(GefDissipationFilesTest, PredrillIsWrittenOnlyWhenTheDepthStartsBelowIt)
{
    const TPPDTest &test = addTest(1, 100, 2, "P1_12.D01.GEF");
    for (const TDepthStart start : {TDepthStart::dsGroundLevel, TDepthStart::dsPreDrillDepth}) {
        // Only the setting changes between the passes, so the writer must look it up at each
        // write.
        MainSettings->DepthStart = start;
        ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));
        EXPECT_EQ(read(test.FPPDMRVFileName).get_measurementvar_flag(13),
            start == TDepthStart::dsPreDrillDepth ? 1 : 0);
    }
}

TEST_F(GefDissipationFilesTest, NoTestsNoFiles)
{
    // An empty list gives false. A list that holds just a null entry and a test without samples
    // gives true, although nothing is written, so true does not mean that a file exists.
    EXPECT_FALSE(formats::WritePPDGEFFiles(cpt));
    cpt.FPPDList.push_back(nullptr);
    addTest(1, 100, 0, "P1_12.D01.GEF"); // started, but no sample stored
    EXPECT_TRUE(formats::WritePPDGEFFiles(cpt));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

TEST_F(GefDissipationFilesTest, AFailedFileLeavesTheOthersWrittenAndRaises)
{
    // The folder does not exist, so this file can't be created. The failing test comes first in
    // the list so that the second file proves the writer went on after it; the exception comes
    // only once the others are done.
    const TPPDTest &first = addTest(1, 100, 2, "missing-folder/P1_12.D01.GEF");
    const TPPDTest &second = addTest(2, 200, 3, "P1_12.D02.GEF");
    EXPECT_THROW(formats::WritePPDGEFFiles(cpt), std::exception);
    EXPECT_FALSE(QFile::exists(first.FPPDMRVFileName));
    EXPECT_EQ(read(second.FPPDMRVFileName).get_lastscan(), 3);
}

// The dissipation window's calls, recorded.
class DissipationWindow : public TPPDReadTarget
{
public:
    void PPDStatusBar(const QString &Cone, const QString &TestNumber, const QString &JobNumber,
        const QString &Depth) override
    {
        // The order is cone, test number, job number and depth; the tests index the list by it.
        status = {Cone, TestNumber, JobNumber, Depth};
    }
    void PPDCPTFile(const QString &FileName) override { cptFile = FileName; }
    void Viewqc_ppd() override { ++qcShown; }
    void AddPP_qcPoint(double Sec, double UValue, double qc) override
    {
        points.emplace_back(Sec, UValue, qc);
    }
    // The -1 marks a point that came without a cone resistance, so a reader that takes this call
    // instead of AddPP_qcPoint fails the comparison of the points.
    void AddPPPoint(double Sec, double UValue) override { points.emplace_back(Sec, UValue, -1); }

    QStringList status;
    QString cptFile;
    int qcShown = 0;
    std::vector<std::tuple<double, double, double>> points;
};

QString sharedGef(const char *Name)
{
    // No separator is put in between, so the folder has to end with one.
    return SharedGefFolder() + QLatin1String(Name);
}

TEST_F(GefDissipationFilesTest, WrittenFilesReadBackIntoTheTestsSamples)
{
    for (const bool withTemperature : {false, true}) {
        SCOPED_TRACE(withTemperature);
        cpt.ClearSignalList();
        cpt.FPPDList.clear();
        addSignal(S::u2, TSignalSource::ch3, 3, [](int j) { return j / 10.0; });
        if (withTemperature)
            addSignal(S::Temperature, TSignalSource::ch4, 3, [](int j) { return j * 1.0; });
        const TPPDTest &written = addTest(7, 1234, 5, "P1_12.D07.GEF");
        ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));

        TPPDTest read;
        DissipationWindow window;
        ASSERT_TRUE(formats::ReadGEFFileAndMakeAPPD(&window, written.FPPDMRVFileName, read));
        EXPECT_EQ(read.FNumber, 7);
        EXPECT_EQ(read.FProjectID, "P1");
        // The file holds 12.34 m, and the way there and back may round, hence the comparison as
        // floats.
        EXPECT_FLOAT_EQ(read.FDepth, 1234); // centimetres, as the measured test
        ASSERT_EQ(read.FPPDVarsList.size(), written.FPPDVarsList.size());
        ASSERT_EQ(window.points.size(), written.FPPDVarsList.size());
        for (std::size_t i = 0; i < written.FPPDVarsList.size(); ++i) {
            const TDispValue &w = written.FPPDVarsList[i];
            const TDispValue &r = read.FPPDVarsList[i];
            // The ticks themselves need not agree, since each test counts from its own start; the
            // seconds since that start must.
            EXPECT_EQ(read.CalcTimeInSec(r.F_TickCount), written.CalcTimeInSec(w.F_TickCount));
            EXPECT_DOUBLE_EQ(r.F_Value, w.F_Value);
            EXPECT_DOUBLE_EQ(r.F_QcValue, w.F_QcValue);
            // The points must arrive in sample order with exactly the values of the file; the
            // fourth, for example, lies at 6 s.
            EXPECT_EQ(window.points[i], std::make_tuple(double(i * 2), w.F_Value, w.F_QcValue));
        }
        EXPECT_EQ(window.status[1], "7");
        EXPECT_EQ(window.status[2], "P1");
        EXPECT_EQ(window.cptFile, "P1_12.GEF");
        EXPECT_EQ(window.qcShown, 1);
    }
}

TEST_F(GefDissipationFilesTest, PublicFileWithItsParentTakesTheConeFromIt)
{
    REQUIRE_SHARED_GEF_FILES();
    // The parent's name in another case, as on a file system that ignores it.
    ASSERT_TRUE(QFile::copy(sharedGef("test-artf52193dis.gef"), dir.filePath("dis.gef")));
    ASSERT_TRUE(
        QFile::copy(sharedGef("test-artf52193cpt.gef"), dir.filePath("TEST-ARTF52193CPT.GEF")));
    TPPDTest test;
    DissipationWindow window;
    ASSERT_TRUE(formats::ReadGEFFileAndMakeAPPD(&window, dir.filePath("dis.gef"), test));
    // A point stands for a cone that is not known, as the test without the parent file shows.
    EXPECT_NE(window.status[0], "."); // the parent's cone
    EXPECT_EQ(window.status[3], "5.99");
    // The window shows metres, while the test keeps centimetres: 5.99 becomes 599.
    EXPECT_FLOAT_EQ(test.FDepth, 599);
    EXPECT_EQ(window.cptFile, "test-artf52193cpt.gef");
    ASSERT_EQ(test.FPPDVarsList.size(), 96U);
    // Time 11.9 s, qc 43.599 in column 2, u2 (quantity 6) in column 4.
    EXPECT_EQ(test.CalcTimeInSec(test.FPPDVarsList[0].F_TickCount), 12);
    // Here the cone resistance comes before the pore pressure, the reverse of the order
    // WritePPDGEFFiles uses, so the reader has to find the columns by their quantity and not by
    // their place.
    EXPECT_DOUBLE_EQ(test.FPPDVarsList[0].F_QcValue, 43.599);
    EXPECT_DOUBLE_EQ(test.FPPDVarsList[0].F_Value, 0.116);
}

TEST_F(GefDissipationFilesTest, PublicFileWithoutItsParentTakesTheParentRecordsDepth)
{
    REQUIRE_SHARED_GEF_FILES();
    TPPDTest test;
    DissipationWindow window;
    ASSERT_TRUE(formats::ReadGEFFileAndMakeAPPD(&window, sharedGef("bro-example-diss.gef"), test));
    // The cone is unknown without the parent, but the depth of 39.98 is still found, because the
    // dissipation file's own parent record carries it.
    EXPECT_EQ(window.status, QStringList({".", "0", "BRO", "39.98"}));
    EXPECT_EQ(test.FNumber, 0); // "CPT000000036524" is no number
    ASSERT_EQ(test.FPPDVarsList.size(), 603U);
    EXPECT_EQ(window.points[1], std::make_tuple(1.0, 0.379, 35.348));
}

// A parent file that is there but is no CPT (here another dissipation test) is told once, as
// what it is for this test; the test itself opens without the parent's cone.
TEST_F(GefDissipationFilesTest, AParentThatIsNoCptFileIsToldOnceAndTheTestOpensWithoutIt)
{
    addSignal(S::u2, TSignalSource::ch3, 3, [](int j) { return j / 10.0; });
    const TPPDTest &written = addTest(7, 1234, 5, "P1_12.D07.GEF");
    ASSERT_TRUE(formats::WritePPDGEFFiles(cpt));
    const QString parent = dir.filePath("P1_12.GEF");
    // The dissipation file itself serves as the parent: it reads well as GEF but has the wrong
    // report code. QFile::copy does not overwrite, so this also shows that no sounding file was
    // there yet.
    ASSERT_TRUE(QFile::copy(written.FPPDMRVFileName, parent));

    ScriptedDialogs dialogs;
    // The answers have to be lined up before the read that opens the dialog.
    dialogs.expect(vcl::TMsgDlgType::mtWarning, "P1_12.GEF", vcl::mrOk);
    TPPDTest read;
    DissipationWindow window;
    EXPECT_TRUE(formats::ReadGEFFileAndMakeAPPD(&window, written.FPPDMRVFileName, read));
    EXPECT_TRUE(dialogs.done());
    // done() tells that the expected warning came; the count rules out a second one.
    EXPECT_EQ(dialogs.shown().size(), 1U);
    EXPECT_EQ(window.status[0], ".");
    EXPECT_EQ(read.FPPDVarsList.size(), written.FPPDVarsList.size());
}

TEST_F(GefDissipationFilesTest, ACptFileIsRefusedWithAMessage)
{
    cpt.ClearSignalList();
    addSignal(S::qc, TSignalSource::ch1, 3, [](int j) { return j * 1.0; });
    // This file is sound GEF, so the refusal rests on its being a sounding and not on damage.
    ASSERT_TRUE(WriteGEFFile(cpt, false));
    ScriptedDialogs dialogs;
    dialogs.expect(vcl::TMsgDlgType::mtError, "The file is not a GEF dissipation file.", vcl::mrOk);
    TPPDTest test;
    DissipationWindow window;
    EXPECT_FALSE(formats::ReadGEFFileAndMakeAPPD(&window, cpt.FFileName, test));
    EXPECT_TRUE(dialogs.done());
    // The count is asserted first because the next line takes the first dialog.
    ASSERT_EQ(dialogs.shown().size(), 1U);
    EXPECT_EQ(dialogs.shown()[0].buttons, vcl::TMsgDlgButtons {vcl::TMsgDlgBtn::mbOK});
    EXPECT_TRUE(test.FPPDVarsList.empty());
}

TEST_F(GefDissipationFilesTest, BadFilesAreRefusedAndLeaveTheTestAsItWas)
{
    // A good start of a dissipation file without #LASTSCAN, so that each case built on it has just
    // the fault it adds. The cut-off case, for instance, announces three scans and holds two.
    const QByteArray head =
        "#GEFID= 1, 1, 0\r\n#COLUMN= 3\r\n#REPORTCODE= GEF-DISS-Report, 1, 0, 0\r\n";
    const struct
    {
        const char *name;
        // The bytes may contain zeros. The binary case therefore gives its length of 11, since a
        // plain literal would end at its first byte.
        QByteArray bytes;
    } cases[] = {
        {"empty", ""},
        {"not GEF", "time;u;qc\r\n1;2;3\r\n"},
        {"binary", QByteArray("\x00\xff\x01#GEFID\x00\xfe", 11)},
        {"no last scan", head + "#EOH=\r\n1 0.1 2\r\n"},
        {"cut off", head + "#LASTSCAN= 3\r\n#EOH=\r\n1 0.1 2\r\n2 0.2 3\r\n"},
        {"text in a cell", head + "#LASTSCAN= 2\r\n#EOH=\r\n1 0.1 2\r\n2 abc 3\r\n"},
        {"no columns",
            "#GEFID= 1, 1, 0\r\n#REPORTCODE= GEF-DISS-Report\r\n#LASTSCAN= 1\r\n#EOH=\r\n1 2 "
            "3\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath("bad.gef"));
        // All cases share one name; truncating keeps the tail of a longer earlier case out of a
        // shorter one.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        // Closing writes out the buffer before the reader opens the same path.
        file.close();
        TPPDTest test;
        DissipationWindow window;
        EXPECT_FALSE(formats::ReadGEFFileAndMakeAPPD(&window, file.fileName(), test));
        EXPECT_TRUE(test.FPPDVarsList.empty());
        // Some cases have good rows before the bad one, so nothing may be handed to the window or
        // the test until the whole file has been accepted.
        EXPECT_TRUE(window.points.empty());
        EXPECT_TRUE(window.status.isEmpty());
    }
    TPPDTest test;
    // Without a window a missing file is still refused by the return value.
    EXPECT_FALSE(formats::ReadGEFFileAndMakeAPPD(nullptr, dir.filePath("missing.gef"), test));
}

} // namespace gefdissipationtest
