/*
 * Defines the category lcLinks, which logging rules address as "sondara.links".
 */
#include "links/LinksLog.h"

Q_LOGGING_CATEGORY(lcLinks, "sondara.links")
