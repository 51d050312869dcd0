#include "platform/system/TerminationSignals.h"

#include "platform/PlatformLog.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <unistd.h>

namespace sys {

namespace {

// The socket the handler writes to; -1 while no watcher exists.
std::atomic<int> signalSocket {-1};
static_assert(std::atomic<int>::is_always_lock_free, "the handler may use only lock-free atomics");

extern "C" void onTerminationSignal(int Signal)
{
    // Only async-signal-safe calls here; errno is the interrupted code's.
    const int savedErrno = errno;
    const int socket = signalSocket.load();
    if (socket >= 0) {
        const auto byte = static_cast<unsigned char>(Signal);
        // A full socket already holds a request to end: dropping this one loses nothing.
        [[maybe_unused]] const ssize_t written = ::write(socket, &byte, 1);
    }
    errno = savedErrno;
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(signalSocket.load() < 0);
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets.data()) != 0) {
        // The signals keep ending the program as before.
        qCWarning(lcPlatform) << "No watch on the signals that end the program:"
                              << std::strerror(errno);
        sockets = {-1, -1};
        return;
    }
    notifier = new QSocketNotifier(sockets[1], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TTerminationSignals::readSignals);
    signalSocket.store(sockets[0]);

    struct sigaction action
    { };
    action.sa_handler = &onTerminationSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the program's reads and writes need not expect them.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < Watched.size(); ++i)
        ::sigaction(Watched[i], &action, &previous[i]);
}

TTerminationSignals::~TTerminationSignals()
{
    if (sockets[0] < 0)
        return;
    for (std::size_t i = 0; i < Watched.size(); ++i)
        ::sigaction(Watched[i], &previous[i], nullptr);
    signalSocket.store(-1);
    delete notifier;
    ::close(sockets[0]);
    ::close(sockets[1]);
}

void TTerminationSignals::readSignals()
{
    unsigned char received[16];
    for (;;) {
        const ssize_t count = ::read(sockets[1], received, sizeof received);
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i)
            emit terminationRequested(received[i]);
    }
}

} // namespace sys
