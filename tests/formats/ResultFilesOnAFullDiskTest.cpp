// Every result file that grows while a sounding runs, through the same moments of a full disk:
// at the start of recording, in the push, at a dissipation test's start and in its middle, room
// smaller than what waits, a disk that fills again while the file catches up, and the end of the
// sounding while lines still wait. Whatever the moment, once there is room the file is byte for
// byte the file of the same sounding on a disk that never filled, the crew is told once that the
// file failed and once that it has caught up, and no file ever ends in half a line.
#include "ResultFileFixture.h"
#include "formats/BackupCPTFile.h"
#include "formats/MRVDissipationFile.h"
#include "formats/MRVFileWriter.h"
#include "formats/MRVLogFile.h"
#include "formats/MervoLogImage.h"
#include "formats/QuillonWrite.h"
#include "formats/ResultFileRegister.h"
#include "links/Auto_Discontinuous.h"
#include "links/DigitiserLink.h"
#include "links/SMPObject.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FileWrites.h"
#include "platform/rtl/IniFiles.h"
#include "record/CptStepWriters.h"
#include "record/PPDTest.h"
#include "record/QuillonFileName.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <limits>
#include <map>
#include <memory>
#include <vector>

namespace resultfilestablestest {

using namespace resultfiletest;
using I = TSignalIdent;
using Src = TSignalSource;

// The moments of a sounding at which the disk's room may change.
enum class Moment : std::uint8_t {
    Begin,     // before the files begin
    Push1,     // after step 10
    Push2,     // after step 20
    TestStart, // before the dissipation test starts
    MidTest,   // after its third sample
    AfterTest, // after its end
    Push3,     // after step 33
    End,       // before the end of the sounding
};

constexpr qint64 Free = std::numeric_limits<qint64>::max();

// The two files that the links write as their events come, here one with each depth step.
enum class LinkEvent : std::uint8_t { None, SMPFrame, AutoConeEvent };

struct ResultFile
{
    const char *kind;
    const char *name; // in the sounding's folder
    bool autoCone;    // the backup and the event log belong to the automatic cones
    bool growsInPush; // the file takes a line with each depth step
    LinkEvent event = LinkEvent::None;
};

const ResultFile Files[] = {
    {"Mervo log", "P1_12.MVO", false, true},
    {"MRV data file", "P1_12.100", false, true},
    {"MRV header file", "P1_12.000", false, false},
    {"Quillon raw file", "P1_12_RAW.QLX", false, true},
    {"MRV dissipation file", "P1_12.D01", false, false},
    {"dissipation raw log", "P1_12_PPD1.log", false, false},
    {"backup file", "P1_12.GEF.bak", true, true},
    {"SMP side file", "P1_12.SEF", false, true, LinkEvent::SMPFrame},
    {"event log", "P1_12.log", true, true, LinkEvent::AutoConeEvent},
};

struct DiskCase
{
    const char *name;
    std::map<Moment, qint64> room; // the file's room from that moment on
    // The moment at which the file must have grown, in whole lines only, by no more than the
    // room it was given before (room smaller than what waits).
    std::optional<Moment> grownBy;
};

const DiskCase Cases[] = {
    {"FullAtBegin", {{Moment::Begin, 0}, {Moment::Push2, Free}}, {}},
    {"FullMidPush", {{Moment::Push1, 40}, {Moment::Push3, Free}}, {}},
    {"FullAtTestStart", {{Moment::TestStart, 0}, {Moment::MidTest, Free}}, {}},
    {"FullInTestsMiddle", {{Moment::MidTest, 0}, {Moment::Push3, Free}}, {}},
    {"RoomSmallerThanWhatWaits", {{Moment::Push1, 0}, {Moment::Push2, 300}, {Moment::End, Free}},
        Moment::TestStart},
    {"FillsAgainWhileCatchingUp",
        {{Moment::Begin, 0}, {Moment::Push1, 200}, {Moment::Push2, 0}, {Moment::Push3, 150},
            {Moment::End, Free}},
        {}},
    {"EndWhileLinesWait", {{Moment::Push3, 0}}, {}},
};

class ResultFilesOnAFullDisk
    : public ResultFileTest,
      public ::testing::WithParamInterface<std::tuple<ResultFile, DiskCase>>
{
protected:
    ResultFilesOnAFullDisk()
    {
        RegisterResultFiles(ResultFiles());
        SetStepWriteFailureReport([this](const QString &Message) { reports << Message; });
        MainSettings->QuillonDataInterval = 1;
        rtl::Clock::SetManual(rtl::EncodeDate(2026, 5, 4) + rtl::EncodeTime(13, 7, 9, 0), 1000);
    }
    ~ResultFilesOnAFullDisk() override { rtl::SetDiskRoom({}); }

    const ResultFile &file() const { return std::get<0>(GetParam()); }
    const DiskCase &diskCase() const { return std::get<1>(GetParam()); }
    QString path() const { return dir.filePath(file().name); }

    // Only the file under test is on the small disk.
    void useSmallDisk()
    {
        rtl::SetDiskRoom([this](const QString &Path, qint64 Size) {
            if (QFileInfo(Path).fileName() != file().name)
                return Size;
            const qint64 taken = std::min(Size, room);
            if (room != Free)
                room -= taken;
            refused = refused || taken < Size;
            return taken;
        });
    }

    void removeFiles()
    {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(dir.filePath(name));
    }

    // One sounding: 40 depth steps with a dissipation test of 6 samples after step 25.
    void runSounding()
    {
        TCpt cpt;
        cpt.FFileName = dir.filePath("P1_12.GEF");
        cpt.F_JobNumber = "P1";
        cpt.F_SoundingNr = "12";
        cpt.F_StartDate = rtl::EncodeDate(2026, 5, 4);
        const bool autoCone = file().autoCone;
        cpt.F_ConeInformation.F_ConeType =
            autoCone ? TConeType::ctDiscFrictionAuto : TConeType::ctCompression;
        cpt.FOutputFileTypeSet = {TCPTFileType::MRV, TCPTFileType::Quillon, TCPTFileType::MERVO};
        cpt.AddSignal(recordtest::makeSignal(autoCone ? I::qc_a : I::qc, Src::ch1));
        cpt.AddSignal(recordtest::makeSignal(I::u2, Src::ch3));
        TSMPObject module;
        module.FCpt = &cpt;
        module.F_Filename = cpt.FFileName;
        TDigitiserLink link;
        MainRunState->ActiveChartFormSounding = &cpt;
        int steps = 0;
        const auto pushTo = [&](int Last) {
            for (; steps < Last; ++steps) {
                const QString line =
                    recordtest::loggerLine({steps + 1, 0, 3000 + steps, 0, 0, 0, 0, 0, 0, 1});
                cpt.AddDigitiserLine(line, line, !autoCone, false, false, 12);
                if (file().event == LinkEvent::SMPFrame) {
                    TSMPMeasValues values;
                    values.Ctotx = values.Ctoty = 100 + steps;
                    module.AddSMPData(values, false);
                } else if (file().event == LinkEvent::AutoConeEvent) {
                    links::LogAutoDiscEvent(link, 2.5, steps, QStringLiteral("stroke"));
                }
            }
        };
        at(Moment::Begin);
        BeginResultFiles(cpt);
        pushTo(10);
        at(Moment::Push1);
        pushTo(20);
        at(Moment::Push2);
        pushTo(25);

        at(Moment::TestStart);
        auto owned = std::make_unique<TPPDTest>();
        TPPDTest &test = *owned;
        test.FSounding = &cpt;
        test.F_CPTFileName = cpt.FFileName;
        test.FDepth = 25;
        cpt.FPPDList.push_back(std::move(owned));
        test.FNumber = 1;
        test.FPPDMRVFileName = dir.filePath("P1_12_PPD1");
        BeginResultFileTest(cpt, test);
        for (int sample = 1; sample <= 6; ++sample) {
            test.AddDigitiserLine(
                recordtest::loggerLine({25, 0, 5000 - 100 * sample, 0, 0, 0, 0, 0, 0, 1}));
            rtl::Clock::Advance(1000);
            if (sample == 3)
                at(Moment::MidTest);
        }
        EndResultFileTest(cpt, test);
        at(Moment::AfterTest);
        pushTo(33);
        at(Moment::Push3);
        pushTo(40);

        // The end of the sounding: each step of the chain is tried again until it is done, as
        // the end chain does on its ticks.
        at(Moment::End);
        const std::function<void()> endSteps[] = {
            [&] { EndResultFiles(cpt, TCPTFileType::MRV); },
            [&] { EndResultFiles(cpt, TCPTFileType::Quillon); },
            [&] {
                CatchUpStepFiles(cpt);
                EndResultFiles(cpt, TCPTFileType::MERVO);
            },
        };
        for (const auto &step : endSteps) {
            for (int attempt = 0;; ++attempt) {
                try {
                    step();
                    break;
                } catch (const std::exception &failure) {
                    // The end chain tells the failure and tries again; still full at the end,
                    // the crew hears which file lacks lines.
                    reports << FileFailureText(failure);
                    if (attempt == 0) {
                        waitingAtEnd = WaitingStepLinesText(cpt);
                        room = Free;
                    }
                    ASSERT_LT(attempt, 1) << "the file does not catch up on a free disk";
                }
            }
        }
        EXPECT_TRUE(cpt.FWaitingStepLines.empty());
        cpt.ClearSignalList();
    }

    // The room changes at Moment as the case says; every file holds whole lines only.
    void at(Moment When)
    {
        const QByteArray bytes = bytesOf(path());
        EXPECT_TRUE(bytes.isEmpty() || bytes.endsWith("\r\n")) << int(When);
        if (!faulty)
            return;
        if (diskCase().grownBy == When && file().growsInPush) {
            EXPECT_GT(bytes.size(), sizeWhenGiven) << "nothing of what waited went in";
            EXPECT_LE(bytes.size(), sizeWhenGiven + givenRoom);
        }
        if (const auto change = diskCase().room.find(When); change != diskCase().room.end()) {
            room = change->second;
            givenRoom = room;
            sizeWhenGiven = bytes.size();
        }
    }

    QStringList reports;
    qint64 room = Free;
    qint64 givenRoom = 0;
    qint64 sizeWhenGiven = 0;
    bool faulty = false;
    bool refused = false; // the file had a write that did not fit
    QString waitingAtEnd;
};

TEST_P(ResultFilesOnAFullDisk, TheFileHoldsEveryLineOnceInOrderWhenThereIsRoomAgain)
{
    // The same sounding on a disk that never fills.
    runSounding();
    const QByteArray expected = bytesOf(path());
    ASSERT_FALSE(expected.isEmpty());
    ASSERT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    removeFiles();
    formats::ForgetMervoLogImage();
    rtl::Clock::SetManual(rtl::EncodeDate(2026, 5, 4) + rtl::EncodeTime(13, 7, 9, 0), 1000);

    faulty = true;
    useSmallDisk();
    runSounding();
    EXPECT_EQ(rtl::FromAnsi(bytesOf(path())).toStdString(), rtl::FromAnsi(expected).toStdString());

    // Told once that it failed, and once that it caught up, both naming the file; a file that
    // was not written while the disk was full has nothing to tell.
    if (!refused) {
        EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
        return;
    }
    const QString name = QDir::toNativeSeparators(path());
    const QString caughtUp =
        "\"" + name + "\" has caught up: every line that waited is written now.";
    ASSERT_GE(reports.size(), 2) << reports.join('\n').toStdString();
    EXPECT_TRUE(reports.front().contains(name)) << reports.front().toStdString();
    EXPECT_TRUE(reports.front().contains("the disk is full")) << reports.front().toStdString();
    EXPECT_EQ(reports.back(), caughtUp);
    EXPECT_EQ(reports.count(caughtUp), 1);
    // Beside the end chain's own retries, the push tells a failed file once.
    EXPECT_LE(reports.size(), 3) << reports.join('\n').toStdString();
    // Full from step 34 on: the crew heard what the file lacks.
    if (std::string(diskCase().name) == "EndWhileLinesWait") {
        const QString from = file().growsInPush ? "0.34" : "0.40";
        EXPECT_TRUE(
            waitingAtEnd.contains("\"" + name + "\": what was measured from " + from + " m on"))
            << waitingAtEnd.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFileEveryMoment, ResultFilesOnAFullDisk,
    ::testing::Combine(::testing::ValuesIn(Files), ::testing::ValuesIn(Cases)),
    [](const ::testing::TestParamInfo<std::tuple<ResultFile, DiskCase>> &Info) {
        QString kind = QString::fromLatin1(std::get<0>(Info.param).kind);
        kind.remove(' ');
        return kind.toStdString() + "_" + std::get<1>(Info.param).name;
    });

} // namespace resultfilestablestest
