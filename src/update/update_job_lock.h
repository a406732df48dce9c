#pragma once

#include "os/file_lock.h"

#include <QString>

// One update job at a time per user: an exclusive lock on a file in the
// update cache folder, held for the life of the object. Two jobs that share
// one download file would otherwise write into it together. The lock ends
// with the process, so a crashed job never blocks the next one; nor does
// anything else found at the path: a link, a folder or a pipe there is
// replaced by a lock file (never followed).
class UpdateJobLock
{
public:
    explicit UpdateJobLock(const QString& lockFilePath);

    // False when another job holds the lock (or the lock file cannot be opened).
    bool isHeld() const { return m_held; }
    QString path() const { return m_path; }
    // Why the lock file could not be opened (the system's error code), or 0.
    int openError() const { return m_file.openError(); }
    // What was at the path instead of a lock file and has been replaced.
    QString replacedEntry() const { return m_file.replacedEntry(); }

private:
    QString m_path;
    FileLock m_file;
    bool m_held = false;
};
