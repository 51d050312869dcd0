// SMP calibration files from arbitrary ini text: the reader never crashes, and a refused file
// changes neither the module's constants nor the settings.
#include "links/SMPObject.h"
#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"
#include "record/MainAppFields.h"

#include <cstddef>
#include <cstdint>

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

    *MainSettings = TMainSettings();
    TSMPObject smp;
    smp.FSmpCalConst.WCx80 = 7;
    if (!smp.loadSMPcalvaluesIniFile(ini)) {
        check(smp.FSmpCalConst.WCx80 == 7);
        check(MainSettings->FOscX == TMainSettings().FOscX);
    }
    return 0;
}
