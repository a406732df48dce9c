#pragma once

#include <QString>

#include <sys/types.h>

// Starts `executable` with `commandLine` as its whole argument vector
// (argv = { commandLine }), inheriting environment and working folder, and
// does not wait for it. The new process sees exactly that text as its raw
// command line. Returns false when the start failed; callers may ignore it.
bool startProcess(const QString& executable, const QString& commandLine);

// The same for the program open at `fd` (read-only): the very file behind
// the descriptor is started, whatever its path now names. The new process
// keeps the descriptor. Returns its id, or -1 when the start failed.
pid_t startProcessFromDescriptor(int fd, const QString& commandLine);
