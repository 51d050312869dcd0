// The SMP module's link: the frame receiver on an in-memory port, the calibration file, the
// depth steps with their side file.

#include "links/SMPObject.h"

#include "platform/serial/ApdComPort.h"
#include "platform/serial/FakeComPortDevice.h"
#include "record/CPTclass.h"
#include "record/CalibrationFiles.h"
#include "record/MainAppFields.h"
#include "record/RecordFixtures.h"
#include "support/ConeFiles.h"
#include "support/LogMessages.h"
#include "support/SMPFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

namespace {

using smptest::FrameBytes;
using smptest::ReferenceGroups;

// The module on an open in-memory port, with the reference constants, keeping every event.
class SMPLinkHarness
{
public:
    // Opening the port comes first, and the port's trigger is wired last, when the object already
    // has its constants and its event handler. A frame computed without the constants would divide
    // by zero and raise no event.
    SMPLinkHarness()
    {
        port.SetComNumber(2);
        port.SetOpen(true);
        smp.FSMPparameters = smptest::ReferenceParameters();
        smp.FSmpCalConst = smptest::ReferenceConstants();
        smp.onSMPData = [this](TSMPObject &, const TSMPMeasValues &Values) {
            // The flag is cleared before the throw, so exactly one event fails and the next one is
            // recorded again. The values of the failed event are not kept.
            if (failNextEvent) {
                failNextEvent = false;
                throw std::runtime_error("handler failed");
            }
            events.push_back(Values);
        };
        // Bytes fed to the device reach the receiver through this trigger, on the same path as a
        // real arrival: the port announces a count and the object reads from the port itself.
        port.OnTriggerAvail = [this](serial::TApdComPort *CP, int Count) {
            smp.handlecommdata(*CP, Count);
        };
    }

