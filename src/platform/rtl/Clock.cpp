#include "platform/rtl/Clock.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <ctime>
#include <vector>

namespace rtl {

namespace {

struct ClockState
{
    bool manual = false;
    TDateTime manualNow = 0;
    quint32 manualTick = 0;
    std::vector<ClockListener *> listeners;
};

ClockState &state()
{
    static ClockState s;
    return s;
}

QElapsedTimer &elapsed()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

constexpr double msPerDay = 86400000.0;

// The local time of the system clock. The C library keeps the time zone it loaded, where Qt's
// current local time reads the zone again on every call: this runs once per depth step.
TDateTime systemNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local {};
    localtime_r(&now.tv_sec, &local);
    static const QDate epoch(1899, 12, 30);
    const QDate day(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    const double ms = ((local.tm_hour * 60.0 + local.tm_min) * 60.0 + local.tm_sec) * 1000.0 +
        // NOLINTNEXTLINE(bugprone-integer-division): whole milliseconds, as the clock keeps them
        static_cast<double>(now.tv_nsec / 1000000);
    return static_cast<double>(epoch.daysTo(day)) + ms / msPerDay;
}

} // namespace

TDateTime Clock::Now()
{
    if (state().manual)
        return state().manualNow;
    return systemNow();
}

quint32 Clock::GetTickCount()
{
    if (state().manual)
        return state().manualTick;
    return static_cast<quint32>(elapsed().elapsed());
}

void Clock::SetManual(TDateTime now, quint32 tickCount)
{
    state().manual = true;
    state().manualNow = now;
    state().manualTick = tickCount;
}

void Clock::SetAutomatic()
{
    state().manual = false;
}

bool Clock::IsManual()
{
    return state().manual;
}

void Clock::Advance(qint64 ms)
{
    ClockState &s = state();
    qint64 left = std::max<qint64>(ms, 0);
    for (;;) {
        // The earliest listener that is due within what is left; ties go in registration order.
        ClockListener *next = nullptr;
        qint64 wait = left + 1;
        for (ClockListener *listener : s.listeners) {
            const qint64 until = listener->msUntilDue(s.manualTick);
            if (until >= 0 && until < wait) {
                wait = until;
                next = listener;
            }
        }
        const qint64 step = next ? wait : left;
        s.manualTick += static_cast<quint32>(step);
        s.manualNow += step / msPerDay;
        left -= step;
        if (!next)
            return;
        next->due();
    }
}

void Clock::AddListener(ClockListener *listener)
{
    state().listeners.push_back(listener);
}

void Clock::RemoveListener(ClockListener *listener)
{
    auto &l = state().listeners;
    l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

} // namespace rtl
