/*
 * Feeds single values to the alarm checks and watches what comes out: the alarm records, the panel
 * colours the peers keep, and the commands and beeps the outlets receive. One line of a push is a
 * check followed by SetResetAlarmValve: the check updates its own record and panel, and the valve
 * routine then turns the records into commands, a beep and the timer start. Records, settings and
 * outlets are global, so the fixture sets them up again before each of its tests. The last test
 * stands outside the fixture and empties the outlets itself.
 */
#include "links/alarm.h"

#include "LinkFixtures.h"
#include "platform/system/Beep.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "record/RecordFixtures.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

using recordtest::UseCountsTo_mV;

// The alarm routines wired to a stand-in of the logger link that logs the commands it would send
// (the interval is 100 ms), and to peers whose panels keep their last colour.
class AlarmTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MainSettings->AlarmEnabled = true;
        MainSettings->AlarmSound = true;
        ClearAlarms();
        AlarmOutlets.SetAlarmValve = [this] {
            sent << "Q"
                 << "X1"
                 << "T010"
                 << "C";
        };
        AlarmOutlets.ResetAlarmValve = [this] {
            sent << "Q"
                 << "X0"
                 << "T010"
                 << "C";
        };
        // Differs from the plain reset only in its last command, "G" for "C"; that letter is how
        // the tests tell a restart of the logger from a mere opening of the valve.
        AlarmOutlets.ResetAlarmValveResetCounter = [this] {
            sent << "Q"
                 << "X0"
                 << "T010"
                 << "G";
        };
        AlarmOutlets.StartAlarmVisibleTimer = [this] { ++visibleTimerStarts; };
        sys::SetBeepSink([this] { ++beeps; });
    }

    // One line of the push with a temperature of value against a limit of 50.
    void line(double value)
    {
        // The check has to come first, because the valve routine works from the record it leaves:
        // line(60) is over the limit, line(40) ends the alarm.
        CheckFor_Temperture_alarm(value, 50, 1.0, 1);
        SetResetAlarmValve();
    }

    // Empty means that no check has coloured the panel since the map was last cleared, which is
    // not the same as NormalPanelColor.
    std::optional<TColor> panel(TLinkPanel which) const
    {
        const auto found = peers.panelColors.find(which);
        return found == peers.panelColors.end() ? std::nullopt : std::optional(found->second);
    }

    QStringList sent;
    int visibleTimerStarts = 0;
    int beeps = 0;
    linktest::RecordingPeers peers;
    // Declared after peers because it is built from it; members are destroyed in reverse order, so
    // it also goes first.
    linktest::InstalledPeers installedPeers {peers};
};

// A qc signal whose holder's channel has the given area; no holder when area is empty.
std::unique_ptr<TSignal> qcSignal(float maxValue, std::optional<double> area)
{
    auto signal = std::make_unique<TSignal>();
    signal->FSignalIdent = TSignalIdent::qc;
    signal->FMaxValue = maxValue;
    // Tests whether an area was given, not its value: 0.0 still makes a holder with area 0, while
    // std::nullopt or {} leaves FCalDataPoint null.
    if (area) {
        auto holder = std::make_unique<TChanCal>();
        holder->FChannelCal->FArea = *area;
        signal->FCalDataPoint = std::move(holder);
    }
    return signal;
}

} // namespace

TEST_F(AlarmTest, QcLimitIsTheLoadLimitOverTheConeArea)
{
    // 100 kN on 10 cm2 is 100 MPa.
    const auto signal = qcSignal(100, 10.0);
    struct Case
    {
        double qc;
        bool active;
        TColor colour;
    };
    // The order matters: 100.00 comes once before the alarm and once after it, so a value equal to
    // the limit neither raises an alarm nor keeps one going.
    for (const Case &c :
        {Case {99.0, false, NormalPanelColor}, Case {100.0, false, NormalPanelColor},
            Case {100.01, true, AlarmPanelColor}, Case {100.0, false, NormalPanelColor}}) {
        SCOPED_TRACE(c.qc);
        CheckFor_qc_alarm(c.qc, *signal, 2.5, 1);
        EXPECT_EQ(qc_alarm.Active, c.active);
        EXPECT_EQ(panel(TLinkPanel::QcValuePanel), c.colour);
    }
    // The largest value over the limit and its depth are kept after the alarm ends.
    EXPECT_TRUE(qc_alarm.Valid);
    EXPECT_DOUBLE_EQ(qc_alarm.Value, 100.01);
    EXPECT_FLOAT_EQ(qc_alarm.Depth, 2.5F);
}

