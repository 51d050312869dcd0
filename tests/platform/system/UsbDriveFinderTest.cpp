/*
 * Checks how mounted volumes become a list of USB drives, without needing a stick. The first tests
 * feed TUSBDrive a made-up volume list, run GetUSBLogicalDriveLetter and compare the two results
 * it fills: the caller's root list and the finder's own DriveList. The later ones test the parts
 * around it: the filter by mount folder, the account name in those folders, the disk name of a
 * partition, deletion from the drive list and the mount watcher.
 */
#include "platform/system/UsbDriveFinder.h"

#include "platform/system/UserFolders.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

// A finder that sees the given volumes as the mounted ones.
struct FinderWith
{
    TUSBDrive finder;
    explicit FinderWith(const QList<TMountedVolume> &volumes)
    {
        // The source holds a reference to the caller's list, so that list must outlive the finder.
        // In return a test can change the list between two searches and the finder sees the
        // change.
        finder.SetVolumeSource([&volumes] { return volumes; });
    }
};

TEST(UsbDriveFinder, ListsTheRootsInDeviceOrderWithPartitionsInTheirOrder)
{
    // The partition number has to be compared as a number: in plain text order sdz10 would come
    // before sdz2, while the expected order is sdy1, sdz1, sdz2, sdz10.
    const QList<TMountedVolume> volumes {
        {"/media/crew/DATA", "/dev/sdz10", "DATA", 10, 20},
        {"/media/crew/STICK2", "/dev/sdz2", "STICK2", 1, 2},
        {"/media/crew/OTHER", "/dev/sdy1", "OTHER", 3, 4},
        {"/media/crew/STICK1", "/dev/sdz1", "STICK1", 5, 6},
    };
    FinderWith with(volumes);
    // The entry already in the list must be gone afterwards: a search replaces the content and
    // does not append to it.
    QStringList roots {"left over"};
    with.finder.GetUSBLogicalDriveLetter(roots);

    EXPECT_EQ(roots,
        (QStringList {
            "/media/crew/OTHER", "/media/crew/STICK1", "/media/crew/STICK2", "/media/crew/DATA"}));
    // The drives stand in the same order as the roots, so index 1 is the volume on /dev/sdz1.
    const TDriveList &drives = with.finder.DriveList;
    ASSERT_EQ(drives.Count(), 4);
    EXPECT_EQ(drives.GetItem(1).Drive, "/media/crew/STICK1");
    EXPECT_EQ(drives.GetItem(1).DiskPhysique, "/dev/sdz");
    EXPECT_EQ(drives.GetItem(1).VolumeName, "STICK1");
    EXPECT_EQ(drives.GetItem(1).FreeSpace, 5);
    EXPECT_EQ(drives.GetItem(1).TotalSpace, 6);
    EXPECT_EQ(drives.GetItem(0).DiskPhysique, "/dev/sdy");
}

TEST(UsbDriveFinder, AVolumeWithoutSizesIsListedWithZeroAndOneWithoutRootIsLeftOut)
{
    // Sizes of -1 come out as 0, while a volume with an empty root is dropped although its device
    // and sizes are filled in.
    const QList<TMountedVolume> volumes {
        {"", "/dev/sdz1", "BROKEN", 1, 1},
        {"/media/crew/NOSIZE", "/dev/sdz2", "NOSIZE", -1, -1},
    };
    FinderWith with(volumes);
    QStringList roots;
    with.finder.GetUSBLogicalDriveLetter(roots);
    EXPECT_EQ(roots, QStringList {"/media/crew/NOSIZE"});
    ASSERT_EQ(with.finder.DriveList.Count(), 1);
    EXPECT_EQ(with.finder.DriveList.GetItem(0).FreeSpace, 0);
    EXPECT_EQ(with.finder.DriveList.GetItem(0).TotalSpace, 0);
}

TEST(UsbDriveFinder, ASearchAfterTheStickWasPulledEmptiesBothLists)
{
    QList<TMountedVolume> volumes {{"/media/crew/STICK", "/dev/sdz1", "STICK", 1, 1}};
    FinderWith with(volumes);
    QStringList roots;
    with.finder.GetUSBLogicalDriveLetter(roots);
    ASSERT_EQ(roots.size(), 1);

    volumes.clear();
    with.finder.GetUSBLogicalDriveLetter(roots);
    EXPECT_TRUE(roots.isEmpty());
    EXPECT_EQ(with.finder.DriveList.Count(), 0);
}

