#pragma once

#include <QString>

// Copies `source` over `target` through a temporary file in the target's
// folder that is flushed to disk and renamed into place, so a crash or a full
// disk never leaves a half-written file. On failure `error` holds the
// system's error code and the target is as it was.
bool copyFileSafely(const QString& source, const QString& target, int* error = nullptr);
