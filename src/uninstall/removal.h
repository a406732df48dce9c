#pragma once

#include <QString>

// Copies `runningExecutable` to the removal copy (<app data>/cache/qytmpu20.exe)
// and starts that copy in removal mode, with "-u " and `runningExecutable`
// as its whole command line, without waiting. Nothing is started when the
// copy could not be made: whatever older file sits there is not ours to run.
// True when the removal process was started.
bool startRemovalProcessFrom(const QString& runningExecutable);

// The same for the running executable.
void startRemovalProcess();

// Removal mode: deletes the desktop entry (named by [Setting] lnkDeskName),
// the two start-menu entries, the executable `target` (for good) and its
// res folder (to the trash), the program's icon in the icon theme, then the
// start-menu folders left empty.
// `target` comes from a command line: unless it names a file directly in the
// user data folder, nothing at all is removed and false is returned.
bool removeInstallation(const QString& target);

// A system install's removal process is the installed program itself,
// started with "-u " and its own path as its whole command line: the
// program stays, so nothing needs copying away first.
bool startPlayerDataRemovalProcessFrom(const QString& runningExecutable);
void startPlayerDataRemovalProcess();

// Removal mode of a system install: only the player's own data goes, the
// res folder (settings, update log, music, icon) to the trash and the
// autostart entry (it would start the program and make it all again). The
// program, its menu entry and icon belong to the package. Unless `target`
// names `runningExecutable`, as the prompt's command line does, nothing is
// removed and false is returned.
bool removePlayerData(const QString& target, const QString& runningExecutable);
