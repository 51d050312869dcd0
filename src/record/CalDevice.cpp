/*
 * Empties a calibration device's signal list or copies the device onto another; the lists hold
 * shared pointers, so both devices then refer to the same signals.
 */
#include "record/CalDevice.h"

void TCalDevice::ClearSignalList()
{
    FSignalList.clear();
}

void TCalDevice::AssignTo(TCalDevice &Dest) const
{
    // Copying onto itself would change nothing.
    if (&Dest == this)
        return;
    Dest.FSerialNumber = FSerialNumber;
    Dest.FDevice = FDevice;
    Dest.FCalDateStr = FCalDateStr;
    Dest.FFilename = FFilename;
    Dest.FLegacyFile = FLegacyFile;
    Dest.FCalDate = FCalDate;
    Dest.FDist_tip_sleeve_mm = FDist_tip_sleeve_mm;
    Dest.FNet_area_ratio = FNet_area_ratio;
    Dest.FModuleSerialNumber = FModuleSerialNumber;
    Dest.FModuleCalDateStr = FModuleCalDateStr;
    Dest.FSignalList = FSignalList;
}
