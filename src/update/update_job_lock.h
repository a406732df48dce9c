#pragma once

#include "os/file_lock.h"

#include <QString>

// One update job at a time per user: an exclusive lock on a file in the
// update cache folder, held for the life of the object. Two jobs that share
// one download file would otherwise write into it together. The lock ends
// with the process, so a crashed job never blocks the next one.
class UpdateJobLock
{
public:
    explicit UpdateJobLock(const QString& lockFilePath);

    // False when another job holds the lock (or the lock file cannot be opened).
    bool isHeld() const { return m_held; }

private:
    // Not through a link: the lock file is created, never written.
    FileLock m_file;
    bool m_held = false;
};