TEST(UsbDriveFinder, TemporaryFoldersServeAsDrives)
{
    QTemporaryDir first, second;
    const QList<TMountedVolume> volumes {
        {first.path(), {}, {}, -1, -1}, {second.path(), {}, {}, -1, -1}};
    FinderWith with(volumes);
    QStringList roots;
    with.finder.GetUSBLogicalDriveLetter(roots);
    // Without devices the source's order stands.
    EXPECT_EQ(roots, (QStringList {first.path(), second.path()}));
}

TEST(UsbDriveFinder, OnlyMountsBelowTheUsersMediaFoldersAreRemovableDrives)
{
    QList<TMountedVolume> all;
    // Only whole folder names from the start of the path may match: /media/crew is not below
    // itself, /media/crewmate just begins with the same letters, and the last path has media/crew
    // in its middle.
    for (const char *root : {"/", "/media/crew", "/media/crew/STICK", "/media/crewmate/STICK",
             "/run/media/crew/DISK/", "/home/crew/media/crew/X"})
        all.append({root, "/dev/sdz1", {}, -1, -1});
    QStringList roots;
    // A parent may come with or without a trailing slash, and a root path that passes keeps its
    // own.
    for (const TMountedVolume &volume : VolumesBelow(all, {"/media/crew", "/run/media/crew/"}))
        roots << volume.RootPath;
    EXPECT_EQ(roots, (QStringList {"/media/crew/STICK", "/run/media/crew/DISK/"}));

    const QStringList parents = RemovableMediaParents();
    ASSERT_EQ(parents.size(), 2);
    EXPECT_TRUE(parents[0].startsWith("/media/"));
    EXPECT_TRUE(parents[1].startsWith("/run/media/"));
}

// A start without $USER (a service, a script), or with another name in it, still looks below the
// account's own folders: the name comes from the system.
TEST(UsbDriveFinder, TheMediaFoldersNameTheAccountAlsoWithoutUser)
{
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    ASSERT_TRUE(id.waitForFinished(30000));
    const QString account = QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(account.isEmpty());

    // USER belongs to the whole process, so it is put back at the end. Whether it was set is kept
    // apart, because unset and empty are different states. The checks in between are EXPECTs,
    // which do not return early, so the restoring code is reached.
    const QByteArray user = qgetenv("USER");
    const bool hadUser = qEnvironmentVariableIsSet("USER");
    for (const char *value : std::initializer_list<const char *> {"", nullptr, "somebody-else"}) {
        SCOPED_TRACE(value ? value : "unset");
        if (value)
            qputenv("USER", value);
        else
            qunsetenv("USER");
        EXPECT_EQ(sys::AccountName(), account);
        EXPECT_EQ(RemovableMediaParents(),
            QStringList(
                {QStringLiteral("/media/") + account, QStringLiteral("/run/media/") + account}));
    }
    if (hadUser)
        qputenv("USER", user);
    else
        qunsetenv("USER");
}

TEST(UsbDriveFinder, TheDiskOfAPartitionFollowsTheDeviceNamingSchemes)
{
    // An sd name loses its trailing digits. In nvme and mmcblk names the digits before the p
    // belong to the disk, so /dev/nvme9n1p2 loses just p2. A name without a partition comes back
    // unchanged.
    const std::pair<const char *, const char *> cases[] {
        {"/dev/sdz1", "/dev/sdz"},
        {"/dev/sdz12", "/dev/sdz"},
        {"/dev/sdz", "/dev/sdz"},
        {"/dev/nvme9n1p2", "/dev/nvme9n1"},
        {"/dev/mmcblk9p1", "/dev/mmcblk9"},
        {"", ""},
    };
    for (const auto &[device, disk] : cases)
        EXPECT_EQ(DiskOfPartition(device), disk) << device;
}

TEST(UsbDriveFinder, DeletingOutsideTheDriveListDoesNothing)
{
    TDriveList list;
    list.GetItem(list.AddDrive()).Drive = "/media/crew/A";
    list.GetItem(list.AddDrive()).Drive = "/media/crew/B";
    list.Delete(-1);
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end.
    list.Delete(2);
    ASSERT_EQ(list.Count(), 2);
    list.Delete(0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.GetItem(0).Drive, "/media/crew/B");
}

TEST(MountChangeNotifier, WatchesTheMountTableAndNothingWhenItIsMissing)
{
    TMountChangeNotifier watching;
    EXPECT_TRUE(watching.IsWatching());
    TMountChangeNotifier missing(nullptr, QStringLiteral("/nonexistent/mounts"));
    EXPECT_FALSE(missing.IsWatching());
}

} // namespace
