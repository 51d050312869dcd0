#include "platform/zip/ZipArchive.h"

#include "platform/gettext/gnugettext.h"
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

// What is a sentence with the file as %1 and the reason as %2.
[[noreturn]] void raise(const QString &What, const QString &File, const QString &Reason)
{
    throw rtl::EInOutError(What.arg(File, Reason));
}

QString archiveError(zip_t *Archive)
{
    return QString::fromLocal8Bit(zip_strerror(Archive));
}

} // namespace

void CreateArchive(const QString &Archive, const QStringList &Files)
{
    if (QFileInfo::exists(Archive) && !QFile::remove(Archive))
        raise(_("Cannot replace archive \"%1\": %2"), Archive, _("the file cannot be deleted"));
    int error = 0;
    ArchivePtr archive(
        zip_open(QFile::encodeName(Archive).constData(), ZIP_CREATE | ZIP_EXCL, &error));
    if (!archive) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, error);
        const QString text = QString::fromLocal8Bit(zip_error_strerror(&reason));
        zip_error_fini(&reason);
        raise(_("Cannot create archive \"%1\": %2"), Archive, text);
    }
    for (const QString &file : Files) {
        const QByteArray path = QFile::encodeName(file);
        zip_source_t *source = zip_source_file(archive.get(), path.constData(), 0, 0);
        if (!source)
            raise(_("Cannot add file \"%1\": %2"), file, archiveError(archive.get()));
        const QByteArray name = QFileInfo(file).fileName().toUtf8();
        if (zip_file_add(
                archive.get(), name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            raise(_("Cannot add file \"%1\": %2"), file, archiveError(archive.get()));
        }
    }
    // The files are read only now: a file gone or unreadable since it was listed fails here.
    if (zip_close(archive.get()) != 0) {
        const QString reason = archiveError(archive.get());
        QFile::remove(Archive);
        raise(_("Cannot write archive \"%1\": %2"), Archive, reason);
    }
    archive.release(); // NOLINT(bugprone-unused-return-value): zip_close has freed it
}

} // namespace archive
