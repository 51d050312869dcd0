/*
 * Turns job numbers into folder names that stay inside the projects folder, and makes those
 * folders; the filters build on one another, from a single character to a whole name, and
 * ProjectDir applies the strictest before it touches the disk.
 */
#include "record/ProjectFolders.h"

#include <QDir>

QString FilterAChar(const QString &AString, QChar Character)
{
    QString result = AString;
    result.replace(Character, QLatin1Char('_'));
    return result;
}

QString FilterNameChars(const QString &AString)
{
    QString result = AString;
    for (const QChar c : QStringLiteral("\\/:?*\"<>|"))
        result = FilterAChar(result, c);
    for (QChar &c : result)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return result;
}

QString FilterStringForChars(const QString &AString)
{
    QString result = FilterNameChars(AString);
    // An empty name passes this test too, as 0 equals 0, and becomes "_"; ".." becomes "__".
    if (result.count(QLatin1Char('.')) == result.size())
        result.fill(QLatin1Char('_'), std::max<qsizetype>(result.size(), 1));
    return result;
}

QString ProjectDir(const QString &ProjectsFolder, const QString &JobNumber)
{
    const QString relative =
        FilterStringForChars(JobNumber) + QLatin1Char('/') + CptDataFolder + QLatin1Char('/');
    QDir().mkpath(QDir(ProjectsFolder).filePath(relative));
    return relative;
}

void SetCheckProjectsDir(const QString &Folder)
{
    if (!Folder.isEmpty() && !QDir(Folder).exists())
        QDir().mkdir(Folder);
}
