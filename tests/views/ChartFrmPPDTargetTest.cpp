// Stored dissipation tests opened into a real sounding window: the files the program writes, read
// by its own readers, land in the dissipation page's series and status bars.
#include "views/ChartFrmPPDTarget.h"

#include "formats/GefDissipationFiles.h"
#include "formats/GefDissipationImport.h"
#include "formats/GefRoutines.h"
#include "formats/MRVDissipationFile.h"
#include "formats/PPDMRVImport.h"
#include "formats/StoredSoundingFixture.h"
#include "platform/chart/Chart.h"
#include "support/ScopedUserFormat.h"
#include "views/ChartFrm.h"
#include "views/DissipationCharts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace chartfrmppdtargettest {

// A recorded sounding with GEF and MRV output, its CPT file and one dissipation test at 12.34 m
// whose samples lie 2 s apart, written by the program's own writers.
class ChartFrmPPDTargetTest : public storedsoundingtest::StoredSoundingTest
{
protected:
    ChartFrmPPDTargetTest()
    {
        cpt.FOutputFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MRV};
        cone(TMRVConeSignals::CFIP, "C10-CFIP", "123");
        record(3);
        EXPECT_TRUE(WriteGEFFile(cpt, false));

        auto owned = std::make_unique<TPPDTest>();
        TPPDTest &test = *owned;
        test.FSounding = &cpt;
        test.FNumber = 1;
        test.FDepth = 1234;
        test.FStartTickCount = 1000;
        test.FPPDMRVFileName = dir.filePath("P1_12.D01.GEF");
        formats::SaveAsMRVPPFile(test, cpt.FFileName);
        for (int i = 0; i < 4; ++i) {
            test.FCurrentPPDRec.F_TickCount = test.FStartTickCount + std::uint32_t(i) * 2000U;
            test.FCurrentPPDRec.F_Value = 0.05 + 0.2 * i;
            test.FCurrentPPDRec.F_QcValue = 3.0 - 0.25 * i;
            test.AddPPRec(test.FCurrentPPDRec);
            formats::WriteMRVPPDDataLine(test);
        }
        cpt.FPPDList.push_back(std::move(owned));
        EXPECT_TRUE(formats::WritePPDGEFFiles(cpt));
        // The reader must show the qc axis itself.
        frm.PPDPage->Viewqc_ppd(false);
    }

    const TPPDTest &written() const { return *cpt.FPPDList.front(); }
    // The status bar's four panels and the value bar's depth panel, as one readable text.
    std::string statusTexts() const
    {
        const TDissipationPage &page = *frm.PPDPage;
        return QStringList({page.PPDStatusBar->PanelText(0), page.PPDStatusBar->PanelText(1),
                               page.PPDStatusBar->PanelText(2), page.PPDStatusBar->PanelText(3),
                               page.ValuePanelPPDStatusBar->PanelText(8)})
            .join(" | ")
            .toStdString();
    }

    ScopedUserFormat format;
    TChartFrm frm;
    TChartFrmPPDTarget target {frm};
    TPPDTest read;
};

TEST_F(ChartFrmPPDTargetTest, GefFileFillsBothSeriesAndTheStatusBars)
{
    ASSERT_TRUE(formats::ReadGEFFileAndMakeAPPD(&target, written().FPPDMRVFileName, read));
    const TDissipationPage &page = *frm.PPDPage;
    ASSERT_EQ(page.Series1->Count(), 4);
    ASSERT_EQ(page.Series2->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TDispValue &sample = written().FPPDVarsList[std::size_t(i)];
        EXPECT_EQ(page.Series1->XValue(i), 2.0 * i) << i;
        EXPECT_DOUBLE_EQ(page.Series1->YValue(i), sample.F_Value) << i;
        EXPECT_EQ(page.Series2->XValue(i), 2.0 * i) << i;
        EXPECT_DOUBLE_EQ(page.Series2->YValue(i), sample.F_QcValue) << i;
    }
    EXPECT_TRUE(page.PPChart->RightAxis().Visible());
    EXPECT_EQ(statusTexts(),
        "Cone: C10-CFIP.123 | PPD: 1 | Project number: P1 | CPT file: P1_12.GEF | Depth: 12.34");
    // The extremes follow the read points, as they do the live ones.
    EXPECT_EQ(page.ValuePanelPPDStatusBar->PanelText(4), "Umax: 0.650 MPa");
}

TEST_F(ChartFrmPPDTargetTest, MrvFileFillsThePorePressureSeriesAndTheStatusBars)
{
    ASSERT_TRUE(formats::ImportPPDMRVChart(&target, read, written().FPPDFileName));
    const TDissipationPage &page = *frm.PPDPage;
    // Within half a logger step of the written pore pressure.
    const double step = cpt.GetR3_MRV() / 10;
    ASSERT_EQ(page.Series1->Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const TDispValue &sample = written().FPPDVarsList[std::size_t(i)];
        EXPECT_EQ(page.Series1->XValue(i), 2.0 * i) << i;
        EXPECT_NEAR(
            page.Series1->YValue(i), sample.F_Value, step / 2 + 1e-3 * std::abs(sample.F_Value))
            << i;
    }
    EXPECT_EQ(page.Series2->Count(), 0) << "the file holds no qc";
    EXPECT_FALSE(page.PPChart->RightAxis().Visible());
    EXPECT_EQ(statusTexts(),
        "Cone: C10-CFIP.123 | PPD: 01 | Project number: P1 | CPT file: P1_12.100 | Depth: 12.34");
}

} // namespace chartfrmppdtargettest
