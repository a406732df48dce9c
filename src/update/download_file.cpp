/*
 * Writes an update download through a raw descriptor. create opens a new file with owner-only
 * permission, write appends every byte, and keep syncs and closes the file. Until keep succeeds,
 * the destructor deletes the file, but only when create made it.
 */
#include "download_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

DownloadFile::DownloadFile(QString path) : m_path(std::move(path)) {}

DownloadFile::~DownloadFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Only a file this object created is deleted, never one found at the path.
    if (m_created && !m_kept)
        ::unlink(QFile::encodeName(m_path).constData());
}

bool DownloadFile::create()
{
    m_fd = ::open(QFile::encodeName(m_path).constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0)
        m_error = errno;
    m_created = m_fd >= 0;
    return m_created;
}

bool DownloadFile::write(QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes without an error counts as a full disk, so error() reports
            // ENOSPC.
            m_error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += n;
        m_size += n;
    }
    return true;
}

bool DownloadFile::keep()
{
    if (::fsync(m_fd) != 0)
        m_error = errno;
    // Close still runs after a failed fsync, but the first error recorded is the one kept.
    if (::close(m_fd) != 0 && m_error == 0)
        m_error = errno;
    m_fd = -1;
    // m_error also holds any earlier write failure, so a file with a failed write is never kept
    // and the destructor deletes it.
    m_kept = m_error == 0;
    return m_kept;
}

void removeWithoutFollowing(const QString& path)
{
    ::unlink(QFile::encodeName(path).constData());
}

qint64 freeBytesIn(const QString& folder)
{
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    // Blocks available to unprivileged users times the fragment size. For example, 1000 blocks of
    // 4096 bytes give 4096000.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}
