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
    // Joined by hand: QDir::filePath takes a name that starts with ':' for a resource path.
    const auto inFolder = [&Folder](const QString &Entry) { return Folder + u'/' + Entry; };
    if (QFileInfo(inFolder(fileName)).isFile())
        return inFolder(fileName);
    const QStringList entries = QDir(Folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return inFolder(entry);
    return {};
}
