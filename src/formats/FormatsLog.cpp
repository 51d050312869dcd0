/*
 * Defines once the logging category that the header declares for its includers.
 */
#include "formats/FormatsLog.h"

Q_LOGGING_CATEGORY(lcFormats, "sondara.formats")
