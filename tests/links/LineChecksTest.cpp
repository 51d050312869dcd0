// The checks that run on every accepted line, seen from the logger link: the limit alarms drive
// the valve through the logger, the cable check shows its warning, the offshore log gets the
// line, and none of them keeps a line from the record.
#include "LinkFixtures.h"
#include "links/CableCheck.h"
#include "links/OffshoreRouts.h"
#include "links/alarm.h"
#include "platform/rtl/AnsiText.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace linktest;

namespace {

class LineChecks : public ::testing::Test, public LinkHarness
{
protected:
    LineChecks()
    {
        ClearAlarms();
        setState(TSoundingStates::sdStarted);
        form.ResetSoundingVars();
        sent();
    }
    ~LineChecks() override
    {
        ClearAlarms();
        SetCableProblemWarningVisible = nullptr;
    }
};

} // namespace

TEST_F(LineChecks, ValueOverItsLimitClosesTheValveAndTheLineIsStillStored)
{
    MainSettings->AlarmEnabled = true;
    // A limit of 100 kN on a 10 cm² cone is 100 MPa; the signal reads its raw counts as MPa.
    TSignal &qc = addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
    qc.FCalDataPoint = recordtest::stressHolder(5000, 10, 2.5);
    qc.FMaxValue = 100;

    feedLine(line12(10, 0.1, 100));
    EXPECT_EQ(sent(), "");
    feedLine(line12(20, 0.2, 101));
    EXPECT_EQ(sent(), "QX1T010C");
    EXPECT_TRUE(AlarmActive);
    feedLine(line12(30, 0.3, 150));
    EXPECT_EQ(sent(), "");
    feedLine(line12(40, 0.4, 99));
    EXPECT_EQ(sent(), "QX0T010C");
    EXPECT_FALSE(AlarmActive);
    EXPECT_EQ(stored(), 4U);

    // The start of the alarms restarts the logger's pulse counter through the link.
    InitAlarms();
    EXPECT_EQ(sent(), "QX0T010G");
}

TEST_F(LineChecks, OpenInputsShowTheCableWarningOnceASecond)
{
    std::vector<bool> shown;
    SetCableProblemWarningVisible = [&](bool Visible) { shown.push_back(Visible); };
    addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
    // 2500 mV on every input at 1000 counts per millivolt.
    const QString open = recordtest::loggerLine(
        {2500000, 2500000, 2500000, 2500000, 2500000, 2500000, 2500000, 2500000, 10, 0, 0, 10});

    feedLine(open);
    EXPECT_TRUE(shown.empty());
    rtl::Clock::Advance(1000);
    feedLine(open);
    feedLine(open);
    EXPECT_EQ(shown, std::vector<bool>({true}));
    EXPECT_FALSE(form.CheckCableProblemTimerFlag);
    rtl::Clock::Advance(1000);
    feedLine(line12(10));
    EXPECT_EQ(shown, std::vector<bool>({true, false}));
    EXPECT_EQ(stored(), 1U);
}

TEST_F(LineChecks, OffshoreLinesGoToTheSideLog)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    cpt.FFileName = folder.filePath(QStringLiteral("CPT1.MVO"));
    addRawSignal(TSignalIdent::qc, TSignalSource::ch1);
    MainSettings->OffshoreMode = true;
    MainSettings->InvertDepthPuls = true;

    feedLine(line12(-15, 0.1));
    setState(TSoundingStates::sdIdle);
    feedLine(line12(-25, 0.2));

    const QStringList logged = rtl::ReadAnsiLines(OffshoreLogFileName(cpt.FFileName));
    ASSERT_EQ(logged.size(), 1);
    // The line as the link reads it (the counter turned), then its time.
    EXPECT_TRUE(logged[0].startsWith(line12(15, 0.1))) << logged[0].toStdString();
    EXPECT_EQ(stored(), 1U);
}
