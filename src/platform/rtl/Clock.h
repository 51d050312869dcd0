// The one clock of the program: Now and GetTickCount. Tests stop it and move it by hand, and
// every timer of the program follows it then, so no test waits on wall time.
#pragma once

#include "platform/rtl/DateTime.h"

#include <QtGlobal>

namespace rtl {

// Something that wants to run when the manual clock passes a moment (the timers).
class ClockListener
{
public:
    virtual ~ClockListener() = default;
    // Milliseconds from the clock's tick count until this listener is due, or -1 when never.
    virtual qint64 msUntilDue(quint32 tickNow) const = 0;
    // Called with the clock standing at the moment the listener was due.
    virtual void due() = 0;
};

class Clock
{
public:
    // The local date and time.
    static TDateTime Now();
    // Milliseconds since an arbitrary start, wrapping at 2^32 as the system's tick count does.
    static quint32 GetTickCount();

    // Stops the clock at the given moment; from here on only Advance moves it.
    static void SetManual(TDateTime now, quint32 tickCount = 0);
    // Runs the clock on the system's time again.
    static void SetAutomatic();
    static bool IsManual();
    // Moves the manual clock forward by ms milliseconds, stopping at every moment a listener is
    // due (in time order) and calling it there.
    static void Advance(qint64 ms);

    static void AddListener(ClockListener *listener);
    static void RemoveListener(ClockListener *listener);
};

// Free forms, as the program's code calls them.
inline TDateTime Now()
{
    return Clock::Now();
}
inline quint32 GetTickCount()
{
    return Clock::GetTickCount();
}

} // namespace rtl
