/*
 * Defines the uninstall trace category; by default only its info-level messages and above are
 * shown.
 */
#include "uninstall/uninstall_logging.h"

Q_LOGGING_CATEGORY(lcUninstall, "kestrane.uninstall", QtInfoMsg)
