/*
 * Plays the far end of a serial line in memory. Bytes from feed() wait in received until
 * readAvailable() takes them; written bytes go to sent, or to pending while writes are stalled.
 * FakeComPorts hooks in through the device factory, so it must exist before the ports under test
 * are built.
 */
#include "platform/serial/FakeComPortDevice.h"

#include <utility>

namespace serial {

bool TFakeComPortDevice::open(const QString &path, const LineSettings &settings)
{
    if (opened) {
        error = QStringLiteral("Device is already open");
        return false;
    }
    if (!openFailure.isEmpty()) {
        error = openFailure;
        return false;
    }
    openedPath = path;
    current = settings;
    opened = true;
    ++opens;
    error.clear();
    return true;
}

void TFakeComPortDevice::close()
{
    // sent is left alone, so a test can still read what was written before the close.
    opened = false;
    received.clear();
    pending.clear();
}

bool TFakeComPortDevice::applySettings(const LineSettings &settings)
{
    current = settings;
    return true;
}

QByteArray TFakeComPortDevice::readAvailable()
{
    return std::exchange(received, {});
}

qint64 TFakeComPortDevice::write(const QByteArray &bytes)
{
    if (!opened) {
        error = QStringLiteral("Device is not open");
        return -1;
    }
    if (stalled)
        pending += bytes;
    else
        sent += bytes;
    return bytes.size();
}

void TFakeComPortDevice::feed(const QByteArray &bytes)
{
    if (!opened || bytes.isEmpty())
        return;
    // Stored before the signal, because a directly connected slot reads from inside the emit.
    received += bytes;
    emit readyRead();
}

QByteArray TFakeComPortDevice::takeWritten()
{
    return std::exchange(sent, {});
}

void TFakeComPortDevice::setWritesStalled(bool value)
{
    stalled = value;
    // Appended behind the earlier bytes, which keeps the order: "A" sent, then "B" stalled, ends
    // as "AB".
    if (!stalled)
        sent += std::exchange(pending, {});
}

void TFakeComPortDevice::unplug()
{
    if (!opened)
        return;
    close();
    error = QStringLiteral("Device disappeared from the system");
    emit unplugged();
}

FakeComPorts::FakeComPorts()
{
    SetComPortDeviceFactory([this] {
        auto device = std::make_unique<TFakeComPortDevice>();
        // Only a guarded pointer is kept; ownership goes to the port.
        made.append(device.get());
        return device;
    });
}

FakeComPorts::~FakeComPorts()
{
    // The installed lambda holds this, so it must not outlive the object.
    SetComPortDeviceFactory({});
}

} // namespace serial
