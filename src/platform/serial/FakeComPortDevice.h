// An in-memory serial device for tests: bytes fed in arrive as if from the far end, bytes written
// are kept to be read back, and opening, writing and the device's presence can be made to fail.
#pragma once

#include "platform/serial/ComPortDevice.h"

#include <QList>
#include <QPointer>

namespace serial {

class TFakeComPortDevice : public TComPortDevice
{
    Q_OBJECT

public:
    using TComPortDevice::TComPortDevice;

    bool open(const QString &path, const LineSettings &settings) override;
    void close() override;
    bool isOpen() const override { return opened; }
    QString errorString() const override { return error; }
    bool applySettings(const LineSettings &settings) override;
    QByteArray readAvailable() override;
    qint64 write(const QByteArray &bytes) override;
    qint64 bytesToWrite() const override { return pending.size(); }
    void clearInput() override { received.clear(); }
    void clearOutput() override { pending.clear(); }

    // The far end sends bytes: they are kept and readyRead fires at once (when open).
    void feed(const QByteArray &bytes);
    // What the port sent so far; take empties it.
    QByteArray written() const { return sent; }
    QByteArray takeWritten();

    // The next opens fail with this message, until called with an empty one.
    void setOpenFailure(const QString &message) { openFailure = message; }
    // While stalled, written bytes wait in the output (bytesToWrite grows); unstalling sends them.
    void setWritesStalled(bool value);
    // The device goes away: it closes and reports unplugged.
    void unplug();
    void raiseLineError(int errorCode, bool lineBreak) { emit lineError(errorCode, lineBreak); }
    void raiseStatus() { emit statusTrigger(); }
    void raiseModemStatus() { emit modemStatusChanged(); }

    QString path() const { return openedPath; }
    LineSettings settings() const { return current; }
    int openCount() const { return opens; }

private:
    QByteArray received;
    QByteArray pending;
    QByteArray sent;
    QString error;
    QString openFailure;
    QString openedPath;
    LineSettings current;
    int opens = 0;
    bool opened = false;
    bool stalled = false;
};

// Makes every port built while it lives get a fake device, and lists them in order of creation;
// the real serial port comes back when it goes.
class FakeComPorts
{
public:
    FakeComPorts();
    ~FakeComPorts();
    FakeComPorts(const FakeComPorts &) = delete;
    FakeComPorts &operator=(const FakeComPorts &) = delete;

    // The devices made so far (a device freed with its port reads as null).
    const QList<QPointer<TFakeComPortDevice>> &devices() const { return made; }
    TFakeComPortDevice *last() const { return made.isEmpty() ? nullptr : made.last().data(); }

private:
    QList<QPointer<TFakeComPortDevice>> made;
};

} // namespace serial
