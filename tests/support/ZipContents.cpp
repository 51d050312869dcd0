/*
 * Unpacks a whole zip archive into a map from entry name to bytes, reading it from memory; the
 * variant for a path loads the file and hands its bytes on.
 */
#include "ZipContents.h"

#include <QFile>

#include <zip.h>

std::map<QString, QByteArray> ZipContentsOf(const QByteArray &Archive)
{
    std::map<QString, QByteArray> entries;
    zip_error_t error;
    zip_error_init(&error);
    // The source refers to the bytes of Archive without copying them, so they must stay alive
    // until the archive is discarded.
    zip_source_t *source =
        zip_source_buffer_create(Archive.constData(), zip_uint64_t(Archive.size()), 0, &error);
    zip_t *archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    zip_error_fini(&error);
    if (!archive) {
        // A failed open leaves the source with the caller; after a successful one the archive owns
        // it.
        if (source)
            zip_source_free(source);
        return entries;
    }
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        zip_file_t *file = zip_fopen_index(archive, zip_uint64_t(i), 0);
        if (!file || zip_stat_index(archive, zip_uint64_t(i), 0, &stat) != 0) {
            if (file)
                zip_fclose(file);
            // An entry that cannot be opened or examined is left out; one whose reading fails
            // below appears with no bytes.
            continue;
        }
        QByteArray bytes(qsizetype(stat.size), '\0');
        const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
        zip_fclose(file);
        bytes.resize(read < 0 ? 0 : qsizetype(read));
        entries[QString::fromUtf8(stat.name)] = bytes;
    }
    // Closes without writing anything back and frees the source as well.
    zip_discard(archive);
    return entries;
}

std::map<QString, QByteArray> ZipContents(const QString &Archive)
{
    QFile file(Archive);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ZipContentsOf(file.readAll());
}
