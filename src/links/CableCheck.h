// The cable check of the logger link: all eight analogue inputs reading the level of an open
// input mean a cable problem, and a warning window goes over the screen.
#pragma once

#include "record/CptTypes.h"

#include <QString>

#include <functional>

// An open input reads strictly between these levels, millivolts.
inline constexpr double OpenInputLow_mV = 2480.0;
inline constexpr double OpenInputHigh_mV = 2520.0;

// Shows (true) or hides (false) the cable-problem warning window. Start-up points it at
// CableProblemForm; empty, the check changes nothing on screen.
extern std::function<void(bool Visible)> SetCableProblemWarningVisible;

// Whether fields 1 to 8 of the line all read the level of an open input.
bool AllInputsOpen(const QString &AStr);
// The states in which the cable check runs: the zero readings and the push.
bool IsCableCheckState(TSoundingStates State);

// The cable check of one accepted line. It runs in the states above when the once-a-second
// CheckCableProblemTimerFlag is set, clears the flag, and shows or hides the warning. Elsewhere
// the warning keeps its last visibility.
void CheckCableProblem(
    const QString &AStr, TSoundingStates State, bool &CheckCableProblemTimerFlag);
