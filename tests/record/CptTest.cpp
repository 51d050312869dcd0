/*
 * Tests the sounding record TCpt: taking in logger lines, keeping its signal list, deriving
 * calibration factors and copying itself. Most tests use one fixture that adds signals, feeds
 * synthetic lines through AddDigitiserLine and then looks at the samples, the penetration length
 * and the calls made to the result files. Signals are shared between the record and other holders,
 * so their back reference to the record's list is checked whenever they are added, removed,
 * cleared or copied. The fixture replaces process-wide state such as the clock and the counts
 * factor, which has to be in place before a step runs.
 */
#include "RecordFixtures.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/Exceptions.h"
#include "record/CPTclass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

using namespace recordtest;

namespace {

// A record under test with the logger factor, the run-time fields and the result files held for
// the test, and the clock stopped.
class CptRecord : public ::testing::Test
{
protected:
    // With the clock stopped, a stored sample carries exactly 45000.5 as its time, so it can be
    // compared for equality.
    void SetUp() override { rtl::Clock::SetManual(45000.5, 0); }
    void TearDown() override
    {
        // Signals a test still holds must not keep pointing at this record's list, and the clock
        // is shared by the whole process, so later tests would otherwise run with it stopped.
        cpt.ClearSignalList();
        rtl::Clock::SetAutomatic();
    }

    // The record's list shares ownership of the signal, so the returned reference stays valid
    // until the signal is removed or the list is cleared. With the default method a sample's value
    // is simply the count in the signal's own field: 11 on channel 1 gives 11.
    TSignal &add(
        TSignalIdent Ident, TSignalSource Source, TCalcMethod Method = TCalcMethod::calcm10)
    {
        auto signal = makeSignal(Ident, Source, Method);
        cpt.AddSignal(signal);
        return *signal;
    }

    // A 12-field line: channels 1 to 8, the pulse count, a spare field and the time.
    static QString line(long long ch1, long long ch2 = 0, long long ch3 = 0, long long ch4 = 0,
        long long ch5 = 0, long long ch6 = 0, long long ch7 = 0, long long ch8 = 0)
    {
        // Fields count from 1, so 900 is field 9, and 12 and 34 are fields 11 and 12, which
        // together read as 12.34 s.
        return loggerLine({ch1, ch2, ch3, ch4, ch5, ch6, ch7, ch8, 900, 0, 12, 34});
    }

    bool step(const QString &Line, bool StoreInFile = true, bool ValueAtZeroDepth = false)
    {
        // The prefix makes the raw text differ from the line, so mixing up the two arguments
        // shows. The closing 12 names the field read for a signal that has no logger channel.
        return cpt.AddDigitiserLine(
            Line, QStringLiteral("raw ") + Line, StoreInFile, false, ValueAtZeroDepth, 12);
    }

