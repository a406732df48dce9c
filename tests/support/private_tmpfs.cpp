/*
 * Moves this process into a mount namespace of its own, makes every mount in it private, and
 * mounts a size-limited tmpfs over the folder. Each failing step stores its errno text in m_whyNot
 * and leaves m_mounted false. fill() writes zeroed blocks until the file system reports ENOSPC.
 */
#include "private_tmpfs.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

PrivateTmpfs::PrivateTmpfs(const QString& folder, qint64 bytes) : m_folder(folder)
{
    QDir().mkpath(folder);
    const auto failed = [this](const char* step) {
        m_whyNot = QStringLiteral("no private tmpfs (%1: %2)")
                       .arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
    };
    if (::unshare(CLONE_NEWNS) != 0) {
        failed("unshare");
        return;
    }
    // Nothing mounted here may reach the machine's own mount table.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        failed("make mounts private");
        return;
    }
    // For example, 1048576 bytes gives "size=1048576,mode=0700", which leaves the mount usable by
    // its owner only.
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    if (::mount("kestrane-test", QFile::encodeName(folder).constData(), "tmpfs", 0,
                options.constData()) != 0) {
        failed("mount tmpfs");
        return;
    }
    m_mounted = true;
}

PrivateTmpfs::~PrivateTmpfs()
{
    // MNT_DETACH unmounts even while files on it are still open.
    if (m_mounted)
        ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
}

bool PrivateTmpfs::fill() const
{
    const QByteArray path = QFile::encodeName(m_folder + QStringLiteral("/filler"));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    static const char block[4096] = {};
    ssize_t n = 0;
    while ((n = ::write(fd, block, sizeof block)) > 0) {
    }
    // Only a write refused with ENOSPC counts as full; any other error, or a write of 0 bytes,
    // gives false.
    const bool full = n < 0 && errno == ENOSPC;
    // The last partial page too.
    while (full && ::write(fd, block, 1) == 1) {
    }
    ::close(fd);
    return full;
}
