/*
 * Tries each COM number in turn and keeps those whose device is there, judged by the number's link
 * or, without one, by the system's port list. That list comes from a replaceable source shared by
 * the whole process.
 */
#include "platform/serial/ComPortList.h"

#include "platform/serial/ComPortDevice.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <utility>

namespace serial {

namespace {

QStringList systemSerialPorts()
{
    QStringList devices;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        devices << info.systemLocation();
    return devices;
}

SystemSerialPortSource &source()
{
    static SystemSerialPortSource s;
    return s;
}

} // namespace

SystemSerialPortSource SetSystemSerialPortSource(SystemSerialPortSource s)
{
    return std::exchange(source(), std::move(s));
}

QList<TPresentComPort> PresentComPorts()
{
    // Fetched once per call, so that all numbers are judged against the same list.
    const QStringList system = source() ? source()() : systemSerialPorts();
    QList<TPresentComPort> present;
    // Without a link, number 3 maps to /dev/ttyS2 and counts only if the list contains that path.
    for (int number = 1; number <= MaxComNumber; ++number) {
        const QFileInfo link(ComPortLinkFolder() + QStringLiteral("/com%1").arg(number));
        const QString device = ComPortDevicePath(number);
        // A link names the crew's device for the number; a dangling one means it is not there.
        const bool isPresent = link.isSymLink() ? link.exists() : system.contains(device);
        if (isPresent)
            present.append({number, device});
    }
    return present;
}

} // namespace serial
