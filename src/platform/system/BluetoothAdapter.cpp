#include "platform/system/BluetoothAdapter.h"

#include <QBluetoothLocalDevice>

bool IsBluetoothLEAdapterEnabled()
{
    try {
        const QBluetoothLocalDevice adapter;
        return adapter.isValid() && adapter.hostMode() == QBluetoothLocalDevice::HostConnectable;
    } catch (...) {
        return false;
    }
}
