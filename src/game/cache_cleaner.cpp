/*
 * Runs the cache cleaning on a worker thread made with QThread::create, and gives the folder to
 * FolderEmptier with rules for what stays and what is traced. start makes at most one worker. When
 * it finishes, a slot on the cleaner's thread schedules the thread's deletion, clears m_worker so
 * that a later start is accepted, and emits finished. cleanFolder can also be called directly; it
 * returns whether FolderEmptier's run succeeded.
 */
#include "game/cache_cleaner.h"

#include "game/game_logging.h"
#include "os/folder_emptier.h"

#include <QFile>
#include <QThread>

namespace {

bool isDesktopIni(const QByteArray& name)
{
    return name.compare("desktop.ini", Qt::CaseInsensitive) == 0;
}

void traceFailedDeletion(const QByteArray& name, int errorCode)
{
    qCDebug(lcCacheClean).noquote()
        << QStringLiteral("***********删除文件:%1失败，错误代码:%2******************")
               .arg(QFile::decodeName(name))
               .arg(errorCode);
}

} // namespace

CacheCleaner::CacheCleaner(QObject* parent) : QObject(parent) {}

CacheCleaner::~CacheCleaner()
{
    // m_worker is still set only while its finished slot has not run, so the thread may still be
    // running; waiting first keeps it from being deleted mid-run.
    if (m_worker) {
        m_worker->wait();
        delete m_worker;
    }
}

bool CacheCleaner::start(const QString& folder)
{
    if (m_worker)
        return false;
    // The folder is captured by value because the worker runs after start has returned.
    m_worker = QThread::create([folder] { cleanFolder(folder); });
    connect(m_worker, &QThread::finished, this, [this] {
        m_worker->deleteLater();
        m_worker = nullptr;
        emit finished();
    });
    m_worker->start();
    return true;
}

bool CacheCleaner::cleanFolder(const QString& folder, const BeforeEntering& beforeEntering)
{
    if (folder.isEmpty())
        return false;
    qCDebug(lcCacheClean).noquote() << QStringLiteral("临时文件夹路径为:%1").arg(folder);
    FolderEmptier::Rules rules;
    rules.keeps = isDesktopIni;
    // The path is built only when the trace is on: a deep tree would
    // otherwise pay for it at every level.
    rules.entering = [](const FolderEmptier& emptier) {
        qCDebug(lcCacheClean).noquote()
            << QStringLiteral("开始清理%1文件夹").arg(emptier.currentFolder());
    };
    rules.notDeleted = [](const FolderEmptier&, const QByteArray& name, int error) {
        traceFailedDeletion(name, error);
    };
    if (beforeEntering) {
        // Captures beforeEntering by reference, which holds only because emptier.run() ends before
        // cleanFolder returns.
        rules.beforeEntering = [&beforeEntering](const FolderEmptier& emptier,
                                                 const QByteArray& name) {
            beforeEntering(emptier.currentFolder(), QFile::decodeName(name));
        };
    }
    FolderEmptier emptier(folder, std::move(rules));
    const Result<void> emptied = emptier.run();
    if (!emptied)
        qCWarning(lcCacheClean).noquote() << emptied.reason();
    return emptied.ok();
}
