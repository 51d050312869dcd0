/*
 * Walks a folder and gives the absolute paths of the entries that match a wildcard mask. The mask
 * becomes one regular expression and the attributes two flags; a Search keeps them with the
 * growing result and calls itself for the sub-folders. The mask filters only what is listed: a
 * sub-folder is searched whether or not its own name matches.
 */
#include "platform/system/FileFinder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A final ".*" is cut off and put back as an optional group: "data.*" becomes "data(\..*)?", which
// matches "data" and "data.txt" but not "database", since the whole name must match.
QRegularExpression maskExpression(const QString &mask)
{
    QString pattern;
    QString body = mask;
    const bool anyExtension = mask.endsWith(QStringLiteral(".*"));
    if (anyExtension)
        body.chop(2);
    for (QChar c : body) {
        if (c == QLatin1Char('*'))
            pattern += QStringLiteral(".*");
        else if (c == QLatin1Char('?'))
            pattern += QLatin1Char('.');
        else
            pattern += QRegularExpression::escape(QString(c));
    }
    if (anyExtension)
        pattern += QStringLiteral("(\\..*)?");
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
}

// Names that differ only in case fall back to the exact comparison, "A.txt" before "a.txt", so the
// order does not hang on how the system lists the folder.
bool byName(const QFileInfo &a, const QFileInfo &b)
{
    const int folded = QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
}

struct Search
{
    QRegularExpression mask;
    bool subFolders;
    bool hidden;
    bool folders;
    QStringList found;

    bool listed(const QFileInfo &entry) const
    {
        if (entry.isHidden() && !hidden)
            return false;
        if (entry.isDir() && !folders)
            return false;
        return mask.match(entry.fileName()).hasMatch();
    }

    void run(const QDir &folder)
    {
        // Hidden entries and folders are fetched whatever the flags say, because listed() does the
        // filtering and the descent below needs the folders even when they are not listed.
        QFileInfoList entries = folder.entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
        std::sort(entries.begin(), entries.end(), byName);
        for (const QFileInfo &entry : entries) {
            if (listed(entry))
                found.append(entry.absoluteFilePath());
        }
        if (!subFolders)
            return;
        // Linked folders are left out so that a link back up the tree cannot loop.
        for (const QFileInfo &entry : entries) {
            // The hidden flag lists a hidden folder but does not open it.
            if (entry.isDir() && !entry.isHidden() && !entry.isSymLink())
                run(QDir(entry.absoluteFilePath()));
        }
    }
};

} // namespace

QStringList TBWFileFinder::SearchForFiles(
    const QString &Path, const QString &FileMask, bool InSubFolders, TFileAttr FileAttr)
{
    const QFileInfo root(Path);
    if (Path.isEmpty() || !root.isDir())
        return {};
    const bool any = FileAttr.contains(TFileAttrKind::ffaAnyFile);
    Search search {maskExpression(FileMask), InSubFolders,
        any || FileAttr.contains(TFileAttrKind::ffaHidden),
        any || FileAttr.contains(TFileAttrKind::ffaDirectory), {}};
    search.run(QDir(root.absoluteFilePath()));
    return search.found;
}
