#include "game/cache_cleaner.h"

#include "game/game_logging.h"

#include <QThread>

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QString toQString(const fs::path& path)
{
    return QString::fromStdString(path.string());
}

bool isDesktopIni(const fs::path& name)
{
    return toQString(name).compare(QLatin1String("desktop.ini"), Qt::CaseInsensitive) == 0;
}

// Read-only here means the owner may not write; a folder also needs to be
// searchable to be emptied. Never called on a link, which chmod would follow.
void makeWritable(const fs::path& path, fs::file_status status)
{
    const fs::perms wanted =
        fs::is_directory(status)
            ? fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec
            : fs::perms::owner_write;
    if ((status.permissions() & wanted) == wanted)
        return;
    std::error_code ec;
    fs::permissions(path, wanted, fs::perm_options::add, ec);
}

void traceFailedDeletion(const fs::path& name, int errorCode)
{
    qCDebug(lcCacheClean).noquote()
        << QStringLiteral("***********删除文件:%1失败，错误代码:%2******************")
               .arg(toQString(name))
               .arg(errorCode);
}

bool cleanFolderAt(const fs::path& folder)
{
    qCDebug(lcCacheClean).noquote() << QStringLiteral("开始清理%1文件夹").arg(toQString(folder));
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec)
        return false;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        const fs::path path = it->path();
        const fs::path name = path.filename();
        if (isDesktopIni(name))
            continue;
        // The entry itself, never what a link points to.
        const fs::file_status status = fs::symlink_status(path, ec);
        if (ec)
            continue;
        if (fs::is_directory(status)) {
            makeWritable(path, status);
            cleanFolderAt(path);
            // Fails while a desktop.ini or an undeletable file is left inside.
            ::rmdir(path.c_str());
            continue;
        }
        if (!fs::is_symlink(status))
            makeWritable(path, status);
        if (::unlink(path.c_str()) != 0)
            traceFailedDeletion(name, errno);
    }
    return true;
}

} // namespace

CacheCleaner::CacheCleaner(QObject* parent) : QObject(parent) {}

CacheCleaner::~CacheCleaner()
{
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

bool CacheCleaner::start(const QString& folder)
{
    if (m_worker)
        return false;
    m_worker = QThread::create([folder] { cleanFolder(folder); });
    connect(m_worker, &QThread::finished, this, [this] {
        m_worker->deleteLater();
        m_worker = nullptr;
        emit finished();
    });
    m_worker->start();
    return true;
}

bool CacheCleaner::cleanFolder(const QString& folder)
{
    if (folder.isEmpty())
        return false;
    qCDebug(lcCacheClean).noquote() << QStringLiteral("临时文件夹路径为:%1").arg(folder);
    return cleanFolderAt(fs::path(folder.toStdString()));
}
