#include "web/page_callbacks.h"

#include "web/script_literals.h"
#include "web/web_logging.h"

#include <QFile>
#include <QJsonValue>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrl>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

namespace {

constexpr const char* kBridgeScriptName = "kestrane-page-bridge";

QString webChannelClientSource()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcWeb) << "web channel client script missing; pages cannot call the launcher";
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

// Runs at document creation in the main world. The channel client is kept
// inside a function of its own so the page's globals stay as they were; the
// only name added is the send function, fixed so that page script cannot
// replace it. Clicks before the channel is up wait in a queue.
QString bridgeScriptSource()
{
    const QString client = webChannelClientSource();
    QString source = QStringLiteral("(function () {\n"
                                    "var module = undefined, exports = undefined;\n");
    source += client;
    source +=
        QStringLiteral(
            "\nvar queue = [], relay = null;\n"
            "function send(id, values) {\n"
            "  if (relay) relay.invoke(id, values); else queue.push([id, values]);\n"
            "}\n"
            "Object.defineProperty(window, '%1', { value: send });\n"
            "if (typeof QWebChannel !== 'function' || typeof qt === 'undefined' || "
            "!qt.webChannelTransport)\n"
            "  return;\n"
            "new QWebChannel(qt.webChannelTransport, function (channel) {\n"
            "  relay = channel.objects['%2'];\n"
            "  queue.splice(0).forEach(function (call) { relay.invoke(call[0], call[1]); });\n"
            "});\n"
            "})();\n")
            .arg(QLatin1StringView(PageCallbacks::kSendFunction),
                 QLatin1StringView(PageCallbacks::kRelayName));
    return source;
}

} // namespace

PageCallbackRelay::PageCallbackRelay(PageCallbacks* bridge) : QObject(bridge), m_bridge(bridge) {}

void PageCallbackRelay::invoke(const QJsonValue& token, const QJsonObject& values)
{
    if (!token.isString() || token.toString().isEmpty()) {
        m_bridge->refuse("a call without a handler token");
        return;
    }
    // Only texts are taken from the page; anything else reads as "".
    PageValues texts;
    for (auto it = values.begin(); it != values.end(); ++it)
        texts.insert(it.key(), it.value().isString() ? it.value().toString() : QString());
    // The launcher function runs in a turn of its own, so that it may close
    // or delete the page's window without pulling the channel from under
    // the call that is still on the stack.
    QTimer::singleShot(0, m_bridge, [bridge = m_bridge, token = token.toString(), texts] {
        bridge->deliver(token, texts);
    });
}

PageCallbacks::PageCallbacks(QWebEnginePage* page)
    : QObject(page), m_page(page), m_channel(new QWebChannel(this)),
      m_relay(new PageCallbackRelay(this))
{
    setObjectName(QStringLiteral("PageCallbacks"));
    m_channel->registerObject(QLatin1StringView(kRelayName), m_relay);
    page->setWebChannel(m_channel, QWebEngineScript::MainWorld);

    QWebEngineScript script;
    script.setName(QLatin1StringView(kBridgeScriptName));
    script.setSourceCode(bridgeScriptSource());
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);

    // A new navigation of the main frame: whatever the launcher hung on the
    // document that is going away must not answer the next one.
    connect(page, &QWebEnginePage::loadStarted, this, &PageCallbacks::dropHandlers);
}

PageCallbacks* PageCallbacks::install(QWebEnginePage* page)
{
    if (!page)
        return nullptr;
    if (PageCallbacks* existing = of(page))
        return existing;
    return new PageCallbacks(page);
}

PageCallbacks* PageCallbacks::of(const QWebEnginePage* page)
{
    return page ? page->findChild<PageCallbacks*>(QStringLiteral("PageCallbacks"),
                                                  Qt::FindDirectChildrenOnly)
                : nullptr;
}

QString PageCallbacks::registerFunction(std::shared_ptr<JsFunction> function)
{
    return keep(Handler{std::move(function), currentOrigin()});
}

QString PageCallbacks::registerForEveryDocument(std::shared_ptr<JsFunction> function)
{
    return keep(Handler{std::move(function), QString(), true});
}

void PageCallbacks::afterPendingCalls(std::function<void()> done)
{
    auto token = std::make_shared<QString>();
    *token = registerFunction(
        std::make_shared<JsFunction>([this, token, done = std::move(done)](const PageValues&) {
            m_handlers.remove(*token);
            done();
        }));
    m_page->runJavaScript(
        QStringLiteral("window[%1](%2, {});")
            .arg(jsonStringLiteral(QString::fromLatin1(kSendFunction)), jsonStringLiteral(*token)),
        QWebEngineScript::MainWorld);
}

QString PageCallbacks::keep(Handler handler)
{
    // 128 bits from the system's generator: no document can guess another's.
    QByteArray bits(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bits.begin(), bits.end());
    const QString token = QString::fromLatin1(bits.toHex());
    m_handlers.insert(token, std::move(handler));
    return token;
}

void PageCallbacks::deliver(const QString& token, const PageValues& values)
{
    if (m_shutDown)
        return;
    const auto found = m_handlers.constFind(token);
    if (found == m_handlers.constEnd()) {
        refuse("a call from a document that holds no handler of the launcher");
        return;
    }
    if (!found->everyDocument && found->origin != currentOrigin()) {
        refuse("a call from a document of another origin");
        return;
    }
    // A copy: the launcher function may navigate the page and drop the handlers.
    const std::shared_ptr<JsFunction> function = found->function;
    function->invoke(values);
}

void PageCallbacks::refuse(const char* why)
{
    qCWarning(lcWeb).noquote() << "refused" << why << "at" << m_page->url().toDisplayString();
    emit callRefused();
}

void PageCallbacks::dropHandlers()
{
    m_handlers.removeIf([](const auto& entry) { return !entry.value().everyDocument; });
}

QString PageCallbacks::currentOrigin() const
{
    return m_page->url()
        .adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                  QUrl::RemoveUserInfo)
        .toString();
}