    // At 1000, a logger count of 2000 stands for 2 mV. The members are destroyed in reverse order,
    // so the record goes first, while the factor and the result files are still installed.
    UseCountsTo_mV counts {1000};
    InstalledResultFiles writers;
    TCpt cpt;
};

TEST_F(CptRecord, NewRecordHasTheDefaults)
{
    EXPECT_EQ(cpt.FDepthInterval_cm, 1.0F);
    EXPECT_EQ(cpt.GetDepthInterval(), 1.0F);
    EXPECT_EQ(cpt.f_IyPos, -1);
    EXPECT_TRUE(cpt.FValidGroundLevel);
    EXPECT_EQ(cpt.FDepthStart, TDepthStart::dsGroundLevel);
    EXPECT_EQ(cpt.F_Company_executing, QStringLiteral("CPT Bakvelt B.V. default"));
    EXPECT_EQ(cpt.F_Standard, QStringLiteral("ISO 22476-1"));
    EXPECT_EQ(cpt.F_Application_class, TApplicationclass::Application_class_1_plus);
    EXPECT_EQ(cpt.F_Unit_type, TUnit_type::ut_Crawler_based);
    EXPECT_TRUE(cpt.FSignalList.empty());
    EXPECT_TRUE(cpt.FPPDList.empty());
    EXPECT_EQ(cpt.F_ConeInformation.F_ConeType, TConeType::ctCompression);
    EXPECT_EQ(cpt.GetCptLength_cm(), 0);

    // Each step lengthens the penetration by the depth interval, turned from centimetres into
    // metres: 1 cm adds 0.01. This happens even when the record has no signals.
    EXPECT_TRUE(step(line(1)));
    EXPECT_DOUBLE_EQ(cpt.F_PenetrationLength, 0.01);
    EXPECT_TRUE(step(line(1)));
    EXPECT_DOUBLE_EQ(cpt.F_PenetrationLength, 0.02);
}

// Nearly all values differ from each other, so a setter that writes to the wrong field is noticed.
TEST_F(CptRecord, SettersAssignTheirFields)
{
    cpt.SetJobNumber(QStringLiteral("P1"));
    cpt.SetSoundingNr(QStringLiteral("S2"));
    cpt.SetOperator(QStringLiteral("op"));
    cpt.SetClientName(QStringLiteral("cl"));
    cpt.SetLocation(QStringLiteral("loc"));
    cpt.SetGroundLevel(1.5F);
    cpt.SetPreDrill(2.5F);
    cpt.SetDepthInterval(2.0F);
    cpt.SetPenetrationLength(3.5);
    cpt.SetStartTimeDate(4);
    cpt.SetStartTime(5);
    cpt.SetStartDate(6);
    cpt.SetEndDepthTimeData(7);
    EXPECT_EQ(cpt.F_JobNumber, QStringLiteral("P1"));
    EXPECT_EQ(cpt.F_SoundingNr, QStringLiteral("S2"));
    EXPECT_EQ(cpt.F_Operator, QStringLiteral("op"));
    EXPECT_EQ(cpt.F_ClientName, QStringLiteral("cl"));
    EXPECT_EQ(cpt.F_Location, QStringLiteral("loc"));
    EXPECT_EQ(cpt.F_GroundLevel, 1.5F);
    EXPECT_EQ(cpt.F_PreDrill, 2.5F);
    EXPECT_EQ(cpt.GetDepthInterval(), 2.0F);
    EXPECT_EQ(cpt.F_PenetrationLength, 3.5);
    EXPECT_EQ(cpt.F_StartTimeDate, 4);
    EXPECT_EQ(cpt.F_StartTime, 5);
    EXPECT_EQ(cpt.F_StartDate, 6);
    EXPECT_EQ(cpt.F_EndDepthTimeData, 7);
}

TEST_F(CptRecord, StepStoresOneSamplePerSignalFromItsFields)
{
    // Each channel gets its own multiple of 11, so a wrong field shows in the value. SrcValue2
    // comes from the field before the signal's own, except on channel 1, which has none before it.
    TSignal &qc = add(TSignalIdent::qc, TSignalSource::ch1);
    TSignal &fs = add(TSignalIdent::fs, TSignalSource::ch2);
    TSignal &u2 = add(TSignalIdent::u2, TSignalSource::ch3);
    cpt.AddSignal(nullptr); // empty entries are skipped
    TSignal &free = add(TSignalIdent::Aux1, TSignalSource::chNA);
    TSignal &iy = add(TSignalIdent::i_y, TSignalSource::ch6);
    TSignal &computed = add(TSignalIdent::i_res, TSignalSource::ss_Calulated_Ix_iy);

    EXPECT_TRUE(step(line(11, 22, 33, 44, 55, 66, 77, 88)));
    ASSERT_EQ(qc.FValueList.size(), 1U);
    EXPECT_EQ(qc.FValueList[0].Value, 11);
    EXPECT_EQ(qc.FValueList[0].SrcValue2, 11); // field 0 reads field 1
    EXPECT_EQ(fs.FValueList[0].Value, 22);
    EXPECT_EQ(fs.FValueList[0].SrcValue2, 11);
    EXPECT_EQ(u2.FValueList[0].Value, 33);
    EXPECT_EQ(u2.FValueList[0].Length, 0.01F);
    // No logger channel: the field the caller names (12: the hundredths) and the one before it.
    EXPECT_EQ(free.FValueList[0].Value, 34);
    EXPECT_EQ(free.FValueList[0].SrcValue2, 12);
    EXPECT_EQ(iy.FValueList[0].Value, 66);
    // Computed inclination: field (ordinal of the i_y source + 1) = 6, found once.
    EXPECT_EQ(computed.FValueList[0].Value, 66);
    EXPECT_EQ(computed.FValueList[0].SrcValue2, 55);
    // The position is kept in the record after the first search, so later steps need not look for
    // the i_y signal again.
    EXPECT_EQ(cpt.f_IyPos, 6);
    EXPECT_EQ(qc.FValueList[0].Time, 45000.5);
    // One sample at an interval of 1 cm makes a length of 1 cm.
    EXPECT_EQ(cpt.GetCptLength_cm(), 1.0);
}

TEST_F(CptRecord, SampleTimeComesFromTheTimeFieldsOfTheLinesOwnLayout)
{
    // The value is the seconds field plus the hundredths field divided by 100: 12 and 34 give
    // 12.34, 17 and 5 give 17.05.
    TSignal &time = add(TSignalIdent::SampleTime, TSignalSource::timepos, TCalcMethod::calcm13);

    step(line(11, 22, 33));
    // 25 channels, pulse count, spare field, 17 s and 5 hundredths: channel counts must not be
    // read as the time.
    std::initializer_list<long long> wide = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
        17, 18, 19, 20, 21, 22, 23, 24, 25, 900, 0, 17, 5};
    // The step still passes 12 as the field number. Reading fields 11 and 12 of this 29-field line
    // would give 11.12, so the time has to be located from the length of the line.
    step(loggerLine(wide));

    EXPECT_EQ(valuesOf(time), (std::vector<double> {12.34, 17.05}));
}

TEST_F(CptRecord, ValueAtZeroDepthSetsTheStartLength)
{
    cpt.SetPreDrill(1.5F);
    cpt.SetPenetrationLength(3);
    // A step at zero depth replaces the length of 3 by the start depth and adds no interval: it
    // ends at 0, not at 0.01.
    step(line(1), true, true);
    EXPECT_EQ(cpt.F_PenetrationLength, 0);

    // Starting at the predrill depth, the same flag sets 1.5 instead, and the next ordinary step
    // counts on from there to 1.51.
    cpt.FDepthStart = TDepthStart::dsPreDrillDepth;
    step(line(1), true, true);
    EXPECT_EQ(cpt.F_PenetrationLength, 1.5);
    step(line(1));
    EXPECT_DOUBLE_EQ(cpt.F_PenetrationLength, 1.51);
}

TEST_F(CptRecord, DepthFollowsTheDepthSignalAfterEveryStep)
{
    add(TSignalIdent::Depth_signal, TSignalSource::ch7);
    step(line(0, 0, 0, 0, 0, 0, 250));
    EXPECT_EQ(cpt.f_depth, 250);
    step(line(0, 0, 0, 0, 0, 0, 260));
    EXPECT_EQ(cpt.f_depth, 260);
}

// Sample n of every signal must belong to the same step, because the samples are matched by
// position. A signal whose conversion fails therefore still stores a sample, with value 0, and the
// step reports false.
TEST_F(CptRecord, FailedConversionKeepsEverySignalAtOneSamplePerStep)
{
    TSignal &qc = add(TSignalIdent::qc, TSignalSource::ch1);
    // Zero calibration value: the direct-force conversion divides by zero.
    TSignal &force = add(TSignalIdent::Aux1, TSignalSource::ch2, TCalcMethod::calcm13001);
    force.FCalDataPoint = stressHolder(100, 10, 0);
    // This signal comes after the failing one, so it shows that the loop goes on past the failure.
    TSignal &u2 = add(TSignalIdent::u2, TSignalSource::ch3);

    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(step(line(i, 2 * i, 3 * i)));
    EXPECT_EQ(valuesOf(qc), (std::vector<double> {1, 2, 3}));
    EXPECT_EQ(valuesOf(force), (std::vector<double> {0, 0, 0}));
    EXPECT_EQ(valuesOf(u2), (std::vector<double> {3, 6, 9}));
    // The failed sample keeps what the logger sent, 2 * 3 = 6 in the third step, and its length of
    // 0.03 m; only the converted value is lost.
    EXPECT_EQ(force.FValueList[2].SrcValue1, 6);
    EXPECT_EQ(force.FValueList[2].Length, 0.03F);
}

