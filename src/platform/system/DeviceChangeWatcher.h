// Tells when a USB serial adapter is plugged in or pulled out: its tty device (ttyUSB*, ttyACM*)
// appears in or leaves the device folder.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>

namespace sys {

// The event codes of a device change.
constexpr int DBT_DEVICEARRIVAL = 0x8000;
constexpr int DBT_DEVICEREMOVECOMPLETE = 0x8004;

class TDeviceChangeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TDeviceChangeWatcher(
        QObject *parent = nullptr, const QString &DeviceDir = QStringLiteral("/dev"));

    // The adapters' devices present at the last look.
    const QSet<QString> &Devices() const { return devices; }

signals:
    // One event per device that came or went.
    void DeviceChange(int EventCode);

private:
    void rescan();
    QSet<QString> scan() const;

    QString deviceDir;
    QFileSystemWatcher watcher;
    QSet<QString> devices;
};

} // namespace sys
