/*
 * Turns the system's mounted volumes into a list of removable drives and tells which medium holds
 * a path. The volumes come from a replaceable source, by default the mounts below the user's media
 * folders, and it is asked anew at each search, so DriveList shows only the state of the last one.
 * Device names are resolved to disks through sysfs, or by their spelling when sysfs has no entry,
 * both to sort the drives and to fill in their physical disk. The notifier stands apart: it
 * signals a change of mounts, and DriveList stays as it was until the next search.
 */
#include "platform/system/UsbDriveFinder.h"

#include "platform/system/UserFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QStorageInfo>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

TUSBDrive USBDrive;

int TDriveList::AddDrive()
{
    drives.emplace_back();
    return Count() - 1;
}

void TDriveList::Delete(int Index)
{
    if (Index < 0 || Index >= Count())
        return;
    drives.erase(drives.begin() + Index);
}

void TDriveList::Clear()
{
    drives.clear();
}

QStringList RemovableMediaParents()
{
    // Without an account name the parents are "/media/" and "/run/media/", which take in the media
    // of all users.
    const QString user = sys::AccountName();
    return {QStringLiteral("/media/") + user, QStringLiteral("/run/media/") + user};
}

QList<TMountedVolume> VolumesBelow(const QList<TMountedVolume> &All, const QStringList &Parents)
{
    QList<TMountedVolume> below;
    for (const TMountedVolume &volume : All) {
        const QString root = QDir::cleanPath(volume.RootPath);
        // The added slash keeps "/media/user2/STICK" from counting as below "/media/user", and
        // leaves out the parent itself.
        const bool removable = std::any_of(Parents.begin(), Parents.end(),
            [&](const QString &parent) { return root.startsWith(QDir::cleanPath(parent) + '/'); });
        if (removable)
            below.append(volume);
    }
    return below;
}

namespace {

// The length of the digits that end text.
qsizetype trailingDigits(const QString &text)
{
    qsizetype count = 0;
    while (count < text.size() && text.at(text.size() - 1 - count).isDigit())
        ++count;
    return count;
}

// A device name as its disk and its partition number (-1 for a whole disk), for the order of
// the drives.
struct DeviceOrder
{
    QString disk;
    long long partition = -1;

    explicit DeviceOrder(const QString &device)
        : disk(DiskOfPartition(device))
    {
        // "/dev/sdb10" gives the disk "/dev/sdb" and the number 10, so it sorts after "/dev/sdb2",
        // which a comparison of the texts would not do. A whole disk keeps -1 and comes before its
        // partitions.
        if (disk != device)
            partition = device.right(trailingDigits(device)).toLongLong();
    }
    bool operator<(const DeviceOrder &other) const
    {
        if (const int byDisk = disk.compare(other.disk); byDisk != 0)
            return byDisk < 0;
        return partition < other.partition;
    }
};

QList<TMountedVolume> mountedRemovableVolumes()
{
    QList<TMountedVolume> all;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid())
            continue;
        // The -1 marks sizes that are not known; the searches turn it into 0 for their callers.
        all.append({storage.rootPath(), QString::fromLocal8Bit(storage.device()), storage.name(),
            storage.isReady() ? storage.bytesFree() : -1,
            storage.isReady() ? storage.bytesTotal() : -1, storage.isReadOnly()});
    }
    return VolumesBelow(all, RemovableMediaParents());
}

} // namespace

QString DiskOfPartition(const QString &Device)
{
    // The kernel knows: a partition's entry sits in its disk's folder.
    const QString name = QFileInfo(Device).fileName();
    if (Device.startsWith(QLatin1String("/dev/")) && !name.isEmpty()) {
        const QFileInfo entry(QStringLiteral("/sys/class/block/") + name);
        if (entry.exists()) {
            // Only a partition's entry holds a file named "partition"; a device without one is its
            // own disk.
            if (!QFileInfo::exists(entry.filePath() + QStringLiteral("/partition")))
                return Device;
            // The entry is a link, so it must be resolved first: for sdb1 the real path ends in
            // "sdb/sdb1", and the folder above gives "sdb".
            const QString disk = QFileInfo(entry.canonicalFilePath()).dir().dirName();
            return QStringLiteral("/dev/") + disk;
        }
    }
    const qsizetype digits = trailingDigits(Device);
    if (digits == 0 || digits == Device.size())
        return Device;
    // From here the name alone decides. "/dev/mmcblk0p1" has 14 characters and one final digit, so
    // the partition starts at 13; the "p" before it follows a digit, and both "p" and "1" are cut.
    // In "/dev/sdb1" a plain letter stands before the digit, and only the "1" goes.
    const qsizetype partitionStart = Device.size() - digits;
    // Disks whose own names end in a digit mark their partitions with "p".
    if (partitionStart >= 2 && Device.at(partitionStart - 1) == 'p' &&
        Device.at(partitionStart - 2).isDigit())
        return Device.left(partitionStart - 1);
    if (Device.at(partitionStart - 1).isLetter())
        return Device.left(partitionStart);
    return Device;
}

