#pragma once

#include "core/install_kind.h"
#include "uninstall/removal.h"

#include <functional>

// Uninstall prompt mode: runs the uninstall window. When the player confirms,
// sends statistics event 200016, unmutes the speakers and starts the removal
// process through `startRemoval`. Returns the window's result
// (DialogResult::Ok or DialogResult::Cancel).
int runUninstallPrompt(const std::function<void()>& startRemoval = startRemovalProcess);

// The same for an install of `kind`. A system install cannot remove the
// program (the package manager does): after the page's confirmation it says
// so and asks before it removes the player's own data; a "no" there ends the
// prompt as a cancel, with nothing sent or started.
int runUninstallPrompt(InstallKind kind, const std::function<void()>& startRemoval);
