// The files that grow with every depth step, on a disk that fills up during the push: the crew is
// told once which file failed and why, no file ends in half a line, and once there is room again
// every file catches up with every step of the record, in order.
#include "ResultFileFixture.h"
#include "formats/BackupCPTFile.h"
#include "formats/MRVFileWriter.h"
#include "formats/MRVLogFile.h"
#include "formats/QuillonWrite.h"
#include "formats/ResultFileRegister.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/StepAppend.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace stepfilestest {

using namespace resultfiletest;
using I = TSignalIdent;
using Src = TSignalSource;

class StepFilesOnAFullDisk : public ResultFileTest
{
protected:
    StepFilesOnAFullDisk()
    {
        RegisterResultFiles(ResultFiles());
        MainSettings->QuillonDataInterval = 1;
    }

    // The files of an electric cone with every per-step format.
    void beginElectricCone()
    {
        cpt.F_ConeInformation.F_ConeType = TConeType::ctCompression;
        cpt.FOutputFileTypeSet = {TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
        cpt.AddSignal(recordtest::makeSignal(I::qc, Src::ch1));
        beginFiles();
    }
    void beginFiles()
    {
        const auto begin = [&](const char *Kind, const std::function<void()> &Write) {
            RunStepWriter(cpt, Kind, Write);
        };
        if (cpt.F_ConeInformation.F_ConeType == TConeType::ctDiscFrictionAuto) {
            begin("backup file", [&] { formats::writebackupHeaderInfo(cpt); });
            return;
        }
        begin("Mervo log", [&] { formats::WriteCPT_MERVO_LOGFile_header(cpt, true); });
        begin("MRV header file", [&] { formats::WriteMRVZeroFileStart(cpt, cpt.FFileName); });
        begin(
            "Quillon raw file", [&] { formats::WriteQuillonCptInfo(cpt, TQuillonFType::ft_RAW); });
    }
    // Depth steps up to Step, as the logger link hands them in; the logger line carries the
    // step's number in its first field.
    void pushTo(int Step)
    {
        const bool autoCone = cpt.F_ConeInformation.F_ConeType == TConeType::ctDiscFrictionAuto;
        for (; steps < Step; ++steps) {
            const QString line = recordtest::loggerLine({steps + 1, 0, 0, 0, 0, 0, 0, 0, 0, 1});
            cpt.AddDigitiserLine(line, line, !autoCone, false, false, 12);
        }
    }

    QString file(const QString &Suffix) const { return dir.filePath("P1_12" + Suffix); }

    // The step numbers each file holds, in file order: the first logger field of each line.
    std::vector<int> mervoSteps() const
    {
        std::vector<int> numbers;
        const rtl::TMemIniFile log(file(".MVO"));
        const int samples = log.ReadInteger("Data", "Samples", 0);
        for (int n = 1; n <= samples; ++n) {
            const QString line = log.ReadString("Data", "C" + QString::number(n), "missing");
            numbers.push_back(line.section(';', -1).section('|', 0, 0).toInt());
        }
        // Keys past the count would be steps the count does not name.
        EXPECT_FALSE(log.ValueExists("Data", "C" + QString::number(samples + 1)));
        return numbers;
    }
    std::vector<int> dataFileSteps() const
    {
        std::vector<int> numbers;
        for (const QString &line : linesOf(file(".100")))
            if (!line.isEmpty())
                numbers.push_back(line.section('|', 8, 8).toInt());
        return numbers;
    }
    std::vector<int> quillonSteps() const
    {
        static const QRegularExpression data(R"(^\*D:([0-9.]+)#)");
        std::vector<int> numbers;
        for (const QString &line : linesOf(file("_RAW.QLX")))
            if (const QRegularExpressionMatch match = data.match(line); match.hasMatch())
                numbers.push_back(int(std::lround(match.captured(1).toDouble() * 100)));
        return numbers;
    }
    std::vector<int> backupSteps() const
    {
        std::vector<int> numbers;
        for (const QString &line : linesOf(file(".GEF.bak")))
            if (line.startsWith("qc,"))
                numbers.push_back(line.section(',', 3, 3).section('|', 0, 0).toInt());
        return numbers;
    }
    static std::vector<int> oneTo(int Last)
    {
        std::vector<int> numbers;
        for (int n = 1; n <= Last; ++n)
            numbers.push_back(n);
        return numbers;
    }
    // Every file ends with its line end: none holds half a line.
    void expectWholeLines(const QStringList &Suffixes) const
    {
        for (const QString &suffix : Suffixes) {
            const QByteArray bytes = bytesOf(file(suffix));
            EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << suffix.toStdString();
        }
    }

    recordtest::InstalledResultFiles hooks;
    int steps = 0;
};

TEST_F(StepFilesOnAFullDisk, EveryFileCatchesUpWithEveryStepOnceThereIsRoomAgain)
{
    TSmallDisk disk(dir.path(), 1 << 20);
    beginElectricCone();
    pushTo(10);
    // The disk fills up half-way through a line, and stays full for 25 steps.
    disk.SetRoom(300);
    pushTo(35);
    EXPECT_EQ(disk.Room(), 0);
    expectWholeLines({".100", "_RAW.QLX", ".MVO"});
    EXPECT_LT(dataFileSteps().size(), 35U);
    // Told once, with the file and the reason in words.
    ASSERT_EQ(hooks.reports.size(), 1);
    EXPECT_TRUE(hooks.reports.front().contains("the disk is full"))
        << hooks.reports.front().toStdString();
    EXPECT_TRUE(hooks.reports.front().contains("P1_12")) << hooks.reports.front().toStdString();
    EXPECT_FALSE(hooks.reports.front().contains("Unknown error"));

    // The next step that can be written brings every file up to the record.
    disk.Free();
    pushTo(36);
    EXPECT_EQ(mervoSteps(), oneTo(36));
    EXPECT_EQ(dataFileSteps(), oneTo(36));
    EXPECT_EQ(quillonSteps(), oneTo(36));
    EXPECT_TRUE(cpt.FWaitingStepLines.empty());
    // And told, file by file, that each has caught up.
    ASSERT_EQ(hooks.reports.size(), 4U);
    QStringList caughtUp = hooks.reports.mid(1);
    caughtUp.sort();
    const auto told = [&](const QString &Suffix) {
        return "\"" + QDir::toNativeSeparators(file(Suffix)) +
            "\" has caught up: every line that waited is written now.";
    };
    EXPECT_EQ(caughtUp, QStringList({told(".100"), told(".MVO"), told("_RAW.QLX")}));
}

TEST_F(StepFilesOnAFullDisk, FilesBegunOnAFullDiskGetTheirHeadersAndStepsInOrder)
{
    // An older sounding's files of the same names: the new ones begin anew.
    for (const char *suffix : {".000", ".100", "_RAW.QLX"})
        rtl::AppendStep(file(suffix), "old sounding\r\n");
    TSmallDisk disk(dir.path(), 0);
    beginElectricCone();
    pushTo(5);
    disk.Free();
    pushTo(6);
    EXPECT_EQ(dataFileSteps(), oneTo(6));
    EXPECT_EQ(quillonSteps(), oneTo(6));
    EXPECT_EQ(linesOf(file("_RAW.QLX")).value(0), "[TEST]");
    EXPECT_EQ(linesOf(file(".000")).value(0).left(19), "Client Name       :");
    EXPECT_FALSE(bytesOf(file(".100")).contains("old sounding"));
    // The end part of the header goes behind its start part.
    cpt.F_ConeInformation.FConeFile.clear();
    formats::WriteMRVZeroFileEnd(cpt, cpt.FFileName);
    EXPECT_EQ(linesOf(file(".000")).count("Zeroshifts before penetration :"), 1);
    EXPECT_EQ(linesOf(file(".000")).count("Zeroshifts after penetration :"), 1);
}

TEST_F(StepFilesOnAFullDisk, TheEndOfTheSoundingWritesWhatIsStillWaiting)
{
    TSmallDisk disk(dir.path(), 1 << 20);
    beginElectricCone();
    pushTo(4);
    disk.SetRoom(0);
    pushTo(9);
    // The end of the sounding, still on a full disk: the files' ends fail and wait too.
    EXPECT_THROW(formats::WriteQuillonZeroValueEnd(cpt, TQuillonFType::ft_RAW), rtl::EInOutError);
    EXPECT_THROW(CatchUpStepFiles(cpt), rtl::EInOutError);
    disk.Free();
    CatchUpStepFiles(cpt);
    EXPECT_EQ(mervoSteps(), oneTo(9));
    EXPECT_EQ(dataFileSteps(), oneTo(9));
    EXPECT_EQ(quillonSteps(), oneTo(9));
    EXPECT_EQ(linesOf(file("_RAW.QLX")).count("[END]"), 1);
    // Written again after all, the closing part is not doubled.
    formats::WriteQuillonZeroValueEnd(cpt, TQuillonFType::ft_RAW);
    EXPECT_EQ(linesOf(file("_RAW.QLX")).count("[END]"), 1);
}

TEST_F(StepFilesOnAFullDisk, TheBackupOfTheAutomaticFrictionConeCatchesUpToo)
{
    cpt.F_ConeInformation.F_ConeType = TConeType::ctDiscFrictionAuto;
    cpt.AddSignal(recordtest::makeSignal(I::qc_a, Src::ch1));
    TSmallDisk disk(dir.path(), 1 << 20);
    beginFiles();
    pushTo(3);
    disk.SetRoom(40);
    pushTo(12);
    expectWholeLines({".GEF.bak"});
    disk.Free();
    pushTo(13);
    EXPECT_EQ(backupSteps(), oneTo(13));
    EXPECT_EQ(linesOf(file(".GEF.bak")).value(0), "Project number: P1");
}

// A failure that is not a full disk gives the system's own reason.
TEST_F(StepFilesOnAFullDisk, AnotherFailureGivesTheSystemsReason)
{
    beginElectricCone();
    ASSERT_TRUE(QFile::remove(file(".100")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("P1_12.100"));
    pushTo(1);
    ASSERT_EQ(hooks.reports.size(), 1);
    EXPECT_TRUE(hooks.reports.front().contains("P1_12.100")) << hooks.reports.front().toStdString();
    EXPECT_FALSE(hooks.reports.front().contains("the disk is full"));
    EXPECT_FALSE(hooks.reports.front().contains("Unknown error"));
}

} // namespace stepfilestest
