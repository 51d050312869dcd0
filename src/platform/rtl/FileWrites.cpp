#include "platform/rtl/FileWrites.h"

#include "platform/rtl/Exceptions.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace rtl {

namespace {

TDiskRoom &diskRoom()
{
    static TDiskRoom room;
    return room;
}

[[noreturn]] void raiseDiskFull(const QString &Path)
{
    const QString reason = qt_error_string(ENOSPC);
    throw EInOutError(FileErrorText(TFileAction::Write, Path, reason), Path, reason, true);
}

} // namespace

void WriteAll(QFileDevice &File, const QByteArray &Bytes, const QString &Path)
{
    qint64 fits = Bytes.size();
    if (const TDiskRoom &room = diskRoom()) {
        // Bytes that overwrite the file's own take no room; only those that make it grow do.
        const qint64 overwritten =
            File.isSequential() ? 0 : std::clamp<qint64>(File.size() - File.pos(), 0, fits);
        fits = overwritten +
            std::clamp<qint64>(room(Path, Bytes.size() - overwritten), 0, fits - overwritten);
    }
    qint64 written = 0;
    // A write cut short by a disk that filled up reports no error of its own: the write of the
    // rest makes the system say why.
    while (written < fits) {
        const qint64 done = File.write(Bytes.constData() + written, fits - written);
        if (done <= 0)
            RaiseFileError(File, TFileAction::Write, Path);
        written += done;
    }
    if (fits < Bytes.size())
        raiseDiskFull(Path);
}

void RaiseFileError(const QFileDevice &File, TFileAction Action, const QString &Path)
{
    const QString reason = File.errorString();
    // Qt marks a write that found no room as a resource error; opening and closing keep only the
    // system's text.
    const bool full =
        File.error() == QFileDevice::ResourceError || reason == qt_error_string(ENOSPC);
    throw EInOutError(FileErrorText(Action, Path, reason), Path, reason, full);
}

void SetDiskRoom(TDiskRoom Room)
{
    diskRoom() = std::move(Room);
}

} // namespace rtl
