#pragma once

#include <QByteArray>

// The browser engine's switches that the launcher adds to an operator's
// QTWEBENGINE_CHROMIUM_FLAGS: all its pages share one renderer process. The
// launcher shows only its platform's pages, one or two at a time; a new
// renderer process for every page window costs its opening a process start
// (a fifth of a second and more on a busy machine) and each one tens of MiB.
// A switch the operator already gave is left as given.
QByteArray withLauncherEngineSwitches(const QByteArray& operatorSwitches);

// Puts them into this process's QTWEBENGINE_CHROMIUM_FLAGS. Call before the
// first page or profile is made.
void applyLauncherEngineSwitches();
