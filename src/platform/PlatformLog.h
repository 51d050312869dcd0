// The log category of the platform layer (files, ports, forms, the system): the failures that it
// gets over on its own, for the developer who reads the log.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcPlatform)
