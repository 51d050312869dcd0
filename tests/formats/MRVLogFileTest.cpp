/*
 * Checks that the writers of the Mervo log leave the same bytes as a plain rewrite of the ini file
 * key by key. The fixture keeps two files: the log, written by the program's header, step and
 * dissipation calls, and a reference, written through rtl::TIniFile; expectSame compares them.
 * Both take their header and data lines from the same functions, so the comparison does not test
 * the texts themselves, and other tests hold those against fixed values. The header comes first,
 * and steps and dissipation tests must then follow in the same order on both sides.
 */
#include "formats/MRVLogFile.h"

#include "ResultFileFixture.h"
#include "formats/GefRoutines.h"
#include "formats/QuillonWrite.h"
#include "formats/ResultFileRegister.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StepAppend.h"
#include "record/CalDevice.h"
#include "record/CptStepWriters.h"
#include "record/MySysUtils.h"
#include "record/PPDTest.h"
#include "support/ScopedUserFormat.h"

#include <QDir>

#include <sys/stat.h>

namespace mervologtest {

using namespace resultfiletest;
using I = TSignalIdent;
using Src = TSignalSource;

class MervoLogTest : public ResultFileTest
{
protected:
    MervoLogTest()
    {
        // The clock is held still so that both files get the same date and start time, and so that
        // the helpers can hold them as fixed texts. With the result files registered,
        // AddDigitiserLine writes its step into the log, which is why step makes no write call of
        // its own.
        rtl::Clock::SetManual(rtl::EncodeDate(2026, 5, 4) + rtl::EncodeTime(13, 7, 9, 0));
        RegisterResultFiles(ResultFiles());
        cpt.FOutputFileTypeSet = {TCPTFileType::MERVO};
        cpt.F_ConeInformation.F_ConeType = TConeType::ctSubtraction;
        cpt.F_Standard = "ISO 22476-1";
        cpt.f_CapacityTest = 100;
        cpt.f_DescriptionCPT = QStringList {"first", "second"};
        cpt.F_Saturation_fluit = "Glycerin";
    }

    QString log() const { return dir.filePath("P1_12.MVO"); }
    QString reference() const { return dir.filePath("reference.MVO"); }

    // The three zeros of qc differ, so that a start value cannot pass for an end value.
    // Temperature is not stored: it must be missing from Format, from the data lines and from the
    // zero sections.
    void addSignals()
    {
        TSignalPtr qc = recordtest::makeSignal(I::qc, Src::ch1);
        qc->FSignalUnitStr = "qc [MPa]";
        qc->FZeroValue1Start_mv = 12.5F;
        qc->FZeroValue1End_mv = 12.75F;
        qc->FZeroValue1EndSeabed_mv = 3.25;
        cpt.AddSignal(qc);
        TSignalPtr fs = recordtest::makeSignal(I::fs, Src::ch2);
        fs->FSignalUnitStr = "fs [MPa]";
        cpt.AddSignal(fs);
        TSignalPtr u = recordtest::makeSignal(I::u2, Src::ch3);
        u->FSignalUnitStr = "u2 [MPa]";
        cpt.AddSignal(u);
        TSignalPtr t = recordtest::makeSignal(I::Temperature, Src::ch6);
        t->FStore = false;
        cpt.AddSignal(t);
    }

    // The header write, key by key through the write-through ini class.
    void referenceHeader(bool BeforeStart)
    {
        {
            // The inner block ends the ini object before the line breaks are put in, so that the
            // two do not work on the same file at once.
            rtl::TIniFile ini(reference());
            formats::WriteCPT_MERVO_LOGFile_headerInOpenIni(cpt, BeforeStart, ini);
        }
        formats::InsertSectionLineBreaks(reference());
    }
    void referenceKeys(const QString &Section, const QList<QPair<QString, QString>> &Keys)
    {
        // An existing key changes in place and a new one goes to the end of its section, so Keys
        // must be in the order in which the log's writer adds them.
        rtl::TIniFile ini(reference());
        for (const auto &[key, value] : Keys)
            ini.WriteString(Section, key, value);
    }

