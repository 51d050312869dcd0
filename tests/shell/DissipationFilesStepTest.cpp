/*
 * Gives a sounding two dissipation tests in a temporary folder, runs the default step that writes
 * their GEF files, and reads the files back to compare report code, parent and last scan.
 */
#include "platform/gef/GefDocument.h"
#include "record/CPTclass.h"
#include "record/PPDTest.h"
#include "shell/EndChainSteps.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace dissipationfilesteptest {

// The end of a sounding writes each test's GEF dissipation file through its step.
TEST(DissipationFilesStep, TheChainsStepWritesEveryTestsGefFile)
{
    QTemporaryDir dir;
    TCpt cpt;
    cpt.FFileName = dir.filePath("S-1.GEF");
    for (int n = 1; n <= 2; ++n) {
        auto test = std::make_unique<TPPDTest>();
        test->FNumber = n;
        test->FDepth = 100.0F * float(n);
        test->FPPDMRVFileName = dir.filePath(QStringLiteral("S-1.D0%1.GEF").arg(n));
        // Test 1 gets three samples and test 2 four. The differing lengths come back as the last
        // scan, n + 2, and show that no file holds the other test's samples.
        test->FPPDVarsList.resize(std::size_t(n) + 2);
        cpt.FPPDList.push_back(std::move(test));
    }
    const TSoundingSteps steps = DefaultSoundingSteps();
    ASSERT_TRUE(steps.WritePPDGEFFiles);
    steps.WritePPDGEFFiles(cpt);
    for (int n = 1; n <= 2; ++n) {
        gef::GefDocument doc;
        ASSERT_TRUE(doc.read_gef(dir.filePath(QStringLiteral("S-1.D0%1.GEF").arg(n)))) << n;
        EXPECT_EQ(doc.get_reportcode_code(), "GEF-DISS-Report");
        EXPECT_EQ(doc.get_parent_reference(), "S-1.GEF");
        EXPECT_EQ(doc.get_lastscan(), n + 2);
    }
}

} // namespace dissipationfilesteptest