TEST_F(CptRecord, EveryResultFileTakesTheStepWithItsLinesAndDepth)
{
    cpt.FFileName = QStringLiteral("/data/P1_S1.GEF");
    QStringList calls;
    // The name is captured by value because the callback runs after the loop variable is gone. The
    // recorded names also prove that the files are called in the order in which they were added.
    for (const char *kind : {"first", "second"})
        writers.add(kind).onStep = [&, kind](TCpt &ACpt, const TResultStep &Step) {
            EXPECT_EQ(&ACpt, &cpt);
            EXPECT_EQ(Step.Line, line(5));
            EXPECT_EQ(Step.RawDigString, QStringLiteral("raw ") + line(5));
            EXPECT_EQ(Step.Depth, ACpt.f_depth);
            // The start depth is already set when the files are called, so they see the length
            // that belongs to this step and not the previous one.
            EXPECT_EQ(ACpt.F_PenetrationLength, 0.0); // the start depth
            // The step is handed over even when it is not to be stored; the flag travels along and
            // leaves that decision to the result file.
            EXPECT_FALSE(Step.StoreInFile);
            EXPECT_TRUE(Step.ValueAtZeroDepth);
            calls << kind;
        };
    EXPECT_TRUE(
        cpt.AddDigitiserLine(line(5), QStringLiteral("raw ") + line(5), false, false, true, 12));
    EXPECT_EQ(calls, QStringList({"first", "second"}));
}

TEST_F(CptRecord, WithoutResultFilesAStepWritesNothingAndSucceeds)
{
    // Choosing file types on the record opens nothing by itself: with no result files installed
    // there is nothing to call and so nothing to fail or report.
    cpt.FOutputFileTypeSet = {TCPTFileType::MERVO, TCPTFileType::MRV, TCPTFileType::Quillon};
    cpt.F_ConeInformation.SetConeType(TConeType::ctDiscFrictionAuto);
    EXPECT_TRUE(step(line(1)));
    EXPECT_TRUE(writers.reports.isEmpty());
}

TEST_F(CptRecord, OneFailingFileSkipsNoOtherFileAndIsReportedOnce)
{
    TSignal &qc = add(TSignalIdent::qc, TSignalSource::ch1);
    int mervo = 0, mrv = 0, quillon = 0, backup = 0;
    // The three failing files stand before the one that works, so the working file is only reached
    // if each failure is caught separately. They throw a library exception, a standard exception
    // and a plain int; the int is caught only by a handler for everything.
    writers.add("Mervo log").onStep = [&](TCpt &, const TResultStep &) {
        ++mervo;
        throw rtl::EInOutError(QStringLiteral("Disk full"));
    };
    writers.add("MRV data file").onStep = [&](TCpt &, const TResultStep &) {
        ++mrv;
        throw std::runtime_error("device gone");
    };
    // Not even an exception of the library's own kind stops the others.
    writers.add("backup file").onStep = [&](TCpt &, const TResultStep &) {
        ++backup;
        throw 42;
    };
    writers.add("Quillon raw file").onStep = [&](TCpt &, const TResultStep &) { ++quillon; };

    bool ok = true;
    // A failure comes back as a false result and never as an exception, which would break off the
    // measurement.
    EXPECT_NO_THROW(ok = step(line(7)));
    EXPECT_FALSE(ok);
    EXPECT_NO_THROW(step(line(8)));
    EXPECT_NO_THROW(step(line(9)));

    // A file that has failed is not dropped: it is tried again in each of the three steps.
    EXPECT_EQ(mervo, 3);
    EXPECT_EQ(mrv, 3);
    EXPECT_EQ(backup, 3);
    EXPECT_EQ(quillon, 3);
    EXPECT_EQ(valuesOf(qc), (std::vector<double> {7, 8, 9}));
    // The user sees one report for the whole run, carrying the first failure's text, while the
    // counter goes on: 3 failing files times 3 steps makes 9.
    ASSERT_EQ(writers.reports.size(), 1);
    EXPECT_TRUE(writers.reports[0].contains(QStringLiteral("Disk full")))
        << writers.reports[0].toStdString();
    EXPECT_EQ(cpt.FStepWriteFailures, 9);
}

TEST(CptPreDrill, TheZeroRowsOfAPredrilledHoleAreOneACentimetreUpToTheDeepestHole)
{
    // The predrill depth is typed or read from the settings: a depth of 1e10 m made the row
    // count overflow.
    const std::pair<double, int> cases[] = {{1.234, 123}, {1.5, 150}, {0, 0}, {-2, 0},
        {std::nan(""), 0}, {1000, 100000}, {1e10, 100000}, {3.4e38, 100000}};
    for (const auto &[metres, rows] : cases)
        EXPECT_EQ(TCpt::PreDrillZeroRows(metres), rows) << metres;
}

TEST_F(CptRecord, ALengthBeyondASingleIsHeldAtItsEnd)
{
    TSignal &qc = add(TSignalIdent::qc, TSignalSource::ch1);
    // The length is stored as a float, which ends near 3.4e38. Converting a larger double is
    // undefined in C++, so 1e308 has to be limited before the conversion.
    qc.AddSignalValue(100, 0, 1e308, 1e308, false);
    qc.AddSignalValue(100, 0, -1e308, -1e308, false);
    ASSERT_EQ(qc.FValueList.size(), 2U);
    EXPECT_EQ(qc.FValueList[0].Length, std::numeric_limits<float>::max());
    EXPECT_EQ(qc.FValueList[1].Length, -std::numeric_limits<float>::max());
}

