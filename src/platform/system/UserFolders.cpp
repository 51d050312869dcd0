/*
 * Works out the user's folders anew at each call, taking the first source that gives an answer:
 * the override, the environment, then the desktop's setting or a fixed place in the home folder.
 * The overrides are shared by the whole process, so a change shows at the next call.
 */
#include "platform/system/UserFolders.h"

#include <QDir>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace sys {

namespace {

struct Overrides
{
    QString appData;
    QString personal;
};

Overrides &overrides()
{
    // Made at the first call, so it is ready even for code that runs while other static objects
    // are being built.
    static Overrides o;
    return o;
}

// An environment variable that names an absolute folder, as the XDG rules require of them.
QString absoluteFolderFromEnvironment(const char *name)
{
    const QString value = qEnvironmentVariable(name);
    // A relative value such as "docs" counts as unset.
    if (value.isEmpty() || !QDir::isAbsolutePath(value))
        return {};
    return QDir::cleanPath(value);
}

} // namespace

QString AppDataFolder()
{
    if (!overrides().appData.isEmpty())
        return overrides().appData;
    const QString xdg = absoluteFolderFromEnvironment("XDG_CONFIG_HOME");
    if (!xdg.isEmpty())
        return xdg;
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/.config"));
}

QString PersonalFolder()
{
    if (!overrides().personal.isEmpty())
        return overrides().personal;
    // Qt reads user-dirs.dirs but not the variable that a desktop session may export.
    const QString xdg = absoluteFolderFromEnvironment("XDG_DOCUMENTS_DIR");
    if (!xdg.isEmpty())
        return xdg;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty())
        return QDir::cleanPath(documents);
    return QDir::cleanPath(QDir::homePath() + QStringLiteral("/Documents"));
}

void SetUserFolders(const QString &appData, const QString &personal)
{
    // Both overrides are replaced together: an empty path drops an earlier one.
    overrides().appData = appData.isEmpty() ? QString() : QDir::cleanPath(appData);
    overrides().personal = personal.isEmpty() ? QString() : QDir::cleanPath(personal);
}

QString AccountName()
{
    // The record belongs to the C library and a later lookup may overwrite it, so the name is
    // copied out at once.
    const passwd *account = getpwuid(geteuid());
    return account && account->pw_name ? QString::fromLocal8Bit(account->pw_name) : QString();
}

} // namespace sys
