// The log category of the data logger, the SMP module and their checks: the failures that it gets
// over on its own, for the developer who reads the log.
#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcLinks)