// Covers lookup, removal and the back reference. The empty entry added first stays in the list, so
// every lookup has to step over it.
TEST_F(CptRecord, SignalListOperations)
{
    auto qc = makeSignal(TSignalIdent::qc, TSignalSource::ch1);
    auto fs = makeSignal(TSignalIdent::fs, TSignalSource::ch2);
    auto otherFs = makeSignal(TSignalIdent::fs, TSignalSource::ch7);
    cpt.AddSignal(nullptr);
    cpt.AddSignal(qc);
    cpt.AddSignal(fs);
    cpt.AddSignal(otherFs);
    EXPECT_EQ(qc->FSignalList, &cpt.FSignalList);

    // Two signals share this identity; the one added first is found. The second can still be
    // reached through its channel.
    EXPECT_EQ(cpt.getSignal(TSignalIdent::fs), fs.get());
    EXPECT_EQ(cpt.getSignal(TSignalIdent::u2), nullptr);
    EXPECT_EQ(cpt.GetSignalOnSignalSource(TSignalSource::ch7), otherFs.get());
    EXPECT_EQ(cpt.GetSignalOnSignalSource(TSignalSource::ch8), nullptr);

    // Removes the first signal of that identity, without freeing it.
    TSignal probe;
    // Removal goes by identity, so a fresh signal with nothing but the identity set is enough to
    // name the one to remove.
    probe.FSignalIdent = TSignalIdent::fs;
    cpt.RemoveSignal(probe);
    EXPECT_EQ(cpt.getSignal(TSignalIdent::fs), otherFs.get());
    // What remains is the empty entry, qc and the second fs. The removed signal has lost its link
    // to the list but lives on, because the test holds it too.
    EXPECT_EQ(cpt.FSignalList.size(), 3U);
    EXPECT_EQ(fs->FSignalList, nullptr);

    // The calibration device's list loses what the record holds and keeps the rest.
    auto deviceOnly = makeSignal(TSignalIdent::u2, TSignalSource::ch3);
    TSignalList device {qc, deviceOnly, otherFs, nullptr};
    // The device's entries for qc and the second fs go, since the record holds those signals. The
    // empty entry stays, although the record's list contains one as well.
    cpt.RemoveSignalsfromCalDevice(device);
    ASSERT_EQ(device.size(), 2U);
    EXPECT_EQ(device[0], deviceOnly);
    EXPECT_EQ(device[1], nullptr);
}

TEST_F(CptRecord, ClearReleasesTheSignalsAndTheirBackReferences)
{
    std::weak_ptr<TSignal> onlyHere;
    {
        // The local pointer ends with this block, which leaves the record as the only owner. The
        // weak pointer can then show that clearing really frees the signal.
        auto signal = makeSignal(TSignalIdent::qc, TSignalSource::ch1);
        onlyHere = signal;
        cpt.AddSignal(signal);
    }
    auto shared = makeSignal(TSignalIdent::fs, TSignalSource::ch2);
    cpt.AddSignal(shared);
    TSignalList device {shared};

    cpt.ClearSignalList();
    EXPECT_TRUE(cpt.FSignalList.empty());
    EXPECT_TRUE(onlyHere.expired());
    // Still held by the device, but no longer pointing at the record's list.
    EXPECT_EQ(shared->FSignalList, nullptr);

    {
        // Destroying a record must cut the back reference just as clearing does, or the shared
        // signal would point into a list that no longer exists.
        TCpt shortLived;
        shortLived.AddSignal(shared);
    }
    EXPECT_EQ(shared->FSignalList, nullptr);
}

TEST_F(CptRecord, ZeroValuesBySource)
{
    TSignal &qc = add(TSignalIdent::qc, TSignalSource::ch1);
    qc.FZeroValue1Start_mv = 1.5F;
    qc.FZeroValue1End_mv = 2.5F;
    EXPECT_EQ(cpt.GetZeroValueStart(TSignalSource::ch1), 1.5F);
    EXPECT_EQ(cpt.GetZeroValueEnd(TSignalSource::ch1), 2.5F);
    // A channel without a signal gives 0, which cannot be told apart from a real zero value of 0.
    EXPECT_EQ(cpt.GetZeroValueStart(TSignalSource::ch2), 0);
    EXPECT_EQ(cpt.GetZeroValueEnd(TSignalSource::ch2), 0);
}

TEST_F(CptRecord, SeabedZerosComeFromTheLoggerInMillivolts)
{
    InstalledZeroLine logger;
    // The keys are channel numbers and the values are counts.
    logger.zeros = {{1, 1000}, {2, 2000}, {3, 3000}};
    TSignal &fs = add(TSignalIdent::fs, TSignalSource::ch2);
    TSignal &u2 = add(TSignalIdent::u2, TSignalSource::ch3);

    cpt.StoreZeroValuesSeabedStart();
    // fs sits on channel 2, so its first zero is 2000 / 1000 = 2 mV. Its second zero comes from
    // the channel before it: 1000 / 1000 = 1 mV.
    EXPECT_EQ(fs.FZeroValue1StartSeabed_mv, 2);
    EXPECT_EQ(fs.FZeroValue2StartSeabed_mv, 1);
    EXPECT_EQ(u2.FZeroValue1StartSeabed_mv, 3);
    EXPECT_EQ(u2.FZeroValue1EndSeabed_mv, 0);

    // Only channel 2 moves, to 4000 counts. The end values must follow it to 4 mV while the start
    // values stay at 2 mV.
    logger.zeros[2] = 4000;
    cpt.StoreZeroValuesSeabedEnd();
    EXPECT_EQ(fs.FZeroValue1EndSeabed_mv, 4);
    EXPECT_EQ(fs.FZeroValue2EndSeabed_mv, 1);
    EXPECT_EQ(fs.FZeroValue1StartSeabed_mv, 2);

    // From here a factor of 0 is in force. Converting counts with it must give 0 mV and not fail.
    UseCountsTo_mV noFactor(0);
    EXPECT_NO_THROW(cpt.StoreZeroValuesSeabedEnd());
    EXPECT_EQ(fs.FZeroValue1EndSeabed_mv, 0);
}

