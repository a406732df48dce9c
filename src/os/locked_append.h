#pragma once

#include <QByteArray>
#include <QString>

// Appends `bytes` to the file at `path` (created when missing) under an
// exclusive lock, so that processes appending to the same file never
// interleave their writes. True when every byte was written.
bool appendLocked(const QString& path, const QByteArray& bytes);
