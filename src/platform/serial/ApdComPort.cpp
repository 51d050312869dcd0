/*
 * Keeps what the device receives until callers take it byte by byte, and hands writes and line
 * settings down to the device. An arrival travels from the device's readyRead through receive()
 * into input and on to OnTriggerAvail, whose handler can drain it with GetChar. The opened flag
 * gates the events: it is set last when opening and cleared first when closing, so signals raised
 * in between reach no handler.
 */
#include "platform/serial/ApdComPort.h"

#include "platform/gettext/gnugettext.h"

#include <algorithm>

namespace serial {

TApdComPort::TApdComPort(QObject *parent)
    : QObject(parent)
    , dev(CreateComPortDevice())
{
    connect(dev.get(), &TComPortDevice::readyRead, this, &TApdComPort::receive);
    connect(dev.get(), &TComPortDevice::lineError, this, [this](int error, bool lineBreak) {
        if (opened && OnTriggerLineError)
            OnTriggerLineError(this, error, lineBreak);
    });
    connect(dev.get(), &TComPortDevice::statusTrigger, this, [this] {
        if (opened && OnTriggerStatus)
            OnTriggerStatus(this);
    });
    connect(dev.get(), &TComPortDevice::modemStatusChanged, this, [this] {
        if (opened && OnTriggerModemStatus)
            OnTriggerModemStatus(this);
    });
    connect(dev.get(), &TComPortDevice::unplugged, this, [this] {
        if (!opened)
            return;
        // Closing comes before the event, so the handler finds Open() false and may open the port
        // again. A repeated unplugged signal then stops at the check above.
        closeDevice();
        if (OnPortClose)
            OnPortClose(this);
    });
}

// The owner is going away too, so no event is fired into it.
TApdComPort::~TApdComPort()
{
    dev->disconnect(this);
    closeDevice();
}

void TApdComPort::SetBaud(int value)
{
    // On a closed port the value is only kept; the next open passes it to the device.
    settings.baud = value;
    if (opened && !dev->applySettings(settings))
        throw EComPortError(
            _("COM%1 refuses %2 baud: %3").arg(comNumber).arg(value).arg(dev->errorString()));
}

void TApdComPort::SetDataBits(int value)
{
    settings.dataBits = value;
    if (opened && !dev->applySettings(settings))
        throw EComPortError(
            _("COM%1 refuses %2 data bits: %3").arg(comNumber).arg(value).arg(dev->errorString()));
}

bool TApdComPort::Open() const
{
    return opened;
}

void TApdComPort::SetOpen(bool value)
{
    if (value == opened)
        return;
    if (!value) {
        closeDevice();
        if (OnPortClose)
            OnPortClose(this);
        return;
    }
    const QString path = ComPortDevicePath(comNumber);
    if (path.isEmpty())
        throw EOpenPortError(_("COM%1 is not a port number").arg(comNumber));
    if (!dev->open(path, settings))
        throw EOpenPortError(
            _("Cannot open COM%1 (%2): %3").arg(comNumber).arg(path, dev->errorString()));
    // input and readPos are reset together, because InBuffUsed() is the difference between them.
    input.clear();
    readPos = 0;
    opened = true;
}

char TApdComPort::GetChar()
{
    if (InBuffUsed() <= 0)
        throw EBufferEmpty(QStringLiteral("No received byte on COM%1").arg(comNumber));
    return input.at(readPos++);
}

void TApdComPort::PutString(const QByteArray &s)
{
    if (!opened)
        throw EWriteError(QStringLiteral("COM%1 is not open").arg(comNumber));
    // Checked before anything is written, so a string that is too long is turned down whole
    // instead of being sent in part.
    if (s.size() > OutBuffFree())
        throw EWriteError(
            QStringLiteral("No room for %1 bytes on COM%2").arg(s.size()).arg(comNumber));
    if (dev->write(s) != s.size())
        throw EWriteError(_("Cannot write to COM%1: %2").arg(comNumber).arg(dev->errorString()));
}

int TApdComPort::OutBuffFree() const
{
    if (!opened)
        return 0;
    // With 4000 bytes still waiting, 96 are free; a device holding more than OutputCapacity gives
    // 0, not a negative number.
    return int(std::max<qint64>(0, OutputCapacity - dev->bytesToWrite()));
}

void TApdComPort::FlushInBuffer()
{
    // Unread bytes can sit in two places, here and in the device, so both are emptied.
    input.clear();
    readPos = 0;
    if (opened)
        dev->clearInput();
}

void TApdComPort::FlushOutBuffer()
{
    if (opened)
        dev->clearOutput();
}

void TApdComPort::receive()
{
    const QByteArray bytes = dev->readAvailable();
    if (!opened || bytes.isEmpty())
        return;
    // The part already read goes first, so that the capacity below is measured on unread bytes
    // alone.
    input.remove(0, readPos);
    readPos = 0;
    input.append(bytes);
    // With 65000 bytes unread and 1000 arriving, 66000 exceeds 65536 and the oldest 464 are
    // dropped.
    if (input.size() > InputCapacity)
        input.remove(0, input.size() - InputCapacity);
    // Called last, since the handler may read, close the port or re-enter receive().
    if (OnTriggerAvail)
        OnTriggerAvail(this, InBuffUsed());
}

void TApdComPort::closeDevice()
{
    opened = false;
    dev->close();
    input.clear();
    readPos = 0;
}

} // namespace serial
