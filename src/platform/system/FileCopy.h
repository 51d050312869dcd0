// Copying a file over another so that a failed copy never leaves a damaged target.
#pragma once

#include <QString>

namespace sys {

// Copies Source to Target through a temporary file beside Target that is renamed over it once
// complete: an existing Target is replaced, and kept whole when the copy fails. A file copied onto
// itself is refused and keeps its bytes. False, with Error (when given) saying why, on failure.
bool CopyFileOver(const QString &Source, const QString &Target, QString *Error = nullptr);

} // namespace sys
