#pragma once

#include <QString>

// Starts `executable` with `commandLine` as its whole argument vector
// (argv = { commandLine }), inheriting environment and working folder, and
// does not wait for it. The new process sees exactly that text as its raw
// command line. Returns false when the start failed; callers may ignore it.
bool startProcess(const QString& executable, const QString& commandLine);
