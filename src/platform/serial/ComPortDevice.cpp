#include "platform/serial/ComPortDevice.h"

#include "platform/system/UserFolders.h"

#include <QFileInfo>
#include <QSerialPort>

#include <poll.h>

namespace serial {

namespace {

class SerialPortDevice : public TComPortDevice
{
public:
    SerialPortDevice()
    {
        connect(&port, &QSerialPort::readyRead, this, &TComPortDevice::readyRead);
        // Queued: the port must not be closed from inside its own error signal.
        connect(&port, &QSerialPort::errorOccurred, this, &SerialPortDevice::reportError,
            Qt::QueuedConnection);
    }

    bool open(const QString &path, const LineSettings &settings) override
    {
        port.setPortName(path);
        port.setParity(QSerialPort::NoParity);
        port.setStopBits(QSerialPort::OneStop);
        port.setFlowControl(QSerialPort::NoFlowControl);
        if (!port.open(QIODevice::ReadWrite))
            return false;
        if (!applySettings(settings)) {
            port.close();
            return false;
        }
        return true;
    }

    void close() override
    {
        if (port.isOpen())
            port.close();
    }

    bool isOpen() const override { return port.isOpen(); }
    QString errorString() const override { return port.errorString(); }

    bool applySettings(const LineSettings &settings) override
    {
        return port.setBaudRate(settings.baud) &&
            port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
    }

    QByteArray readAvailable() override { return port.readAll(); }
    // A command leaves at once, as a driver's would: the logger must see it before the link
    // acts on what follows it.
    qint64 write(const QByteArray &bytes) override
    {
        const qint64 written = port.write(bytes);
        port.flush();
        return written;
    }
    qint64 bytesToWrite() const override { return port.bytesToWrite(); }
    void clearInput() override { port.clear(QSerialPort::Input); }
    void clearOutput() override { port.clear(QSerialPort::Output); }

private:
    void reportError(QSerialPort::SerialPortError error)
    {
        switch (error) {
        case QSerialPort::ResourceError:
            if (port.isOpen())
                emit unplugged();
            break;
        case QSerialPort::ReadError:
            // A line that hung up (the far end of a terminal closed) reads as an error over and
            // over; it is gone as surely as a pulled adapter.
            if (port.isOpen() && hungUp())
                emit unplugged();
            else if (port.isOpen())
                emit lineError(static_cast<int>(error), false);
            break;
        case QSerialPort::WriteError:
        case QSerialPort::UnknownError:
            if (port.isOpen())
                emit lineError(static_cast<int>(error), false);
            break;
        default: // errors of open and of calls on a closed port are reported by their callers
            break;
        }
    }

    bool hungUp()
    {
        pollfd fd {port.handle(), POLLIN, 0};
        return ::poll(&fd, 1, 0) == 1 && (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
    }

    QSerialPort port;
};

ComPortDeviceFactory &factory()
{
    static ComPortDeviceFactory f;
    return f;
}

} // namespace

void SetComPortDeviceFactory(ComPortDeviceFactory f)
{
    factory() = std::move(f);
}

std::unique_ptr<TComPortDevice> CreateComPortDevice()
{
    if (factory())
        return factory()();
    return CreateSerialPortDevice();
}

std::unique_ptr<TComPortDevice> CreateSerialPortDevice()
{
    return std::make_unique<SerialPortDevice>();
}

QString ComPortLinkFolder()
{
    return sys::AppDataFolder() + QStringLiteral("/Sondara/ports");
}

QString ComPortDevicePath(int ComNumber)
{
    if (ComNumber < 1)
        return {};
    const QFileInfo link(ComPortLinkFolder() + QStringLiteral("/com%1").arg(ComNumber));
    // A dangling link still names the device: opening it then reports what is missing.
    if (link.isSymLink())
        return link.symLinkTarget();
    return QStringLiteral("/dev/ttyS%1").arg(ComNumber - 1);
}

} // namespace serial