    void feed(const QByteArray &Bytes) { fake.feed(Bytes); }
    serial::FakeComPorts fakes;
    serial::TApdComPort port;
    // Members are initialised in the order of their declaration, so the port already exists when
    // last() is asked for its device. The reference must stay below both fakes and port.
    serial::TFakeComPortDevice &fake = *fakes.last();
    TSMPObject smp;
    std::vector<TSMPMeasValues> events;
    bool failNextEvent = false;
};

// The frame's values as the computation gives them.
TSMPMeasValues computed(const std::vector<QString> &Groups = ReferenceGroups())
{
    // A local copy is needed because the computation takes the parameters by reference and may
    // write the oscillator frequency back into them.
    TSMPparameters parameters = smptest::ReferenceParameters();
    TSMPMeasValues values;
    ComputeSMPFrame(smptest::FrameText(Groups), parameters, smptest::ReferenceConstants(), values);
    return values;
}

// The reference frame with another temperature reading, so that two frames tell apart.
std::vector<QString> warmerGroups()
{
    std::vector<QString> groups = ReferenceGroups();
    // Index 2 is the third group, one of the temperature readings. The replacement keeps the width
    // of five characters, so the frame stays well formed and gives another Ttot.
    groups[2] = QStringLiteral("47000");
    return groups;
}

const QByteArray gs(1, TSMPObject::FrameEnd);

TEST(SMPReceiver, BytesBeforeTheFirstGroupSeparatorOnlySynchronise)
{
    SMPLinkHarness h;
    // The two stray bytes end at the lone separator, which makes no event of its own. The
    // reference frame after it is the first one counted.
    h.feed(QByteArray("\x01\x02") + gs + FrameBytes());
    ASSERT_EQ(h.events.size(), 1U);
    EXPECT_EQ(h.events[0].Ttot, computed().Ttot);
    EXPECT_EQ(h.events[0].Wtotx, computed().Wtotx);
    // A refused frame also raises an event, but with zeros. Without this check two zero results
    // would compare equal and the test would pass on a refused frame.
    EXPECT_NE(h.events[0].Wtotx, 0);
}

TEST(SMPReceiver, AFrameCutByThePortOpeningIsDiscarded)
{
    SMPLinkHarness h;
    // The port sees the warmer frame from its byte 40 on. The separator that closes this remainder
    // synchronises the receiver, so the one event must carry the temperature of the reference
    // frame and not the warmer one.
    h.feed(FrameBytes(warmerGroups()).mid(40) + FrameBytes());
    ASSERT_EQ(h.events.size(), 1U);
    EXPECT_EQ(h.events[0].Ttot, computed().Ttot);
}

TEST(SMPReceiver, TwoFramesInOneEventRaiseTwoEventsInOrder)
{
    SMPLinkHarness h;
    // Both frames arrive with one trigger, so the receiver has to go on reading after the first
    // event. The warmer frame goes first, which lets Ttot prove the order.
    h.feed(gs + FrameBytes(warmerGroups()) + FrameBytes());
    ASSERT_EQ(h.events.size(), 2U);
    EXPECT_EQ(h.events[0].Ttot, computed(warmerGroups()).Ttot);
    EXPECT_EQ(h.events[1].Ttot, computed().Ttot);
    // Guards the two checks above: if both frames gave the same temperature, swapped events would
    // go unnoticed.
    EXPECT_NE(h.events[0].Ttot, h.events[1].Ttot);
}

TEST(SMPReceiver, AFrameSplitOverEventsIsComputedOnceWhole)
{
    SMPLinkHarness h;
    const QByteArray frame = FrameBytes();
    // The cuts fall at bytes 50 and 110. The partial text has to survive between arrivals, and no
    // event may come before the last piece brings the closing separator.
    h.feed(gs + frame.left(50));
    h.feed(frame.mid(50, 60));
    EXPECT_TRUE(h.events.empty());
    h.feed(frame.mid(110));
    ASSERT_EQ(h.events.size(), 1U);
    EXPECT_EQ(h.events[0].Ttot, computed().Ttot);
}

TEST(SMPReceiver, AFailedEventLeavesItsRestForTheNextArrival)
{
    SMPLinkHarness h;
    // The handler throws on the warmer frame. That frame is lost, while the reference frame behind
    // it stays unread in the port.
    h.failNextEvent = true;
    h.feed(gs + FrameBytes(warmerGroups()) + FrameBytes());
    EXPECT_TRUE(h.events.empty());
    // Bytes still waiting in the port show that the receiver stopped at the failed event and did
    // not drain or clear the input.
    EXPECT_GT(h.port.InBuffUsed(), 0);
    // One byte of any kind is enough to trigger the receiver again, and it then works through the
    // waiting frame before reaching this byte.
    h.feed(QByteArray("S"));
    ASSERT_EQ(h.events.size(), 1U);
    EXPECT_EQ(h.events[0].Ttot, computed().Ttot);
    // The byte came after the closing separator of the reference frame, so it is kept as the start
    // of the next frame.
    EXPECT_EQ(h.smp.FRecString, QStringLiteral("S"));
}

TEST(SMPReceiver, ARefusedFrameRaisesTheEventWithZeroValues)
{
    SMPLinkHarness h;
    std::vector<QString> groups = ReferenceGroups();
    // Index 5 is the sixth group, and a group of five zeros makes the computation refuse the
    // frame. A refusal still raises an event, so the listener sees zeros and not the values of the
    // frame before.
    groups[5] = QStringLiteral("00000");
    h.feed(gs + FrameBytes() + FrameBytes(groups));
    ASSERT_EQ(h.events.size(), 2U);
    EXPECT_EQ(h.events[1].Wtotx, 0);
    EXPECT_EQ(h.events[1].Ttot, 0);
}

TEST(SMPReceiver, AFrameWithoutAFiniteResultIsDiscardedWithoutAnEvent)
{
    SMPLinkHarness h;
    h.smp.FSmpCalConst = TSmpCalConst {}; // no permittivity span: a division by zero
    h.feed(gs + FrameBytes() + FrameBytes());
    EXPECT_TRUE(h.events.empty());
    // The text of the failed frame must be gone, otherwise it would stand in front of the next
    // frame and spoil that one too.
    EXPECT_TRUE(h.smp.FRecString.isEmpty());
    // The frame behind the failed one waited in the port and comes with the next arrival.
    h.smp.FSmpCalConst = smptest::ReferenceConstants();
    h.feed(FrameBytes());
    // The two events are the frame that had waited in the port and the one fed just now. The
    // failed frame does not come back once the constants are right.
    EXPECT_EQ(h.events.size(), 2U);
}

TEST(SMPReceiver, NoiseWithoutGroupSeparatorsStaysBounded)
{
    SMPLinkHarness h;
    // The first separator synchronises the receiver, so the 5000 bytes count as frame text. They
    // exceed any frame, and the buffer has to stay within MaxFrameLength.
    h.feed(gs + QByteArray(5000, 'x'));
    EXPECT_LE(h.smp.FRecString.size(), TSMPObject::MaxFrameLength);
    EXPECT_TRUE(h.events.empty());
    // The separator behind the 300 bytes ends the noise without an event, and the whole frame
    // after it is computed as usual. Noise therefore costs no later frame.
    h.feed(QByteArray(300, 'y') + gs + FrameBytes());
    ASSERT_EQ(h.events.size(), 1U);
    EXPECT_EQ(h.events[0].Ttot, computed().Ttot);
}

// ---- The calibration file ----

class SMPCalibrationFile : public ::testing::Test
{
protected:
    QString path(const char *Name) const { return dir.filePath(QLatin1String(Name)); }
    // The reference file with its lines changed by Edit.
    QString edited(const std::function<void(QString &)> &Edit)
    {
        const QString file = path("edited.cal");
        smptest::WriteSMPCalibrationFile(file);
        QFile f(file);
        // The file is read without the Text flag, so Edit sees the line ends as they are stored.
        // An edit that removes a whole line has to match its "\r\n" as well.
        f.open(QIODevice::ReadOnly);
        QString text = QString::fromLatin1(f.readAll());
        f.close();
        Edit(text);
        // Truncate matters when Edit shortens the text: without it the end of the old file would
        // remain behind the new one.
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.toLatin1());
        return file;
    }

