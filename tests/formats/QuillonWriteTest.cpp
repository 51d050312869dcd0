/*
 * Feeds small hand-made soundings to the Quillon writers and compares the exact text they return
 * or leave in a temporary folder. The fixture fills one sounding record and sets the shared
 * settings; a test then adds signals and dissipation tests with values simple enough to recognise
 * in the output. A raw file grows call by call, in the order header, depth lines, dissipation
 * blocks, closing part, while the processed file comes from a single call that reads the whole
 * record. Settings and samples therefore have to be in place before a writer runs.
 */
#include "formats/QuillonWrite.h"

#include "ResultFileFixture.h"
#include "formats/GefRoutines.h"
#include "formats/ResultFileRegister.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"

namespace quillonwritetest {

using namespace resultfiletest;
using I = TSignalIdent;
using Src = TSignalSource;

class QuillonWriteTest : public ResultFileTest
{
protected:
    QuillonWriteTest()
    {
        // These settings are shared with the writers. The framework builds a new fixture for each
        // test, so a test that changes the interval, filter or shift does not pass these three on
        // to the next one here.
        MainSettings->QuillonDataInterval = 2;
        MainSettings->FilterTypeQuillon = false;
        MainSettings->ShiftFsForQuillon = false;
    }

    QString raw() const { return dir.filePath("P1_12_RAW.QLX"); }
    QString mod() const { return dir.filePath("P1_12_MOD.QLX"); }
    // The lines after "[DATA]".
    static QStringList dataOf(const QStringList &Lines)
    {
        // Without the marker indexOf gives -1, so mid(0) returns all lines: a file that has no
        // header can still be compared.
        return Lines.mid(Lines.indexOf("[DATA]") + 1);
    }
    // The depth is in centimetres: 152 appears as DEPTH=1.52. The returned reference stays valid
    // when more tests are added, because the list holds pointers and only those move.
    TPPDTest &addTest(float DepthCm, std::initializer_list<std::uint32_t> SampleMs)
    {
        auto test = std::make_unique<TPPDTest>();
        test->FDepth = DepthCm;
        test->FNumber = static_cast<int>(cpt.FPPDList.size()) + 1;
        for (std::uint32_t ms : SampleMs) {
            TDispValue sample;
            sample.F_TickCount = ms;
            // Appears as 12.3 behind #4, a thousand times the stored value, whereas the 4.5 below
            // is written unscaled as 4.50 behind #1.
            sample.F_Value = 0.0123;
            sample.F_QcValue = 4.5;
            test->FPPDVarsList.push_back(sample);
        }
        cpt.FPPDList.push_back(std::move(test));
        return *cpt.FPPDList.back();
    }
};

TEST(QuillonTexts, FixedLengthAndConeTypes)
{
    // Shorter text is filled with zeros on the left; text beyond the length stays whole instead of
    // being cut.
    EXPECT_EQ(formats::GetFixedLength("815", 6), "000815");
    EXPECT_EQ(formats::GetFixedLength("1234567", 6), "1234567");
    EXPECT_EQ(formats::GetRefStr(12345), "");
}

TEST_F(QuillonWriteTest, ConeTypeTextFollowsTheDesignation)
{
    struct Case
    {
        TConeType type;
        double area;
        const char *serial;
        std::vector<I> idents;
        bool withU;
        const char *designation;
        const char *text;
    };
    // The text does not follow from the designation alone: C10-CF gives "CF" in the first row but
    // "CF20-10" in the fifth, where a u2 signal is present and its use is switched off. The last
    // row shows that a cone without a matching text gives an empty string.
    const Case cases[] = {
        {TConeType::ctCompression, 10, "815", {I::qc, I::fs}, true, "C10-CF", "CF"},
        {TConeType::ctCompression, 15, "815", {I::qc, I::fs}, true, "C15-CF", "C15-CF-15"},
        {TConeType::ctSubtraction, 10, "815", {I::qc, I::fs, I::u2}, true, "S10-CFP", "S10-CFP-10"},
        {TConeType::ctSubtraction, 10, "61000", {I::qc, I::fs, I::u2}, false, "P10-CF",
            "P10-CF-10"},
        {TConeType::ctCompression, 10, "815", {I::qc, I::fs, I::u2}, false, "C10-CF", "CF20-10"},
        {TConeType::ctCompression, 5, "815", {I::qc, I::fs, I::u2}, true, "C5-CFP", ""},
    };
    for (const Case &c : cases) {
        // Without this a u2 signal from an earlier row would still be in the record and change the
        // next row's designation.
        cpt.ClearSignalList();
        for (I ident : c.idents)
            addSignal(ident, Src::ch1, 1, [](int) { return 1; });
        cpt.F_ConeInformation.F_ConeType = c.type;
        cpt.F_ConeInformation.F_Channel1Cal->FArea = c.area;
        cpt.F_ConeInformation.F_ConeSerialnr = c.serial;
        MainSettings->Use_U_if_pressent = c.withU;
        EXPECT_EQ(formats::GetVirtualConeTypeStrRoutQuillon(cpt), c.designation) << c.text;
        EXPECT_EQ(formats::GetQuillonConeTypeString(cpt), c.text) << c.designation;
    }
}

TEST_F(QuillonWriteTest, RawAndProcessedHeaders)
{
    TCpt next;
    next.F_ClientName = "Next client";
    // The current sounding differs from the one being written, which shows where the client comes
    // from: the raw header takes it from the sounding passed in, the processed header from the
    // current one.
    MainRunState->CurrentCPT = &next;
    AfterTestStopCriterion->StopCriteriaItemIndex = 9;
    AfterTestStopCriterion->OtherStopCriterionText = "Boulder";
    cpt.F_ConeInformation.F_ConeSerialnr = "815";
    // Written as a whole number, so 9.6 appears as conusopp=10.
    cpt.F_ConeInformation.F_Channel1Cal->FArea = 9.6;
    // A decimal comma in the record has to come out as a point with two decimals, -1.50.
    cpt.FWaterLevel = "-1,5";
    addSignal(I::qc, Src::ch1, 1, [](int) { return 1; });
    addSignal(
        I::u2, Src::ch3, 1, [](int) { return 1; }, false);

    // The line under the zero offsets is compared with itself further down, so this test fixes its
    // place in the header but not its value.
    const QStringList rawHeader = formats::QuillonHeaderLines(cpt, TQuillonFType::ft_RAW);
    EXPECT_EQ(rawHeader.mid(0, 4),
        (QStringList {"[TEST]", "<QUILLON! header>", "job number=P1", "client=Water board"}));
    EXPECT_EQ(rawHeader[8], "date=04-05-2026");
    EXPECT_EQ(rawHeader[9], "time=13:07:09");
    EXPECT_EQ(rawHeader[11], "cone serie #=000815");
    EXPECT_TRUE(rawHeader.contains("GROUNDWATER LEVEL=-1.50"));
    EXPECT_TRUE(rawHeader.contains("Stopcriterium="));
    EXPECT_TRUE(rawHeader.contains("Depth scan step=2 cm"));
    EXPECT_TRUE(rawHeader.contains("conusopp=10"));
    // The pore pressure is not stored: no pore shoulder anywhere.
    EXPECT_EQ(rawHeader.mid(rawHeader.indexOf("[SCALING FACTORS]")),
        (QStringList {"[SCALING FACTORS]", "<TIP>= 12.000", "", "[SCALING OFFSETS]", "<TIP>= 0.000",
            "", "[ZERO OFFSETS BEFORE TESTING]", rawHeader.at(rawHeader.size() - 3), "",
            "[DATA]"}));

    const QStringList modHeader = formats::QuillonHeaderLines(cpt, TQuillonFType::ft_MOD);
    EXPECT_EQ(modHeader[3], "client=Next client");
    EXPECT_TRUE(modHeader.contains("Stopcriterium=Boulder"));
}

TEST_F(QuillonWriteTest, LiveLinesAtTheIntervalThroughTheSoundingsHook)
{
    recordtest::InstalledResultFiles hooks;
    // The depth lines are to come from AddDigitiserLine through the registered writers; the test
    // itself calls only the header writer.
    RegisterResultFiles(ResultFiles());
    cpt.FOutputFileTypeSet = {TCPTFileType::Quillon};
    cpt.AddSignal(recordtest::makeSignal(I::qc, Src::ch1));
    formats::WriteQuillonCptInfo(cpt, TQuillonFType::ft_RAW);
    for (int step = 1; step <= 5; ++step)
        cpt.AddDigitiserLine(recordtest::loggerLine({step * 10, 0, 0, 0, 0, 0, 0, 0, 0, step}),
            "raw", true, false, false, 12);
    const QStringList data = dataOf(linesOf(raw()));
    // Five steps of 1 cm at an interval of 2 give lines at 0.02 and 0.04. The third entry is the
    // empty text behind the last line break.
    ASSERT_EQ(data.size(), 3);
    EXPECT_TRUE(data[0].startsWith("*D:0.02#1:"));
    EXPECT_TRUE(data[1].startsWith("*D:0.04#1:"));
    EXPECT_EQ(data[2], "");
    EXPECT_TRUE(hooks.reports.isEmpty());
}

TEST_F(QuillonWriteTest, ALiveLineLeavesOutAChannelWithoutASampleAtTheStep)
{
    addSignal(I::qc, Src::ch1, 4, [](int j) { return j; });
    // Friction stops at 3 cm, so at 0.04 its #2 field is missing altogether, with no void value in
    // its place.
    addSignal(I::fs, Src::ch2, 3, [](int j) { return j / 100.0; });
    addSignal(
        I::u2, Src::ch3, 4, [](int j) { return j / 1000.0; }, false);
    formats::WriteQuillonCPTdataLine(cpt, TQuillonFType::ft_RAW, 0.04);
    EXPECT_EQ(linesOf(raw()), (QStringList {"*D:0.04#1:4.00#4:4.0!", ""}));
}

TEST_F(QuillonWriteTest, ProcessedFileReachesTheLastCentimetreAndEveryTest)
{
    MainSettings->QuillonDataInterval = 1;
    addSignal(I::qc, Src::ch1, 5, [](int j) { return j; });
    addSignal(
        I::u2, Src::ch3, 5, [](int j) { return j / 1000.0; }, false);
    // The sample at 0 ms leaves no line of its own; the one at 1500 ms is written as 2.0 seconds.
    addTest(2, {0, 1500});
    // Both deeper than the push went: still written, in order.
    addTest(700, {2000});
    addTest(800, {3000});
    cpt.FPPDList[0]->FNumber = 1;
    formats::WriteQuillonFile(cpt, TQuillonFType::ft_MOD);
    const QStringList data = dataOf(linesOf(mod()));
    // The zero offset line is again compared with itself, so only its position counts. The u2
    // signal is not stored and has no field in the depth lines.
    EXPECT_EQ(data,
        (QStringList {"*D:0.01#1:1.00!", "[DISSIPATION TEST=1 DEPTH=0.02]", "*A:2.0#4:12.3#1:4.50!",
            "[DISSIPATION TEST END]", "", "*D:0.02#1:2.00!", "*D:0.03#1:3.00!", "*D:0.04#1:4.00!",
            "*D:0.05#1:5.00!", "[DISSIPATION TEST=2 DEPTH=7.00]", "*A:2.0#4:12.3#1:4.50!",
            "[DISSIPATION TEST END]", "", "[DISSIPATION TEST=3 DEPTH=8.00]",
            "*A:3.0#4:12.3#1:4.50!", "[DISSIPATION TEST END]", "", "",
            "[ZERO OFFSETS AFTER TESTING]", data.at(data.size() - 3), "[END]", ""}));
}

TEST_F(QuillonWriteTest, ShiftedFrictionOnlyInTheProcessedFile)
{
    MainSettings->ShiftFsForQuillon = true;
    addSignal(I::qc, Src::ch1, 20, [](int j) { return j; });
    addSignal(I::fs, Src::ch2, 20, [](int j) { return j; });
    formats::WriteQuillonCptInfo(cpt, TQuillonFType::ft_RAW);
    // The shift is already on here, yet the raw line must keep the friction measured at its own
    // depth, 20.000 at 0.20.
    formats::WriteQuillonCPTdataLine(cpt, TQuillonFType::ft_RAW, 0.20);
    formats::WriteQuillonFile(cpt, TQuillonFType::ft_MOD);
    EXPECT_EQ(dataOf(linesOf(raw())).first(), "*D:0.20#1:20.00#2:20.000!");
    // Eight centimetres up: the first eight and the last eight have no friction measured there.
    const QString none = QStringLiteral("-9999999.000");
    QStringList want;
    // At 0.10 the friction is the sample from 18 cm, so 18.000. From 14 cm on, the source depth
    // would lie beyond the last sample at 20 cm.
    for (int cm = 2; cm <= 20; cm += 2)
        want << QStringLiteral("*D:0.%1#1:%2.00#2:%3!")
                    .arg(cm, 2, 10, QLatin1Char('0'))
                    .arg(cm)
                    .arg(cm >= 9 && cm <= 12 ? QString::number(cm + 8) + ".000" : none);
    EXPECT_EQ(dataOf(linesOf(mod())).mid(0, 10), want);
    // Shifting must leave the record alone: the sample at 2 cm still holds 2 after the file is
    // written.
    EXPECT_EQ(GetASignal(&cpt, I::fs)->FValueList[1].Value, 2);
}

TEST_F(QuillonWriteTest, TheFilterTakesNoVoidForANeighbour)
{
    MainSettings->QuillonDataInterval = 1;
    MainSettings->ShiftFsForQuillon = true;
    MainSettings->FilterTypeQuillon = true;
    addSignal(I::qc, Src::ch1, 20, [](int j) { return j; });
    // Falling friction makes the first shifted value the highest: 83 at 9 cm, followed by 82 and
    // 81.
    addSignal(I::fs, Src::ch2, 20, [](int j) { return 100 - j; });
    formats::WriteQuillonFile(cpt, TQuillonFType::ft_MOD);
    // The first friction measured stands above the two after it and the voids before it: it is
    // the edge of the measured values, no spike.
    QStringList want;
    for (int cm = 1; cm <= 20; ++cm)
        want << QStringLiteral("*D:0.%1#1:%2.00#2:%3!")
                    .arg(cm, 2, 10, QLatin1Char('0'))
                    .arg(cm)
                    .arg(cm >= 9 && cm <= 12 ? QString::number(92 - cm) + ".000"
                                             : QStringLiteral("-9999999.000"));
    EXPECT_EQ(dataOf(linesOf(mod())).mid(0, 20), want);
}

TEST_F(QuillonWriteTest, AMagnetometerReferenceWritesLinesWithoutMarkers)
{
    // The only signal still determines the depths, 0.02 and 0.04, although it has no field of its
    // own in the lines.
    addSignal(I::MagX, Src::ch1, 4, [](int j) { return j; });
    formats::WriteQuillonFile(cpt, TQuillonFType::ft_MOD);
    EXPECT_EQ(dataOf(linesOf(mod())).mid(0, 2), (QStringList {"*D:0.02!", "*D:0.04!"}));
}

TEST_F(QuillonWriteTest, DissipationBlockAndClosingPartOnce)
{
    TPPDTest &test = addTest(152, {0, 1500});
    formats::WriteQuillonPPDInfo(test, raw());
    for (const TDispValue &sample : test.FPPDVarsList) {
        // The line writer receives just the test and the path, so the sample to write has to be
        // placed here before each call.
        test.FCurrentPPDRec = sample;
        formats::WriteQuillonPPDdataLine(test, raw());
    }
    formats::WriteQuillonPPDEnd(test, raw());
    formats::WriteQuillonZeroValueEnd(cpt, TQuillonFType::ft_RAW);
    // A repeated call must add nothing: the expected text holds one closing part. As the sounding
    // has no signals, no offset line stands between its heading and [END].
    formats::WriteQuillonZeroValueEnd(cpt, TQuillonFType::ft_RAW);
    EXPECT_EQ(linesOf(raw()),
        (QStringList {"[DISSIPATION TEST=1 DEPTH=1.52]", "*A:2.0#4:12.3#1:4.50!",
            "[DISSIPATION TEST END]", "", "", "[ZERO OFFSETS AFTER TESTING]", "[END]", ""}));
}

} // namespace quillonwritetest