TEST_F(CptRecord, LengthIyPosAndMrvChannelCount)
{
    EXPECT_EQ(cpt.GetIyPos(), -1);
    add(TSignalIdent::qc, TSignalSource::ch1);
    add(TSignalIdent::Rf, TSignalSource::ss_Calulated);
    add(TSignalIdent::u2, TSignalSource::ch3);
    add(TSignalIdent::i_y, TSignalSource::ch5);
    add(TSignalIdent::conducLo, TSignalSource::ch_conducLo);
    add(TSignalIdent::ffd_signal2, TSignalSource::ch_ffd_signal2);
    cpt.AddSignal(nullptr);
    // i_y is on channel 5, which gives position 5. Without such a signal the position is -1.
    EXPECT_EQ(cpt.GetIyPos(), 5);
    // The count is not the size of the list: it holds six signals and an empty entry, of which
    // four count.
    EXPECT_EQ(cpt.GetNumberMRVOfChannels(), 4);

    cpt.SetDepthInterval(2);
    // Three samples in the first signal at 2 cm each make 6 cm. The other signals hold no samples.
    cpt.FSignalList[0]->FValueList.resize(3);
    EXPECT_EQ(cpt.GetCptLength_cm(), 6);
}

TEST_F(CptRecord, FilterTouchesOnlyTheMainQuantities)
{
    // A mean over three neighbours would leave 7/3 around the spike. Getting all ones back takes a
    // filter that drops the outlier, as a median does.
    const std::vector<double> spiky {1, 1, 5, 1, 1};
    for (TSignalIdent ident : {TSignalIdent::qc, TSignalIdent::fs, TSignalIdent::u1}) {
        TSignal &signal = add(ident, TSignalSource::ch1);
        // The value is the last of the five members of a sample.
        for (double value : spiky)
            signal.FValueList.push_back({0, 0, 0, 0, value});
    }
    cpt.Filter(1);
    EXPECT_EQ(valuesOf(*cpt.getSignal(TSignalIdent::qc)), (std::vector<double> {1, 1, 1, 1, 1}));
    EXPECT_EQ(valuesOf(*cpt.getSignal(TSignalIdent::fs)), (std::vector<double> {1, 1, 1, 1, 1}));
    EXPECT_EQ(valuesOf(*cpt.getSignal(TSignalIdent::u1)), spiky);
}

TEST_F(CptRecord, MrvCalibrationFactors)
{
    // Without signals every factor is neutral.
    EXPECT_EQ(cpt.GetR1_MRV(), 1);
    EXPECT_EQ(cpt.GetR2_MRV(), 1);
    EXPECT_EQ(cpt.GetR3_MRV(), 1);
    EXPECT_EQ(cpt.GetR5_MRV(), 1);

    TSignal &qc = add(TSignalIdent::qc, TSignalSource::ch1);
    // The arguments are load, area and calibration value. The factor divides load times 10 by 1000
    // times area times calibration value, so 10000 / 20000 gives 0.5.
    qc.FCalDataPoint = stressHolder(1000, 10, 2); // 1000*10 / (1000*10*2)
    TSignal &fs = add(TSignalIdent::fs, TSignalSource::ch2);
    fs.FCalDataPoint = stressHolder(50, 0, 4); // area 0 counts as 10: 50*10 / (1000*10*4)
    TSignal &u2 = add(TSignalIdent::u2, TSignalSource::ch3);
    u2.FCalDataPoint = stressHolder(2000, 0, 5); // 2000 / (1000*5)
    TSignal &t = add(TSignalIdent::Temperature, TSignalSource::ch5);
    t.FCalDataPoint = stressHolder(100, 0, 4); // 100*10 / (1000*4)

    // Each factor belongs to one logger channel: R1 to channel 1, R2 to 2, R3 to 3 and R5 to 5.
    EXPECT_DOUBLE_EQ(cpt.GetR1_MRV(), 0.5);
    EXPECT_DOUBLE_EQ(cpt.GetR2_MRV(), 0.0125);
    EXPECT_EQ(fs.ChanCal()->FChannelCal->FArea, 0); // the calibration is left as read
    EXPECT_DOUBLE_EQ(cpt.GetR3_MRV(), 0.4);
    EXPECT_DOUBLE_EQ(cpt.GetR5_MRV(), 0.25);

    // Ten-point curve on channel 3: the load of point 9 over its output in counts.
    u2.FCaltype = TCaltype::ct10Points;
    u2.ChanCal()->FChannelCal->SetCalValuesLoad(9, 900);
    u2.ChanCal()->FChannelCal->SetCalValuesOutput(9, 3);
    // 900 / (1000 * 3) = 0.3, with the same 1000 as in the other formulas.
    EXPECT_DOUBLE_EQ(cpt.GetR3_MRV(), 0.3);

    // Single multiplying factors.
    for (TSignal *signal : {&qc, &fs, &u2, &t}) {
        // u2 still has the ten-point type from the step above. It has to go back to a line, or its
        // factor would still come from the curve.
        signal->FCaltype = TCaltype::ctLine;
        signal->ChanCal()->FChannelCal->FChannelType = TChannelType::chSingleCalvalue;
        signal->ChanCal()->FChannelCal->FSingleCalValue = 0.75;
    }
    EXPECT_EQ(cpt.GetR1_MRV(), 0.75);
    EXPECT_EQ(cpt.GetR2_MRV(), 0.75);
    EXPECT_EQ(cpt.GetR3_MRV(), 0.75);
    EXPECT_EQ(cpt.GetR5_MRV(), 0.75);

    // Other kinds, and a void channel 5.
    for (TSignal *signal : {&qc, &fs, &u2, &t})
        signal->ChanCal()->FChannelCal->FChannelType = TChannelType::chPP;
    EXPECT_EQ(cpt.GetR1_MRV(), 1);
    EXPECT_EQ(cpt.GetR2_MRV(), 1);
    EXPECT_EQ(cpt.GetR3_MRV(), 1);
    EXPECT_EQ(cpt.GetR5_MRV(), 1);
    // A void channel 5 gives 0 and not the neutral 1 that other unsupported kinds give.
    t.ChanCal()->FChannelCal->FChannelType = TChannelType::chVoid;
    EXPECT_EQ(cpt.GetR5_MRV(), 0);

    // A division by zero gives the neutral factor.
    qc.ChanCal()->FChannelCal->FChannelType = TChannelType::ch1PCalValue;
    qc.ChanCal()->FChannelCal->FCalValue = 0;
    EXPECT_EQ(cpt.GetR1_MRV(), 1);
}

