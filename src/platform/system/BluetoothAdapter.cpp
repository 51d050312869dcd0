/*
 * Asks Qt about the default local Bluetooth adapter and turns an exception into a logged warning
 * and false, so callers need no handler.
 */
#include "platform/system/BluetoothAdapter.h"

#include "platform/PlatformLog.h"
#include "platform/rtl/Exceptions.h"

#include <QBluetoothLocalDevice>

bool IsBluetoothLEAdapterEnabled()
{
    try {
        const QBluetoothLocalDevice adapter;
        return adapter.isValid() && adapter.hostMode() == QBluetoothLocalDevice::HostConnectable;
    } catch (...) {
        qCWarning(lcPlatform).noquote()
            << "The Bluetooth adapter did not tell its state:" << rtl::CaughtExceptionText();
        return false;
    }
}
