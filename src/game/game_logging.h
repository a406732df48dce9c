#pragma once

#include <QLoggingCategory>

// The game window's own account of what it does (layouts, server number,
// completed documents, hotkeys); silent unless enabled with
// QT_LOGGING_RULES="kestrane.game.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcGame)

// The game page's click trace, one line per link clicked; silent unless
// enabled with QT_LOGGING_RULES="kestrane.game.trace.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcGameTrace)

// The cache cleaner's trace: each folder entered and each file it could not
// delete; silent unless enabled with
// QT_LOGGING_RULES="kestrane.game.cache.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcCacheClean)
