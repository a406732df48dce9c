#include "os/new_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

NewFile::NewFile(QString path) : m_path(std::move(path)) {}

NewFile::~NewFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    // Only a file this object created is deleted, never one found at the path.
    if (m_created && !m_kept)
        ::unlink(QFile::encodeName(m_path).constData());
}

bool NewFile::create()
{
    m_fd = ::open(QFile::encodeName(m_path).constData(),
                  O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_fd < 0)
        m_error = errno;
    m_created = m_fd >= 0;
    return m_created;
}

bool NewFile::write(QByteArrayView bytes)
{
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_error = n < 0 ? errno : ENOSPC;
            return false;
        }
        done += n;
        m_size += n;
    }
    return true;
}

bool NewFile::keep()
{
    if (::close(m_fd) != 0 && m_error == 0)
        m_error = errno;
    m_fd = -1;
    m_kept = m_error == 0;
    return m_kept;
}

void removeWithoutFollowing(const QString& path)
{
    // unlink removes a link itself, never what it points at.
    ::unlink(QFile::encodeName(path).constData());
}
