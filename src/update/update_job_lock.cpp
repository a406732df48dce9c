/*
 * Tries the exclusive lock once during construction. m_held relies on m_file being declared before
 * it.
 */
#include "update/update_job_lock.h"

UpdateJobLock::UpdateJobLock(const QString& lockFilePath)
    : m_path(lockFilePath), m_file(lockFilePath, FileLock::Open::CreateReplacingNonRegular),
      m_held(m_file.tryLock(FileLock::Mode::Exclusive))
{
}
