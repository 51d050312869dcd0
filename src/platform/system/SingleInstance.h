// The lock that lets only one copy of the program run: a lock file in the user's runtime folder
// that the system releases with the process, so a copy that crashed leaves nothing behind.
#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace sys {

class TSingleInstanceLock
{
public:
    // The lock file is named after Name inside the user's runtime folder.
    explicit TSingleInstanceLock(const QString &Name);
    ~TSingleInstanceLock();
    TSingleInstanceLock(const TSingleInstanceLock &) = delete;
    TSingleInstanceLock &operator=(const TSingleInstanceLock &) = delete;

    // Takes the lock; false when another live process holds it or the file cannot be made.
    bool TryLock();
    bool IsLocked() const;
    // Frees the lock (also done by the destructor).
    void Unlock();

    QString FileName() const { return fileName; }

    // The user's runtime folder ($XDG_RUNTIME_DIR, else the temporary folder).
    static QString RuntimeFolder();

private:
    QString fileName;
    std::unique_ptr<QLockFile> lock;
};

} // namespace sys
