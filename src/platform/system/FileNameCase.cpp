#include "platform/system/FileNameCase.h"

#include <QDir>
#include <QFileInfo>

QString ExistingFileIgnoringCase(const QString &Folder, const QString &Name)
{
    // Files copied from the rig keep the other machine's separator in the names they hold.
    const QString fileName =
        Name.mid(std::max(Name.lastIndexOf(u'/'), Name.lastIndexOf(u'\\')) + 1);
    if (fileName.isEmpty())
        return {};
    const QDir folder(Folder);
    if (QFileInfo(folder.filePath(fileName)).isFile())
        return folder.filePath(fileName);
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    return {};
}
