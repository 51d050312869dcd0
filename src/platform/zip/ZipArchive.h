// Zip archives of result files, on libzip: what the crew carries off the rig on a stick or in a
// mail.
#pragma once

#include <QString>
#include <QStringList>

namespace archive {

// Writes a new archive Archive holding Files, each stored under its own file name without
// folders, in the list's order. An existing file Archive is deleted first. Raises
// rtl::EInOutError, naming the file, when a file cannot be added or the archive cannot be written
// (closed); no partial archive is left behind then.
void CreateArchive(const QString &Archive, const QStringList &Files);

} // namespace archive
