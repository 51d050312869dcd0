/*
 * Turns directory notices into arrival and removal events by comparing the adapter names present
 * now with those of the previous scan.
 */
#include "platform/system/DeviceChangeWatcher.h"

#include <QDir>

namespace sys {

TDeviceChangeWatcher::TDeviceChangeWatcher(QObject *parent, const QString &DeviceDir)
    : QObject(parent)
    , deviceDir(DeviceDir)
    , devices(scan())
{
    watcher.addPath(deviceDir);
    connect(&watcher, &QFileSystemWatcher::directoryChanged, this, &TDeviceChangeWatcher::rescan);
}

QSet<QString> TDeviceChangeWatcher::scan() const
{
    // Device nodes are not regular files, so QDir::System is needed to list them.
    const QStringList names = QDir(deviceDir).entryList(
        {QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")}, QDir::System | QDir::Files);
    return {names.begin(), names.end()};
}

void TDeviceChangeWatcher::rescan()
{
    const QSet<QString> now = scan();
    const QSet<QString> gone = devices - now;
    const QSet<QString> came = now - devices;
    // Updated before the signals, so a rescan started by a handler compares with the new state.
    devices = now;
    // One event per name, removals first: ttyUSB0 replaced by ttyUSB1 gives one removal, then one
    // arrival.
    for (qsizetype i = 0; i < gone.size(); ++i)
        emit DeviceChange(DBT_DEVICEREMOVECOMPLETE);
    for (qsizetype i = 0; i < came.size(); ++i)
        emit DeviceChange(DBT_DEVICEARRIVAL);
}

} // namespace sys
