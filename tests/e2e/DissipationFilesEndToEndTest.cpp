// A sounding with a dissipation test and GEF and MRV output, through the real program: the test's
// two files hold each stored sample, the sounding's own files name them, and both open again into
// a sounding window with the test's samples.
#include "SoundingEndToEnd.h"
#include "formats/GefDissipationImport.h"
#include "formats/PPDMRVImport.h"
#include "platform/chart/Chart.h"
#include "platform/gef/GefDocument.h"
#include "views/ChartFrmPPDTarget.h"
#include "views/DissipationCharts.h"

using namespace e2etest;

TEST_F(SoundingEndToEnd, ADissipationTestsGefAndMrvFilesHoldItsSamplesAndReopen)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({"--speed", "0", "--noise", "0"}));
    ASSERT_NO_FATAL_FAILURE(startProgram());
    main().Settings.CPTFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MRV};
    main().show();
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("7")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 1; }, ConditionWaitMs));
    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 100; }, ConditionWaitMs)) << steps();

    ASSERT_NO_FATAL_FAILURE(runDissipationTest(6));
    ASSERT_EQ(window().ASounding->FPPDList.size(), 1U);
    const TPPDTest &ppd = *window().ASounding->FPPDList.front();
    ASSERT_EQ(state(), S::sdStarted);
    // The test as it was stored, and the logger step of its pore pressure in the MRV file, kept
    // before the window goes at the end of the sounding.
    const TPPDTest stored = ppd;
    const double porePressureStep = window().ASounding->GetR3_MRV() / 10;
    ASSERT_GT(porePressureStep, 0);

    control("speed 40");
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 200; }, ConditionWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    const QString gefPath = gefFile(QStringLiteral("*_7.GEF"));
    ASSERT_FALSE(gefPath.isEmpty());
    const QFileInfo cptFile(gefPath);
    const QString stem = cptFile.dir().filePath(cptFile.completeBaseName());
    ASSERT_EQ(stored.FPPDMRVFileName, stem + ".D01.GEF");
    ASSERT_EQ(stored.FPPDFileName, stem + ".D01");
    const std::size_t count = stored.FPPDVarsList.size();

    // One row, one line per stored sample, after the MRV file's two header lines.
    EXPECT_EQ(readGefTable(stored.FPPDMRVFileName).rows.size(), qsizetype(count));
    const QStringList mrvLines = rtl::ReadAnsiLines(stored.FPPDFileName);
    ASSERT_EQ(mrvLines.size(), qsizetype(count + 2)) << mrvLines.join('\n').toStdString();

    // The sounding's files name the test's.
    gef::GefDocument cptDoc;
    ASSERT_TRUE(cptDoc.read_gef(gefPath));
    EXPECT_EQ(cptDoc.get_child_filename(1), cptFile.completeBaseName() + ".D01.GEF");
    const QStringList header = rtl::ReadAnsiLines(stem + ".000");
    ASSERT_FALSE(header.isEmpty());
    EXPECT_TRUE(header.last().startsWith(stored.FPPDFileName + ",")) << header.last().toStdString();

    // The GEF file opens into a window with the test's very samples.
    {
        TChartFrm frm;
        TChartFrmPPDTarget target(frm);
        TPPDTest read;
        ASSERT_TRUE(formats::ReadGEFFileAndMakeAPPD(&target, stored.FPPDMRVFileName, read));
        EXPECT_FLOAT_EQ(read.FDepth, stored.FDepth);
        ASSERT_EQ(read.FPPDVarsList.size(), count);
        ASSERT_EQ(frm.PPDPage->Series1->Count(), int(count));
        ASSERT_EQ(frm.PPDPage->Series2->Count(), int(count));
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const TDispValue &want = stored.FPPDVarsList[i];
            const TDispValue &have = read.FPPDVarsList[i];
            const auto seconds = stored.CalcTimeInSec(want.F_TickCount);
            EXPECT_EQ(read.CalcTimeInSec(have.F_TickCount), seconds);
            EXPECT_DOUBLE_EQ(have.F_Value, want.F_Value);
            EXPECT_DOUBLE_EQ(have.F_QcValue, want.F_QcValue);
            EXPECT_EQ(frm.PPDPage->Series1->XValue(int(i)), double(seconds));
            EXPECT_DOUBLE_EQ(frm.PPDPage->Series1->YValue(int(i)), want.F_Value);
            EXPECT_DOUBLE_EQ(frm.PPDPage->Series2->YValue(int(i)), want.F_QcValue);
        }
    }

    // The MRV file opens too, its pore pressure within the logger step it was written in.
    {
        TChartFrm frm;
        TChartFrmPPDTarget target(frm);
        TPPDTest read;
        ASSERT_TRUE(formats::ImportPPDMRVChart(&target, read, stored.FPPDFileName));
        EXPECT_NEAR(read.FDepth, stored.FDepth, 0.5);
        ASSERT_EQ(read.FPPDVarsList.size(), count);
        ASSERT_EQ(frm.PPDPage->Series1->Count(), int(count));
        for (std::size_t i = 0; i < count; ++i) {
            SCOPED_TRACE(i);
            const TDispValue &want = stored.FPPDVarsList[i];
            const TDispValue &have = read.FPPDVarsList[i];
            EXPECT_EQ(read.CalcTimeInSec(have.F_TickCount), stored.CalcTimeInSec(want.F_TickCount));
            // Half a step, and the header's factor is written to a few digits.
            EXPECT_NEAR(
                have.F_Value, want.F_Value, porePressureStep / 2 + 1e-3 * std::abs(want.F_Value));
            EXPECT_DOUBLE_EQ(frm.PPDPage->Series1->YValue(int(i)), have.F_Value);
        }
    }
}
