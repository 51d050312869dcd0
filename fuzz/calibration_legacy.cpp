// Older-layout calibration files from arbitrary ini text: the reader never crashes, an accepted
// read leaves the record and the device holding the same signals, and a refused one leaves both
// as they were.
#include "FuzzSupport.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationLegacy.h"

#include <cstddef>
#include <cstdint>
#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    rtl::TMemIniFile ini {QString()};
    LoadIniText(ini, data, size);

    // What an earlier read left.
    TCalDevice device;
    TCpt record;
    const auto earlier = std::make_shared<TSignal>();
    device.FSignalList.push_back(earlier);
    record.AddSignal(earlier);

    if (ReadCalibrationFileLegacy(device, record, ini, QStringLiteral("fuzz.cal"))) {
        check(device.FLegacyFile);
        check(device.FSignalList == record.FSignalList);
        check(record.FSignalList.size() <= 8);
        for (const TSignalPtr &signal : record.FSignalList)
            check(signal && signal != earlier && signal->FSignalList == &record.FSignalList &&
                signal->FCalDataPoint);
    } else {
        check(!device.FLegacyFile);
        check(device.FSignalList.size() == 1 && device.FSignalList[0] == earlier);
        check(record.FSignalList.size() == 1 && record.FSignalList[0] == earlier);
    }
    return 0;
}
