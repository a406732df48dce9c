#pragma once

#include "uninstall/removal.h"

#include <functional>

// Uninstall prompt mode: runs the uninstall window. When the player confirms,
// sends statistics event 200016, unmutes the speakers and starts the removal
// process through `startRemoval`. Returns the window's result
// (UninstallWindow::IDOK or UninstallWindow::IDCANCEL).
int runUninstallPrompt(const std::function<void()>& startRemoval = startRemovalProcess);