TEST_F(AlarmTest, QcWithoutAUsableCalibrationIsOverItsLimitOnEveryLine)
{
    struct Case
    {
        const char *name;
        std::unique_ptr<TSignal> signal;
    };
    Case cases[] = {{"no holder", qcSignal(100, std::nullopt)}, {"area 0", qcSignal(100, 0.0)},
        {"no channel calibration", qcSignal(100, 10.0)}, {"two-channel holder", qcSignal(100, {})}};
    // The holder stays and only its calibration is taken away, unlike the first case, which has no
    // holder at all.
    cases[2].signal->ChanCal()->FChannelCal.reset();
    cases[3].signal->FCalDataPoint = std::make_unique<TChanSubfsCal>();
    for (Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the record left by the case before would already be active, and the valve,
        // already closed, would send no second "X1".
        ClearAlarms();
        sent.clear();
        peers.panelColors.clear();
        // Even a value of 0 raises the alarm, and nothing raises out of the check.
        EXPECT_NO_THROW(CheckFor_qc_alarm(0, *c.signal, 1.0, 1));
        EXPECT_TRUE(qc_alarm.Active);
        // Active without Valid: the alarm counts for the valve, but there is no stress worth
        // keeping as the largest value, and the panel is left uncoloured.
        EXPECT_FALSE(qc_alarm.Valid);
        EXPECT_FALSE(panel(TLinkPanel::QcValuePanel));
        SetResetAlarmValve();
        EXPECT_EQ(sent, (QStringList {"Q", "X1", "T010", "C"}));
    }
}

TEST_F(AlarmTest, FsIsComparedAsALoadFromItsRawCounts)
{
    // At 1000 counts to the millivolt the load is counts / 1000 / FCalValue * FLoad, so 4001
    // counts give 4.001 / 2 * 10 = 20.005 kN, just over the limit of 20.
    const UseCountsTo_mV factor(1000);
    TSignal single;
    single.FSignalIdent = TSignalIdent::fs;
    single.FMaxValue = 20;
    auto chanCal = std::make_unique<TChanCal>();
    // 2 mV at a load of 10 kN: 4000 counts are 4 mV, a load of 20 kN.
    chanCal->FChannelCal->FCalValue = 2;
    chanCal->FChannelCal->FLoad = 10;
    single.FCalDataPoint = std::move(chanCal);

    TSignal subtraction;
    subtraction.FSignalIdent = TSignalIdent::fs_SubCone;
    subtraction.FMaxValue = 20;
    auto subfs = std::make_unique<TChanSubfsCal>();
    subfs->FChannel1Cal = std::make_shared<TChannelCal>(); // never used for the load
    subfs->FChannel2Cal = std::make_shared<TChannelCal>();
    subfs->FChannel2Cal->FCalValue = 2;
    subfs->FChannel2Cal->FLoad = 10;
    subtraction.FCalDataPoint = std::move(subfs);

    // The second signal starts with fs_alarm still active from the first one's 4001 counts, so its
    // 4000 counts also show that a load at the limit ends an alarm.
    for (const TSignal *signal : {&single, &subtraction}) {
        CheckFor_fs_alarm(4000, *signal, 1.0, 2);
        EXPECT_FALSE(fs_alarm.Active);
        EXPECT_EQ(panel(TLinkPanel::FsValuePanel), NormalPanelColor);
        CheckFor_fs_alarm(4001, *signal, 1.0, 2);
        EXPECT_TRUE(fs_alarm.Active);
        EXPECT_EQ(panel(TLinkPanel::FsValuePanel), AlarmPanelColor);
    }

    // A calibration value of 0 or a missing second channel: over the limit, the panel untouched.
    peers.panelColors.clear();
    static_cast<TChanSubfsCal &>(*subtraction.FCalDataPoint).FChannel2Cal->FCalValue = 0;
    CheckFor_fs_alarm(0, subtraction, 1.0, 2);
    EXPECT_TRUE(fs_alarm.Active);
    static_cast<TChanSubfsCal &>(*subtraction.FCalDataPoint).FChannel2Cal.reset();
    // Switched off by hand, so that the alarm expected next can only come from the check with the
    // missing channel.
    fs_alarm.Active = false;
    CheckFor_fs_alarm(0, subtraction, 1.0, 2);
    EXPECT_TRUE(fs_alarm.Active);
    EXPECT_FALSE(panel(TLinkPanel::FsValuePanel));
}