    void step(int Step)
    {
        const QString line =
            recordtest::loggerLine({Step * 10, Step * 3, Step, 0, 0, 0, 0, 0, 0, Step});
        // The record takes the step first, because MervoDataLine uses the newest values in it for
        // the reference line. A failing ASSERT leaves just this helper, and the calling test goes
        // on.
        ASSERT_TRUE(cpt.AddDigitiserLine(line, "raw " + line, true, false, false, 12));
        const formats::TMervoDataLine data =
            formats::MervoDataLine(cpt, "raw " + line, cpt.F_PenetrationLength, cpt.f_depth);
        referenceKeys("Data",
            {{"Samples", QString::number(data.Number)},
                {"C" + QString::number(data.Number), data.Text}});
    }

    void dissipationTest(int Samples)
    {
        auto test = std::make_unique<TPPDTest>();
        test->FSounding = &cpt;
        cpt.FPPDList.push_back(std::move(test));
        TPPDTest &ppd = *cpt.FPPDList.back();
        const QString n = QString::number(cpt.FPPDList.size());
        // The depth 1234 is in centimetres and is stored as Length=12.34. Count in [PPDT] is
        // rewritten with each new test, while the test's own keys go into [PPDT<n>].
        formats::WritePPDT_header(cpt, 1234);
        referenceKeys("PPDT", {{"Count", n}});
        referenceKeys(
            "PPDT" + n, {{"Date", "04-05-2026"}, {"Start_time", "13:07:09"}, {"Length", "12.34"}});
        expectSame();
        for (int k = 1; k <= Samples; ++k) {
            // The values have different scales so that swapped fields show: sample 12 has pressure
            // 0.012, cone resistance 12 and friction 0.12. Its time, 18000 ms, goes into the log
            // as 18 s.
            TDispValue sample;
            sample.F_Value = k / 1000.0;
            sample.F_QcValue = k;
            sample.F_fsValue = k / 100.0;
            sample.F_TickCount = static_cast<std::uint32_t>(k * 1500);
            ppd.FCurrentPPDRec = sample;
            ppd.FPPDVarsList.push_back(sample);
            formats::WritePPDT_Data_log(cpt, 0, 0);
            const QString s = "S" + QString::number(k);
            referenceKeys("PPDT" + n,
                {{"Samples", QString::number(k)}, {s + "U", MyFloatToStrF(k / 1000.0, 3)},
                    {s + "qc", MyFloatToStrF(k, 3)}, {s + "fs", MyFloatToStrF(k / 100.0, 3)},
                    {s + "T", QString::number(rtl::Round(k * 1.5))}});
            expectSame();
        }
    }

    void expectSame()
    {
        // The files are compared whole, so line ends, blank lines and the order of keys count as
        // well as the values.
        const QByteArray got = bytesOf(log());
        const QByteArray want = bytesOf(reference());
        ASSERT_EQ(got, want) << "log of " << got.size() << " bytes, reference " << want.size();
    }