    QTemporaryDir dir;
    TSMPObject smp;
};

TEST_F(SMPCalibrationFile, GivesTheConstantsAndTheSettingsOfTheModule)
{
    const QString file = path("smp.cal");
    smptest::WriteSMPCalibrationFile(file);
    // MainSettings is shared by the tests through a global pointer, so a value left by an earlier
    // test may still be there. The load must overwrite it even though the file does not name it.
    MainSettings->EcSpanX = 99; // absent from the file: back to its start value
    ASSERT_TRUE(smp.loadSMPcalvaluesIniFile(file));
    const TSmpCalConst want = smptest::ReferenceConstants();
    EXPECT_EQ(smp.FSmpCalConst.ECConstantx, want.ECConstantx);
    EXPECT_EQ(smp.FSmpCalConst.ECConstanty, want.ECConstanty);
    EXPECT_EQ(smp.FSmpCalConst.WCConstantx, want.WCConstantx);
    EXPECT_EQ(smp.FSmpCalConst.WCConstanty, want.WCConstanty);
    EXPECT_EQ(smp.FSmpCalConst.WCx80, want.WCx80);
    EXPECT_EQ(smp.FSmpCalConst.ECy80, want.ECy80);
    EXPECT_EQ(MainSettings->FOscX, 30000000.0);
    EXPECT_EQ(MainSettings->RSerialY, 0.75);
    // A freshly made TMainSettings holds the start values, so the test needs no number that would
    // have to follow a changed default.
    EXPECT_EQ(MainSettings->EcSpanX, TMainSettings {}.EcSpanX);
}

TEST_F(SMPCalibrationFile, ValuesComeFromTheSignalSectionOfTheEntryNumber)
{
    // The entries name other sections; their values are still taken from "Signal" + i.
    const QString file = edited([](QString &Text) {
        // Entry1 now names the section of entry 4. If the loader followed the name, ECConstantx
        // would not come from Signal1 and the check below would fail.
        Text.replace(QStringLiteral("Entry1=Signal1"), QStringLiteral("Entry1=Signal4"));
        Text.replace(QStringLiteral("Entry4=Signal4"), QStringLiteral("Entry4=Whatever"));
    });
    ASSERT_TRUE(smp.loadSMPcalvaluesIniFile(file));
    EXPECT_EQ(smp.FSmpCalConst.ECConstantx, smptest::ReferenceConstants().ECConstantx);
    EXPECT_EQ(smp.FSmpCalConst.WCConstanty, smptest::ReferenceConstants().WCConstanty);
}

