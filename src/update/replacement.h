#pragma once

#include "core/user_data_target.h" // checkReplaceTarget

#include <QString>

// Starts the downloaded executable in replace mode ("-d " and the install
// path as its whole command line) and ends this process at once, with
// status 0 and without another log line. A failed start goes unnoticed: the
// chain then simply stops.
[[noreturn]] void startReplacement(const QString& downloadPath, const QString& installPath);

// Replace mode: copies the running executable over `target` and logs the
// outcome, ending with the separator line.
void replaceInstalledExecutable(const QString& target);
