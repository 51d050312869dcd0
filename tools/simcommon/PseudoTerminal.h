// The device side of a simulated serial device: a pseudo-terminal pair in raw mode. Sondara opens
// the slave's path as its serial port; the simulator reads and writes the master.
#pragma once

#include <QString>

class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    ~PseudoTerminal() { close(); }
    PseudoTerminal(const PseudoTerminal &) = delete;
    PseudoTerminal &operator=(const PseudoTerminal &) = delete;

    // Opens the pair; the slave's path, or an empty string with the reason on stderr.
    QString open();
    // Closes both sides: Sondara's port sees the device unplugged.
    void close();
    // The side the simulator reads and writes; -1 when closed.
    int master() const { return masterFd; }
    // Drops what was sent and not yet read by Sondara, so that a full terminal takes more.
    void dropUnread();

private:
    int masterFd = -1;
    // Held open so that the master does not hang up between two opens of the port by Sondara.
    int slaveFd = -1;
};
