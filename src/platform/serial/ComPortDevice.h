// The device under a COM port: an interface that the real serial port and the in-memory fake of
// the tests both implement, the factory that the port component makes its device with, and the
// mapping of COM numbers to device files.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace serial {

// Line settings that a port opens with. Parity none and one stop bit are all the program uses.
struct LineSettings
{
    int baud = 9600;
    int dataBits = 8;
};

// One serial device. Signals arrive on the thread that owns the object (the user-interface
// thread); nothing here blocks.
class TComPortDevice : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Opens the device file; false with errorString() set when that fails.
    virtual bool open(const QString &path, const LineSettings &settings) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual QString errorString() const = 0;
    // New settings on an open device take effect at once; false when the device refuses them.
    virtual bool applySettings(const LineSettings &settings) = 0;

    // Takes every byte received so far.
    virtual QByteArray readAvailable() = 0;
    // Queues bytes for sending; the number queued, or -1.
    virtual qint64 write(const QByteArray &bytes) = 0;
    // Bytes queued but not yet handed to the device.
    virtual qint64 bytesToWrite() const = 0;
    virtual void clearInput() = 0;
    virtual void clearOutput() = 0;

signals:
    // New bytes can be read.
    void readyRead();
    // A fault on the line: the device's error code, and whether it was a break.
    void lineError(int error, bool lineBreak);
    // A status or modem-status trigger came up.
    void statusTrigger();
    void modemStatusChanged();
    // The device went away while open (a USB adapter pulled out); it is unusable until reopened.
    void unplugged();
};

using ComPortDeviceFactory = std::function<std::unique_ptr<TComPortDevice>()>;

// The factory that new ports make their device with; an empty factory restores the real serial
// port. Tests install a factory of fakes before they build the ports.
void SetComPortDeviceFactory(ComPortDeviceFactory factory);
std::unique_ptr<TComPortDevice> CreateComPortDevice();

// A device on QSerialPort.
std::unique_ptr<TComPortDevice> CreateSerialPortDevice();

// The device file of COM port ComNumber: the target of the symbolic link "com<N>" in the folder
// <application data>/Sondara/ports when there is one, else /dev/ttyS<N-1>. Empty for numbers
// below 1.
QString ComPortDevicePath(int ComNumber);
// The folder of the "com<N>" links.
QString ComPortLinkFolder();

} // namespace serial
