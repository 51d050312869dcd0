/*
 * Appends bytes to files unbuffered and measures the file's length first, so a failed write can be
 * cut back to it before the exception goes on. AppendStep cuts back everything, while
 * WriteWholeLines keeps the lines that arrived whole and reports their bytes. AppendStepOnce and
 * AppendLines both end in AppendStep.
 */
#include "platform/rtl/StepAppend.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace rtl {

bool EndsWith(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // The length check comes first because a file shorter than the bytes would give a negative
    // seek position.
    if (bytes.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() < bytes.size())
        return false;
    return file.seek(file.size() - bytes.size()) && file.read(bytes.size()) == bytes;
}

void AppendStep(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Unbuffered: the bytes go to the system in this call, and a short write is seen here.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        RaiseFileError(file, TFileAction::Open, path);
    const qint64 before = file.size();
    try {
        WriteAll(file, bytes, path);
    } catch (const EInOutError &) {
        file.resize(before);
        throw;
    }
}

void WriteWholeLines(const QString &path, const QByteArray &lines, bool anew, qint64 &written)
{
    written = 0;
    QFile file(path);
    const QIODevice::OpenMode mode = anew ? QIODevice::Truncate : QIODevice::Append;
    if (!file.open(QIODevice::WriteOnly | mode | QIODevice::Unbuffered))
        RaiseFileError(file, TFileAction::Open, path);
    const qint64 before = file.size();
    try {
        WriteAll(file, lines, path);
    } catch (const EInOutError &) {
        const qint64 got = std::clamp<qint64>(file.size() - before, 0, lines.size());
        // The search starts at got - 2, the last place where a whole CR LF can begin. With "ab",
        // CR LF, "cd", CR LF and 6 bytes on disk it finds 2, so 4 bytes stay. Below 2 the start
        // would be negative, which Qt counts from the end of the lines.
        const qsizetype lastEnd = got < 2 ? -1 : lines.lastIndexOf("\r\n", got - 2);
        written = lastEnd < 0 ? 0 : lastEnd + 2;
        file.resize(before + written);
        throw;
    }
    written = lines.size();
}

void AppendStepOnce(const QString &path, const QByteArray &bytes)
{
    // A missing file counts as not ending so, and AppendStep then creates it.
    if (!EndsWith(path, bytes))
        AppendStep(path, bytes);
}

void AppendLines(const QString &path, const QStringList &lines, TTextCodec codec)
{
    // A folder that cannot be made shows as the open failure of the file, with its reason.
    QDir().mkpath(QFileInfo(path).absolutePath());
    AppendStep(path, joinAnsiLines(lines, codec));
}

} // namespace rtl
