#pragma once

#include <QLoggingCategory>

// Trace lines of the login; silent unless the category is enabled
// (QT_LOGGING_RULES="kestrane.login.debug=true"). They never carry an
// account or a password.
Q_DECLARE_LOGGING_CATEGORY(lcLogin)
