/*
 * Defines the logging category lcAlv, which logging rules address as "albumvault".
 */
#include "base/Log.h"

Q_LOGGING_CATEGORY(lcAlv, "albumvault")