TEST_F(CptRecord, SleeveFactorReadsTheSecondChannelOfTwoChannelHolders)
{
    TSignal &fs = add(TSignalIdent::fs_SubCone, TSignalSource::ch2);
    auto holder = std::make_unique<TChanSubfsCal>();
    // Channel 1 is left at its defaults, so a factor of 0.1 can only come from the second channel.
    holder->FChannel1Cal = std::make_shared<TChannelCal>();
    holder->FChannel2Cal = std::make_shared<TChannelCal>();
    holder->FChannel2Cal->FChannelType = TChannelType::ch1PCalValue;
    holder->FChannel2Cal->FLoad = 200;
    holder->FChannel2Cal->FArea = 20;
    holder->FChannel2Cal->FCalValue = 1;
    fs.FCalDataPoint = std::move(holder);
    EXPECT_DOUBLE_EQ(cpt.GetR2_MRV(), 0.1); // 200*10 / (1000*20*1)

    // This holder has pointers for its channels but nothing behind them; the factor must fall back
    // to 1 and not follow a null pointer.
    fs.FCalDataPoint = std::make_unique<TChanRfCal>(); // no channel calibrations bound
    EXPECT_EQ(cpt.GetR2_MRV(), 1);
}

// The three zeros are kept in three different fields of a channel calibration. A missing signal,
// or a holder that is not of the single-channel kind, gives 0.
TEST_F(CptRecord, InclinationZeroValues)
{
    EXPECT_EQ(cpt.GetIRes_zero_cal_Value(), 0);
    EXPECT_EQ(cpt.GetIx_zero_cal_Value(), 0);
    EXPECT_EQ(cpt.GetIy_zero_cal_Value(), 0);
    TSignal &ires = add(TSignalIdent::i_res, TSignalSource::ch4);
    ires.FCalDataPoint = std::make_unique<TChanCal>();
    // i_res reads its zero from the first slope field, i_x from the second and i_y from the fifth;
    // the distinct values 1.25, 2.25 and 3.25 show which one was read.
    ires.ChanCal()->FChannelCal->FSlope0_or_Xmin20 = 1.25;
    TSignal &ix = add(TSignalIdent::i_x, TSignalSource::ch4);
    ix.FCalDataPoint = std::make_unique<TChanCal>();
    ix.ChanCal()->FChannelCal->FSlope5_or_X0 = 2.25;
    TSignal &iy = add(TSignalIdent::i_y, TSignalSource::ch5);
    iy.FCalDataPoint = std::make_unique<TChanRfCal>(); // not a single-channel holder
    EXPECT_EQ(cpt.GetIRes_zero_cal_Value(), 1.25);
    EXPECT_EQ(cpt.GetIx_zero_cal_Value(), 2.25);
    EXPECT_EQ(cpt.GetIy_zero_cal_Value(), 0);
    iy.FCalDataPoint = std::make_unique<TChanCal>();
    iy.ChanCal()->FChannelCal->FSlope20_or_Y0 = 3.25;
    EXPECT_EQ(cpt.GetIy_zero_cal_Value(), 3.25);
}

TEST_F(CptRecord, InclinationCalibrationIsACopyWithTheYSlopesOfChannel5)
{
    EXPECT_EQ(cpt.GeTChannelCal().FSlope0_or_Xmin20, 0);

    TSignal &ix = add(TSignalIdent::i_x, TSignalSource::ch4);
    ix.FCalDataPoint = std::make_unique<TChanCal>();
    TChannelCal &ch4 = *ix.ChanCal()->FChannelCal;
    ch4.FSlope0_or_Xmin20 = 1;
    ch4.FSlope5_or_X0 = 2;
    ch4.FSlope10_or_X20 = 3;
    ch4.FSlope15_or_Ymin20 = 4;
    ch4.FSlope20_or_Y0 = 5;
    ch4.FSlope25_or_Y20 = 6;

    TSignal &iy = add(TSignalIdent::i_y, TSignalSource::ch5);
    iy.FCalDataPoint = std::make_unique<TChanCal>();
    // These lie ten above channel 4's own Y values, so the source of every field in the result can
    // be seen.
    iy.ChanCal()->FChannelCal->FSlope15_or_Ymin20 = 14;
    iy.ChanCal()->FChannelCal->FSlope20_or_Y0 = 15;
    iy.ChanCal()->FChannelCal->FSlope25_or_Y20 = 16;

    const TChannelCal result = cpt.GeTChannelCal();
    EXPECT_EQ(result.FSlope0_or_Xmin20, 1);
    EXPECT_EQ(result.FSlope5_or_X0, 2);
    EXPECT_EQ(result.FSlope10_or_X20, 3);
    EXPECT_EQ(result.FSlope15_or_Ymin20, 14);
    EXPECT_EQ(result.FSlope20_or_Y0, 15);
    EXPECT_EQ(result.FSlope25_or_Y20, 16);
    // Channel 4's calibration is untouched.
    EXPECT_EQ(ch4.FSlope15_or_Ymin20, 4);
    EXPECT_EQ(ch4.FSlope20_or_Y0, 5);
    EXPECT_EQ(ch4.FSlope25_or_Y20, 6);

    // A channel-5 signal other than i_y lends nothing.
    iy.FSignalIdent = TSignalIdent::Temperature;
    // The result falls back to channel 4's own 5, not the 15 that is still stored on channel 5.
    EXPECT_EQ(cpt.GeTChannelCal().FSlope20_or_Y0, 5);
}

