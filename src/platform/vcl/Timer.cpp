#include "platform/vcl/Timer.h"

namespace vcl {

TTimer::TTimer(QObject *parent)
    : QObject(parent)
{
    connect(&timer, &QTimer::timeout, this, [this] {
        // While a test holds the clock, only its Advance makes time pass.
        if (!rtl::Clock::IsManual())
            Fire();
    });
    rtl::Clock::AddListener(this);
    restart();
}

TTimer::~TTimer()
{
    rtl::Clock::RemoveListener(this);
}

void TTimer::SetEnabled(bool value)
{
    enabled = value;
    restart();
}

void TTimer::SetInterval(int ms)
{
    if (ms == interval)
        return;
    interval = ms;
    restart();
}

void TTimer::Fire()
{
    if (OnTimer)
        OnTimer();
}

bool TTimer::isActive() const
{
    return enabled && interval > 0;
}

void TTimer::restart()
{
    timer.stop();
    startTick = rtl::GetTickCount();
    if (isActive())
        timer.start(interval);
}

qint64 TTimer::msUntilDue(quint32 tickNow) const
{
    if (!isActive() || !rtl::Clock::IsManual())
        return -1;
    // Wrapping subtraction: the tick count is 32 bits and may pass 2^32 in between.
    const quint32 elapsed = tickNow - startTick;
    return elapsed >= quint32(interval) ? 0 : qint64(interval) - elapsed;
}

void TTimer::due()
{
    startTick = rtl::GetTickCount();
    Fire();
}

} // namespace vcl
