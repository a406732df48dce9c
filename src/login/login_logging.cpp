/*
 * Defines the login trace category, which logs info and above by default.
 */
#include "login/login_logging.h"

Q_LOGGING_CATEGORY(lcLogin, "kestrane.login", QtInfoMsg)
