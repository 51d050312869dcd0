// The system's alert sound, with a count and a sink so tests can see that a beep happened.
#pragma once

#include <functional>

namespace sys {

// Sounds the alert (QApplication::beep). type is the kind of alert the caller means; every kind
// sounds the same here.
void Beep();
void MessageBeep(unsigned type = 0);

// How many beeps sounded since the program started (or the count was reset).
int BeepCount();
void ResetBeepCount();
// Sends beeps to sink in place of the speaker; an empty sink gives them back to the speaker.
void SetBeepSink(std::function<void()> sink);

} // namespace sys
