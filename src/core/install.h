#pragma once

#include "core/install_kind.h"

#include <QString>

// The leading decimal digits of a text as a number, as a plain
// string-to-integer conversion reads them ("1001abc" is 1001, "x" is 0).
long leadingInteger(const QString& text);

// Unpacks the default files into <folder>/res on first run (the settings file
// is never replaced), marks the run with [Setting] start=1001, and starts the
// music clip every time. `folder` is the user data folder without its slash.
void seedDefaultFiles(const QString& folder);

// Copies `running` over `installed` when the installed copy is missing or
// older by version text. True when a copy was made.
bool upkeepInstalledCopy(const QString& running, const QString& installed);

// Folders, default files and music; for the per-user kind also the program's
// icon, its desktop and start-menu entries and upkeep of the installed copy.
void prepareInstall(InstallKind kind);
// The same for the kind this executable was built as.
void prepareInstall();
