#pragma once

#include "capture/portal_screenshot_reply.h"
#include "capture/screen_grab.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>

class QDBusPendingCallWatcher;

// One non-interactive request to org.freedesktop.portal.Screenshot, from the
// call to its Response: the picture file it names becomes the frozen image
// of the screen at `place`. Calls `done` once, then deletes itself.
class PortalScreenshotRequest : public QObject
{
    Q_OBJECT
public:
    PortalScreenshotRequest(const ScreenPlace& place,
                            std::function<void(const ScreenGrabResult&)> done, QObject* parent);

    void start();

private slots:
    void onResponse(uint response, const QVariantMap& results);

private:
    void onCallFinished(QDBusPendingCallWatcher* call);
    bool listenAt(const QString& requestPath);
    void finish(const ScreenGrabResult& result);

    QDBusConnection m_bus;
    ScreenPlace m_place;
    std::function<void(const ScreenGrabResult&)> m_done;
    QString m_requestPath;
    bool m_finished = false;
};
