/*
 * Drives the two automatic cone state machines, one for cone and total force and one with a jacket
 * stroke in between, using made-up logger lines. The table tests set a state and call the check
 * directly; the cycle tests feed lines through the harness, where the pulse counter becomes
 * centimetres and samples land in qc_a, fs_a or Qt_a. States, MeasDiscStarted and count arrays are
 * global, so the fixture restarts both machines, and the method in MainRunState picks the one that
 * fed lines reach. Cone and jacket strokes store ahead of form.Depth, which moves with the
 * total-force stroke.
 */
#include "LinkFixtures.h"
#include "links/Auto_DiscFriction.h"
#include "links/Auto_Discontinuous.h"
#include "links/Logfile.h"
#include "platform/rtl/AnsiText.h"
#include "record/SignalCalc.h"
#include "record/SignalCalcTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

using namespace linktest;

namespace {

// Neighbouring values that pin the limit from both sides: a field of 6000 still counts as low and
// 6001 as high. From daUnKnown, a rod at High with the tube at Low starts a cone stroke, while
// both at Low keep waiting.
constexpr long long Low = 6000;
constexpr long long High = 6001;

// A 12-field line with the two stroke fields, the pulse count and the cone and tube counts.
QString stroke(
    long long Pulses, long long Rod, long long Tube, long long Cone = 7, long long Total = 2)
{
    // Channel 1 carries the cone count, channel 2 the total, and the counter is the ninth field.
    // So stroke(40, 8000, 100) gives 7, 2, 8000, 100, 5, 6, 7, 8, 40, 0, 1, 0.
    return recordtest::loggerLine({Cone, Total, Rod, Tube, 5, 6, 7, 8, Pulses, 0, 1, 0});
}

// An automatic cone measuring: raw qc_a and fs_a on channel 1, Qt_a on channel 2, the record's
// file in a folder of its own, the link in sdStarted, both sequencers at their start.
class AutoDisc : public ::testing::Test, public LinkHarness
{
protected:
    AutoDisc()
        : qc_a(addRawSignal(TSignalIdent::qc_a, TSignalSource::ch1))
        , Qt_a(addRawSignal(TSignalIdent::Qt_a, TSignalSource::ch2))
        , fs_a(addRawSignal(TSignalIdent::fs_a, TSignalSource::ch1))
    {
        // The event log takes its name from this one, so it must be set before a line is fed;
        // log() then looks for P1_12.log in the same folder.
        cpt.FFileName = folder.filePath(QStringLiteral("P1_12.GEF"));
        setState(TSoundingStates::sdStarted);
        form.ResetSoundingVars();
        // Both machines are restarted whichever method a test picks later, because their global
        // state would otherwise carry over from the preceding test.
        links::InitAutoDiscontinuous();
        links::InitAutoDiscontinuousFric();
    }

    QStringList log() const
    {
        const QString name = folder.filePath(QStringLiteral("P1_12.log"));
        return QFile::exists(name) ? rtl::ReadAnsiLines(name) : QStringList();
    }
    static std::vector<float> lengths(const TSignal &Signal)
    {
        std::vector<float> result;
        for (const TSignalValue &sample : Signal.FValueList)
            result.push_back(sample.Length);
        return result;
    }
    // Divides in double and rounds to float once, which matches the stored lengths exactly, so
    // whole vectors can be compared with EXPECT_EQ. centimetres(1, 4) is 0.01F, 0.02F, 0.03F,
    // 0.04F.
    static std::vector<float> centimetres(int First, int Last)
    {
        std::vector<float> result;
        for (int cm = First; cm <= Last; ++cm)
            result.push_back(float(cm / 100.0));
        return result;
    }
    // Lines with the counter running from First to Last in centimetre steps.
    void push(long long First, long long Last, long long Rod, long long Tube, long long Cone = 7)
    {
        // Both ends are included, and the cone count rises by one a line so that a sample can be
        // traced back to its line: push(10, 40, 8000, 100, 1001) sends the counts 1001 to 1004.
        for (long long pulses = First; pulses <= Last; pulses += 10)
            feedLine(stroke(pulses, Rod, Tube, Cone + (pulses - First) / 10));
    }

