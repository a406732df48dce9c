#include "os/folder_emptier.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool isDotOrDotDot(const char* name)
{
    return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

} // namespace

bool FolderEmptier::identify(int fd, Identity* out)
{
    struct statx sx = {};
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW,
                STATX_TYPE | STATX_MODE | STATX_INO | STATX_MNT_ID, &sx) != 0)
        return false;
    out->device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    out->inode = sx.stx_ino;
    out->mode = sx.stx_mode;
    out->hasMountId = (sx.stx_mask & STATX_MNT_ID) != 0;
    out->mountId = sx.stx_mnt_id;
    out->mountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) &&
                     (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return true;
}

FolderEmptier::FolderEmptier(QString folder, Rules rules)
    : m_folder(std::move(folder)), m_rules(std::move(rules))
{
}

FolderEmptier::~FolderEmptier()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

Result<void> FolderEmptier::run()
{
    // The top folder is the one asked for, even when its own name is a link.
    m_fd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    Identity top;
    const auto cannotRead = [this] {
        const int code = errno;
        return Failure{QStringLiteral("cannot read %1: %2")
                           .arg(m_folder, QString::fromLocal8Bit(std::strerror(code))),
                       code};
    };
    if (m_fd < 0 || !identify(m_fd, &top))
        return cannotRead();
    m_device = top.device;
    m_mountId = top.mountId;
    m_hasMountId = top.hasMountId;
    m_levels.push_back({{}, top.device, top.inode, {}, false});
    if (m_rules.entering)
        m_rules.entering(*this);
    if (!listCurrent())
        return cannotRead();
    for (;;) {
        Level& here = m_levels.back();
        if (!here.subfolders.empty()) {
            const std::string next = std::move(here.subfolders.back());
            here.subfolders.pop_back();
            enter(next);
        } else if (m_levels.size() == 1) {
            return succeeded();
        } else if (Result<void> left = leave(); !left) {
            return left;
        }
    }
}

QString FolderEmptier::currentFolder() const
{
    QString path = m_folder;
    for (std::size_t i = 1; i < m_levels.size(); ++i)
        path += u'/' + QFile::decodeName(QByteArray::fromStdString(m_levels[i].name));
    return path;
}

// Deletes what is not a folder at once and notes the subfolders, so that no
// listing stays open while a subfolder is emptied.
bool FolderEmptier::listCurrent()
{
    const int listFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    DIR* dir = listFd >= 0 ? ::fdopendir(listFd) : nullptr;
    if (!dir) {
        // A subfolder left unlisted is left full: removing it fails and tells.
        if (listFd >= 0)
            ::close(listFd);
        return false;
    }
    std::vector<std::string>& subfolders = m_levels.back().subfolders;
    while (const dirent* entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name))
            continue;
        const std::string name = entry->d_name;
        if (m_rules.keeps && m_rules.keeps(QByteArray::fromStdString(name))) {
            m_levels.back().keepsSomething = true;
            continue;
        }
        unsigned char type = entry->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st = {};
            if (::fstatat(m_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
                type = DT_DIR;
        }
        if (type == DT_DIR)
            subfolders.push_back(name);
        else
            removeEntry(name);
    }
    ::closedir(dir);
    std::reverse(subfolders.begin(), subfolders.end()); // emptied in the order listed
    return true;
}

void FolderEmptier::enter(const std::string& name)
{
    if (m_rules.beforeEntering)
        m_rules.beforeEntering(*this, QByteArray::fromStdString(name));
    Identity id;
    const int fd = openSubfolder(name, &id);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR) // no longer a folder: it goes as what it is
            removeEntry(name);
        else if (errno == EXDEV) // another mount: not entered, and not removable while mounted
            removeFolderEntry(name);
        else if (errno != ENOENT)
            notDeleted(name, errno);
        return;
    }
    // A folder the owner may not change cannot be emptied; it is in the cache, so it may be.
    if ((id.mode & S_IRWXU) != S_IRWXU)
        ::fchmod(fd, (id.mode & 07777) | S_IRWXU);
    ::close(m_fd);
    m_fd = fd;
    m_levels.push_back({name, id.device, id.inode, {}, false});
    if (m_rules.entering)
        m_rules.entering(*this);
    listCurrent();
}

// Opens a subfolder of the current folder on the same mount; -1 with errno
// EXDEV for a folder on another mount, ELOOP or ENOTDIR for what is not (or
// is no longer) a folder.
int FolderEmptier::openSubfolder(const std::string& name, Identity* found) const
{
    const auto onOwnMount = [this](int fd, Identity* id) {
        if (!identify(fd, id))
            return false;
        // The device tells another file system; the mount tells a bind mount of this one.
        if (id->device == m_device && !id->mountRoot &&
            (!m_hasMountId || !id->hasMountId || id->mountId == m_mountId))
            return true;
        errno = EXDEV;
        return false;
    };
    const auto closeKeepingErrno = [](int fd) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
    };
    Identity id;
    int fd = ::openat(m_fd, name.c_str(), kFolderFlags);
    if (fd < 0 && errno == EACCES) {
        // Unreadable for its owner (never for the superuser): its rights are
        // added through a handle of that very folder, never through its name.
        const int pathFd =
            ::openat(m_fd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (pathFd < 0)
            return -1;
        if (onOwnMount(pathFd, &id)) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(pathFd);
            ::chmod(self.constData(), (id.mode & 07777) | S_IRWXU);
            fd = ::openat(pathFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
        closeKeepingErrno(pathFd);
    }
    if (fd >= 0 && !onOwnMount(fd, found)) {
        closeKeepingErrno(fd);
        return -1;
    }
    return fd;
}

Result<void> FolderEmptier::leave()
{
    Level done = std::move(m_levels.back());
    m_levels.pop_back();
    const Level& parent = m_levels.back();
    const int up = ::openat(m_fd, "..", kFolderFlags);
    Identity id;
    if (up < 0 || !identify(up, &id) || id.device != parent.device || id.inode != parent.inode) {
        if (up >= 0)
            ::close(up);
        m_levels.push_back(std::move(done));
        return Failure{QStringLiteral("%1 was moved out of its folder during the cleaning; "
                                      "stopped there")
                           .arg(currentFolder())};
    }
    ::close(m_fd);
    m_fd = up;
    if (done.keepsSomething)
        m_levels.back().keepsSomething = true;
    else
        removeFolderEntry(done.name);
    return succeeded();
}

void FolderEmptier::removeEntry(const std::string& name)
{
    if (::unlinkat(m_fd, name.c_str(), 0) == 0 || errno == ENOENT)
        return;
    if (errno == EISDIR) // became a folder since it was listed: emptied in turn
        m_levels.back().subfolders.push_back(name);
    else
        notDeleted(name, errno);
}

void FolderEmptier::removeFolderEntry(const std::string& name)
{
    if (::unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT)
        notDeleted(name, errno);
}

void FolderEmptier::notDeleted(const std::string& name, int error)
{
    m_levels.back().keepsSomething = true;
    if (m_rules.notDeleted)
        m_rules.notDeleted(*this, QByteArray::fromStdString(name), error);
}
