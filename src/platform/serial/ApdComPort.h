// The serial-port component of the program's devices: COM number, line settings, an Open switch,
// byte-wise reading of the received data, writing, and the data-available, error and close
// events, on a device made by the device factory (QSerialPort, or a fake in tests).
#pragma once

#include "platform/rtl/Exceptions.h"
#include "platform/serial/ComPortDevice.h"

#include <QByteArray>
#include <QObject>

#include <functional>
#include <memory>

namespace serial {

// Base of the port's errors; part of the run-time library's exception family.
class EComPortError : public rtl::Exception
{
    using rtl::Exception::Exception;
};
// Setting Open to true failed (no such device, no permission, refused settings).
class EOpenPortError : public EComPortError
{
    using EComPortError::EComPortError;
};
// GetChar with no byte in the input.
class EBufferEmpty : public EComPortError
{
    using EComPortError::EComPortError;
};
// PutString on a closed port, or with more bytes than the output has room for.
class EWriteError : public EComPortError
{
    using EComPortError::EComPortError;
};

class TApdComPort : public QObject
{
    Q_OBJECT

public:
    // Received bytes kept for GetChar. Past this the oldest bytes are dropped: a live logger's
    // newest lines matter, and the line receivers find their way back at the next line start.
    static constexpr int InputCapacity = 64 * 1024;
    // Room for bytes on their way out; OutBuffFree counts down from here.
    static constexpr int OutputCapacity = 4096;

    explicit TApdComPort(QObject *parent = nullptr);
    ~TApdComPort() override;

    int ComNumber() const { return comNumber; }
    // Takes effect at the next open.
    void SetComNumber(int value) { comNumber = value; }
    int Baud() const { return settings.baud; }
    // On an open port the new rate applies at once.
    void SetBaud(int value);
    int DataBits() const { return settings.dataBits; }
    void SetDataBits(int value);

    bool Open() const;
    // True opens the device of ComNumber (nothing happens when it is open) and raises
    // EOpenPortError when that fails; false closes it. Every close fires OnPortClose once.
    void SetOpen(bool value);

    // Takes the oldest received byte; raises EBufferEmpty when there is none.
    char GetChar();
    bool CharReady() const { return InBuffUsed() > 0; }
    int InBuffUsed() const { return int(input.size() - readPos); }
    // Sends the bytes whole; raises EWriteError on a closed port or when they do not fit in
    // OutBuffFree.
    void PutString(const QByteArray &s);
    int OutBuffFree() const;
    void FlushInBuffer();
    void FlushOutBuffer();

    // Bytes arrived: Count is every byte kept for GetChar. Bytes the handler leaves unread are
    // offered again, with the new ones, at the next arrival. A handler that runs a nested event
    // loop may see this event again inside itself.
    std::function<void(TApdComPort *CP, int Count)> OnTriggerAvail;
    // A read or write fault on the line.
    std::function<void(TApdComPort *CP, int Error, bool LineBreak)> OnTriggerLineError;
    // Status and modem-status triggers: the program sets none, so the serial device never fires
    // them; the fake device can.
    std::function<void(TApdComPort *CP)> OnTriggerStatus;
    std::function<void(TApdComPort *CP)> OnTriggerModemStatus;
    // The port closed: by SetOpen(false), or because the device went away.
    std::function<void(TApdComPort *CP)> OnPortClose;

    // The device underneath (tests reach their fake through it).
    TComPortDevice *device() const { return dev.get(); }

private:
    void receive();
    void closeDevice();

    std::unique_ptr<TComPortDevice> dev;
    // Kept input is input[readPos..]; the read part is cut off at the next arrival.
    QByteArray input;
    qsizetype readPos = 0;
    int comNumber = 0;
    LineSettings settings;
    bool opened = false;
};

} // namespace serial
