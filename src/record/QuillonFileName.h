// The names of the two Quillon files of a sounding: the raw file and the processed one.
#pragma once

#include <QString>

#include <cstdint>

// The two Quillon files of a sounding.
enum class TQuillonFType : std::uint8_t { ft_RAW, ft_MOD };

// The Quillon file of a sounding file name: a name that holds "_RAW.QLX" already is kept;
// otherwise the last extension of the name part gives way to "_RAW.QLX" or "_MOD.QLX".
QString GetQuillonFileName(const QString &FileName, TQuillonFType FType);
