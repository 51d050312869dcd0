// Turns the signals that ask the program to end (SIGTERM at a shutdown or logout, SIGINT from a
// terminal, SIGHUP when the terminal goes) into a Qt signal on the user-interface thread, so that
// the program can end as closing its window ends it instead of dying where it stands.
#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace sys {

// While one exists, the three signals no longer end the process: each is told through
// terminationRequested once the event loop runs. The handler only writes the signal's number to
// a socket, which is all a handler may safely do; the notifier reads it on the event loop. The
// previous handling comes back when the watcher goes. One watcher at a time.
class TTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TTerminationSignals(QObject *parent = nullptr);
    ~TTerminationSignals() override;
    TTerminationSignals(const TTerminationSignals &) = delete;
    TTerminationSignals &operator=(const TTerminationSignals &) = delete;

    // The signals watched.
    static constexpr std::array<int, 3> Watched = {SIGTERM, SIGINT, SIGHUP};

signals:
    void terminationRequested(int Signal);

private:
    void readSignals();

    std::array<int, 2> sockets = {-1, -1};
    QSocketNotifier *notifier = nullptr;
    std::array<struct sigaction, Watched.size()> previous {};
};

} // namespace sys
