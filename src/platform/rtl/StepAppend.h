// Appending one step of a file that grows while a sounding runs: all of the step or nothing.
#pragma once

#include "platform/rtl/AnsiText.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace rtl {

// Appends the bytes to the file (created when missing, never its folder) in one write that
// reaches the operating system before the call returns. When the write fails, the file is cut
// back to its length before it, so it never ends in half a line; raises EInOutError.
void AppendStep(const QString &path, const QByteArray &bytes);

// Writes as many of the lines (each ended by CR LF) as the disk takes, oldest first, behind the
// file's own lines, or as the whole file when Anew; a line that does not fit whole is cut off
// again, so the file never ends in half a line. Written is the bytes of Lines now in the file; when
// that is not all of them, raises EInOutError.
void WriteWholeLines(const QString &path, const QByteArray &lines, bool anew, qint64 &written);

// Whether the file ends with exactly these bytes (none: false).
bool EndsWith(const QString &path, const QByteArray &bytes);

// AppendStep, unless the file already ends with exactly these bytes: a closing part that is
// written again after a retry is not doubled.
void AppendStepOnce(const QString &path, const QByteArray &bytes);

// Appends the lines, each ended by CR LF, in one AppendStep, so a record of several lines is
// whole or absent. The file's folder is made first, with its parents: a log folder may have gone
// since start-up.
void AppendLines(const QString &path, const QStringList &lines, TTextCodec codec);

} // namespace rtl
