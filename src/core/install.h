#pragma once

#include "core/install_kind.h"

#include <QFuture>
#include <QString>

// The leading decimal digits of a text as a number, as a plain
// string-to-integer conversion reads them ("1001abc" is 1001, "x" is 0).
long leadingInteger(const QString& text);

// Unpacks the default files into <folder>/res on first run (the settings file
// is never replaced) and marks the run with [Setting] start=1001. `folder` is
// the user data folder without its slash.
void seedDefaultFiles(const QString& folder);

// Where the default files put the music clip.
QString backgroundMusicPath();

// Copies `running` over `installed` when the installed copy is missing or
// older by version text. True when a copy was made.
bool upkeepInstalledCopy(const QString& running, const QString& installed);

// Folders and default files; for the per-user kind also the program's icon,
// its desktop and start-menu entries and upkeep of the installed copy. Each
// file is written whole (a temporary renamed into place).
void prepareInstallFiles(InstallKind kind);

// The files, then the music clip.
void prepareInstall(InstallKind kind);

// The files of this executable's kind, then the player's sound setting, on a
// worker thread: the first start's unpacking and copying stay off the way to
// the login page. The caller starts the clip once the future finishes, and
// waits for it before the process ends, so that nothing is cut short.
QFuture<void> prepareInstallInBackground();
