/*
 * Checks the warning for a cable that leaves all eight logger inputs open. CheckCableProblem takes
 * a line, the sounding state and a once-a-second flag, converts the counts to millivolts and
 * reports through the SetCableProblemWarningVisible hook. The fixture records that call; the last
 * test connects the real window instead. The flag must be raised before a call for the check to
 * run, and a run lowers it.
 */
#include "links/CableCheck.h"

#include "record/RecordFixtures.h"
#include "views/Hardware_CheckForm.h"

#include <QLabel>
#include <QLayout>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using recordtest::loggerLine;
using recordtest::UseCountsTo_mV;

// A 12-field line whose eight channels read these millivolts on the 10,000,000-count logger.
QString lineOfMillivolts(const std::vector<long long> &mV)
{
    QString line;
    for (long long value : mV)
        line += QString::number(value * 1000) + QLatin1Char('|');
    // Adds fields 9 to 12 after the channels. At 1000 counts a millivolt, 2500 becomes 2500000.
    return line + loggerLine({900, 0, 12, 34});
}

// The warning window as the check leaves it: unknown until the check shows or hides it.
class CableCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetCableProblemWarningVisible = [this](bool visible) { warning = visible; };
    }
    // The hook is global and its lambda holds a pointer to this fixture, so it must be emptied
    // before the fixture is gone.
    void TearDown() override { SetCableProblemWarningVisible = nullptr; }

    // One line as the logger link hands it over, with the once-a-second flag set.
    void checkNow(const QString &line, TSoundingStates state = TSoundingStates::sdStarted)
    {
        bool flag = true;
        CheckCableProblem(line, state, flag);
        // The check lowers the flag when it runs, so a flag still raised means the line was passed
        // over.
        ranLast = !flag;
    }

    UseCountsTo_mV factor {1000};
    // Empty means the hook was not called, which differs from false, a call that hid the window.
    std::optional<bool> warning;
    bool ranLast = false;
};

const std::vector<long long> allOpen(8, 2500);

} // namespace

TEST_F(CableCheckTest, WarnsOnlyWhenAllEightInputsReadAnOpenInput)
{
    struct Case
    {
        const char *name;
        std::vector<long long> mV;
        bool warn;
    };
    // The limits themselves are outside the range: 2481 and 2519 mV count as open, 2480 and 2520
    // do not, and one such input is enough to drop the warning.
    const Case cases[] = {
        {"all at 2500 mV", allOpen, true},
        {"all just inside", {2481, 2519, 2481, 2519, 2481, 2519, 2481, 2519}, true},
        {"one at 2520 mV", {2500, 2500, 2500, 2500, 2500, 2500, 2500, 2520}, false},
        {"one at 2480 mV", {2480, 2500, 2500, 2500, 2500, 2500, 2500, 2500}, false},
        {"one at 0 mV", {2500, 2500, 2500, 0, 2500, 2500, 2500, 2500}, false},
        {"only seven fields", {2500, 2500, 2500, 2500, 2500, 2500, 2500}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString line;
        // Built here because lineOfMillivolts would append 900 as an eighth value and spoil the
        // case with seven fields.
        for (long long value : c.mV)
            line += QString::number(value * 1000) + QLatin1Char('|');
        warning.reset();
        checkNow(line);
        EXPECT_EQ(warning, c.warn);
    }
}

TEST_F(CableCheckTest, ScalesCountsByTheLoggersFactor)
{
    // Replaces the fixture's factor of 1000: 7500 / 3 is 2500 mV, an open input.
    const UseCountsTo_mV small(3);
    checkNow(loggerLine({7500, 7500, 7500, 7500, 7500, 7500, 7500, 7500, 900, 0, 1, 2}));
    EXPECT_EQ(warning, true);
    checkNow(lineOfMillivolts(allOpen)); // 2,500,000 counts are far above an open input here
    EXPECT_EQ(warning, false);
}

TEST_F(CableCheckTest, RunsAtMostOncePerTimerTick)
{
    bool flag = false;
    CheckCableProblem(lineOfMillivolts(allOpen), TSoundingStates::sdStarted, flag);
    // Tests whether the optional holds a value, so it proves that the window was neither shown nor
    // hidden.
    EXPECT_FALSE(warning);

    flag = true; // the timer ticked
    CheckCableProblem(lineOfMillivolts(allOpen), TSoundingStates::sdStarted, flag);
    EXPECT_EQ(warning, true);
    EXPECT_FALSE(flag);

    // The next line in the same second leaves the warning as it is.
    CheckCableProblem(lineOfMillivolts({1, 2, 3, 4, 5, 6, 7, 8}), TSoundingStates::sdStarted, flag);
    EXPECT_EQ(warning, true);
}

TEST_F(CableCheckTest, RunsInTheZeroReadingAndPushStatesOnly)
{
    using enum TSoundingStates;
    for (const TSoundingStates state : {sdZeroValues, sdZeroCalStart, sdZeroCal, sdStarted, sdPP,
             sdDepthReached, sdWaitForPullingRots, sdZeroValuesEnd}) {
        SCOPED_TRACE(int(state));
        warning.reset();
        checkNow(lineOfMillivolts(allOpen), state);
        EXPECT_TRUE(ranLast);
        EXPECT_EQ(warning, true);
    }
    // Elsewhere the warning keeps its last visibility and the flag stays for a later line.
    for (const TSoundingStates state : {sdIdle, sdStartZeroValuesBeforeTest, sdLowering_offshore,
             sdInfoAfter, sdSaveData_atEnd, sdHoisting_offshore}) {
        SCOPED_TRACE(int(state));
        warning.reset();
        // The line would raise the warning in a push state, so an empty result is due to the state
        // alone.
        checkNow(lineOfMillivolts(allOpen), state);
        EXPECT_FALSE(ranLast);
        EXPECT_FALSE(warning);
    }
}

TEST(CableProblemForm, IsATranslucentBorderlessWindowOnTopThatTheCheckShowsAndHides)
{
    const UseCountsTo_mV factor(1000);
    TCableProblemForm form;
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    // The tolerance leaves room for rounding of the stored opacity, about 0.588.
    EXPECT_NEAR(form.windowOpacity(), 150.0 / 255.0, 0.01);
    EXPECT_EQ(form.cableProblemPanel->text(), QStringLiteral("Cable problem!"));
    EXPECT_EQ(form.analogInputPanel->text(),
        QStringLiteral("Data logger switched to analog input.  No signals detected on input."));
    // Stacked from the top in this order.
    EXPECT_EQ(form.layout()->indexOf(form.cableProblemPanel), 0);
    EXPECT_EQ(form.layout()->indexOf(form.analogInputPanel), 1);

    ConnectCableProblemWarning(&form);
    bool flag = true;
    CheckCableProblem(lineOfMillivolts(allOpen), TSoundingStates::sdZeroCal, flag);
    EXPECT_TRUE(form.isVisible());
    // The first call lowered the flag; without raising it again the second line would be passed
    // over and the window would stay visible.
    flag = true;
    CheckCableProblem(lineOfMillivolts({2500, 2500, 2500, 2500, 2500, 2500, 2500, 2520}),
        TSoundingStates::sdZeroCal, flag);
    EXPECT_FALSE(form.isVisible());
    // Disconnects the window before it goes out of scope, so that a later check cannot call into a
    // destroyed form.
    ConnectCableProblemWarning(nullptr);
    EXPECT_FALSE(SetCableProblemWarningVisible);
}
