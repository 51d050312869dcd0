// What the fuzz targets share: a check that stops the run where libFuzzer keeps the input, and
// ini text made from arbitrary bytes as a file of them would load.
#pragma once

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

inline void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

inline void LoadIniText(rtl::TMemIniFile &ini, const std::uint8_t *data, std::size_t size)
{
    ini.SetStrings(
        rtl::splitAnsiLines(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))));
}
