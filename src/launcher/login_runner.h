#pragma once

#include "game/game_window.h"

// Runs the login window and hands back what it caught: the game address and
// the player data the game window shows. The login's state lives for this
// run only, which is the process's one login.
LoginOutcome runLoginWindow();
