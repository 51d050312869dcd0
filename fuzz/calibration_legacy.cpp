// Older-layout calibration files from arbitrary ini text: the reader never crashes, an accepted
// read leaves the record and the device holding the same signals, and a refused one leaves both
// as they were.
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "record/CPTclass.h"
#include "record/CalDevice.h"
#include "record/CalibrationLegacy.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    rtl::TMemIniFile ini {QString()};
    ini.SetStrings(rtl::splitAnsiLines(bytes));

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
