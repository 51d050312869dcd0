/*
 * Keeps one program-wide callback in a function-local static, replaced by each installation and
 * run on each setting change.
 */
#include "record/SettingsChanged.h"

#include <utility>

namespace {

std::function<void()> &settingsChangedHook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetSettingsChangedHook(std::function<void()> Hook)
{
    settingsChangedHook() = std::move(Hook);
}

void SettingsChanged()
{
    if (const std::function<void()> &hook = settingsChangedHook())
        hook();
}
