// Lists the files of a folder, and optionally of its sub-folders, whose names match a file mask.
#pragma once

#include "platform/Set.h"

#include <QString>
#include <QStringList>

#include <cstdint>

enum class TFileAttrKind : std::uint8_t {
    ffaReadOnly,
    ffaHidden,
    ffaSysFile,
    ffaVolumeID,
    ffaDirectory,
    ffaArchive,
    ffaAnyFile,
};
using TFileAttr = platform::Set<TFileAttrKind, 7>;

// Holds no settings: every search names its folder, mask and depth, so one caller's choices never
// carry over to the next.
class TBWFileFinder
{
public:
    // Full paths of the entries of Path whose names match FileMask ("*" and "?" wildcards, case
    // ignored; a mask ending in ".*" also matches names without an extension, so "*.*" matches
    // every name). Ordinary files are always listed; hidden entries (names starting with ".")
    // only with ffaHidden, folders only with ffaDirectory, both with ffaAnyFile; "." and ".."
    // never. The entries of a folder come sorted by name, case ignored; with InSubFolders the
    // sub-folders (sorted, hidden and linked folders left out) follow, each searched depth first.
    // A Path that is not an existing folder gives an empty list.
    static QStringList SearchForFiles(const QString &Path, const QString &FileMask,
        bool InSubFolders, TFileAttr FileAttr = {TFileAttrKind::ffaAnyFile});
};
