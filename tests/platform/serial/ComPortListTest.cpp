// The present COM ports: the crew's links and the system's own serial ports, found without
// opening anything.
#include "platform/serial/ComPortList.h"

#include "platform/serial/ComPortDevice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The system's serial ports as a test says.
void useSystemSerialPorts(const QStringList &devices)
{
    serial::SetSystemSerialPortSource([devices] { return devices; });
}

QList<int> numbers(const QList<serial::TPresentComPort> &ports)
{
    QList<int> result;
    for (const serial::TPresentComPort &port : ports)
        result << port.ComNumber;
    return result;
}

TEST(PresentComPorts, LinksToPresentDevicesAndTheSystemsSerialPortsInNumberOrder)
{
    QTemporaryDir devices;
    ASSERT_TRUE(devices.isValid());
    const QString ports = serial::ComPortLinkFolder();
    ASSERT_TRUE(QDir().mkpath(ports));
    const QString adapter = devices.filePath("ttyUSB0");
    QFile device(adapter);
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    ASSERT_TRUE(QFile::link(adapter, ports + "/com4"));
    ASSERT_TRUE(QFile::link(adapter, ports + "/com1"));
    // Unplugged: the link stays, its device is gone. The system's port of the number is not
    // what the crew linked, so it is not offered either.
    ASSERT_TRUE(QFile::link(devices.filePath("ttyUSB1"), ports + "/com3"));
    ASSERT_TRUE(QFile::link(devices.filePath("ttyUSB2"), ports + "/com6"));

    useSystemSerialPorts(
        {"/dev/ttyS1", "/dev/ttyS5", "/dev/ttyS31", "/dev/ttyS32", "/dev/ttyUSB7", "/dev/ttyACM0"});
    const QList<serial::TPresentComPort> present = serial::PresentComPorts();
    EXPECT_EQ(numbers(present), (QList<int> {1, 2, 4, 32}));
    ASSERT_EQ(present.size(), 4);
    EXPECT_EQ(present[0].Device, adapter);
    EXPECT_EQ(present[1].Device, "/dev/ttyS1");
    EXPECT_EQ(present[3].Device, "/dev/ttyS31");
}

TEST(PresentComPorts, WithoutALinkFolderOnlyTheSystemsPortsAreListed)
{
    ASSERT_FALSE(QFileInfo::exists(serial::ComPortLinkFolder()));
    useSystemSerialPorts({"/dev/ttyS0", "/dev/ttyS3"});
    EXPECT_EQ(numbers(serial::PresentComPorts()), (QList<int> {1, 4}));
    useSystemSerialPorts({});
    EXPECT_TRUE(serial::PresentComPorts().isEmpty());
}

} // namespace
