/*
 * Opens a path for reading without ever blocking, checks on the descriptor itself that it is a
 * regular file, and keeps the descriptor only then. A caller checks state(), then takes
 * lockExclusive(), then asks isStillAtPath() to learn whether the file it waited on was renamed
 * over, and only then calls readAll(). Every method after the constructor does nothing useful
 * unless the state is Open, and the descriptor lives until the destructor, which also drops the
 * lock.
 */
#include "os/regular_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFile::RegularFile(const QString& path, Create create) : m_path(QFile::encodeName(path))
{
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    // With O_CREAT the 0666 below is trimmed by the umask.
    if (create == Create::IfMissing)
        flags |= O_CREAT;
    // A signal arriving during the open gives EINTR; the open is simply tried again.
    do
        m_fd = ::open(m_path.constData(), flags, 0666);
    while (m_fd < 0 && errno == EINTR);
    if (m_fd < 0) {
        m_error = errno;
        // A folder refuses O_CREAT with EISDIR before any check of ours.
        m_state = m_error == ENOENT   ? State::Missing
                  : m_error == EISDIR ? State::NotRegular
                                      : State::Failed;
        return;
    }
    // Checking the open descriptor rather than the path means the type tested is the type of what
    // was actually opened.
    struct stat info = {};
    if (::fstat(m_fd, &info) != 0) {
        m_error = errno;
        m_state = State::Failed;
    } else if (!S_ISREG(info.st_mode)) {
        m_state = State::NotRegular;
    } else {
        m_state = State::Open;
        return;
    }
    ::close(m_fd);
    // Anything but a regular file is closed at once, so m_fd is -1 in every state except Open.
    m_fd = -1;
}

RegularFile::~RegularFile()
{
    if (m_fd >= 0)
        ::close(m_fd); // releases the lock
}

bool RegularFile::lockExclusive()
{
    if (m_state != State::Open)
        return false;
    int result = 0;
    // Blocks while another holder keeps the lock; an interrupted wait is retried rather than
    // reported.
    do
        result = ::flock(m_fd, LOCK_EX);
    while (result != 0 && errno == EINTR);
    if (result != 0)
        m_error = errno;
    return result == 0;
}

bool RegularFile::isStillAtPath() const
{
    struct stat opened = {};
    struct stat atPath = {};
    // stat() follows links, so a link at the path to this same file still counts. A path that is
    // now missing gives false.
    return m_state == State::Open && ::fstat(m_fd, &opened) == 0 &&
           ::stat(m_path.constData(), &atPath) == 0 && opened.st_dev == atPath.st_dev &&
           opened.st_ino == atPath.st_ino;
}

bool RegularFile::readAll(QByteArray& bytes)
{
    bytes.clear();
    if (m_state != State::Open)
        return false;
    // Rewinds first, so an earlier read leaves no offset behind and the bytes always start at
    // offset 0.
    if (::lseek(m_fd, 0, SEEK_SET) != 0) {
        m_error = errno;
        return false;
    }
    char buffer[16384];
    for (;;) {
        // Reads in 16 KiB chunks until read() returns 0, which marks the end of the file.
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got == 0)
            return true;
        if (got < 0) {
            if (errno == EINTR)
                continue;
            m_error = errno;
            return false;
        }
        bytes.append(buffer, got);
    }
}
