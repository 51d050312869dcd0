/*
 * Checks that MoveSoundingState changes the state of its own run state and reports each real
 * change to one observer shared by all run states, which ToldMoves installs and removes again.
 */
#include "record/AppStrings.h"
#include "record/MainAppFields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using S = TSoundingStates;

// The moves the observer was told of, each "from -> to".
struct ToldMoves
{
    std::vector<std::string> moves;

    ToldMoves()
    {
        SetSoundingStateObserver([this](S From, S To) {
            moves.push_back(
                (SoundingStateName(From) + " -> " + SoundingStateName(To)).toStdString());
        });
    }
    // The observer holds the address of this object, so it must be gone before the object is; a
    // copy would not be the one it writes to, hence no copying.
    ~ToldMoves() { SetSoundingStateObserver(nullptr); }
    ToldMoves(const ToldMoves &) = delete;
    ToldMoves &operator=(const ToldMoves &) = delete;
};

} // namespace

TEST(MoveSoundingState, MovesTheStateAndTellsTheObserverFromWhereToWhere)
{
    ToldMoves told;
    TMainRunState runState;
    ASSERT_EQ(runState.SoundingStates, S::sdIdle);

    runState.MoveSoundingState(S::sdInfo);
    runState.MoveSoundingState(S::sdCheckIfThereIsDataNow);
    // The global run state must still be idle here, as the last expected move starts from sdIdle.
    MainRunState->MoveSoundingState(S::sdStarted);

    EXPECT_EQ(runState.SoundingStates, S::sdCheckIfThereIsDataNow);
    EXPECT_EQ(MainRunState->SoundingStates, S::sdStarted);
    EXPECT_EQ(told.moves,
        (std::vector<std::string> {
            "sdIdle -> sdInfo", "sdInfo -> sdCheckIfThereIsDataNow", "sdIdle -> sdStarted"}));
}

TEST(MoveSoundingState, AWriteOfTheStateItHasIsNoMove)
{
    ToldMoves told;
    TMainRunState runState;
    runState.MoveSoundingState(S::sdIdle);
    runState.MoveSoundingState(S::sdPP);
    runState.MoveSoundingState(S::sdPP);
    EXPECT_EQ(runState.SoundingStates, S::sdPP);
    EXPECT_EQ(told.moves, (std::vector<std::string> {"sdIdle -> sdPP"}));
}
