#include "web/web_profile.h"

#include "os/file_lock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <QWebEngineProfile>

namespace {

constexpr const char* kStorageName = "kestrane";
constexpr int kLockPollMs = 50;

QString launcherDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString launcherCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

// Every process that uses the profile holds a shared lock on this file for
// its whole life; the kernel drops it when the process ends, however it ends.
QString inUseLockPath()
{
    return launcherDataFolder() + QStringLiteral("/profile-in-use.lock");
}

// Holds the shared lock while the profile lives.
class ProfileInUse : public QObject
{
public:
    explicit ProfileInUse(QObject* parent)
        : QObject(parent), m_lock(createdLockPath(), FileLock::Open::CreateIfMissing)
    {
        m_lock.tryLock(FileLock::Mode::Shared);
    }

private:
    static QString createdLockPath()
    {
        QDir().mkpath(launcherDataFolder());
        return inUseLockPath();
    }

    FileLock m_lock;
};

// Waits until no process holds the profile, at most `waitMs`.
void waitUntilUnused(int waitMs)
{
    if (!QFileInfo::exists(inUseLockPath()))
        return;
    FileLock lock(inUseLockPath(), FileLock::Open::ExistingOnly);
    if (!lock.isOpen())
        return;
    const QDeadlineTimer deadline(waitMs);
    while (!lock.tryLock(FileLock::Mode::Exclusive) && !deadline.hasExpired())
        QThread::msleep(kLockPollMs);
}

bool removeFolder(const QString& path)
{
    QDir dir(path);
    return !dir.exists() || dir.removeRecursively();
}

} // namespace

QString webProfileStoragePath()
{
    return launcherDataFolder() + QStringLiteral("/QtWebEngine/") + QLatin1String(kStorageName);
}

QString webProfileCachePath()
{
    return launcherCacheFolder() + QStringLiteral("/QtWebEngine/") + QLatin1String(kStorageName);
}

QWebEngineProfile* sharedWebProfile()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    // Kept as a child of the application object rather than in a static, so
    // it ends with the application and a new application gets a fresh one.
    const QString objectName = QStringLiteral("SharedWebProfile");
    if (auto* existing = app->findChild<QWebEngineProfile*>(objectName, Qt::FindDirectChildrenOnly))
        return existing;
    auto* profile = new QWebEngineProfile(QString::fromLatin1(kStorageName), app);
    profile->setObjectName(objectName);
    // Qt's own defaults, set explicitly so that the uninstall removes exactly these.
    profile->setPersistentStoragePath(webProfileStoragePath());
    profile->setCachePath(webProfileCachePath());
    // Created after the profile, so that it is let go only after the profile.
    new ProfileInUse(app);
    return profile;
}

bool removeWebProfileData(int waitMs)
{
    // Without the application's names the folders would be the organisation's or the user's own.
    if (QCoreApplication::organizationName().isEmpty() ||
        QCoreApplication::applicationName().isEmpty())
        return false;
    waitUntilUnused(waitMs);
    const bool cache = removeFolder(launcherCacheFolder());
    // The organisation's cache folder holds nothing else of ours.
    QDir().rmdir(QFileInfo(launcherCacheFolder()).path());
    // Last, with the lock file in it.
    const bool data = removeFolder(launcherDataFolder());
    return cache && data;
}
