/*
 * Drives the writers of the .bak file next to a sounding's GEF file and compares the lines they
 * leave there. A test adds its signals, sets the penetration length where it matters and calls
 * step(), which gives each signal a sample and appends the step's lines through RunStepWriter.
 * Signals must be added before step(), since it fills just those already in the list.
 */
#include "formats/BackupCPTFile.h"

#include "ResultFileFixture.h"
#include "formats/ResultFileRegister.h"
#include "platform/rtl/StepAppend.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"
#include "support/ScopedUserFormat.h"

#include <QDir>

namespace backupfiletest {

using namespace resultfiletest;
using I = TSignalIdent;
using Src = TSignalSource;

class BackupFileTest : public ResultFileTest
{
protected:
    BackupFileTest()
    {
        cpt.F_ConeInformation.F_ConeType = TConeType::ctDiscFrictionAuto;
        RegisterResultFiles(ResultFiles());
    }
    QString bak() const { return dir.filePath("P1_12.GEF.bak"); }
    // A step of the sounding through its own intake: the samples of each signal get the length
    // of the step.
    void step(const QString &Line)
    {
        // The samples take the length the sounding is about to reach, so after the raise below
        // both stand at the same length: from 2.34 they are both at 2.35 when the lines are
        // written.
        for (const TSignalPtr &signal : cpt.FSignalList)
            signal->FValueList.push_back({0, float(cpt.F_PenetrationLength + 0.01), 0, 0, 12.3456});
        cpt.F_PenetrationLength += 0.01;
        EXPECT_TRUE(
            RunStepWriter(cpt, "backup file", [&] { formats::writebackupHeaderLine(cpt, Line); }));
    }

    recordtest::InstalledResultFiles hooks;
};

TEST_F(BackupFileTest, HeaderThenUpToThreeLinesPerStepInTheUsersNumberFormat)
{
    ScopedUserFormat comma(QLatin1Char(','));
    // 2.345F is stored as slightly more than 2.345, so two decimals give 2,35.
    cpt.F_PreDrill = 2.345F;
    formats::writebackupHeaderInfo(cpt);
    cpt.AddSignal(recordtest::makeSignal(I::qc_a, Src::ch1));
    cpt.AddSignal(recordtest::makeSignal(I::fs_a, Src::ch2));
    auto qt = recordtest::makeSignal(I::Qt_a, Src::ch3);
    // This signal gets a sample in step() like the others, but with the flag off it adds no line,
    // so two lines follow the header instead of three.
    qt->FAddSignalValEnable = false;
    cpt.AddSignal(qt);
    cpt.F_PenetrationLength = 2.34;
    step("1|2|3|");
    EXPECT_EQ(linesOf(bak()),
        (QStringList {"Project number: P1", "Test number:  12 ", "Location: Ostbeek",
            "Project name: Dike, north", "Predrill depth: 2,35", "Groundlevel: -1,25",
            "Cone: C10-CF.123.CAL", "qc,2,35,12,3500,1|2|3|", "fs,2,35,12,3500,1|2|3|", ""}));
}

TEST_F(BackupFileTest, AStepWithoutSamplesAtALengthAddsNothing)
{
    auto qc = recordtest::makeSignal(I::qc_a, Src::ch1);
    qc->FValueList.push_back({0, 0, 0, 0, 1});
    cpt.AddSignal(qc);
    EXPECT_TRUE(formats::BackupStepLines(cpt, "x").isEmpty());
    formats::writebackupHeaderLine(cpt, "x");
    // Without lines to append, not even an empty file may appear.
    EXPECT_FALSE(QFile::exists(bak()));
}

TEST_F(BackupFileTest, WithoutAHeaderTheLinesAreAppendedToWhatIsThere)
{
    rtl::AppendStep(bak(), "earlier\r\n");
    cpt.AddSignal(recordtest::makeSignal(I::qc_a, Src::ch1));
    step("7|");
    EXPECT_EQ(linesOf(bak()), (QStringList {"earlier", "qc,0.01,12.3500,7|", ""}));
}

TEST_F(BackupFileTest, AFailedStepGoesToTheSoundingsGuard)
{
    cpt.AddSignal(recordtest::makeSignal(I::qc_a, Src::ch1));
    // A directory under the backup file's name makes the append fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir("P1_12.GEF.bak"));
    cpt.FOutputFileTypeSet = {TCPTFileType::GEF};
    const QString line = recordtest::loggerLine({5, 0, 0, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_FALSE(cpt.AddDigitiserLine(line, line, true, false, false, 12));
    EXPECT_EQ(hooks.reports.size(), 1);
}

} // namespace backupfiletest
