/*
 * Copies small files from a folder tree into one flat folder, naming each copy by the SHA-1 of its
 * bytes.
 */
#include "support/KeptTestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>

void KeepTestFiles(const QString &Folder)
{
    const QString kept = qEnvironmentVariable("SONDARA_TEST_FILES");
    if (kept.isEmpty() || Folder.isEmpty() || !QDir().mkpath(kept))
        return;
    constexpr qint64 largestKept = 64 * 1024;
    // Regular files only: the COM links of the serial tests lead to terminals.
    QDirIterator files(
        Folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.size() > largestKept || !file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        // Files with equal content get the same name, so the exists() test below keeps one copy of
        // them, also across runs that share the folder.
        QFile copy(QDir(kept).filePath(QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex())));
        if (!copy.exists() && copy.open(QIODevice::WriteOnly))
            copy.write(bytes);
    }
}
