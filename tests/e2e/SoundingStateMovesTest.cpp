// The sounding's state machine as a whole program walks it: every move that the program logged,
// whichever window, link or command made it, compared with the sequence a sounding passes. A move
// too many or too few fails.
#include "SoundingEndToEnd.h"

using namespace e2etest;

namespace {

// From the start command to the push: the info page, the logger found at the first rate tried
// after the configured one (the logger only sends once told to), the zero page opened by the
// full-scale time-out (this logger sends no full-scale answer), the zero reading accepted.
const std::vector<std::string> MovesToThePush {
    "sdIdle -> sdInfo",
    "sdInfo -> sdCheckIfThereIsDataNow",
    "sdCheckIfThereIsDataNow -> sdCheckbautrate115200",
    "sdCheckbautrate115200 -> sdGetFullScaleCounts",
    "sdGetFullScaleCounts -> sdZeroValues",
    "sdZeroValues -> sdZeroCal",
    "sdZeroCal -> sdStarted",
};

// The result files' steps of the end chain, from the GEF file to the Mervo log header.
const std::vector<std::string> FileWritingMoves {
    "sdSaveData_atEnd_GEF -> sdSaveData_at_End_O_File",
    "sdSaveData_at_End_O_File -> sdSaveData_atEnd_QLX",
    "sdSaveData_atEnd_QLX -> sd_WriteCptInTodayLog",
    "sd_WriteCptInTodayLog -> sd_WriteDailyReport",
    "sd_WriteDailyReport -> sd_WriteTotalMetersAndZerValNewCalFile",
    "sd_WriteTotalMetersAndZerValNewCalFile -> sd_SaveSettingssdEnd_of_CPT",
    "sd_SaveSettingssdEnd_of_CPT -> sdSaveData_atEnd_MVO",
    "sdSaveData_atEnd_MVO -> sdSaveData_atEnd",
};

std::vector<std::string> joined(std::initializer_list<std::vector<std::string>> Parts)
{
    std::vector<std::string> all;
    for (const std::vector<std::string> &part : Parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST_F(SoundingEndToEnd, TheDemonstrationPushWithADissipationTestMovesThroughEveryStateInOrder)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({}));
    ASSERT_NO_FATAL_FAILURE(startProgram(true));
    main().show();
    CapturedLog log;
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 20; }, ConditionWaitMs)) << steps();
    ASSERT_NO_FATAL_FAILURE(runDissipationTest(4));
    ASSERT_EQ(state(), S::sdStarted);
    control("speed 40");
    const std::size_t afterTest = steps();
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= afterTest + 20; }, ConditionWaitMs))
        << steps();
    ASSERT_NO_FATAL_FAILURE(stopAndFinish());

    EXPECT_EQ(loggedMoves(log),
        joined({MovesToThePush,
            {
                // The dissipation test: started, switched to its interval by the tick, stopped.
                "sdStarted -> sdStartPP",
                "sdStartPP -> sdPP",
                "sdPP -> sdStarted",
                // The stop, confirmed; the end zero reading; the after-test form.
                "sdStarted -> sdDepthReached",
                "sdDepthReached -> sdWaitForPullingRots",
                "sdWaitForPullingRots -> sdZeroValuesEnd",
                "sdZeroValuesEnd -> sdInfoAfter",
                "sdInfoAfter -> sd_stop_hardware_at_end",
                "sd_stop_hardware_at_end -> sdSaveData_atEnd_GEF",
            },
            FileWritingMoves,
            {
                "sdSaveData_atEnd -> sdEnd",
                "sdEnd -> sdIdle",
            }}));
}

// Closing the program mid-push writes what was measured through the chain's file steps, from the
// GEF file on, and nothing else moves.
TEST_F(SoundingEndToEnd, ClosingTheProgramMidPushMovesThroughTheFileStepsOnly)
{
    ASSERT_NO_FATAL_FAILURE(startLogger({}));
    ASSERT_NO_FATAL_FAILURE(startProgram(true));
    main().show();
    CapturedLog log;
    ASSERT_NO_FATAL_FAILURE(startCpt(QStringLiteral("1")));
    ASSERT_NO_FATAL_FAILURE(reachRecording());
    ASSERT_TRUE(QTest::qWaitFor([&] { return steps() >= 20; }, ConditionWaitMs)) << steps();

    dialogs.expect(TMsgDlgType::mtWarning, "Are you sure you want to stop?", vcl::mrYes);
    ASSERT_TRUE(main().close());

    EXPECT_EQ(loggedMoves(log),
        joined({MovesToThePush, {"sdStarted -> sdSaveData_atEnd_GEF"}, FileWritingMoves}));
}
