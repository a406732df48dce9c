#pragma once

#include "uninstall/removal.h"

#include <functional>

// Uninstall prompt mode: runs the uninstall window. When the player confirms,
// sends statistics event 200016, unmutes the speakers and starts the removal
// process through `startRemovalProcess`. Returns the window's result
// (CUninst::IDOK or CUninst::IDCANCEL).
int RunUninstallPrompt(const std::function<void()>& startRemovalProcess = StartRemovalProcess);
