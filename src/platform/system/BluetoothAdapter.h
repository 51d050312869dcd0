// Whether the computer's Bluetooth adapter is switched on.
#pragma once

// True only when the local adapter is powered and accepts connections; no adapter, or any
// failure to ask, gives false.
bool IsBluetoothLEAdapterEnabled();