TEST_F(SMPCalibrationFile, AnEmptyEntryIsSkipped)
{
    const QString file = edited([](QString &Text) {
        // The section Signal5, which holds WCx80, is still in the file. The constant stays at 0
        // because the empty entry keeps its section from being read, while the other entries load
        // normally.
        Text.replace(QStringLiteral("Entry5=Signal5"), QStringLiteral("Entry5="));
    });
    ASSERT_TRUE(smp.loadSMPcalvaluesIniFile(file));
    EXPECT_EQ(smp.FSmpCalConst.WCx80, 0);
    EXPECT_EQ(smp.FSmpCalConst.ECConstantx, smptest::ReferenceConstants().ECConstantx);
}

TEST_F(SMPCalibrationFile, ACountFarBeyondTheEntriesReadsTheEntriesThereAre)
{
    // The count overflowed the entry loop: the window froze for good. The entry at the count's
    // very end is read with the others; the section of entry 5 has moved there.
    const QString file = edited([](QString &Text) {
        // 2147483647 is the largest signed 32-bit number. A loop that runs while i <= Count has no
        // larger i to stop at, so the loader must neither count past it nor try each number up to
        // it.
        Text.replace(QStringLiteral("Count=5"), QStringLiteral("Count=2147483647"));
        Text.replace(QStringLiteral("Entry5=Signal5"), QStringLiteral("Entry2147483647=Last"));
        Text.replace(QStringLiteral("[Signal5]"), QStringLiteral("[Signal2147483647]"));
    });
    ASSERT_TRUE(smp.loadSMPcalvaluesIniFile(file));
    EXPECT_EQ(smp.FSmpCalConst.WCx80, smptest::ReferenceConstants().WCx80);
    EXPECT_EQ(smp.FSmpCalConst.ECConstantx, smptest::ReferenceConstants().ECConstantx);
}

TEST_F(SMPCalibrationFile, OnlyTheModuleTypeIsAcceptedAndARefusalChangesNothing)
{
    const QString cone = edited(
        [](QString &Text) { Text.replace(QStringLiteral("Type=5"), QStringLiteral("Type=0")); });
    const QString untyped =
        edited([](QString &Text) { Text.replace(QStringLiteral("Type=5\r\n"), QString()); });
    // The list also holds a path that was never written and an empty name. Both have to return
    // false like a file that is refused for its content.
    for (const QString &file : {cone, untyped, path("missing.cal"), QString()}) {
        // The markers are set again for each file, so a value changed by one load cannot hide
        // behind the result of another.
        smp.FSmpCalConst.WCx80 = 7;
        MainSettings->FOscX = 123;
        EXPECT_FALSE(smp.loadSMPcalvaluesIniFile(file)) << file.toStdString();
        EXPECT_EQ(smp.FSmpCalConst.WCx80, 7);
        EXPECT_EQ(smp.FSmpCalConst.ECConstantx[1], 0);
        EXPECT_EQ(MainSettings->FOscX, 123);
    }
}

