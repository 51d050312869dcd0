#include "platform/zip/ZipArchive.h"

#include "platform/rtl/Exceptions.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <zip.h>

namespace archive {

namespace {

// An archive not closed is discarded: nothing is written.
struct ArchiveDiscarder
{
    void operator()(zip_t *Archive) const { zip_discard(Archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveDiscarder>;

[[noreturn]] void raise(const QString &What, const QString &File, const char *Reason)
{
    throw rtl::EInOutError(
        QStringLiteral("%1 \"%2\": %3").arg(What, File, QString::fromLocal8Bit(Reason)));
}

QString archiveError(zip_t *Archive)
{
    return QString::fromLocal8Bit(zip_strerror(Archive));
}

} // namespace

void CreateArchive(const QString &Archive, const QStringList &Files)
{
    if (QFileInfo::exists(Archive) && !QFile::remove(Archive))
        raise(QStringLiteral("Cannot replace archive"), Archive, "the file cannot be deleted");
    int error = 0;
    ArchivePtr archive(
        zip_open(QFile::encodeName(Archive).constData(), ZIP_CREATE | ZIP_EXCL, &error));
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        raise(QStringLiteral("Cannot create archive"), Archive, text.toLocal8Bit().constData());
    }
    for (const QString &file : Files) {
        const QByteArray path = QFile::encodeName(file);
        zip_source_t *source = zip_source_file(archive.get(), path.constData(), 0, 0);
        if (!source)
            raise(QStringLiteral("Cannot add file"), file,
                archiveError(archive.get()).toLocal8Bit().constData());
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        if (zip_file_add(
                archive.get(), name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            raise(QStringLiteral("Cannot add file"), file,
                archiveError(archive.get()).toLocal8Bit().constData());
        }
    }
    // The files are read only now: a file gone or unreadable since it was listed fails here.
    if (zip_close(archive.get()) != 0) {
        const QString reason = archiveError(archive.get());
        QFile::remove(Archive);
        raise(QStringLiteral("Cannot write archive"), Archive, reason.toLocal8Bit().constData());
    }
    archive.release();
}

} // namespace archive
