// The removable drives (USB sticks, external disks) that the desktop mounted for the user, where
// calibration files arrive, and a notifier that tells when a drive is mounted or unmounted.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QSocketNotifier;

// One mounted volume as the system reports it.
struct TMountedVolume
{
    QString RootPath;
    // The block device, such as "/dev/sdb1".
    QString Device;
    QString Name;
    // Negative when the system reports no size.
    qint64 BytesFree = -1;
    qint64 BytesTotal = -1;
    // Mounted so that nothing can be written to it (a stick's lock switch, a damaged file system).
    bool ReadOnly = false;
};

// One removable drive. Its root folder stands for a drive letter, its disk's block device for the
// physical disk.
struct TDrive
{
    QString Drive;
    QString DiskPhysique;
    QString VolumeName;
    qint64 FreeSpace = 0;
    qint64 TotalSpace = 0;
};

// The removable medium a folder is on.
struct TMedium
{
    // The medium's root folder, where it is mounted.
    QString Root;
    qint64 BytesFree = 0;
    bool ReadOnly = false;
};

// The drives of the last search, owned.
class TDriveList
{
public:
    // Appends an empty drive and returns its index.
    int AddDrive();
    // Removes the drive at Index; an index outside the list does nothing.
    void Delete(int Index);
    void Clear();
    TDrive &GetItem(int Index) { return drives.at(static_cast<std::size_t>(Index)); }
    const TDrive &GetItem(int Index) const { return drives.at(static_cast<std::size_t>(Index)); }
    int Count() const { return static_cast<int>(drives.size()); }

private:
    std::vector<TDrive> drives;
};

// The folders below which the desktop mounts removable media for this user: /media/<user> and
// /run/media/<user>.
QStringList RemovableMediaParents();
// The volumes of All whose roots lie below one of Parents (the parents themselves are no drive).
QList<TMountedVolume> VolumesBelow(const QList<TMountedVolume> &All, const QStringList &Parents);
// The block device of the disk that holds a partition: "/dev/sdb1" gives "/dev/sdb",
// "/dev/nvme0n1p2" gives "/dev/nvme0n1", "/dev/mmcblk0p1" gives "/dev/mmcblk0" (as the kernel
// lists them; by the name alone for a device it does not know).
QString DiskOfPartition(const QString &Device);

// Finds the removable drives. The program has one finder, USBDrive.
class TUSBDrive
{
public:
    using TVolumeSource = std::function<QList<TMountedVolume>()>;

    TUSBDrive();

    // The drives found by the last search.
    TDriveList DriveList;

    // Empties cb and DriveList, then fills both with the removable drives mounted now: cb with
    // their root folders, in device order (a disk's partitions in partition order). A volume
    // without sizes is listed with 0; a volume without a root folder is left out.
    void GetUSBLogicalDriveLetter(QStringList &cb);

    // The removable medium that holds Path, read now (its free bytes and whether it is read-only
    // included): the one whose root is Path or a folder above it. When Path is the folder the
    // media are mounted in (such as /media/<user>), the first medium mounted there by name. False
    // when there is none.
    bool MediumOf(const QString &Path, TMedium &Medium) const;

    // Where the mounted volumes come from: by default every mount of the system below
    // RemovableMediaParents(); tests give temporary folders. An empty source restores the default.
    void SetVolumeSource(TVolumeSource Source);

    // Whether Path is a folder where removable media are mounted, or lies below one: what is
    // there is on a medium, or not there at all.
    bool IsWhereMediaAreMounted(const QString &Path) const;
    // The folders where media are mounted: RemovableMediaParents() by default; tests give
    // temporary folders. An empty list restores the default.
    void SetMediaParents(const QStringList &Parents);

private:
    TVolumeSource volumeSource;
    QStringList mediaParents;
};

extern TUSBDrive USBDrive;

// Tells when a file system is mounted or unmounted anywhere: the kernel marks the mount table for
// an exceptional condition at every change, which a socket notifier on it picks up.
class TMountChangeNotifier : public QObject
{
    Q_OBJECT

public:
    explicit TMountChangeNotifier(
        QObject *parent = nullptr, const QString &MountTable = QStringLiteral("/proc/self/mounts"));
    ~TMountChangeNotifier() override;

    // Whether the mount table could be opened and is watched.
    bool IsWatching() const { return notifier != nullptr; }

signals:
    void MountsChanged();

private:
    int tableFd = -1;
    QSocketNotifier *notifier = nullptr;
};