TEST_F(SMPCalibrationFile, AFileLargerThanACalibrationFileMayBeIsRefusedUnread)
{
    const QString file = path("smp.cal");
    smptest::WriteSMPCalibrationFile(file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    written.close();
    // The limit is inclusive: a file padded to exactly MaxCalibrationFileSize loads, and one byte
    // more is refused.
    EXPECT_TRUE(smp.loadSMPcalvaluesIniFile(WritePaddedFile(file, bytes, MaxCalibrationFileSize)));

    smp.FSmpCalConst.WCx80 = 7;
    // The capture starts after the successful load, so the messages checked below belong to the
    // refused one.
    const CapturedLog log;
    EXPECT_FALSE(
        smp.loadSMPcalvaluesIniFile(WritePaddedFile(file, bytes, MaxCalibrationFileSize + 1)));
    EXPECT_EQ(smp.FSmpCalConst.WCx80, 7);
    EXPECT_TRUE(log.has(QtWarningMsg, "sondara.links", "SMP file " + file + " not read:"));
    EXPECT_TRUE(log.has(
        QtWarningMsg, "sondara.links", "it is larger than 1 MiB, which no calibration file is."));
}

TEST_F(SMPCalibrationFile, WithoutThePermittivityConstantsEveryFrameIsDiscarded)
{
    const QString file = path("nowg.cal");
    // The argument false leaves out the permittivity constants. The load still succeeds, so the
    // missing span shows only when frames are computed.
    smptest::WriteSMPCalibrationFile(file, false);
    ASSERT_TRUE(smp.loadSMPcalvaluesIniFile(file));
    serial::FakeComPorts fakes;
    serial::TApdComPort port;
    port.SetComNumber(2);
    port.SetOpen(true);
    int events = 0;
    smp.onSMPData = [&](TSMPObject &, const TSMPMeasValues &) { ++events; };
    // This port has no trigger handler, so the three frames simply wait until the loop below hands
    // them to the receiver.
    fakes.last()->feed(gs + FrameBytes() + FrameBytes() + FrameBytes());
    // A failed frame ends the pass and leaves the frames behind it in the port. Three passes use
    // up the three frames, and the fourth runs with nothing left to read.
    for (int i = 0; i < 4; ++i)
        smp.handlecommdata(port, port.InBuffUsed());
    EXPECT_EQ(events, 0);
}

// ---- Depth steps and the side file ----

TEST(SMPSideFile, IsNamedFromTheSoundingFile)
{
    EXPECT_EQ(TSMPObject::GetSMP_MRVFileName(QStringLiteral("/p/CPT data/P1_12.GEF")),
        QStringLiteral("/p/CPT data/P1_12.SEF"));
    // Without a sounding file the name is just "S". The test of steps without a record looks for
    // this name in the working directory.
    EXPECT_EQ(TSMPObject::GetSMP_MRVFileName(QString()), QStringLiteral("S"));
}

TEST(SMPSideFile, LineRoundsHalvesToEvenAndZeroesWhatCannotBeConverted)
{
    // The halves are chosen to fall both ways: 2.5 gives 2 and 5.5 gives 6, -3.5 gives -4 and 0.5
    // gives 0. The line starts with the two averages, (2.5 + 5.5) / 2 = 4 and (-3.5 + 1000.4) / 2
    // = 498.45, followed by the six values.
    TSMPMeasValues v;
    v.Wtotx = 2.5;
    v.Wtoty = 5.5;
    v.Ctotx = -3.5;
    v.Ctoty = 1000.4;
    v.IonconcX = 0.5;
    v.IonconcY = -7.6;
    // Averages 4 and 498.45.
    EXPECT_EQ(TSMPObject::SMP_MRVDataLine(v), QStringLiteral("4|498|2|6|-4|1000|0|-8|"));
    // 1e300 is finite but far beyond any integer type. One value that cannot be converted turns
    // the whole line to zeros, including the fields whose values are fine.
    for (double bad : {std::numeric_limits<double>::quiet_NaN(),
             std::numeric_limits<double>::infinity(), 1e300}) {
        TSMPMeasValues w = v;
        w.IonconcY = bad;
        EXPECT_EQ(TSMPObject::SMP_MRVDataLine(w), QStringLiteral("0|0|0|0|0|0|0|0|"));
    }
}

// The module's signals of the two-ring module, each storing its raw value.
void addModuleSignals(TSMPObject &Smp)
{
    // The order counts: the step test compares signal i with entry i of its list of wanted values,
    // average, upper and lower ring for each quantity and the temperature last.
    for (TSignalIdent ident :
        {TSignalIdent::Er_ave, TSignalIdent::Er_up, TSignalIdent::Er_lo, TSignalIdent::conducave,
            TSignalIdent::conducUp, TSignalIdent::conducLo, TSignalIdent::TemperatureSMP})
        Smp.AddSignal(recordtest::makeSignal(ident, TSignalSource::chNA, TCalcMethod::calcm10));
}

TEST(SMPSteps, EachStepStoresTheValuesAtTheRecordsLengthAndWritesALine)
{
    QTemporaryDir dir;
    recordtest::InstalledResultFiles writers;
    TCpt cpt;
    TSMPObject smp;
    addModuleSignals(smp);
    smp.FCpt = &cpt;
    smp.F_Filename = dir.filePath(QStringLiteral("P1_12.GEF"));
    TSMPMeasValues v;
    v.Wtotx = 120;
    v.Wtoty = 80;
    v.Ctotx = 500;
    v.Ctoty = 300;
    v.Ttot = 11.5;
    // With a record attached, the step takes its depth from the record, so the test moves the
    // record between the two steps.
    cpt.F_PenetrationLength = 1.25;
    smp.AddSMPData(v, false);
    cpt.F_PenetrationLength = 1.26;
    smp.AddSMPData(v, true);

    // The signals store scaled values: 120 and 80 with their average 100 are divided by 10, and
    // 500 and 300 with their average 400 by 10000. The side file below keeps the unscaled numbers.
    const double want[] = {10, 12, 8, 0.04, 0.05, 0.03, 11.5};
    for (std::size_t i = 0; i < smp.FSignalList.size(); ++i) {
        const auto &samples = smp.FSignalList[i]->FValueList;
        ASSERT_EQ(samples.size(), 2U);
        EXPECT_DOUBLE_EQ(samples[0].Value, want[i]) << i;
        EXPECT_FLOAT_EQ(samples[1].Length, 1.26F);
    }
    QFile side(dir.filePath(QStringLiteral("P1_12.SEF")));
    ASSERT_TRUE(side.open(QIODevice::ReadOnly));
    // The file is opened without Text, so the comparison covers the "\r\n" endings. Ttot is not
    // among the eight fields.
    EXPECT_EQ(side.readAll(),
        QByteArray("100|400|120|80|500|300|0|0|\r\n"
                   "100|400|120|80|500|300|0|0|\r\n"));
    EXPECT_TRUE(writers.reports.isEmpty());
}

TEST(SMPSteps, WithoutARecordEveryStepAdvancesOneCentimetreAndWritesNoFile)
{
    // FCpt is left unset here, so the object advances its own penetration length: three steps of
    // 0.01 give 0.03.
    TSMPObject smp;
    addModuleSignals(smp);
    for (int i = 0; i < 3; ++i)
        smp.AddSMPData(TSMPMeasValues {}, false);
    // The tolerance is needed because 0.01 has no exact binary form and the sum of three steps may
    // miss 0.03 by a rounding error.
    EXPECT_NEAR(smp.F_PenetrationLength, 0.03, 1e-12);
    EXPECT_FLOAT_EQ(smp.FSignalList[0]->FValueList.back().Length, 0.03F);
    EXPECT_FALSE(QFile::exists(QStringLiteral("S")));
}

TEST(SMPSteps, ASideFileThatCannotBeWrittenIsReportedOnceAndStopsNoStep)
{
    QTemporaryDir dir;
    recordtest::InstalledResultFiles writers;
    TCpt cpt;
    TSMPObject smp;
    addModuleSignals(smp);
    smp.FCpt = &cpt;
    // The folder does not exist, so opening the side file fails at each step, while the sample of
    // the step must still be stored.
    smp.F_Filename = dir.filePath(QStringLiteral("no folder/P1_12.GEF"));
    for (int i = 0; i < 3; ++i)
        EXPECT_NO_THROW(smp.AddSMPData(TSMPMeasValues {}, false));
    EXPECT_EQ(smp.FSignalList[0]->FValueList.size(), 3U);
    // One report for three failures keeps a long sounding from flooding the user, while the record
    // still counts each failed write.
    EXPECT_EQ(writers.reports.size(), 1);
    EXPECT_EQ(cpt.FStepWriteFailures, 3);
}

} // namespace
