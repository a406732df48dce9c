/*
 * Defines the header's three categories, each showing only warnings and above by default.
 */
#include "game/game_logging.h"

Q_LOGGING_CATEGORY(lcGame, "kestrane.game", QtWarningMsg)
Q_LOGGING_CATEGORY(lcGameTrace, "kestrane.game.trace", QtWarningMsg)
Q_LOGGING_CATEGORY(lcCacheClean, "kestrane.game.cache", QtWarningMsg)
