#include "record/MainAppFields.h"

#include "platform/system/UserFolders.h"

namespace {
TMainSettings defaultSettings;
TMainRunState defaultRunState;
TSoundingStateObserver soundingStateObserver;
} // namespace

TMainSettings *MainSettings = &defaultSettings;
TMainRunState *MainRunState = &defaultRunState;

QString DefaultMediaDir()
{
    // Debian's desktops mount USB sticks below /media/<user>/; the crew picks the stick's own
    // folder in the settings dialog.
    return QStringLiteral("/media/") + sys::AccountName() + QLatin1Char('/');
}

TSoundingStateObserver SetSoundingStateObserver(TSoundingStateObserver Observer)
{
    return std::exchange(soundingStateObserver, std::move(Observer));
}

void TMainRunState::MoveSoundingState(TSoundingStates Next)
{
    const TSoundingStates from = SoundingStates;
    SoundingStates.state = Next;
    if (from != Next && soundingStateObserver)
        soundingStateObserver(from, Next);
}
