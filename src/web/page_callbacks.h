#pragma once

// The page calling back into the launcher: the web channel its click
// handlers call over, and the launcher functions they may reach. The way
// there, the launcher calling the page, is web/page_script_calls.h.

#include "web/js_function.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QWebChannel;
class QWebEnginePage;
class PageCallbacks;

// The one object a page's script can reach in the launcher: click handlers
// call it over the web channel. It carries nothing but the call.
class PageCallbackRelay : public QObject
{
    Q_OBJECT
public:
    explicit PageCallbackRelay(PageCallbacks* bridge);

    // A click of the handler that `token` names, with the values read at the
    // click. The token is taken as any value so that a call with a wrong one
    // still arrives and is refused where it can be seen.
    Q_INVOKABLE void invoke(const QJsonValue& token, const QJsonObject& values);

private:
    PageCallbacks* m_bridge;
};

// The launcher's side of one page's callbacks: the web channel and
// its client script, injected into the main world of every document the page
// loads, and the launcher functions the page's elements may call.
//
// Every handler hung on a document is known to the launcher by a token of
// its own, unguessable, that only the handler in that document holds. All
// tokens are dropped when the main frame starts a new navigation, so a later
// document (of any origin) cannot call what the launcher hung on an earlier
// one; such calls are refused and logged. It is a child of the page and
// lives as long as the page.
class PageCallbacks : public QObject
{
    Q_OBJECT
public:
    // Name of the page-side function that hands a click to the launcher.
    static constexpr const char* kSendFunction = "__kestraneLauncherCall";
    // Name of the relay in the web channel.
    static constexpr const char* kRelayName = "launcher";

    // The bridge of `page`, installed on first use. Documents created from
    // then on can reach the launcher.
    static PageCallbacks* install(QWebEnginePage* page);
    // The bridge of `page`, or null when none was installed.
    static PageCallbacks* of(const QWebEnginePage* page);

    // Keeps `function` until the main frame navigates anew and returns the
    // token the handler of the current document calls it by.
    QString registerFunction(std::shared_ptr<JsFunction> function);
    // Keeps `function` for the life of the page, for a handler that the
    // launcher's own document-creation script puts into every document.
    QString registerForEveryDocument(std::shared_ptr<JsFunction> function);

    // Runs `done` once every call the current document's handlers made
    // before now has been delivered: one call of its own, sent after them,
    // comes back after them. Nothing runs when the page moves on first.
    void afterPendingCalls(std::function<void()> done);

    // From now on script results and clicks are dropped: the owner of the
    // page is going away and must not be called back.
    void shutdown() { m_shutDown = true; }
    bool isShutDown() const { return m_shutDown; }

signals:
    // A call that named no handler of the current document was refused.
    void callRefused();

private:
    friend class PageCallbackRelay;
    struct Handler
    {
        std::shared_ptr<JsFunction> function;
        QString origin; // of the document the handler was hung on
        bool everyDocument = false;
    };

    explicit PageCallbacks(QWebEnginePage* page);
    QString keep(Handler handler);
    void deliver(const QString& token, const PageValues& values);
    void refuse(const char* why);
    void dropHandlers();
    QString currentOrigin() const;

    QWebEnginePage* m_page;
    QWebChannel* m_channel;
    PageCallbackRelay* m_relay;
    QHash<QString, Handler> m_handlers;
    bool m_shutDown = false;
};