TUSBDrive::TUSBDrive()
{
    SetVolumeSource({});
}

void TUSBDrive::SetVolumeSource(TVolumeSource Source)
{
    // An empty std::function would throw when called, so the default takes its place and
    // volumeSource can be called from construction on.
    volumeSource = Source ? std::move(Source) : TVolumeSource(&mountedRemovableVolumes);
}

void TUSBDrive::GetUSBLogicalDriveLetter(QStringList &cb)
{
    cb.clear();
    DriveList.Clear();
    QList<TMountedVolume> volumes = volumeSource();
    // The stable sort keeps the source's order for volumes of the same device, such as one mounted
    // at two places.
    std::stable_sort(
        volumes.begin(), volumes.end(), [](const TMountedVolume &a, const TMountedVolume &b) {
            return DeviceOrder(a.Device) < DeviceOrder(b.Device);
        });
    for (const TMountedVolume &volume : volumes) {
        if (volume.RootPath.isEmpty())
            continue;
        cb.append(volume.RootPath);
        // The reference holds only until the next AddDrive, which may move the drives to a larger
        // block.
        TDrive &drive = DriveList.GetItem(DriveList.AddDrive());
        drive.Drive = volume.RootPath;
        drive.DiskPhysique = DiskOfPartition(volume.Device);
        drive.VolumeName = volume.Name;
        drive.FreeSpace = std::max<qint64>(volume.BytesFree, 0);
        drive.TotalSpace = std::max<qint64>(volume.BytesTotal, 0);
    }
}

// One pass gathers two candidates: the deepest volume that contains Path, and the first by name
// mounted directly in it. The second counts only when there is no first. Medium is left untouched
// when the result is false.
bool TUSBDrive::MediumOf(const QString &Path, TMedium &Medium) const
{
    const QString path = QDir::cleanPath(Path);
    if (path.isEmpty())
        return false;
    const TMountedVolume *found = nullptr;
    qsizetype longest = -1;
    const TMountedVolume *firstBelow = nullptr;
    QString firstBelowName;
    // The candidates point into this list, so it must stay unchanged until Medium is filled.
    const QList<TMountedVolume> volumes = volumeSource();
    for (const TMountedVolume &volume : volumes) {
        if (volume.RootPath.isEmpty())
            continue;
        const QString root = QDir::cleanPath(volume.RootPath);
        // The deepest mount wins: a medium mounted inside another holds its own files.
        if ((path == root || path.startsWith(root + QLatin1Char('/'))) && root.size() > longest) {
            found = &volume;
            longest = root.size();
        }
        const QFileInfo mount(root);
        // With "/media/user/B" and "/media/user/A" mounted, the path "/media/user" lies on neither
        // and gets A. A mount further down does not count, as its parent is another folder.
        if (mount.path() == path && (!firstBelow || mount.fileName() < firstBelowName)) {
            firstBelow = &volume;
            firstBelowName = mount.fileName();
        }
    }
    if (!found)
        found = firstBelow;
    if (!found)
        return false;
    Medium.Root = QDir::cleanPath(found->RootPath);
    Medium.BytesFree = std::max<qint64>(found->BytesFree, 0);
    Medium.ReadOnly = found->ReadOnly;
    return true;
}

// Compares path texts only and never asks for the volumes, so the answer for a folder on a stick
// stays the same after the stick is pulled out.
bool TUSBDrive::IsWhereMediaAreMounted(const QString &Path) const
{
    const QString path = QDir::cleanPath(Path);
    const QStringList parents = mediaParents.isEmpty() ? RemovableMediaParents() : mediaParents;
    return std::any_of(parents.begin(), parents.end(), [&](const QString &Parent) {
        const QString parent = QDir::cleanPath(Parent);
        return path == parent || path.startsWith(parent + QLatin1Char('/'));
    });
}

void TUSBDrive::SetMediaParents(const QStringList &Parents)
{
    mediaParents = Parents;
}

TMountChangeNotifier::TMountChangeNotifier(QObject *parent, const QString &MountTable)
    : QObject(parent)
{
    tableFd = ::open(QFile::encodeName(MountTable).constData(), O_RDONLY | O_CLOEXEC);
    if (tableFd < 0)
        return;
    // The table can be read at any time, so a Read notifier would fire without end.
    notifier = new QSocketNotifier(tableFd, QSocketNotifier::Exception, this);
    connect(notifier, &QSocketNotifier::activated, this, &TMountChangeNotifier::MountsChanged);
}

TMountChangeNotifier::~TMountChangeNotifier()
{
    // The notifier must go before its descriptor is closed; left to QObject's destructor, it would
    // still be watching a closed number.
    delete notifier;
    if (tableFd >= 0)
        ::close(tableFd);
}
