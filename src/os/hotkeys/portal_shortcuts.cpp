/*
 * Binds global hotkeys through the desktop portal's GlobalShortcuts D-Bus interface.
 * registerHotkey and unregisterHotkey only edit m_shortcuts; scheduleSync folds a burst of edits
 * into one sync on the next event-loop turn, which closes any open session and starts
 * CreateSession with the whole set. Every portal call goes through request, which subscribes to
 * that request's Response before calling. onResponse passes the answer to PortalConversation and
 * issues whatever step it names: ListShortcuts, BindShortcuts, ready or failure. Only one Response
 * is awaited at a time (m_waitingPath), and edits that arrive meanwhile are held back until it
 * comes. Activated signals are checked against the conversation and mapped back to hotkey ids.
 */
#include "os/hotkeys/portal_shortcuts.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QTimer>

namespace {
Q_LOGGING_CATEGORY(lcPortal, "kestrane.os.hotkeys", QtInfoMsg)

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Starting the portal on first use can take a while on a busy desktop.
constexpr int kVersionAnswerMs = 10000;
} // namespace

PortalShortcuts::PortalShortcuts(const QDBusConnection& bus, QObject* parent)
    : HotkeyBackend(parent), m_bus(bus)
{
    registerPortalShortcutTypes();
    // The Activated subscription lasts as long as the object and is not tied to a session;
    // onActivated drops what does not belong to the current conversation, so a new session needs
    // no new subscription.
    m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                  SLOT(onActivated(QDBusMessage)));
}

PortalShortcuts::~PortalShortcuts()
{
    // The Response subscription is dropped before the session is closed, so no answer reaches
    // onResponse for a conversation that is gone.
    stopWaiting();
    closeSession();
    m_bus.disconnect(kService, kPath, kInterface, QStringLiteral("Activated"), this,
                     SLOT(onActivated(QDBusMessage)));
}

void PortalShortcuts::askVersion(const QDBusConnection& bus, QObject* context,
                                 std::function<void(unsigned)> answered)
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    // The watcher and the connection both depend on `context`: once it is destroyed, `answered` is
    // not called.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, kVersionAnswerMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [watcher, answered = std::move(answered)] {
                         watcher->deleteLater();
                         const QDBusPendingReply<QDBusVariant> reply = *watcher;
                         if (reply.isError()) {
                             qCInfo(lcPortal)
                                 << "no global shortcuts portal:" << reply.error().message();
                             // Any error, including no reply within kVersionAnswerMs or no portal
                             // service at all, is reported as version 0.
                             answered(0);
                             return;
                         }
                         // A value that does not convert to a number also gives 0.
                         answered(reply.value().variant().toUInt());
                     });
}

bool PortalShortcuts::registerHotkey(int id, const HotkeyName& name, const HotkeyChord& chord)
{
    // An empty trigger means the chord cannot be written for the portal; the id is dropped so that
    // an earlier binding of it does not stay behind.
    const QString trigger = portalTrigger(chord);
    if (trigger.isEmpty()) {
        unregisterHotkey(id);
        return false;
    }
    // Replaces any earlier entry for the id. True only means the key is queued: whether it was
    // bound is reported later through ready() or failed().
    m_shortcuts[id] = Shortcut{name, trigger};
    scheduleSync();
    return true;
}

void PortalShortcuts::unregisterHotkey(int id)
{
    // erase returns how many entries went, so an unknown id causes no resync.
    if (m_shortcuts.erase(id))
        scheduleSync();
}

// The registry changes the keys one by one: they go to the portal together,
// once the event loop runs again.
void PortalShortcuts::scheduleSync()
{
    if (m_syncScheduled)
        return;
    m_syncScheduled = true;
    // A zero-delay timer: registering three keys in a row gives one sync, not three. Because the
    // timer's context is `this`, it does not fire after destruction.
    QTimer::singleShot(0, this, [this] {
        m_syncScheduled = false;
        sync();
    });
}

void PortalShortcuts::sync()
{
    // Opening a session now would race the request still in flight; the flag makes onResponse
    // resync once the answer is in.
    if (!m_waitingPath.isEmpty()) {
        m_changedWhileWaiting = true;
        return;
    }
    // Every sync starts over with a new session holding the whole set. An empty set closes the
    // session and opens none.
    closeSession();
    if (m_shortcuts.empty())
        return;
    QStringList ids;
    for (const auto& [id, shortcut] : m_shortcuts)
        ids << shortcut.name.shortcutId;
    m_conversation = std::make_unique<PortalConversation>(ids);
    // The token counter is shared with request(): on a first sync this token is
    // "kestrane_session1" and the CreateSession handle token is "kestrane2".
    const QString token = QStringLiteral("kestrane_session%1").arg(++m_tokens);
    // The options map must be the last argument, because request() adds handle_token to it.
    request(QStringLiteral("CreateSession"),
            {QVariantMap{{QStringLiteral("session_handle_token"), token},
                         {QStringLiteral("shortcuts"), QVariant::fromValue(shortcutList())}}});
}

