// A form's timer: Enabled, Interval and OnTimer, on a QTimer while the clock runs on its own and
// on the clock's Advance while a test holds the clock.
#pragma once

#include "platform/rtl/Clock.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace vcl {

class TTimer : public QObject, private rtl::ClockListener
{
    Q_OBJECT

public:
    // A new timer is enabled with an interval of 1000 ms, as on a form; a form that wants it
    // idle sets Enabled false.
    explicit TTimer(QObject *parent = nullptr);
    ~TTimer() override;

    bool Enabled() const { return enabled; }
    // Enabling starts the interval afresh, also when the timer was enabled already.
    void SetEnabled(bool value);
    int Interval() const { return interval; }
    // A new interval on an enabled timer starts afresh; 0 means the timer never fires.
    void SetInterval(int ms);

    // Runs OnTimer now, as a tick would (tests).
    void Fire();

    // Whether ticks are coming (enabled with a positive interval); the QTimer's view when the
    // clock runs on its own.
    bool isActive() const;
    // The QTimer underneath, to check the wiring (tests).
    const QTimer &qtTimer() const { return timer; }

    std::function<void()> OnTimer;

private:
    void restart();
    qint64 msUntilDue(quint32 tickNow) const override;
    void due() override;

    QTimer timer;
    bool enabled = true;
    int interval = 1000;
    quint32 startTick = 0;
};

} // namespace vcl
