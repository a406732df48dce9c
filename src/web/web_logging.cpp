/*
 * Defines the web trace category; below info level it stays silent by default.
 */
#include "web/web_logging.h"

Q_LOGGING_CATEGORY(lcWeb, "kestrane.web", QtInfoMsg)
