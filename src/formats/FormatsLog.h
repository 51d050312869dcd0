// The log category of the writers and readers of the sounding files: the failures that it gets over
// on its own, for the developer who reads the log.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcFormats)
