/*
 * Gives the settings and run-state pointers default instances to start from.
 */
#include "shell/MainAppFields.h"

namespace {
TMainSettings defaultSettings;
TMainRunState defaultRunState;
} // namespace

TMainSettings *MainSettings = &defaultSettings;
TMainRunState *MainRunState = &defaultRunState;