// Fills a record with values that differ from the defaults, copies it into one that already has a
// signal, and checks what is copied, what is shared and what stays behind.
TEST_F(CptRecord, DeepCopyOfARecord)
{
    cpt.SetPreDrill(1.5F);
    cpt.SetGroundLevel(-2.5F);
    cpt.FWaterLevel = QStringLiteral("1.2");
    cpt.SetJobNumber(QStringLiteral("P1"));
    cpt.SetSoundingNr(QStringLiteral("CPT01"));
    cpt.F_ClientTestNumber = QStringLiteral("C-7");
    cpt.FProjectName = QStringLiteral("Harbour");
    cpt.F_ConeInformation.SetConeSerialnr(QStringLiteral("S123"));
    cpt.FFileName = QStringLiteral("/data/P1_CPT01.GEF");
    cpt.FOutputFileTypeSet = {TCPTFileType::GEF, TCPTFileType::MRV};
    cpt.SetPenetrationLength(12.5);
    cpt.F_Unit_type = TUnit_type::ut_OtherTypeOfRig;
    cpt.F_Saturation_fluit = QStringLiteral("glycerin");
    cpt.F_GPS_HDT_str = QStringLiteral("$HDT");
    cpt.F_User_Y_coordinate = QStringLiteral("12.3");
    cpt.F_Test_type = QStringLiteral("TE2");
    cpt.FCasingLength = 3;
    cpt.f_DescriptionCPT = QStringList {QStringLiteral("one"), QStringLiteral("two")};
    cpt.f_PredrillingText = QStringLiteral("auger");
    cpt.F_EndOfTestTime = 45001;
    // Not copied.
    cpt.SetDepthInterval(2);
    cpt.FDepthStart = TDepthStart::dsPreDrillDepth;
    cpt.f_depth = 4;
    cpt.f_IyPos = 5;
    cpt.FRemarkEnd = QStringLiteral("end");

    TSignal &qc = add(TSignalIdent::qc, TSignalSource::ch1, TCalcMethod::calcm1);
    qc.FCalDataPoint = stressHolder(1000, 10, 2);
    qc.FValueList = {{1, 0.01F, 10, 11, 12}, {2, 0.02F, 20, 21, 22}};
    // The empty entry is skipped by the copy: the destination ends with three signals, its own u2
    // plus qc and fs.
    cpt.AddSignal(nullptr);
    add(TSignalIdent::fs, TSignalSource::ch2);

    auto test = std::make_unique<TPPDTest>();
    // The copied test must point at the record that receives it. TPPDTest's own copy keeps the old
    // pointer, so the record has to set it anew.
    test->FSounding = &cpt;
    test->FNumber = 2;
    test->FDepth = 7.5F;
    // The next store time and the file name below belong to the running test and are not copied;
    // the checks expect 0 and an empty name.
    test->FNextStoreTime_ms = 5000;
    test->F_CPTFileName = QStringLiteral("x");
    test->FCurrentPPDRec.F_Value = 33;
    test->FPPDVarsList = {{1, 100, 2, 3, 10, 15}, {2, 90, 2, 3, 20, 15}};
    cpt.FPPDList.push_back(std::move(test));

    TCpt dest;
    dest.AddSignal(makeSignal(TSignalIdent::u2, TSignalSource::ch3));
    cpt.AssignTo(dest);

    EXPECT_EQ(dest.F_PreDrill, 1.5F);
    EXPECT_EQ(dest.F_GroundLevel, -2.5F);
    EXPECT_EQ(dest.FWaterLevel, QStringLiteral("1.2"));
    EXPECT_EQ(dest.F_JobNumber, QStringLiteral("P1"));
    EXPECT_EQ(dest.F_SoundingNr, QStringLiteral("CPT01"));
    EXPECT_EQ(dest.F_ClientTestNumber, QStringLiteral("C-7"));
    EXPECT_EQ(dest.FProjectName, QStringLiteral("Harbour"));
    EXPECT_EQ(dest.F_ConeInformation.F_ConeSerialnr, QStringLiteral("S123"));
    EXPECT_EQ(dest.FFileName, QStringLiteral("/data/P1_CPT01.GEF"));
    EXPECT_TRUE(dest.FOutputFileTypeSet.contains(TCPTFileType::MRV));
    EXPECT_EQ(dest.F_PenetrationLength, 12.5);
    EXPECT_EQ(dest.F_Unit_type, TUnit_type::ut_OtherTypeOfRig);
    EXPECT_EQ(dest.F_Saturation_fluit, QStringLiteral("glycerin"));
    EXPECT_EQ(dest.F_GPS_HDT_str, QStringLiteral("$HDT"));
    EXPECT_EQ(dest.F_User_Y_coordinate, QStringLiteral("12.3"));
    EXPECT_EQ(dest.F_Test_type, QStringLiteral("TE2"));
    EXPECT_EQ(dest.FCasingLength, 3);
    EXPECT_EQ(dest.f_DescriptionCPT, cpt.f_DescriptionCPT);
    EXPECT_EQ(dest.f_PredrillingText, QStringLiteral("auger"));
    EXPECT_EQ(dest.F_EndOfTestTime, 45001);
    EXPECT_EQ(dest.FDepthInterval_cm, 1.0F);
    EXPECT_EQ(dest.FDepthStart, TDepthStart::dsGroundLevel);
    EXPECT_EQ(dest.f_depth, 0);
    EXPECT_EQ(dest.f_IyPos, -1);
    EXPECT_TRUE(dest.FRemarkEnd.isEmpty());

    // The destination's own signal stays in front; copies point at the destination's list.
    ASSERT_EQ(dest.FSignalList.size(), 3U);
    EXPECT_EQ(dest.FSignalList[0]->FSignalIdent, TSignalIdent::u2);
    const TSignal &qcCopy = *dest.FSignalList[1];
    EXPECT_EQ(qcCopy.FSignalIdent, TSignalIdent::qc);
    EXPECT_EQ(dest.FSignalList[2]->FSignalIdent, TSignalIdent::fs);
    EXPECT_NE(&qcCopy, &qc);
    // Copied signals need the back reference of their new list; one still pointing at the source
    // would dangle once that record is gone.
    for (const TSignalPtr &signal : dest.FSignalList)
        EXPECT_EQ(signal->FSignalList, &dest.FSignalList);
    EXPECT_EQ(qc.FSignalList, &cpt.FSignalList);
    EXPECT_EQ(valuesOf(qcCopy), (std::vector<double> {12, 22}));

    // Samples are deep, calibration is shared.
    qc.FValueList[0].Value = -1;
    EXPECT_EQ(qcCopy.FValueList[0].Value, 12);
    // A change to the calibration through the source is seen by the copy, because both use the
    // same channel calibration object.
    qc.ChanCal()->FChannelCal->FCalValue = 4;
    EXPECT_EQ(qcCopy.ChanCal()->FChannelCal->FCalValue, 4);
    EXPECT_EQ(dest.F_ConeInformation.F_Channel1Cal, cpt.F_ConeInformation.F_Channel1Cal);

    ASSERT_EQ(dest.FPPDList.size(), 1U);
    const TPPDTest &testCopy = *dest.FPPDList[0];
    EXPECT_NE(&testCopy, cpt.FPPDList[0].get());
    EXPECT_EQ(testCopy.FNumber, 2);
    EXPECT_EQ(testCopy.FDepth, 7.5F);
    EXPECT_EQ(testCopy.FCurrentPPDRec.F_Value, 33);
    ASSERT_EQ(testCopy.FPPDVarsList.size(), 2U);
    EXPECT_EQ(testCopy.FPPDVarsList[1].F_Value, 90);
    EXPECT_EQ(testCopy.FPPDVarsList[1].F_TickCount, 20U);
    EXPECT_EQ(testCopy.FNextStoreTime_ms, 0U);
    EXPECT_TRUE(testCopy.F_CPTFileName.isEmpty());
    EXPECT_EQ(testCopy.FSounding, &dest);

    // The copy measures on its own.
    dest.AddDigitiserLine(line(4000, 5), QString(), false, false, false, 12);
    EXPECT_EQ(qcCopy.FValueList.size(), 3U);
    EXPECT_EQ(qc.FValueList.size(), 2U);
    // This frees the copied signals, so qcCopy must not be used after it. The source still has its
    // three entries, the empty one included.
    dest.ClearSignalList();
    EXPECT_TRUE(dest.FSignalList.empty());
    EXPECT_EQ(cpt.FSignalList.size(), 3U);
}