TEST_F(AlarmTest, EachCheckKeepsItsOwnRecordAndPanel)
{
    using Check = void (*)(double, double, double, int);
    struct Case
    {
        const char *name;
        Check check;
        TAlarm *alarm;
        // Empty for a check that colours no panel; the loop then expects the whole colour map to
        // stay empty.
        std::optional<TLinkPanel> panel;
    };
    const Case cases[] = {
        {"Qst", CheckFor_Qst_alarm, &qst_alarm, TLinkPanel::FsValuePanel},
        {"pp", CheckFor_pp_alarm, &pp_alarm, TLinkPanel::UValuePanel},
        {"incl", CheckFor_incl_alarm, &incl_alarm, TLinkPanel::IresValuePanel},
        {"Qt", CheckFor_Qt_alarm, &qt_alarm, std::nullopt},
        {"Qt hydraulic", CheckFor_Qt_Hydr_alarm, &qt_Hydr_alarm, std::nullopt},
        {"temperature", CheckFor_Temperture_alarm, &Temperature_alarm, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ClearAlarms();
        peers.panelColors.clear();
        c.check(15, 10, 3.0, 1);
        EXPECT_TRUE(c.alarm->Active);
        EXPECT_DOUBLE_EQ(c.alarm->Value, 15);
        EXPECT_FLOAT_EQ(c.alarm->Depth, 3.0F);
        // A smaller value over the limit keeps the largest one.
        c.check(12, 10, 4.0, 1);
        EXPECT_DOUBLE_EQ(c.alarm->Value, 15);
        EXPECT_FLOAT_EQ(c.alarm->Depth, 3.0F);
        if (c.panel)
            EXPECT_EQ(panel(*c.panel), AlarmPanelColor);
        else
            EXPECT_TRUE(peers.panelColors.empty());
        // 10 against a limit of 10 is not over it, so the alarm ends here.
        c.check(10, 10, 5.0, 1);
        EXPECT_FALSE(c.alarm->Active);
    }
}

TEST_F(AlarmTest, ValveClosesOnceAndBeepsEveryTenthLineWhileTheAlarmLasts)
{
    std::vector<int> beepLines;
    for (int i = 1; i <= 21; ++i) {
        // Comparing the count before and after ties each beep to its line, so the spacing is
        // checked and not just the total.
        const int before = beeps;
        line(60);
        if (beeps > before)
            beepLines.push_back(i);
    }
    EXPECT_EQ(beepLines, (std::vector<int> {1, 11, 21}));
    EXPECT_EQ(sent, (QStringList {"Q", "X1", "T010", "C"}));
    EXPECT_TRUE(AlarmActive);
    // The timer is started again on every line in alarm, whereas the valve commands went out only
    // on the first.
    EXPECT_EQ(visibleTimerStarts, 21);

    sent.clear();
    line(40);
    EXPECT_EQ(sent, (QStringList {"Q", "X0", "T010", "C"}));
    EXPECT_FALSE(AlarmActive);
    // The valve is open again by now, so a second line under the limit adds nothing to the four
    // commands.
    line(40);
    EXPECT_EQ(sent.size(), 4);

    // A new alarm beeps at once: the count started again.
    line(60);
    // Three beeps from the 21 lines and one from this line; had the count run on, the fourth would
    // have had to wait.
    EXPECT_EQ(beeps, 4);
}

TEST_F(AlarmTest, SettingsChooseBeepAndValve)
{
    MainSettings->AlarmSound = false;
    MainSettings->AlarmEnabled = false;
    // Twelve lines go past the eleventh, where a second beep would be due with the sound on.
    for (int i = 0; i < 12; ++i)
        line(60);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(sent.isEmpty());
    // The alarm is still on record, so its end sends the valve's reset.
    EXPECT_TRUE(AlarmActive);
    line(0);
    EXPECT_EQ(sent, (QStringList {"Q", "X0", "T010", "C"}));
}

TEST_F(AlarmTest, OverrideColoursThePanelButNeitherBeepsNorClosesTheValve)
{
    // Set directly, before any alarm exists, so no valve has to be opened first as it does when
    // the override comes in mid-push.
    MainRunState->AlarmOverRule = true;
    for (int i = 0; i < 12; ++i) {
        CheckFor_pp_alarm(30, 20, 1.0, 3);
        SetResetAlarmValve();
    }
    EXPECT_EQ(panel(TLinkPanel::UValuePanel), AlarmPanelColor);
    EXPECT_EQ(beeps, 0);
    EXPECT_TRUE(sent.isEmpty());
    // The valve never counts as closed under the override, so no reset is due when the value
    // drops.
    EXPECT_FALSE(AlarmActive);
}

TEST_F(AlarmTest, OverrideInMidPushOpensTheValveWithoutRestartingTheLogger)
{
    line(60);
    ASSERT_TRUE(AlarmActive);
    sent.clear();

    SwitchAlarmOverRuleOn();
    // No "G": the pulse counter keeps counting, so the depth goes on where it was.
    EXPECT_EQ(sent, (QStringList {"Q", "X0", "T010", "C"}));
    EXPECT_TRUE(MainRunState->AlarmOverRule);
    EXPECT_FALSE(AlarmActive);
    // The switch clears the record as well as opening the valve, so nothing of the old alarm is
    // left to act on.
    EXPECT_FALSE(Temperature_alarm.Active);
    EXPECT_FALSE(Temperature_alarm.Valid);

    sent.clear();
    // Over the limit and back under it: under the override neither the start nor the end of an
    // alarm sends a command.
    line(60);
    line(0);
    EXPECT_TRUE(sent.isEmpty());
}

TEST_F(AlarmTest, StartOfRecordingClearsEveryAlarmAndRestartsTheLogger)
{
    const auto qc = qcSignal(100, 10.0);
    CheckFor_qc_alarm(200, *qc, 1.0, 1);
    CheckFor_Qst_alarm(300, 200, 1.0, 2);
    CheckFor_Temperture_alarm(90, 50, 1.0, 3);
    // Unlike the bare checks above, this also runs the valve routine, which sets AlarmActive; the
    // start of recording thus meets a closed valve as well as filled records.
    line(90);
    ASSERT_TRUE(AlarmActive);
    sent.clear();

    InitAlarms();
    EXPECT_EQ(sent, (QStringList {"Q", "X0", "T010", "G"}));
    for (const TAlarm *alarm : {&qc_alarm, &fs_alarm, &pp_alarm, &incl_alarm, &qt_alarm, &qst_alarm,
             &qt_Hydr_alarm, &Temperature_alarm}) {
        EXPECT_FALSE(alarm->Active);
        EXPECT_FALSE(alarm->Valid);
        EXPECT_EQ(alarm->Value, 0);
        EXPECT_EQ(alarm->Depth, 0);
    }
    EXPECT_FALSE(AlarmActive);
    // With the count back at 0, the first alarm of the new recording beeps on its first line.
    EXPECT_EQ(AlarmTickCount, 0);

    // No alarm left over: a quiet first line sends nothing.
    sent.clear();
    SetResetAlarmValve();
    EXPECT_TRUE(sent.isEmpty());
}

TEST(AlarmOutlets, UnconnectedOutletsDoNothing)
{
    MainSettings->AlarmEnabled = true;
    // Replaces the whole set, so no outlet wired by an earlier test remains. The value of 30
    // against 10 then gives the valve routine a real alarm to act on, with nothing connected to
    // receive it.
    AlarmOutlets = {};
    EXPECT_NO_THROW({
        InitAlarms();
        CheckFor_incl_alarm(30, 10, 1.0, 1);
        SetResetAlarmValve();
        SwitchAlarmOverRuleOn();
    });
}
