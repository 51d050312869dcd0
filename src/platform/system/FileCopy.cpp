/*
 * Copies a file in chunks into a QSaveFile and makes folders that can be written in. Both
 * functions take their checks one after another and leave at the first that fails, through one
 * helper that stores the reason and gives false, so the caller's text is touched only on failure.
 */
#include "platform/system/FileCopy.h"

#include "platform/gettext/gnugettext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace sys {

namespace {

bool fail(QString *Error, const QString &Why)
{
    if (Error)
        *Error = Why;
    return false;
}

} // namespace

bool CopyFileOver(const QString &Source, const QString &Target, QString *Error)
{
    const QFileInfo source(Source);
    const QFileInfo target(Target);
    // Canonical paths see through links and "..", so a Target that links to Source is caught too.
    // A missing file's canonical path is empty, hence the test that the target exists.
    if (target.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        return fail(Error, _("a file cannot be copied onto itself"));
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(Error, in.errorString());
    // Every return before commit() drops the temporary file as this object goes.
    QSaveFile out(Target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(Error, out.errorString());
    constexpr qint64 Chunk = qint64(64) * 1024;
    while (!in.atEnd()) {
        // A file of 150,000 bytes comes as 65,536, 65,536 and 18,928 bytes.
        const QByteArray bytes = in.read(Chunk);
        if (bytes.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(Error, in.errorString());
        if (out.write(bytes) != bytes.size())
            return fail(Error, out.errorString());
    }
    if (in.error() != QFileDevice::NoError)
        return fail(Error, in.errorString());
    if (!out.commit())
        return fail(Error, out.errorString());
    return true;
}

bool MakeFolderToWriteIn(const QString &Folder, QString *Error)
{
    const auto reason = [](const std::error_code &Code) {
        return QString::fromLocal8Bit(Code.message().c_str());
    };
    const std::filesystem::path folder(QFile::encodeName(Folder).toStdString());
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    if (code)
        return fail(Error, reason(code));
    // A path that exists but is no folder may leave the code clear, so a reason is supplied for
    // it.
    if (!std::filesystem::is_directory(folder, code))
        return fail(Error, reason(code ? code : std::make_error_code(std::errc::not_a_directory)));
    if (::access(folder.c_str(), W_OK) != 0)
        return fail(Error, reason(std::error_code(errno, std::generic_category())));
    return true;
}

} // namespace sys
