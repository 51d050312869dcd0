// Saving a setting the moment the crew changes it.
#pragma once

#include <functional>

// A setting the crew changes outside the settings dialog (the language, a depth window, the chart
// scales, the plan file) goes into the settings file at once, so that the program ending without
// warning (a crash, a power cut) does not lose it: whatever changes one calls SettingsChanged. The
// shell installs the saving; until then it does nothing.
void SetSettingsChangedHook(std::function<void()> Hook);
void SettingsChanged();
