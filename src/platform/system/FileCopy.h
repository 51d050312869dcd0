// Copying a file over another so that a failed copy never leaves a damaged target, and making
// the folder it goes to.
#pragma once

#include <QString>

namespace sys {

// Copies Source to Target through a temporary file beside Target that is renamed over it once
// complete: an existing Target is replaced, and kept whole when the copy fails. A file copied onto
// itself is refused and keeps its bytes. False, with Error (when given) saying why, on failure.
bool CopyFileOver(const QString &Source, const QString &Target, QString *Error = nullptr);

// Makes Folder, with the folders above it that are missing, for files to be written in. False,
// with Error (when given) saying why in the system's words, when it cannot be made or is no
// folder this user can write in.
bool MakeFolderToWriteIn(const QString &Folder, QString *Error = nullptr);

} // namespace sys
