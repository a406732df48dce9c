#pragma once

#include <QLoggingCategory>

// Trace lines of the uninstall window and the removal; silent unless the
// category is enabled (QT_LOGGING_RULES="kestrane.uninstall.debug=true").
// A refused removal is a warning and always shows.
Q_DECLARE_LOGGING_CATEGORY(lcUninstall)