    recordtest::InstalledResultFiles hooks;
};

TEST_F(MervoLogTest, EveryWriteLeavesTheBytesOfTheKeyByKeyRewrite)
{
    struct Case
    {
        const char *name;
        bool offshore;
        TSoundingStates state;
    };
    const Case cases[] = {
        {"normal", false, TSoundingStates::sdStarted},
        {"offshore", true, TSoundingStates::sdStarted},
        {"from the zero reading", false, TSoundingStates::sdZeroCal},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without files and with an empty record, so that nothing from the case
        // before ends up in either file.
        QFile::remove(log());
        QFile::remove(reference());
        cpt.ClearSignalList();
        cpt.FPPDList.clear();
        cpt.F_PenetrationLength = 0;
        addSignals();
        MainSettings->OffshoreMode = c.offshore;
        MainRunState->MoveSoundingState(c.state);
        auto device = std::make_shared<TCalDevice>();
        device->FSerialNumber = "C10-CFP.815";
        MainRunState->ACalDevice = device;
        cpt.F_ConeInformation.F_TotalMeters = 1200;

        formats::WriteCPT_MERVO_LOGFile_header(cpt, true);
        referenceHeader(true);
        expectSame();
        // Across 9 -> 10 and 99 -> 100 steps, with a test of 12 samples (9 -> 10 again) in
        // between and one more after it.
        for (int n = 1; n <= 120; ++n) {
            // Comparing after each step makes a failure point at the first write that differs.
            // From step 41 on the new line has to go in before the [PPDT] sections, which moves
            // the bytes behind it.
            step(n);
            expectSame();
            if (n == 40)
                dissipationTest(12);
            if (n == 105)
                dissipationTest(3);
        }
        MainRunState->MoveSoundingState(TSoundingStates::sdSaveData_atEnd_MVO);
        formats::WriteCPT_MERVO_LOGFile_header(cpt, false);
        referenceHeader(false);
        expectSame();
        // A step that cannot be written is reported through the hooks and not thrown, so an empty
        // list shows that no such failure went by.
        EXPECT_EQ(hooks.reports, QStringList {});
    }
}

// After a dissipation test a step goes before the test's sections; it writes its line and the
// sections behind it into the log's own file, never the whole log anew into another file.
TEST_F(MervoLogTest, AStepAfterADissipationTestIsWrittenIntoTheLogsOwnFile)
{
    addSignals();
    formats::WriteCPT_MERVO_LOGFile_header(cpt, true);
    referenceHeader(true);
    for (int n = 1; n <= 30; ++n)
        step(n);
    dissipationTest(4);
    // The inode number identifies the file on disk: writing into the file keeps it, while putting
    // a new file in its place would change it.
    const auto inode = [&] {
        struct stat status
        { };
        EXPECT_EQ(::stat(QFile::encodeName(log()).constData(), &status), 0);
        return status.st_ino;
    };
    const auto before = inode();
    step(31);
    expectSame();
    EXPECT_EQ(inode(), before);
    EXPECT_LT(bytesOf(log()).indexOf("C31=CPT data;"), bytesOf(log()).indexOf("[PPDT]"));
}

TEST_F(MervoLogTest, TheCalibrationOnlyWithADeviceAndTheConesTotalAlways)
{
    addSignals();
    cpt.F_ConeInformation.F_TotalMeters = 1200;
    cpt.F_PenetrationLength = 15.678;
    // There is no device yet, so the header has no calibration sections. The cone's total is still
    // written: 1200 + 15.678 is 1215.678, which rounds to 1215.68.
    formats::WriteCPT_MERVO_LOGFile_header(cpt, false);
    {
        rtl::TIniFile ini(log());
        EXPECT_FALSE(ini.SectionExists("Instrument"));
        EXPECT_EQ(ini.ReadString("conestats", "totalmeters", "?"), "1215.68");
    }
    auto device = std::make_shared<TCalDevice>();
    device->FSerialNumber = "C10-CFP.815";
    MainRunState->ACalDevice = device;
    // The log is started anew, so that the place of [Instrument] comes from a single header write
    // and not from adding a section to an older file.
    QFile::remove(log());
    formats::WriteCPT_MERVO_LOGFile_header(cpt, false);
    rtl::TIniFile ini(log());
    EXPECT_EQ(ini.ReadString("Instrument", "SerialNumber", "?"), "C10-CFP.815");
    const QStringList sections = ini.ReadSections();
    EXPECT_LT(sections.indexOf("Instrument"), sections.indexOf("Zeroshifts_before_penetration_EU"));
}

TEST_F(MervoLogTest, ALogChangedBehindTheWritersBackIsRewrittenWhole)
{
    addSignals();
    formats::WriteCPT_MERVO_LOGFile_header(cpt, true);
    referenceHeader(true);
    step(1);
    // A line that is no key, after the last key: a new key goes before it.
    rtl::AppendStep(log(), "; note\r\n");
    rtl::AppendStep(reference(), "; note\r\n");
    // The log no longer ends in the writer's own last key, so the new line cannot simply be added
    // at the end: C2 has to go in before the note.
    step(2);
    expectSame();
    EXPECT_TRUE(bytesOf(log()).endsWith("; note\r\n"));
}

TEST_F(MervoLogTest, HeaderTextsBeforeTheStartAndAtTheEnd)
{
    addSignals();
    // A criterion and a remark are already set, as if left from the sounding before. The header
    // before the start must write N.A. for both. The groundwater text does follow the record at
    // once: with FNoWaterFound false and the hole collapsed it is "CPT hole collapsed".
    AfterTestStopCriterion->StopCriteriaItemIndex = 9;
    AfterTestStopCriterion->OtherStopCriterionText = "Boulder";
    cpt.FRemarkEnd = "Previous sounding's remark";
    cpt.FNoWaterFound = false;
    cpt.FCPT_hole_collapsed = true;
    cpt.F_UseXYCoor = true;
    cpt.F_Own_coor = "Site grid";
    MainSettings->XYIDNumber = 0;
    MainSettings->CoorSystem = 3;
    formats::WriteCPT_MERVO_LOGFile_header(cpt, true);
    {
        rtl::TIniFile ini(log());
        EXPECT_EQ(ini.ReadString("Test info", "Observations done in the test", "?"), "N.A.");
        EXPECT_EQ(ini.ReadString("Test info", "Stop_criteria", "?"), "N.A.");
        EXPECT_EQ(ini.ReadString("Test info", "Time_at_penetration_depth", "?"), "N.A.");
        EXPECT_EQ(ini.ReadString("Test info", "Depth to the groundwater table", "?"),
            "CPT hole collapsed");
        EXPECT_EQ(ini.ReadString("Test info", "Own_coor", "?"), "Site grid");
        EXPECT_EQ(ini.ReadString("Test info", "Date", "?"), "04-05-2026");
        EXPECT_EQ(ini.ReadString("Test info", "Description of CPT test line2", "?"), "second");
        EXPECT_EQ(ini.ReadString("Data", "Format", "?"),
            ";Length [m];qc [MPa];fs [MPa];u2 [MPa];raw data from digitizer");
        EXPECT_EQ(ini.ReadString("Data", "Samples", "?"), "0");
        EXPECT_EQ(ini.ReadString("Zeroshifts_before_penetration_mV", "ch1", "?"), "12.50");
        EXPECT_FALSE(ini.ValueExists("Zeroshifts_before_penetration_mV", "ch6"));
    }
    cpt.FRemarkEnd = "Stopped on gravel";
    MainSettings->XYIDNumber = 31000;
    formats::WriteCPT_MERVO_LOGFile_header(cpt, false);
    rtl::TIniFile ini(log());
    EXPECT_EQ(
        ini.ReadString("Test info", "Observations done in the test", "?"), "Stopped on gravel");
    EXPECT_EQ(ini.ReadString("Test info", "Stop_criteria", "?"), "Boulder");
    EXPECT_EQ(ini.ReadString("Test info", "Time_at_penetration_depth", "?"), "14:01:02");
    EXPECT_EQ(ini.ReadString("Zeroshifts_after_penetration_mV", "ch1", "?"), "12.75");
    // The section line breaks double with each header write, as the log has always had them.
    EXPECT_TRUE(bytesOf(log()).contains("\r\n\r\n\r\n[Project]"));
}

// The Mervo log and the Quillon files name the stop criterion with their own texts, not with the
// GEF file's "Stop criteria: ..." ones; the crew's own text for "Other, namely:".
TEST_F(MervoLogTest, TheStopCriterionIsNamedWithTheLogsOwnTexts)
{
    addSignals();
    struct Case
    {
        int index;
        QString other;
        QString text;
    };
    // Index 12 is no known criterion and gets the text of index 0. Index 9 takes the crew's own
    // text in place of a fixed one.
    const Case cases[] = {{0, "", "End depth reached"}, {1, "", "Max. penetration force"},
        {2, "", "Cone value"}, {3, "", "Max. Local sleeve friction value"},
        {4, "", "Max. PPT value"}, {5, "", "Max. inclination value"}, {6, "", "Obstacle"},
        {7, "", "Danger of buckling"}, {8, "", "Malfunction"}, {12, "", "End depth reached"},
        {9, "Sounding broken off", "Sounding broken off"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        // The index is set in the record and in AfterTestStopCriterion, so that the log and the
        // Quillon header work from the same choice.
        cpt.FStopCriteria = c.index;
        AfterTestStopCriterion->StopCriteriaItemIndex = c.index;
        AfterTestStopCriterion->OtherStopCriterionText = c.other;
        formats::WriteCPT_MERVO_LOGFile_header(cpt, false);
        EXPECT_EQ(rtl::TIniFile(log()).ReadString("Test info", "Stop_criteria", "?"), c.text);
        EXPECT_TRUE(formats::QuillonHeaderLines(cpt, TQuillonFType::ft_MOD)
                        .contains("Stopcriterium=" + c.text));
    }
}

TEST_F(MervoLogTest, DataLineFieldsAndTheDepthOnlyWithAnInclinometer)
{
    ScopedUserFormat comma(QLatin1Char(','));
    addSignals();
    // With one value in the record the line's number is 1. The value 1.23456 rounds to 1.2346, and
    // fs and u2, which have no values, print as 0.0000. The first value has no space before it and
    // the later ones do, and the line has decimal points although the user's format has a comma.
    GetASignal(&cpt, I::qc)->FValueList.push_back({0, 0.01F, 0, 0, 1.23456});
    formats::TMervoDataLine line = formats::MervoDataLine(cpt, "1|2|", 0.01, 0.0098);
    EXPECT_EQ(line.Number, 1);
    EXPECT_EQ(line.Text, "CPT data;0.010;1.2346; 0.0000; 0.0000; 1|2|");
    // With an inclinometer the depth follows the length, here 0.0098 rounded to a second 0.010.
    // Format does not name this extra field, so a reader has to allow for it.
    cpt.f_Inlinometer = true;
    line = formats::MervoDataLine(cpt, "1|2|", 0.01, 0.0098);
    EXPECT_EQ(line.Text, "CPT data;0.010;0.010;1.2346; 0.0000; 0.0000; 1|2|");
}

TEST_F(MervoLogTest, AMissingFolderIsReportedOnceAndTheStepsGoOn)
{
    addSignals();
    // The folder does not exist, so neither step can be written. Both return false but they make
    // one report between them. The header write, called directly, throws instead, and its caller
    // has to handle that.
    cpt.FFileName = dir.filePath("gone/P1_12.GEF");
    const QString line = recordtest::loggerLine({5, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_FALSE(cpt.AddDigitiserLine(line, line, true, false, false, 12));
    EXPECT_FALSE(cpt.AddDigitiserLine(line, line, true, false, false, 12));
    EXPECT_EQ(hooks.reports.size(), 1);
    EXPECT_THROW(formats::WriteCPT_MERVO_LOGFile_header(cpt, false), rtl::EInOutError);
}

TEST(MervoLogTexts, ApplicationClassesAndSectionBreaks)
{
    EXPECT_EQ(formats::GetMVOAppClassStr(TApplicationclass::Application_class_1_plus), "1 plus");
    EXPECT_EQ(formats::GetMVOAppClassStr(TApplicationclass::Application_class_1), "1");
    EXPECT_EQ(formats::GetMVOAppClassStr(TApplicationclass::Application_class_7), "7");
    // A blank line goes before each section but the first, even where one is already there: the
    // one before [B] becomes two, and [C] gets its first. This is why a further header write adds
    // blank lines to a log.
    QStringList lines {"[A]", "a=1", "", "[B]", "b=2", "[C]"};
    formats::InsertSectionLineBreaks(lines);
    EXPECT_EQ(lines, (QStringList {"[A]", "a=1", "", "", "[B]", "b=2", "", "[C]"}));
}

} // namespace mervologtest
