/*
 * Decides from one logger line whether the cable looks disconnected and passes the answer to a
 * replaceable window callback, at most once per timer tick.
 */
#include "links/CableCheck.h"

#include "record/DigitiserRoutines.h"

std::function<void(bool Visible)> SetCableProblemWarningVisible;

namespace {
constexpr int AnalogueInputs = 8;
}

bool AllInputsOpen(const QString &AStr)
{
    for (int field = 1; field <= AnalogueInputs; ++field) {
        // With a zero counts factor the quotient is infinite or NaN, fails the comparison and
        // reports no problem.
        const double mV = double(GetValueFromDigitiserLine(AStr, field)) / CountsTo_mV;
        if (!(mV > OpenInputLow_mV && mV < OpenInputHigh_mV))
            return false;
    }
    return true;
}

bool IsCableCheckState(TSoundingStates State)
{
    using enum TSoundingStates;
    // Both ranges depend on the order of the enumerators in TSoundingStates.
    return (State >= sdZeroValues && State <= sdZeroCal) ||
        (State >= sdStarted && State <= sdZeroValuesEnd);
}

void CheckCableProblem(const QString &AStr, TSoundingStates State, bool &CheckCableProblemTimerFlag)
{
    if (!IsCableCheckState(State) || !CheckCableProblemTimerFlag)
        return;
    CheckCableProblemTimerFlag = false;
    const bool problem = AllInputsOpen(AStr);
    if (SetCableProblemWarningVisible)
        SetCableProblemWarningVisible(problem);
}