TEST(PPDTest, CopyAppendsSamplesAndLeavesTheScheduleBehind)
{
    TCpt sounding;
    TPPDTest source;
    source.FDepth = 3;
    source.FSampleCount = 2;
    // A plain copy of a test keeps this pointer as it is.
    source.FSounding = &sounding;
    source.FNumber = 4;
    source.FStartTime = 45000;
    source.FStartTickCount = 123;
    source.FPPDFileName = QStringLiteral("a.PPD");
    source.FPPDMRVFileName = QStringLiteral("a.MRV");
    source.FPPD_T1 = 30;
    source.FPPD_T2 = 600;
    source.FPPD_T3 = 7200;
    source.FSamplesPerMin1 = 120;
    source.FSamplesPerMin2 = 30;
    source.FSamplesPerMin3 = 1;
    source.FPPDTimeSec = 9;
    source.FPPDTime = 9000;
    source.FProjectID = QStringLiteral("P1");
    // The value is the second member, the tick count the fifth and the temperature the sixth.
    source.FCurrentPPDRec = {45000.1, 1, 2, 3, 4, 5};
    source.FPPDVarsList = {{45000.1, 10, 0, 0, 0, 0}};
    source.FNextStoreTime_ms = 10000;
    source.F_CPTFileName = QStringLiteral("b.GEF");

    TPPDTest dest;
    // This sample is already there and must stay in front: the copy adds to the list where it
    // overwrites the other fields. Copying into a used test therefore mixes both series.
    dest.FPPDVarsList = {{0, 99, 0, 0, 0, 0}};
    source.AssignTo(dest);
    EXPECT_EQ(dest.FDepth, 3);
    EXPECT_EQ(dest.FSampleCount, 2U);
    EXPECT_EQ(dest.FSounding, &sounding);
    EXPECT_EQ(dest.FNumber, 4);
    EXPECT_EQ(dest.FStartTime, 45000);
    EXPECT_EQ(dest.FStartTickCount, 123U);
    EXPECT_EQ(dest.FPPDFileName, QStringLiteral("a.PPD"));
    EXPECT_EQ(dest.FPPDMRVFileName, QStringLiteral("a.MRV"));
    EXPECT_EQ(dest.FPPD_T1, 30);
    EXPECT_EQ(dest.FPPD_T2, 600);
    EXPECT_EQ(dest.FPPD_T3, 7200);
    EXPECT_EQ(dest.FSamplesPerMin1, 120);
    EXPECT_EQ(dest.FSamplesPerMin2, 30);
    EXPECT_EQ(dest.FSamplesPerMin3, 1);
    EXPECT_EQ(dest.FPPDTimeSec, 9U);
    EXPECT_EQ(dest.FPPDTime, 9000U);
    EXPECT_EQ(dest.FProjectID, QStringLiteral("P1"));
    EXPECT_EQ(dest.FCurrentPPDRec.F_TickCount, 4U);
    EXPECT_EQ(dest.FCurrentPPDRec.F_Temperature, 5);
    ASSERT_EQ(dest.FPPDVarsList.size(), 2U);
    EXPECT_EQ(dest.FPPDVarsList[0].F_Value, 99);
    EXPECT_EQ(dest.FPPDVarsList[1].F_Value, 10);
    EXPECT_EQ(dest.FNextStoreTime_ms, 0U);
    EXPECT_TRUE(dest.F_CPTFileName.isEmpty());
}

} // namespace
