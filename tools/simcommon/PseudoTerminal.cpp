/*
 * Opens a raw pseudo-terminal pair and keeps its two descriptors, where -1 means closed. Opening
 * closes an earlier pair first, and after a failure the next close releases whatever was opened.
 */
#include "PseudoTerminal.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString failed(const char *What)
{
    std::perror(What);
    return {};
}

} // namespace

QString PseudoTerminal::open()
{
    close();
    masterFd = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (masterFd < 0 || grantpt(masterFd) != 0 || unlockpt(masterFd) != 0)
        return failed("posix_openpt");
    const char *name = ptsname(masterFd);
    if (!name)
        return failed("ptsname");
    slaveFd = ::open(name, O_RDWR | O_NOCTTY);
    if (slaveFd < 0)
        return failed("open slave");
    // Without raw mode the terminal would echo input and translate line ends.
    termios raw {};
    tcgetattr(slaveFd, &raw);
    cfmakeraw(&raw);
    tcsetattr(slaveFd, TCSANOW, &raw);
    return QString::fromLocal8Bit(name);
}

void PseudoTerminal::close()
{
    for (int *fd : {&masterFd, &slaveFd})
        if (*fd >= 0) {
            ::close(*fd);
            *fd = -1;
        }
}

void PseudoTerminal::dropUnread()
{
    if (slaveFd >= 0)
        tcflush(slaveFd, TCIFLUSH);
}
