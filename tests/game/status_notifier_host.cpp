#include "status_notifier_host.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMutex>
#include <QMutexLocker>

namespace {
const QString kWatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kWatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString kItemPath = QStringLiteral("/StatusNotifierItem");
const QString kItemInterface = QStringLiteral("org.kde.StatusNotifierItem");
} // namespace

// The watcher object on the bus. Programs read its properties and register
// their items with it; it lives in the host's thread.
class StatusNotifierWatcher : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered CONSTANT)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion CONSTANT)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)

public:
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }
    QStringList RegisteredStatusNotifierItems() const
    {
        // The list is appended on the watcher's thread and read from the caller's, so both sides
        // lock; the caller gets a copy.
        QMutexLocker lock(&m_mutex);
        return m_items;
    }

public slots:
    void RegisterStatusNotifierItem(const QString& service)
    {
        {
            // The inner scope releases the lock before the emit, so receivers never run while it
            // is held.
            QMutexLocker lock(&m_mutex);
            m_items.append(service);
        }
        emit StatusNotifierItemRegistered(service);
    }
    // Ignored: the host is always reported as registered.
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    mutable QMutex m_mutex;
    QStringList m_items;
};

StatusNotifierHost::StatusNotifierHost()
{
    m_thread.setObjectName(QStringLiteral("status notifier host"));
    m_thread.start();
    // Created without a parent, since Qt cannot move an object that has one to another thread.
    m_watcher = new StatusNotifierWatcher;
    m_watcher->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, m_watcher, &QObject::deleteLater);

    // Put on the bus from its own thread, where the bus then calls it.
    QMetaObject::invokeMethod(
        m_watcher,
        [this] {
            QDBusConnection bus = QDBusConnection::sessionBus();
            // The && chain stops at the first failure, so the service name is only claimed once
            // the object is exported.
            m_running = bus.isConnected() &&
                        bus.registerObject(kWatcherPath, m_watcher,
                                           QDBusConnection::ExportAllSlots |
                                               QDBusConnection::ExportAllSignals |
                                               QDBusConnection::ExportAllProperties) &&
                        bus.registerService(kWatcherService);
        },
        Qt::BlockingQueuedConnection);
}

StatusNotifierHost::~StatusNotifierHost()
{
    // This must come before quit(): once the thread's loop has stopped, a blocking queued call
    // would never be answered.
    QMetaObject::invokeMethod(
        m_watcher,
        [] {
            QDBusConnection bus = QDBusConnection::sessionBus();
            bus.unregisterService(kWatcherService);
            bus.unregisterObject(kWatcherPath);
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

QStringList StatusNotifierHost::items() const
{
    return m_watcher->RegisteredStatusNotifierItems();
}

bool StatusNotifierHost::contextMenu(const QString& item, const QPoint& at) const
{
    // `item` is a bus name as given at registration; the object path is always
    // /StatusNotifierItem.
    QDBusMessage call = QDBusMessage::createMethodCall(item, kItemPath, kItemInterface,
                                                       QStringLiteral("ContextMenu"));
    call << at.x() << at.y();
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, 10000);
    // An error reply or the 10-second timeout gives false.
    return reply.type() == QDBusMessage::ReplyMessage;
}

#include "status_notifier_host.moc"
