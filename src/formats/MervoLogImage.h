// The Mervo log written key by key into the file as it stands: the writer keeps the log's bytes as
// it left them, so that a key goes to its place as the ini class puts it (a key written again in
// place, a new key behind its section's last key, a new section at the end of the file) and only
// the bytes from that place on reach the disk. A depth step into the last section is an append;
// after a dissipation test it writes the step and the test's sections behind it, never the whole
// log.
#pragma once

#include <QByteArray>
#include <QString>

namespace formats {

// Writes Lines into the log at Path. Begin: the log anew, Lines as they are (its header).
// Otherwise Lines are groups of a section line and its key lines ("[Data]", "Samples=12",
// "C12=..."), written in order, each group whole or not at all. Written is the bytes of Lines in
// the log then; when that is not all of them, raises the write's failure, leaving every group that
// went in before it as it was.
void WriteMervoLogLines(const QString &Path, const QByteArray &Lines, bool Begin, qint64 &Written);

// Forgets where the log stands: the next write reads it again (after a write of the log that did
// not go through WriteMervoLogLines).
void ForgetMervoLogImage();

} // namespace formats
