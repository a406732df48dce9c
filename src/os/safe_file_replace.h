#pragma once

#include <QByteArray>
#include <QString>

// Copies `source` over `target` through a locked temporary in the target's
// folder (".<name>.XXXXXX") that is flushed to disk and renamed into place,
// so a crash or a full disk never leaves a half-written file. On failure
// `error` holds the system's error code and the target is as it was.
bool copyFileSafely(const QString& source, const QString& target, int* error = nullptr);

// Replaces the file at `path` (or, when it is a link, the file it points
// at) with `bytes` the same way, through "<name>.XXXXXX". The file keeps its
// permissions; a new one gets 0666 less the umask.
bool writeFileSafely(const QString& path, const QByteArray& bytes, int* error = nullptr);
