#include "platform/system/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace sys {

TSingleInstanceLock::TSingleInstanceLock(const QString &Name)
    : fileName(QDir(RuntimeFolder()).filePath(Name + QStringLiteral(".lock")))
    , lock(std::make_unique<QLockFile>(fileName))
{
    // A lock is stale only when its process is gone: a copy that has run for hours still holds it.
    lock->setStaleLockTime(0);
}

TSingleInstanceLock::~TSingleInstanceLock() = default;

bool TSingleInstanceLock::TryLock()
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    return lock->tryLock(0);
}

bool TSingleInstanceLock::IsLocked() const
{
    return lock->isLocked();
}

void TSingleInstanceLock::Unlock()
{
    lock->unlock();
}

QString TSingleInstanceLock::RuntimeFolder()
{
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

} // namespace sys
