#pragma once

#include <QLoggingCategory>

// Trace lines of the embedded pages; silent unless the category is enabled
// (QT_LOGGING_RULES="kestrane.web.debug=true").
Q_DECLARE_LOGGING_CATEGORY(lcWeb)
