#pragma once

#include "web/js_function.h"

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

#include <memory>

class QWebChannel;
class QWebEnginePage;
class PageBridge;

// The one object a page's script can reach in the launcher: click handlers
// call it over the web channel. It carries nothing but the call.
class PageCallbackRelay : public QObject
{
    Q_OBJECT
public:
    explicit PageCallbackRelay(PageBridge* bridge);

    // A click of handler `handlerId`, with the values read at the click.
    Q_INVOKABLE void invoke(int handlerId, const QJsonObject& values);

private:
    PageBridge* m_bridge;
};

// The launcher's side of the script bridge of one page: the web channel and
// its client script, injected into the main world of every document the page
// loads, and the launcher functions the page's elements may call. It is a
// child of the page and lives as long as the page.
class PageBridge : public QObject
{
    Q_OBJECT
public:
    // Name of the page-side function that hands a click to the launcher.
    static constexpr const char* kSendFunction = "__kestraneLauncherCall";
    // Name of the relay in the web channel.
    static constexpr const char* kRelayName = "launcher";

    // The bridge of `page`, installed on first use. Documents created from
    // then on can reach the launcher.
    static PageBridge* Install(QWebEnginePage* page);
    // The bridge of `page`, or null when none was installed.
    static PageBridge* Of(const QWebEnginePage* page);

    // Keeps `function` for the life of the page and returns the id the page
    // calls it by.
    int Register(std::shared_ptr<JsFunction> function);

    // From now on script results and clicks are dropped: the owner of the
    // page is going away and must not be called back.
    void Shutdown() { m_shutDown = true; }
    bool IsShutDown() const { return m_shutDown; }

private:
    friend class PageCallbackRelay;
    explicit PageBridge(QWebEnginePage* page);
    void Deliver(int handlerId, const PageValues& values);

    QWebChannel* m_channel;
    PageCallbackRelay* m_relay;
    QHash<int, std::shared_ptr<JsFunction>> m_handlers;
    int m_nextHandlerId = 1;
    bool m_shutDown = false;
};
