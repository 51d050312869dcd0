/*
 * Counts each beep and then passes it to the installed sink or, without one, to Qt's alert.
 */
#include "platform/system/Beep.h"

#include <QApplication>

#include <utility>

namespace sys {

namespace {

struct BeepState
{
    int count = 0;
    std::function<void()> sink;
};

BeepState &state()
{
    static BeepState s;
    return s;
}

} // namespace

void Beep()
{
    BeepState &s = state();
    // Counted first, so a sink that calls BeepCount() finds its own beep included.
    ++s.count;
    if (s.sink)
        s.sink();
    else
        QApplication::beep();
}

void MessageBeep(unsigned /*type*/)
{
    Beep();
}

int BeepCount()
{
    return state().count;
}

void ResetBeepCount()
{
    state().count = 0;
}

void SetBeepSink(std::function<void()> sink)
{
    state().sink = std::move(sink);
}

} // namespace sys
