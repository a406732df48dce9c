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
