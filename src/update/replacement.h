#pragma once

#include "core/user_data_target.h" // checkReplaceTarget

#include <QString>

class PrivateFile;

// Starts the checked download (the file itself, through its descriptor) in
// replace mode ("-d " and the install path as its whole command line) and
// ends this process at once, with status 0 and without another log line. A
// failed start goes unnoticed: the chain then simply stops.
[[noreturn]] void startReplacement(const PrivateFile& download, const QString& installPath);

// Replace mode: copies the running executable's own bytes (not a path that
// could name another file by now) over `target` and logs the outcome,
// ending with the separator line.
void replaceInstalledExecutable(const QString& target);
