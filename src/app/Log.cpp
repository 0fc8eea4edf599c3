/*
 * Defines the logging category that filter rules address as "albumvault".
 */
#include "app/Log.h"

Q_LOGGING_CATEGORY(lcAlv, "albumvault")
