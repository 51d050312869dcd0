// The log category of the main window, its states, settings and projects: the failures that it gets
// over on its own, for the developer who reads the log.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcShell)