    // Declared ahead of the references, so it exists when the constructor body builds the file
    // name. Its destructor removes the folder together with the log.
    QTemporaryDir folder;
    TSignal &qc_a;
    TSignal &Qt_a;
    TSignal &fs_a;
};

struct PlainTransition
{
    TDiscAutoStates from;
    // Both fields have the same type, so a row with rod and tube swapped still compiles; keep the
    // rod first, as in stroke().
    long long rod, tube;
    TDiscAutoStates to;
};

TEST_F(AutoDisc, PlainTransitionsFollowTheTwoStrokeFields)
{
    using enum TDiscAutoStates;
    // The rows describe one call of the check alone. A cone stroke with both fields high ends in
    // da_qc_toTotalChange here, while the same fields fed through the harness in the cycle test
    // end in da_qc_toTotalChanged.
    const PlainTransition table[] = {
        {daUnKnown, 8000, 100, da_qc_measurement},
        {daUnKnown, High, Low, da_qc_measurement},
        {daUnKnown, Low, Low, daUnKnown},
        {daUnKnown, High, High, daUnKnown},
        {daUnKnown, Low, High, daUnKnown},
        {daTotalForce, Low, Low, daQt_with_PS_qc},
        {daTotalForce, Low, High, daTotalForce},
        {daTotalForce, High, High, daTotalToQcChange},
        {daQt_with_PS_qc, Low, Low, daQt_with_PS_qc},
        {daQt_with_PS_qc, High, High, daTotalToQcChange},
        {daQt_with_PS_qc, High, Low, daQt_with_PS_qc},
        {daTotalToQcChange, Low, High, daTotalForce},
        {daTotalToQcChange, High, Low, da_qc_measurement},
        {da_qc_measurement, High, High, da_qc_toTotalChange},
        {da_qc_measurement, Low, Low, da_qc_ToFar},
        {da_qc_measurement, High, Low, da_qc_measurement},
        {da_qc_toTotalChange, High, Low, da_qc_toTotalChange},
        {da_qc_toTotalChanged, Low, High, da_qc_toTotalChanged},
        {da_qc_toTotalChanged, Low, Low, da_qc_ToFar},
        {da_qc_ToFar, Low, High, da_qc_toTotalChange},
        {da_qc_ToFar, High, Low, da_qc_measurement},
        {da_qc_ToFar, High, High, da_qc_toTotalChange},
    };
    for (const PlainTransition &row : table) {
        DiscAutoStates = row.from;
        // A row that leaves the total force starts this timer, and a running pause would hold back
        // the rows after it.
        form.DiscStatesTimer.SetEnabled(false);
        links::CheckAutoDiscStates(form, stroke(0, row.rod, row.tube), cpt);
        EXPECT_EQ(DiscAutoStates, row.to) << int(row.from) << " " << row.rod << " " << row.tube;
    }

    // The pause after a total-force push: the tube stroke does not end it while it runs.
    DiscAutoStates = daTotalForce;
    links::CheckAutoDiscStates(form, stroke(0, High, High), cpt);
    EXPECT_TRUE(form.DiscStatesTimer.Enabled());
    // With the timer stopped these same fields lead back to daTotalForce, as the table shows; the
    // running pause is what keeps the state here.
    links::CheckAutoDiscStates(form, stroke(0, Low, High), cpt);
    EXPECT_EQ(DiscAutoStates, daTotalToQcChange);
}

TEST_F(AutoDisc, AConeStrokeStartsAtTheDepthAndTheLinesOwnCounter)
{
    form.Depth = 130;
    // The check is called without the harness, so the test itself sets the line layout. It decides
    // where the counter is read: field 26 holds 4321, while the ninth field, used for 12-field
    // lines, holds 9.
    form.SepperatorCharCount = 29;
    // 25 channels (3 high, 4 low), the counter in field 26.
    const QString line = recordtest::loggerLine({7, 2, 8000, 100, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
        15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 4321, 0, 1, 0});
    links::CheckAutoDiscStates(form, line, cpt);
    EXPECT_EQ(DiscAutoStates, TDiscAutoStates::da_qc_measurement);
    EXPECT_EQ(form.qc_depth, 130);
    EXPECT_EQ(form.qc_PulsCountMax, 4321);
    // The first stroke below a predrilled hole is stored from the depth on, not from 0.
    EXPECT_DOUBLE_EQ(cpt.F_PenetrationLength, 1.3);
    // These switches decide which signal takes samples, so cone centimetres do not end up in the
    // total force, and the other way round.
    EXPECT_TRUE(qc_a.FAddSignalValEnable);
    EXPECT_FALSE(Qt_a.FAddSignalValEnable);

    // The tube stroke records the total force from the depth on.
    cpt.F_PenetrationLength = 1.34;
    DiscAutoStates = TDiscAutoStates::da_qc_toTotalChanged;
    form.SepperatorCharCount = 12;
    links::CheckAutoDiscStates(form, stroke(0, 100, 8000), cpt);
    EXPECT_TRUE(MeasDiscStarted);
    EXPECT_DOUBLE_EQ(cpt.F_PenetrationLength, 1.3);
    EXPECT_FALSE(qc_a.FAddSignalValEnable);
    EXPECT_TRUE(Qt_a.FAddSignalValEnable);
}

struct FrictionTransition
{
    TDiscAutoFricStates from;
    long long rod, tube;
    TDiscAutoFricStates to;
};

// Tests the friction machine on the stroke fields alone, with the counter held at 0. The change
// from cone to jacket is therefore absent from the table: it depends on the distance ahead of the
// depth, which the friction cycle test covers.
TEST_F(AutoDisc, FrictionTransitionsAddTheJacketStroke)
{
    using enum TDiscAutoFricStates;
    const FrictionTransition table[] = {
        {dafrUnKnown, 8000, 100, dafr_qc_measurement},
        {dafrUnKnown, Low, Low, dafrUnKnown},
        {dafrUnKnown, High, High, dafrUnKnown},
        {dafrTotalForce, Low, Low, dafrQt_with_PS_qc},
        {dafrTotalForce, High, High, dafrTotalToQcChange},
        {dafrTotalForce, High, Low, dafrTotalForce},
        {dafrTotalToQcChange, Low, High, dafrTotalForce},
        {dafrTotalToQcChange, High, Low, dafr_qc_measurement},
        {dafr_qc_measurement, High, Low, dafr_qc_measurement},
        {dafr_qc_measurement, High, High, dafr_fs_toTotalChange},
        {dafr_qcTofs_measurement, High, Low, dafr_qc_measurement},
        {dafr_fs_measurement, High, Low, dafr_fs_measurement},
        {dafr_fs_measurement, High, High, dafr_fs_toTotalChange},
        {dafr_fs_measurement, Low, Low, dafr_fs_ToFar},
        {dafr_fs_toTotalChange, High, Low, dafr_fs_toTotalChange},
        {dafr_fs_toTotalChanged, Low, High, dafr_fs_toTotalChanged},
        {dafr_fs_toTotalChanged, Low, Low, dafr_fs_ToFar},
        {dafr_fs_ToFar, Low, High, dafr_fs_toTotalChange},
        {dafr_fs_ToFar, High, Low, dafr_qc_measurement},
        {dafr_fs_ToFar, High, High, dafr_fs_toTotalChange},
    };
    for (const FrictionTransition &row : table) {
        DiscAutoFricStates = row.from;
        form.DiscStatesTimer.SetEnabled(false);
        links::CheckAutoDiscStatesFric(form, stroke(0, row.rod, row.tube), cpt);
        EXPECT_EQ(DiscAutoFricStates, row.to) << int(row.from) << " " << row.rod << " " << row.tube;
    }
}

TEST_F(AutoDisc, APlainCycleStoresTheConeAheadAndTheTubeAsDepthSteps)
{
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
    // Five lines make four steps: the one at 0 only starts the stroke and fixes its counter, and
    // those at 10 to 40 each store a cone centimetre.
    push(0, 40, 8000, 100);
    EXPECT_EQ(DiscAutoStates, TDiscAutoStates::da_qc_measurement);
    EXPECT_EQ(form.Depth, 0);
    feedLine(stroke(40, 8000, 8000));
    EXPECT_EQ(DiscAutoStates, TDiscAutoStates::da_qc_toTotalChanged);
    feedLine(stroke(40, 100, 8000));
    // The first line repeats counter 40, so 21 lines make 20 steps: (240 - 40) / 10. They count
    // from the depth of 0, not from the 4 cm the cone had reached.
    push(40, 240, 100, 100);
    EXPECT_EQ(DiscAutoStates, TDiscAutoStates::da_qc_ToFar);
    EXPECT_EQ(form.Depth, 20);
    EXPECT_EQ(lengths(qc_a), centimetres(1, 4));
    EXPECT_EQ(lengths(Qt_a), centimetres(1, 20));

    // The next cone stroke starts at the new depth.
    push(240, 260, 8000, 100);
    EXPECT_EQ(form.qc_depth, 22);
    EXPECT_EQ(lengths(qc_a).back(), 0.22F);
    // Every step is in the event log.
    EXPECT_EQ(log().size(), 4 + 20 + 2);
    EXPECT_TRUE(log().front().startsWith(QStringLiteral("da_qc_measurement  pmax = 10 ")));
}

TEST_F(AutoDisc, AFrictionCycleKeepsTheCountsOfTheConeAndJacketStrokes)
{
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoFrictionDisc;
    // Picks which cone count is later taken off the jacket's total. At 2 it is the third
    // centimetre's, so the counts 1001, 1002, 1003 give a qcCountsToUse of 1003.
    MainSettings->A10CFT_qc_use = 2;
    feedLine(stroke(0, 8000, 100, 1000));
    push(10, 40, 8000, 100, 1001);
    // Three centimetres ahead of the depth the jacket takes over, and stays from the next line.
    EXPECT_EQ(DiscAutoFricStates, TDiscAutoFricStates::dafr_fs_measurement);
    for (int b = 1; b <= 3; ++b) {
        EXPECT_TRUE(qcCountsArray[b].Valid);
        EXPECT_EQ(qcCountsArray[b].Value, 1000 + b);
    }
    EXPECT_FALSE(qcCountsArray[0].Valid);
    EXPECT_EQ(qcCountsToUse, 1003);

    // The jacket counts are numbered from the first line after the change, so 2001 to 2005 fill
    // entries 1 to 5. fs_a has one sample more, because centimetre 4 was already stored in it by
    // the line at 40.
    push(50, 90, 8000, 100, 2001);
    EXPECT_EQ(lengths(qc_a), centimetres(1, 3));
    EXPECT_EQ(lengths(fs_a), centimetres(4, 9));
    for (int c = 1; c <= 5; ++c)
        EXPECT_EQ(fsCountsArray[c].Value, 2000 + c);
    EXPECT_EQ(fsCountsFirstCm, 2001);
    EXPECT_EQ(qcCountsToUse, 1003);
    EXPECT_EQ(form.Depth, 0);

    feedLine(stroke(90, 8000, 8000));
    EXPECT_EQ(DiscAutoFricStates, TDiscAutoFricStates::dafr_fs_toTotalChanged);
    // The end of the jacket stroke clears its counts, so they cannot mix with those of the next
    // cycle.
    EXPECT_FALSE(fsCountsArray[1].Valid);
    feedLine(stroke(90, 100, 8000));
    push(90, 290, 100, 100);
    EXPECT_EQ(form.Depth, 20);
    EXPECT_EQ(lengths(Qt_a), centimetres(1, 20));

    // A new cone stroke starts from counts of its own.
    feedLine(stroke(290, 8000, 100));
    EXPECT_EQ(qcCountsToUse, 0);
    EXPECT_EQ(fsCountsFirstCm, 0);
}

TEST_F(AutoDisc, TheJacketFrictionComesFromTheCountsOfItsOwnStroke)
{
    // Tip force = counts / 200 kN, total force = counts / 100 kN, over 150 cm² of jacket.
    qc_a.FCalcMethod = TCalcMethod::calcm101;
    qc_a.FCalDataPoint = calctest::chanCal(calctest::loadCal(50, 5, 10));
    fs_a.FCalcMethod = TCalcMethod::calcm17;
    fs_a.FCalDataPoint = calctest::chanCal(calctest::loadCal(100, 150, 10));
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoFrictionDisc;
    MainSettings->A10CFT_qc_use = 2;

    // The cone stroke: tip 80, 90 and 100 kN at its first three centimetres; the third is used.
    feedLine(stroke(0, 8000, 100, 16000));
    // The line at counter 0 only starts the stroke, so these belong to centimetres 1 to 4. Divided
    // by 200 they are 80, 90, 100 and 100 kN; the fourth already falls to the jacket.
    const long long cones[] = {16000, 18000, 20000, 20000};
    for (int cm = 1; cm <= 4; ++cm)
        feedLine(stroke(10 * cm, 8000, 100, cones[cm - 1]));
    ASSERT_EQ(DiscAutoFricStates, TDiscAutoFricStates::dafr_fs_measurement);
    ASSERT_EQ(qcCountsToUse, 20000);

    // The jacket stroke: totals of 150 kN, then 90 kN, below the tip: the first centimetre's tip
    // of 80 kN stands in.
    feedLine(stroke(50, 8000, 100, 15000));
    feedLine(stroke(60, 8000, 100, 9000));
    ASSERT_EQ(fs_a.FValueList.size(), 3U);
    // 15000 counts are 150 kN; less the 100 kN tip that leaves 50 kN over 150 cm², and the factor
    // 10 turns kN/cm² into MPa: about 3.33. Entry 0 belongs to centimetre 4, so the checks begin
    // at 1.
    EXPECT_NEAR(fs_a.FValueList[1].Value, (150 - 100) * 10 / 150.0, 1e-9);
    // 9000 counts are 90 kN, and taking off the usual 100 kN would make the friction negative.
    // With the first centimetre's 80 kN it is 10 kN, about 0.67 MPa.
    EXPECT_NEAR(fs_a.FValueList[2].Value, (90 - 80) * 10 / 150.0, 1e-9);
}

TEST_F(AutoDisc, TheFrictionStartForgetsAPlainSoundingsStroke)
{
    // Leftovers as another sounding could leave them: a started tube stroke and one valid entry in
    // each count array.
    MeasDiscStarted = true;
    qcCountsArray[2] = {5, true};
    fsCountsArray[5] = {5, true};
    links::InitAutoDiscontinuousFric();
    EXPECT_FALSE(MeasDiscStarted);
    EXPECT_FALSE(qcCountsArray[2].Valid);
    EXPECT_FALSE(fsCountsArray[5].Valid);
    EXPECT_EQ(DiscAutoFricStates, TDiscAutoFricStates::dafrUnKnown);

    // So the waiting state keeps the depth count on the counter.
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoFrictionDisc;
    feedLine(stroke(500, Low, Low));
    EXPECT_EQ(form.PulsCountMax, 500);
}

TEST_F(AutoDisc, CounterGuardsResynchroniseWithoutSteps)
{
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
    // A zero here cannot divide pulses into centimetres. The next line replaces it with 10, on
    // which the distances below rest.
    MainSettings->puls_per_cm = 0;
    DiscAutoStates = TDiscAutoStates::da_qc_ToFar;
    form.PulsCountMax = 2000;
    // The counter is 1100 pulses behind the last one, so it is taken over as it stands instead of
    // waiting for it to pass 2000 again.
    feedLine(stroke(900, Low, Low));
    EXPECT_EQ(MainSettings->puls_per_cm, 10.0);
    EXPECT_EQ(form.PulsCountMax, 900);
    ASSERT_EQ(log().size(), 1);
    EXPECT_TRUE(log()[0].endsWith(QStringLiteral("CheckTubeForChange >100")));

    // More than 10 cm ahead: taken as the new start, no step.
    feedLine(stroke(1020, Low, Low));
    // 1020 - 900 is 120 pulses, or 12 cm. The log entry still shows the old 900, which tells a
    // reader where the jump began.
    EXPECT_EQ(form.PulsCountMax, 1020);
    EXPECT_TRUE(log().last().endsWith(QStringLiteral("CheckPulsCountValuesADisc diff. to big")));
    EXPECT_TRUE(log().last().contains(QStringLiteral(" pmax = 900 ")));
    EXPECT_EQ(stored(), 0U);
    EXPECT_EQ(form.Depth, 0);

    // Exactly 10 cm is a push: ten steps.
    feedLine(stroke(1120, Low, Low));
    EXPECT_EQ(form.Depth, 10);

    // A jump in a cone stroke stores no cone centimetres either.
    feedLine(stroke(1120, 8000, 100));
    // Counted after the line that starts the stroke, so the jump to 5000 must add nothing and the
    // 10 pulses after it exactly one centimetre.
    const std::size_t before = qc_a.FValueList.size();
    feedLine(stroke(5000, 8000, 100));
    EXPECT_EQ(qc_a.FValueList.size(), before);
    feedLine(stroke(5010, 8000, 100));
    EXPECT_EQ(qc_a.FValueList.size(), before + 1);
}

TEST_F(AutoDisc, DamagedStatusAndCounterFieldsNeverCrashOrStep)
{
    constexpr long long huge = std::numeric_limits<long long>::max();
    // Nine billion does not fit a 32-bit integer, yet must still read as high; below, 6000 is
    // still low and text reads as low.
    EXPECT_TRUE(links::StrokeStatus(recordtest::loggerLine({0, 0, 9000000000, -1})).Rod);
    EXPECT_FALSE(links::StrokeStatus(recordtest::loggerLine({0, 0, -9000000000, 6000})).Tube);
    EXPECT_FALSE(links::StrokeStatus(QStringLiteral("a|b|c|")).Rod);

    for (const TMeasurinMRVthod method :
        {TMeasurinMRVthod::mmAutoDisc, TMeasurinMRVthod::mmAutoFrictionDisc}) {
        MainRunState->MeasurinMRVthod = method;
        // State and counters are not reset between lines, so each damaged line also meets what the
        // earlier ones left behind, including the change of method.
        for (const QString &line : {stroke(huge, 8000, 100), stroke(-huge, 100, 8000),
                 stroke(huge, huge, -huge), stroke(-5, Low, Low), stroke(huge, Low, Low),
                 QStringLiteral("x|y|z|w|5|6|7|8|q|0|1|0|"), QStringLiteral("1|2|||||||||||")}) {
            form.HandleDigtiserLine(line);
            ASSERT_FALSE(form.DepthCalcActive);
        }
    }
    EXPECT_EQ(form.Depth, 0);
    EXPECT_EQ(stored(), 0U);
}

TEST_F(AutoDisc, TheTotalWithConeLineCarriesTheConeInTheTotalForce)
{
    // One kN per count: the total-force counts are the sum of both fields.
    Qt_a.FCalDataPoint = recordtest::stressHolder(1000, 10, 1);
    MainRunState->MeasurinMRVthod = TMeasurinMRVthod::mmAutoDisc;
    const QString line = stroke(10, Low, Low, 70, 20);
    // Only the second field changes, from 20 to 20 + 70 = 90; the cone's own field keeps its 70.
    EXPECT_EQ(links::AddqcToQtForAutoDisc(line, cpt), stroke(10, Low, Low, 70, 90));

    DiscAutoStates = TDiscAutoStates::daQt_with_PS_qc;
    feedLine(line);
    ASSERT_EQ(Qt_a.FValueList.size(), 1U);
    EXPECT_EQ(Qt_a.FValueList[0].Value, 90);

    // Without a calibrated total force the line stays as it is.
    Qt_a.FCalDataPoint.reset();
    EXPECT_EQ(links::AddqcToQtForAutoDisc(line, cpt), line);
}

TEST(AutoDiscLog, LinesNameTheStateAndTheCounters)
{
    ScopedUserFormat format;
    // An empty message leaves the trailing space. In the second case the depth of 1234.5 is
    // rounded to a whole number before it gets its two decimals, while pmax keeps its fraction.
    EXPECT_EQ(AutoDiscLogLine(TDiscAutoStates::daTotalForce, 30, 35, 3, 0, QString()),
        QStringLiteral("da_TotalForce pmax = 30 Pulscount =  35 depth = 3.00 qc pmax = 0 "));
    EXPECT_EQ(AutoDiscLogLine(TDiscAutoStates::da_qc_ToFar, 12.5, -4, 1234.5, 7,
                  QStringLiteral("Reset digitiser")),
        QStringLiteral("da_qc_ToFar  pmax = 12.5 Pulscount =  -4 depth = 1235.00 qc pmax = 7 Reset "
                       "digitiser"));
    EXPECT_EQ(
        AutoDiscLogFileName(QStringLiteral("/data/P1_12.GEF")), QStringLiteral("/data/P1_12.log"));
    // The dot in the folder name must not be taken for the start of an extension.
    EXPECT_EQ(AutoDiscLogFileName(QStringLiteral("/data.d/P1")), QStringLiteral("/data.d/P1.log"));
}

TEST_F(AutoDisc, TheCheckFileListsEveryCentimetreOfConeAndTotalForce)
{
    const auto sample = [](TSignal &Signal, float Length, double Value) {
        TSignalValue value {};
        value.Length = Length;
        value.Value = Value;
        Signal.FValueList.push_back(value);
    };
    sample(qc_a, 0.01F, 2.5);
    sample(qc_a, 0.02F, 3.25);
    sample(qc_a, 0.03F, 4);
    // One sample fewer than the cone has, so the row at 0.03 must keep its third column, filled
    // with a blank.
    sample(Qt_a, 0.01F, 10.5);
    sample(Qt_a, 0.02F, 11);
    const QString name = folder.filePath(QStringLiteral("P1_12.GEF.chk"));
    links::CreateExcelFile(cpt, name);
    EXPECT_EQ(rtl::ReadAnsiLines(name),
        QStringList({QStringLiteral("Lengte,qc,Qt"), QStringLiteral("meter,MPa,kN"), QString(),
            QStringLiteral("0.01,2.50,10.50"), QStringLiteral("0.02,3.25,11.00"),
            QStringLiteral("0.03,4.00, ")}));

    // Written whole again, it is the same file.
    links::CreateExcelFile(cpt, name);
    // Two heading lines, an empty one and three rows; appending would have given twelve.
    EXPECT_EQ(rtl::ReadAnsiLines(name).size(), 6);
}

} // namespace
