#pragma once

#include <QLoggingCategory>

// The settings window's own account (the hotkey field chosen, the texts
// composed, the end of the window); silent unless enabled with
// QT_LOGGING_RULES="kestrane.settings.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
