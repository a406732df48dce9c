#pragma once

#include "os/result.h"

#include <QByteArray>
#include <QString>

// Copies `source` over `target` through a locked temporary in the target's
// folder (".<name>.XXXXXX") that is flushed to disk and renamed into place,
// so a crash or a full disk never leaves a half-written file. A failure
// carries the system's error code and its text; the target is as it was.
Result<void> copyFileSafely(const QString& source, const QString& target);

// Replaces the file at `path` (or, when it is a link, the file it points
// at) with `bytes` the same way, through "<name>.XXXXXX". The file keeps its
// permissions; a new one gets 0666 less the umask.
Result<void> writeFileSafely(const QString& path, const QByteArray& bytes);
