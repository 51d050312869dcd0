// What one test leaves in the program's globals and hooks is gone before the next one starts.
#include "support/ResetGlobals.h"

#include "formats/GefRoutines.h"
#include "links/LinkPeers.h"
#include "links/alarm.h"
#include "platform/gettext/gnugettext.h"
#include "platform/rtl/SysUtils.h"
#include "record/DigitiserRoutines.h"
#include "record/MainAppFields.h"
#include "shell/EndChainSteps.h"
#include "support/FakeResultFile.h"
#include "views/ChartScaleVars.h"

#include <gtest/gtest.h>

namespace {

// Changes settings, hooks, alarm and scale variables, number format and language in one go, calls
// resetGlobals once and checks that the changes are gone. Values that depend on how the process
// started are read first and compared afterwards. Two globals are pointed at locals of this test,
// so the reset has to take those addresses away before the locals die.
TEST(ResetGlobals, PutsBackWhatATestLeftOnEveryFloor)
{
    TMainSettings otherSettings;
    TLinkPeers otherPeers;
    const QString language = gnugettext::CurrentLanguage();
    const QChar decimal = rtl::UserFormatSettings().DecimalSeparator;
    const double counts = CountsTo_mV;
    const double qcScale = FS_qc_var;

    // A test that changed something on every floor and put nothing back.
    rtl::TFormatSettings comma = rtl::UserFormatSettings();
    // Takes whichever separator is not in force: a start with '.' becomes ',' and a start with ','
    // becomes '.', so the reset has something to undo.
    comma.DecimalSeparator = decimal == u',' ? u'.' : u',';
    rtl::SetUserFormatSettings(comma);
    gnugettext::UseLanguage(QStringLiteral("nl"));
    // Flipped before the pointer moves on, so the change lands in the settings object in use until
    // now, not in otherSettings.
    MainSettings->AlarmEnabled = !MainSettings->AlarmEnabled;
    MainSettings = &otherSettings;
    MainRunState->MoveSoundingState(TSoundingStates::sdStarted);
    CountsTo_mV = counts + 1;
    AddFakeResultFile("Mervo log");
    SetLinkPeers(&otherPeers);
    qc_alarm.Active = true;
    AlarmOutlets.StartAlarmVisibleTimer = [] {};
    AddSMPSignals = [](TCpt &) {};
    FS_qc_var = qcScale + 1;
    SoundingSteps() = {};

    resetGlobals();

    EXPECT_EQ(rtl::UserFormatSettings().DecimalSeparator, decimal);
    EXPECT_EQ(gnugettext::CurrentLanguage(), language);
    EXPECT_NE(MainSettings, &otherSettings);
    EXPECT_EQ(MainSettings->AlarmEnabled, TMainSettings().AlarmEnabled);
    EXPECT_EQ(MainRunState->SoundingStates, TSoundingStates::sdIdle);
    EXPECT_EQ(CountsTo_mV, counts);
    EXPECT_TRUE(ResultFiles().empty());
    EXPECT_NE(LinkPeers, &otherPeers);
    EXPECT_FALSE(qc_alarm.Active);
    EXPECT_FALSE(AlarmOutlets.StartAlarmVisibleTimer);
    EXPECT_FALSE(AddSMPSignals);
    EXPECT_EQ(FS_qc_var, qcScale);
    EXPECT_TRUE(SoundingSteps().WriteGEFFile);
}

} // namespace
