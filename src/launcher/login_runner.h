#pragma once

#include "login/login_outcome.h"

#include <functional>

// Runs the login window and hands back what it caught: the game address and
// the player data the game window shows. The login's state lives for this
// run only, which is the process's one login. `gameReached` is called with
// the same outcome while the login window is still on screen, once a game
// was reached.
LoginOutcome runLoginWindow(const std::function<void(const LoginOutcome&)>& gameReached = {});
