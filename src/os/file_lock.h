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
        // Anything but a regular file at the path (a link, a folder, a
        // pipe) is replaced by a new lock file: removed without following
        // it, or, for a folder with content, moved aside. Holders of the
        // folder's own lock do this one at a time.
        CreateReplacingNonRegular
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
    // Why the lock file could not be opened: the system's error code, or 0.
    int openError() const { return m_openError; }
    // What CreateReplacingNonRegular found and replaced ("a link", "a
    // folder", "a folder, moved to <name>", ...); empty when nothing.
    QString replacedEntry() const { return m_replacedEntry; }
    // Takes the lock without waiting; false while another holder keeps it
    // (or the file could not be opened).
    bool tryLock(Mode mode);

private:
    void openReplacingNonRegular(const QString& path);

    int m_fd = -1;
    int m_openError = 0;
    QString m_replacedEntry;
};
