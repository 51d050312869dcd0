// The COM ports present on this machine, as the crew knows them: COM1 to COM32, each on the
// device that a "com<N>" link names or on the system's serial port /dev/ttyS<N-1>. Listing only
// looks: it never opens a port.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace serial {

// The highest COM number the program offers.
constexpr int MaxComNumber = 32;

struct TPresentComPort
{
    int ComNumber = 0;
    // The device file behind the number.
    QString Device;
};

// The device files of the system's own serial ports (for example "/dev/ttyS0").
using SystemSerialPortSource = std::function<QStringList()>;
// Replaces where the system's serial ports come from and returns the source it replaced; an
// empty source restores the system's list. Tests install one, so that they see only their links.
SystemSerialPortSource SetSystemSerialPortSource(SystemSerialPortSource source);

// The present COM ports in ascending number. A number with a "com<N>" link is present when the
// link's target exists (whatever the system has at /dev/ttyS<N-1>); a number without one when
// /dev/ttyS<N-1> is one of the system's serial ports.
QList<TPresentComPort> PresentComPorts();

} // namespace serial
