#pragma once

#include <QString>

// Starts the downloaded executable in replace mode ("-d " and the install
// path as its whole command line) and ends this process at once, with
// status 0 and without another log line. A failed start goes unnoticed: the
// chain then simply stops.
[[noreturn]] void StartReplacement(const QString& downloadPath, const QString& installPath);

struct ReplaceTarget
{
    QString path;  // the file to write, its folder resolved; empty when refused
    int error = 0; // the system's error code when refused
};

// Replace mode reads its target from the command line, which anyone can
// write. Only a file directly in the user data folder may be replaced: a
// folder that does not exist gives ENOENT, any other place EACCES.
ReplaceTarget CheckReplaceTarget(const QString& target, const QString& userDataDir);

// Replace mode: copies the running executable over `target` and logs the
// outcome, ending with the separator line.
void ReplaceInstalledExecutable(const QString& target);
