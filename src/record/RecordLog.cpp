/*
 * Defines the logging category that the recording code writes its messages to.
 */
#include "record/RecordLog.h"

Q_LOGGING_CATEGORY(lcRecord, "sondara.record")
