#pragma once

#include <QLoggingCategory>

// Developer diagnostics; the program keeps no log file.
Q_DECLARE_LOGGING_CATEGORY(lcAlv)
