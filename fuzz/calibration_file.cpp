// Calibration files from arbitrary ini text: the cone and module readers never crash, and a read
// that is accepted leaves the record and the device holding the same signals, at least one.
#include "FuzzSupport.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationFiles.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    rtl::TMemIniFile ini {QString()};
    LoadIniText(ini, data, size);

    TCalDevice device;
    TCpt record;
    if (ReadCalibrationFile(device, record, ini, QStringLiteral("fuzz.cal"))) {
        check(device.FSignalList == record.FSignalList && !record.FSignalList.empty());
        for (const TSignalPtr &signal : record.FSignalList)
            check(signal && signal->FSignalList == &record.FSignalList && signal->FCalDataPoint);
    } else {
        check(record.FSignalList.empty() && device.FSignalList.empty());
    }

    // The same text as a module on top of what the cone read left.
    const std::size_t before = record.FSignalList.size();
    if (ReadModuleFile(&device, &record, ini, QStringLiteral("fuzz-module.cal")))
        check(device.FSignalList.size() - before == record.FSignalList.size() - before);
    else
        check(record.FSignalList.size() == before);
    return 0;
}
