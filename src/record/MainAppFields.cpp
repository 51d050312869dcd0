#include "record/MainAppFields.h"

#include "platform/system/UserFolders.h"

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
    return QStringLiteral("/media/") + sys::AccountName() + QLatin1Char('/');
}
