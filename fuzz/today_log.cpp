// Today's list from arbitrary bytes, collected as the compressed copy and the mail collect it:
// never a crash, and the result holds existing files only, each path and each file name once,
// sorted. An "@" in the input stands for a folder of the run's own that holds a few files, so
// that lines can name files that exist.
#include "FuzzSupport.h"
#include "record/MainAppFields.h"
#include "shell/CopyToMedia.h"
#include "shell/worklog.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

QString filesFolder()
{
    static QTemporaryDir dir;
    static const bool made = [] {
        for (const char *name :
            {"a/P_1.GEF", "b/P_1.GEF", "a/cone.cal", "b/P_2.gef", "B/p_2.GEF"}) {
            QDir().mkpath(QFileInfo(dir.filePath(name)).path());
            QFile file(dir.filePath(name));
            check(file.open(QIODevice::WriteOnly));
        }
        return QDir().mkpath(dir.filePath("a/sub"));
    }();
    check(made);
    return dir.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    bytes.replace('@', filesFolder().toUtf8());
    static QTemporaryDir logFolder;
    MainSettings->LogDir = logFolder.path();
    QFile list(worklog::TodayLogFileName());
    check(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
    check(list.write(bytes) == bytes.size());
    list.close();

    const QStringList sources = media::TodayLogSources();
    const QStringList collected = media::CollectForArchive({}, sources);
    QSet<QString> paths;
    QSet<QString> names;
    for (qsizetype i = 0; i < collected.size(); ++i) {
        const QString &file = collected[i];
        check(media::IsCopyableFile(file));
        check(sources.contains(file));
        check(!paths.contains(file.toCaseFolded()));
        check(!names.contains(QFileInfo(file).fileName()));
        paths.insert(file.toCaseFolded());
        names.insert(QFileInfo(file).fileName());
        if (i > 0)
            check(collected[i - 1].compare(file, Qt::CaseInsensitive) <= 0);
    }
    // Collecting again adds nothing.
    check(media::CollectForArchive(collected, sources) == collected);
    return 0;
}
