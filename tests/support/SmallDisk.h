// A small disk for the files below a folder: writes there take the room that is left and then
// fail as they do on a full disk (the part that fitted is written, then ENOSPC); Free() stands for
// the crew making room.
#pragma once

#include "platform/rtl/FileWrites.h"

#include <QDir>
#include <QString>

#include <algorithm>
#include <limits>

class TSmallDisk
{
public:
    TSmallDisk(const QString &Folder, qint64 Room)
        : folder(QDir::cleanPath(Folder) + QLatin1Char('/'))
        , room(Room)
    {
        rtl::SetDiskRoom([this](const QString &Path, qint64 Size) {
            if (!QDir::cleanPath(Path).startsWith(folder))
                return Size;
            const qint64 taken = std::min(Size, room);
            room -= taken;
            return taken;
        });
    }
    ~TSmallDisk() { rtl::SetDiskRoom({}); }
    TSmallDisk(const TSmallDisk &) = delete;
    TSmallDisk &operator=(const TSmallDisk &) = delete;

    void SetRoom(qint64 Room) { room = Room; }
    void Free() { room = std::numeric_limits<qint64>::max(); }
    qint64 Room() const { return room; }

private:
    QString folder;
    qint64 room;
};
