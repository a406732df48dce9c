#pragma once

#include <QString>

// One update job at a time per user: an exclusive lock on a file in the
// update cache folder, held for the life of the object. Two jobs that share
// one download file would otherwise write into it together. The lock ends
// with the process, so a crashed job never blocks the next one.
class UpdateJobLock
{
public:
    explicit UpdateJobLock(const QString& lockFilePath);
    ~UpdateJobLock();
    UpdateJobLock(const UpdateJobLock&) = delete;
    UpdateJobLock& operator=(const UpdateJobLock&) = delete;

    // False when another job holds the lock (or the lock file cannot be opened).
    bool isHeld() const { return m_held; }

private:
    int m_fd = -1;
    bool m_held = false;
};