void PortalShortcuts::closeSession()
{
    if (!m_conversation)
        return;
    // The session is empty while CreateSession has not been answered; then there is nothing to
    // close on the portal.
    const QString session = m_conversation->session();
    m_conversation.reset();
    if (session.isEmpty())
        return;
    // Sent without waiting: the reply is not watched.
    m_bus.asyncCall(QDBusMessage::createMethodCall(kService, session,
                                                   QStringLiteral("org.freedesktop.portal.Session"),
                                                   QStringLiteral("Close")));
}

PortalShortcutList PortalShortcuts::shortcutList() const
{
    PortalShortcutList list;
    // std::map iterates in id order, so the same set always produces the same list.
    for (const auto& [id, shortcut] : m_shortcuts)
        list.append({shortcut.name.shortcutId,
                     {{QStringLiteral("description"), shortcut.name.description},
                      {QStringLiteral("preferred_trigger"), shortcut.trigger}}});
    return list;
}

// Every request's options end with its handle token; the Response is
// awaited on the path that token gives, subscribed before the call so that
// a quick answer is not missed.
void PortalShortcuts::request(const QString& method, QVariantList arguments)
{
    const QString token = QStringLiteral("kestrane%1").arg(++m_tokens);
    // The caller's last argument must be the options map; it is taken off, given the handle token
    // and appended again.
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    // The Response comes on a path built from this connection's unique name and the token, so it
    // is known before the call returns.
    m_waitingPath = portalRequestPath(m_bus.baseService(), token);
    m_bus.connect(kService, m_waitingPath, kRequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(QDBusMessage)));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, method] {
        watcher->deleteLater();
        // Only an error on the call itself lands here. A successful reply just names the request,
        // and the real result arrives later as Response.
        if (watcher->isError())
            fail(method + QStringLiteral(": ") + watcher->error().message());
    });
}

void PortalShortcuts::stopWaiting()
{
    if (m_waitingPath.isEmpty())
        return;
    m_bus.disconnect(kService, m_waitingPath, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(QDBusMessage)));
    m_waitingPath.clear();
}

void PortalShortcuts::onResponse(const QDBusMessage& message)
{
    // Responses on another path, or arriving after fail() or closeSession() cleared the
    // conversation, are ignored.
    if (message.path() != m_waitingPath || !m_conversation)
        return;
    stopWaiting();
    const QVariantList arguments = message.arguments();
    // value() gives an empty variant for a missing argument, so a malformed message reads as code
    // 0 with empty results.
    const unsigned code = arguments.value(0).toUInt();
    const QVariantMap results = qdbus_cast<QVariantMap>(arguments.value(1));
    // The answer is recorded before the resync check, so the closeSession() inside sync() sees
    // whatever session the conversation now holds.
    const PortalConversation::Step step = m_conversation->answer(code, results);
    if (m_changedWhileWaiting) {
        m_changedWhileWaiting = false;
        sync();
        return;
    }
    // Left empty here; request() adds the handle token.
    const QVariantMap options;
    const QDBusObjectPath session(m_conversation->session());
    switch (step) {
    case PortalConversation::Step::ListShortcuts:
        request(QStringLiteral("ListShortcuts"), {QVariant::fromValue(session), options});
        break;
    case PortalConversation::Step::BindShortcuts:
        request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(session), QVariant::fromValue(shortcutList()), QString(),
                 options});
        break;
    case PortalConversation::Step::Ready:
        qCInfo(lcPortal) << "global shortcuts bound through the desktop portal";
        emit ready();
        break;
    case PortalConversation::Step::Failed:
        fail(QStringLiteral("the portal answered %1").arg(code));
        break;
    // The conversation is only begun by sync(), never as a follow-up step here.
    case PortalConversation::Step::CreateSession:
        break;
    }
}

void PortalShortcuts::onActivated(const QDBusMessage& message)
{
    // With no conversation there is no bound session, so activations are ignored.
    if (!m_conversation)
        return;
    const QVariantList arguments = message.arguments();
    // The conversation checks the session path against its own and yields a shortcut id only for
    // activations it accepts.
    const auto shortcut = m_conversation->activation(
        arguments.value(0).value<QDBusObjectPath>().path(), arguments.value(1).toString());
    if (!shortcut)
        return;
    // The loop does not stop at the first match: every id sharing the shortcut id is emitted.
    for (const auto& [id, entry] : m_shortcuts)
        if (entry.name.shortcutId == *shortcut)
            emit activated(id);
}

void PortalShortcuts::fail(const QString& why)
{
    qCWarning(lcPortal) << "global shortcuts portal failed:" << why;
    stopWaiting();
    // Activations are ignored from here until the next sync() opens a new conversation.
    m_conversation.reset();
    emit failed();
}
