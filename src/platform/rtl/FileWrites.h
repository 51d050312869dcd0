// Writing bytes into files: every file write of the program passes here, so that a failure names
// its file and reason alike everywhere (a full disk known as such), and so that a test can give
// a folder the room of a small disk.
#pragma once

#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

namespace rtl {

// Writes all the bytes into the open file at Path. A write the disk cannot take whole raises
// EInOutError naming the file and the system's reason, diskFull() when there was no room; some of
// the bytes may be in the file then.
void WriteAll(QFileDevice &File, const QByteArray &Bytes, const QString &Path);

// Raises the EInOutError of File's last failure: Action on the file at Path, with the system's
// reason.
[[noreturn]] void RaiseFileError(const QFileDevice &File, TFileAction Action, const QString &Path);

// How many of the Size bytes that a write adds to the file at Path the disk takes (bytes that
// overwrite the file's own are not asked for); fewer than Size fills it, and the write fails after
// those as on a full disk. Tests set it to stand a small disk
// in for a folder; unset, every write goes to the real disk.
using TDiskRoom = std::function<qint64(const QString &Path, qint64 Size)>;
void SetDiskRoom(TDiskRoom Room);

} // namespace rtl
