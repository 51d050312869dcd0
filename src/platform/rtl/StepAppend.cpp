#include "platform/rtl/StepAppend.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace rtl {

namespace {

bool endsWith(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (bytes.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() < bytes.size())
        return false;
    return file.seek(file.size() - bytes.size()) && file.read(bytes.size()) == bytes;
}

} // namespace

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

void AppendStepOnce(const QString &path, const QByteArray &bytes)
{
    if (!endsWith(path, bytes))
        AppendStep(path, bytes);
}

void AppendLines(const QString &path, const QStringList &lines, TTextCodec codec)
{
    // A folder that cannot be made shows as the open failure of the file, with its reason.
    QDir().mkpath(QFileInfo(path).absolutePath());
    AppendStep(path, joinAnsiLines(lines, codec));
}

} // namespace rtl
