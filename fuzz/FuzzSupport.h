// What the fuzz targets share: a check that stops the run where libFuzzer keeps the input, ini
// text made from arbitrary bytes as a file of them would load, and the bytes as a file.
#pragma once

#include "platform/rtl/AnsiText.h"
#include "platform/rtl/IniFiles.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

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

// The input written as the file Name in a folder of the run's own, for readers that open files.
inline QString WriteInputFile(const QString &Name, const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(Name);
    QFile file(path);
    check(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(file.write(reinterpret_cast<const char *>(data), qint64(size)) == qint64(size));
    return path;
}
