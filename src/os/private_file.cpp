#include "os/private_file.h"

#include "os/locked_temporary.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// While it is written only its owner may run it; once whole it gets the
// mode an installed program has (the replacement copies it along). Without a
// name nobody else can reach it either way.
constexpr mode_t kWhileWritten = 0700;
constexpr mode_t kInstalledProgram = 0755;

QByteArray descriptorPath(int fd)
{
    return "/proc/self/fd/" + QByteArray::number(fd);
}
} // namespace

PrivateFile::PrivateFile(QString folder, QString fallbackPrefix)
    : m_folder(std::move(folder)), m_fallbackPrefix(std::move(fallbackPrefix))
{
}

PrivateFile::~PrivateFile()
{
    if (m_map)
        ::munmap(m_map, size_t(m_size));
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PrivateFile::fail(int code)
{
    if (m_error == 0)
        m_error = code;
    return false;
}

bool PrivateFile::create()
{
    const QByteArray folder = QFile::encodeName(m_folder);
    m_fd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, kWhileWritten);
    if (m_fd >= 0)
        return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        return fail(errno);
    // No unnamed files here: a new name, gone before the first byte.
    LockedTemporary named(m_folder, m_fallbackPrefix, 0600);
    if (!named.isOpen())
        return fail(named.error());
    m_fd = ::fcntl(named.descriptor(), F_DUPFD_CLOEXEC, 0);
    if (m_fd < 0)
        return fail(errno);
    return true; // the temporary's name goes with `named`
}

bool PrivateFile::write(QByteArrayView bytes)
{
    if (m_fd < 0 || m_finished)
        return fail(EBADF);
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n = ::write(m_fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += n;
        m_size += n;
    }
    return true;
}

bool PrivateFile::finishWriting()
{
    if (m_fd < 0 || m_finished)
        return fail(EBADF);
    if (::fchmod(m_fd, kInstalledProgram) != 0)
        return fail(errno);
    const int readOnly = ::open(descriptorPath(m_fd).constData(), O_RDONLY | O_CLOEXEC);
    if (readOnly < 0)
        return fail(errno);
    // A late write error (a full disk, a network file system) shows here.
    const int closed = ::close(m_fd);
    const int closeError = errno;
    m_fd = readOnly;
    if (closed != 0)
        return fail(closeError);
    m_finished = true;
    return true;
}

QByteArrayView PrivateFile::bytes()
{
    if (!m_finished || m_size == 0)
        return {};
    if (!m_map) {
        void* map = ::mmap(nullptr, size_t(m_size), PROT_READ, MAP_PRIVATE, m_fd, 0);
        if (map == MAP_FAILED) {
            fail(errno);
            return {};
        }
        m_map = map;
    }
    return QByteArrayView(static_cast<const char*>(m_map), m_size);
}
