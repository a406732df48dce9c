/*
 * Asks the desktop's screenshot portal, over the session bus, for a non-interactive picture and
 * turns its answer into a ScreenGrabResult. grabFromPortal makes a request owned by the caller's
 * context and starts it from the event loop; start subscribes to the request path it predicts,
 * watches for the portal leaving and sends the call; onCallFinished moves the subscription if the
 * portal named another path; onResponse reads and fits the picture file. Every ending passes
 * through finish, which acts at most once, unsubscribes, schedules the request's deletion and
 * calls done.
 */
#include "capture/screen_grab_portal.h"

#include "capture/capture_logging.h"
#include "capture/screen_grab_platform.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDir>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScreen>
#include <QStandardPaths>

namespace {
const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");

ScreenPlace placeOf(const QScreen* screen)
{
    // A null screen gives an empty geometry and desktop at ratio 1, which later leaves a
    // zero-sized picture and so EmptyPicture.
    if (!screen)
        return {};
    return {screen->geometry(), screen->devicePixelRatio(), screen->virtualGeometry()};
}

// The request's object path is known before the call: listening there first
// means an early Response cannot be missed.
QString requestPathFor(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName;
    // A unique name ":1.42" becomes "1_42", so the answer is expected at
    // /org/freedesktop/portal/desktop/request/1_42/<token>.
    sender.remove(0, sender.startsWith(u':') ? 1 : 0).replace(u'.', u'_');
    return QStringLiteral("%1/request/%2/%3").arg(kPortalPath, sender, token);
}
} // namespace

PortalScreenshotRequest::PortalScreenshotRequest(const ScreenPlace& place,
                                                 std::function<void(const ScreenGrabResult&)> done,
                                                 QObject* parent)
    : QObject(parent), m_bus(QDBusConnection::sessionBus()), m_place(place), m_done(std::move(done))
{
}

void PortalScreenshotRequest::start()
{
    if (!m_bus.isConnected()) {
        qCWarning(lcCapture).noquote() << "no session bus:" << m_bus.lastError().message();
        finish({{}, CaptureFailure::NoPortal});
        return;
    }
    // KDE's portal saves its picture there and fails when the folder is missing.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (!pictures.isEmpty())
        QDir().mkpath(pictures);

    // A random token keeps this request's path apart from any other request of the same
    // connection.
    const QString token = QStringLiteral("kestrane%1").arg(QRandomGenerator::global()->generate());
    if (!listenAt(requestPathFor(m_bus.baseService(), token))) {
        finish({{}, CaptureFailure::PortalError});
        return;
    }
    // The watcher is a child of the request, so it goes away with it once finish has run.
    auto* vanished = new QDBusServiceWatcher(kPortalService, m_bus,
                                             QDBusServiceWatcher::WatchForUnregistration, this);
    connect(vanished, &QDBusServiceWatcher::serviceUnregistered, this, [this] {
        qCWarning(lcCapture) << "the screenshot portal went away before it answered";
        finish({{}, CaptureFailure::PortalError});
    });

    QDBusMessage call = QDBusMessage::createMethodCall(
        kPortalService, kPortalPath, kScreenshotInterface, QStringLiteral("Screenshot"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("interactive"), false},
                              {QStringLiteral("modal"), false}};
    // The empty string is the parent window identifier: no window is named.
    call << QString() << options;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            &PortalScreenshotRequest::onCallFinished);
    qCDebug(lcCapture).noquote() << "screenshot asked of the portal, answer at" << m_requestPath;
}

bool PortalScreenshotRequest::listenAt(const QString& requestPath)
{
    // The portal gave the path already listened at, so the subscription stands.
    if (requestPath == m_requestPath)
        return true;
    // The old subscription is dropped first, so Responses from one path only reach onResponse.
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(kPortalService, m_requestPath, kRequestInterface,
                         QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    m_requestPath = requestPath;
    return m_bus.connect(kPortalService, m_requestPath, kRequestInterface,
                         QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
}

void PortalScreenshotRequest::onCallFinished(QDBusPendingCallWatcher* call)
{
    call->deleteLater();
    const QDBusPendingReply<QDBusObjectPath> reply = *call;
    if (reply.isError()) {
        const QDBusError error = reply.error();
        qCWarning(lcCapture).noquote()
            << "screenshot portal call failed:" << error.name() << error.message();
        // These error types mean nothing answers at that service, object, interface or method; any
        // other error counts as the portal failing.
        const bool absent = error.type() == QDBusError::ServiceUnknown ||
                            error.type() == QDBusError::UnknownObject ||
                            error.type() == QDBusError::UnknownInterface ||
                            error.type() == QDBusError::UnknownMethod;
        finish({{}, absent ? CaptureFailure::NoPortal : CaptureFailure::PortalError});
        return;
    }
    // Portals before 0.9 chose the request's path themselves.
    if (!listenAt(reply.value().path()))
        finish({{}, CaptureFailure::PortalError});
}

void PortalScreenshotRequest::onResponse(uint response, const QVariantMap& results)
{
    qCDebug(lcCapture) << "screenshot portal answered" << response << results;
    const PortalScreenshotReply reply = readScreenshotResponse(response, results);
    if (reply.failure) {
        finish({{}, reply.failure});
        return;
    }
    ScreenGrabResult taken = takePortalPicture(reply.path, m_place);
    // A null screen's empty place makes fitToScreen return an empty image without a failure, which
    // is caught here.
    if (!taken.failure && taken.picture.size().isEmpty())
        taken = {{}, CaptureFailure::EmptyPicture};
    finish(taken);
}

void PortalScreenshotRequest::finish(const ScreenGrabResult& result)
{
    // The portal leaving, a failed call and the Response can each call finish; only the first
    // counts.
    if (m_finished)
        return;
    m_finished = true;
    if (!m_requestPath.isEmpty())
        m_bus.disconnect(kPortalService, m_requestPath, kRequestInterface,
                         QStringLiteral("Response"), this, SLOT(onResponse(uint, QVariantMap)));
    // Deferred, so the object outlives the rest of this call and the caller's use of it.
    deleteLater();
    // The caller may end what owns this request.
    const auto done = std::move(m_done);
    done(result);
}

void grabFromPortal(QScreen* screen, QObject* context,
                    std::function<void(const ScreenGrabResult&)> done)
{
    // Owned by `context`: deleting it deletes the request and its connections, so `done` is never
    // called.
    auto* request = new PortalScreenshotRequest(placeOf(screen), std::move(done), context);
    // Answers come from the event loop, never before the caller has returned.
    QMetaObject::invokeMethod(request, &PortalScreenshotRequest::start, Qt::QueuedConnection);
}
