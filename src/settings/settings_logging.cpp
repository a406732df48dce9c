/*
 * Defines lcSettings, whose debug and info messages are off unless enabled.
 */
#include "settings/settings_logging.h"

Q_LOGGING_CATEGORY(lcSettings, "kestrane.settings", QtWarningMsg)
