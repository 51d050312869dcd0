#include "record/MainAppFields.h"

#include <QDir>

namespace {
TMainSettings defaultSettings;
TMainRunState defaultRunState;
} // namespace

TMainSettings *MainSettings = &defaultSettings;
TMainRunState *MainRunState = &defaultRunState;

QString DefaultMediaDir()
{
    // Debian's desktops mount USB sticks below /media/<user>/; the crew picks the stick's own
    // folder in the settings dialog.
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = QDir::home().dirName();
    return QStringLiteral("/media/") + user + QLatin1Char('/');
}
