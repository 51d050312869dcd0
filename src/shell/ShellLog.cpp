/*
 * Defines the shell's one log category object.
 */
#include "shell/ShellLog.h"

// Logging filter rules match this string, not the identifier.
Q_LOGGING_CATEGORY(lcShell, "sondara.shell")
