#include "platform/system/FileCopy.h"

#include "platform/gettext/gnugettext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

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
    if (target.exists() && source.canonicalFilePath() == target.canonicalFilePath())
        return fail(Error, _("a file cannot be copied onto itself"));
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(Error, in.errorString());
    QSaveFile out(Target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(Error, out.errorString());
    constexpr qint64 Chunk = qint64(64) * 1024;
    while (!in.atEnd()) {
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

} // namespace sys
