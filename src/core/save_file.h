#pragma once

#include "os/result.h"

#include <QByteArray>
#include <QString>

class QSaveFile;

// Commits a QSaveFile only when every byte reached the file: its buffer is
// flushed and checked first, because QSaveFile::commit() would otherwise
// rename a temporary that a full disk left short or empty over the old file.
// On any failure the writing is cancelled and the old file stays as it was.
bool commitWhole(QSaveFile& file);

// Replaces `path` with `bytes` through a locked temporary "<name>.XXXXXX" in
// the same folder, flushed and renamed into place; a killed writer's
// temporary is removed at the next start (removeLauncherLeftovers). On
// failure the old file stays and the failure says why.
Result<void> writeFileAtomically(const QString& path, const QByteArray& bytes);
