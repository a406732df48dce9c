#pragma once

#include <QString>

// An advisory lock on a file, held from a successful tryLock() for the life
// of the object. The kernel drops it when the process ends, however it ends,
// so a crashed holder never blocks anyone.
class FileLock
{
public:
    enum class Open
    {
        ExistingOnly, // no lock file, nothing to lock
        CreateIfMissing,
        CreateNotThroughLink // a link planted at the path is refused
    };
    enum class Mode
    {
        Shared,
        Exclusive
    };

    FileLock(const QString& path, Open open);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // Takes the lock without waiting; false while another holder keeps it
    // (or the file could not be opened).
    bool tryLock(Mode mode);

private:
    int m_fd = -1;
};
