// The registered result files through a whole sounding as the program drives them: which files a
// sounding of each output format and cone leaves, and which of them stay empty.
#include "formats/ResultFileRegister.h"

#include "ResultFileFixture.h"
#include "formats/MervoLogImage.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/IniFiles.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"

#include <QDir>
#include <QFileInfo>

namespace resultfileregistertest {

using namespace resultfiletest;
using enum TCPTFileType;

struct SoundingCase
{
    const char *name;
    TCPTFileTypeSet formats;
    TConeType cone;
    QStringList files; // in the sounding's folder, sorted; "(empty)" behind a file without bytes
};

class ResultFileRegister : public ResultFileTest
{
protected:
    ResultFileRegister()
    {
        RegisterResultFiles(ResultFiles());
        SetStepWriteFailureReport([this](const QString &Message) { reports << Message; });
        MainSettings->QuillonDataInterval = 1;
        rtl::Clock::SetManual(rtl::EncodeDate(2026, 5, 4) + rtl::EncodeTime(13, 7, 9, 0), 1000);
    }
    ~ResultFileRegister() override { formats::ForgetMervoLogImage(); }

    // Begin, three steps, a dissipation test of two samples, and the end chain's steps.
    void runSounding(const SoundingCase &Case)
    {
        cpt.FOutputFileTypeSet = Case.formats;
        cpt.F_ConeInformation.F_ConeType = Case.cone;
        const bool autoCone =
            Case.cone == TConeType::ctDiscDoubleAuto || Case.cone == TConeType::ctDiscFrictionAuto;
        cpt.AddSignal(recordtest::makeSignal(
            autoCone ? TSignalIdent::qc_a : TSignalIdent::qc, TSignalSource::ch1));
        cpt.AddSignal(recordtest::makeSignal(TSignalIdent::u2, TSignalSource::ch3));
        EXPECT_TRUE(BeginResultFiles(cpt));
        for (int step = 1; step <= 3; ++step) {
            const QString line = recordtest::loggerLine({step, 0, 3000, 0, 0, 0, 0, 0, 0, 1});
            EXPECT_TRUE(cpt.AddDigitiserLine(line, line, !autoCone, false, false, 12));
        }
        cpt.FPPDList.push_back(std::make_unique<TPPDTest>());
        TPPDTest &test = *cpt.FPPDList.back();
        test.FSounding = &cpt;
        test.F_CPTFileName = cpt.FFileName;
        test.FDepth = 3;
        test.FNumber = 1;
        test.FPPDMRVFileName = dir.filePath("P1_12.D01.GEF");
        EXPECT_TRUE(BeginResultFileTest(cpt, test));
        for (int sample = 1; sample <= 2; ++sample) {
            EXPECT_TRUE(test.AddDigitiserLine(
                recordtest::loggerLine({3, 0, 5000 - sample, 0, 0, 0, 0, 0, 0, 1})));
            rtl::Clock::Advance(1000);
        }
        EXPECT_TRUE(EndResultFileTest(cpt, test));
        for (const TCPTFileType format : {MRV, Quillon, MERVO})
            EXPECT_NO_THROW(EndResultFiles(cpt, format));
        EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    }

    // The next sounding of the same name starts from an empty folder.
    void forget()
    {
        cpt.ClearSignalList();
        cpt.FPPDList.clear();
        cpt.FWaitingStepLines.clear();
        cpt.F_PenetrationLength = 0;
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
        formats::ForgetMervoLogImage();
    }

    QStringList files() const
    {
        QStringList found;
        for (const QFileInfo &file : QDir(dir.path()).entryInfoList(QDir::Files, QDir::Name))
            found << file.fileName() + (file.size() == 0 ? " (empty)" : "");
        return found;
    }

    QStringList reports;
};

TEST_F(ResultFileRegister, ASoundingLeavesTheFilesOfItsFormatsAndCone)
{
    // Every sounding leaves a Mervo log (its tests' sections and the closing header, whatever
    // the formats) and its tests' raw logger lines. The automatic cones store no step in the
    // MRV data file, and the friction-jacket cone keeps a backup whatever the formats.
    const SoundingCase cases[] = {
        {"every format", {GEF, MRV, Quillon, MERVO}, TConeType::ctCompression,
            {"P1_12.000", "P1_12.100", "P1_12.D01", "P1_12.D01.GEF.log", "P1_12.MVO",
                "P1_12_MOD.QLX", "P1_12_RAW.QLX"}},
        {"GEF only", {GEF}, TConeType::ctCompression, {"P1_12.D01.GEF.log", "P1_12.MVO"}},
        {"friction-jacket cone, Quillon", {Quillon}, TConeType::ctDiscFrictionAuto,
            {"P1_12.D01.GEF.log", "P1_12.GEF.bak", "P1_12.MVO", "P1_12_MOD.QLX", "P1_12_RAW.QLX"}},
        {"automatic double cone, MRV", {MRV}, TConeType::ctDiscDoubleAuto,
            {"P1_12.000", "P1_12.100 (empty)", "P1_12.D01", "P1_12.D01.GEF.log", "P1_12.MVO"}},
    };
    for (const SoundingCase &c : cases) {
        SCOPED_TRACE(c.name);
        runSounding(c);
        EXPECT_EQ(files(), c.files);
        forget();
    }
}

TEST_F(ResultFileRegister, TheMervoLogTakesTheStepsWhenChosenAndTheTestsAlways)
{
    runSounding({"Mervo log", {MERVO}, TConeType::ctCompression, {}});
    const rtl::TMemIniFile chosen(dir.filePath("P1_12.MVO"));
    EXPECT_EQ(chosen.ReadInteger("Data", "Samples", -1), 3);
    for (const char *key : {"C1", "C2", "C3"})
        EXPECT_TRUE(chosen.ValueExists("Data", key)) << key;
    EXPECT_EQ(chosen.ReadInteger("PPDT1", "Samples", -1), 2);
    forget();

    runSounding({"GEF only", {GEF}, TConeType::ctCompression, {}});
    const rtl::TMemIniFile notChosen(dir.filePath("P1_12.MVO"));
    EXPECT_FALSE(notChosen.ValueExists("Data", "C1"));
    EXPECT_EQ(notChosen.ReadInteger("PPDT1", "Samples", -1), 2);
}

} // namespace resultfileregistertest
