#include "game/game_view.h"

#include "game/game_logging.h"
#include "web/js_function.h"
#include "web/page_callbacks.h"
#include "web/page_contract.h"
#include "web/script_literals.h"
#include "web/web_profile.h"

#include <QChildEvent>
#include <QMouseEvent>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <memory>

namespace {

constexpr const char* kHrefValue = "href";

// window.external of the game page and of its frames. Its answers are fixed,
// so it answers in the page itself, synchronously, as the page expects.
QString externalObjectSource()
{
    return QStringLiteral("(function () {\n"
                          "  var external = Object.freeze({\n"
                          "    %1: function () { return %3; },\n"
                          "    %2: function () { return %4; }\n"
                          "  });\n"
                          "  try {\n"
                          "    Object.defineProperty(window, 'external', { value: external, "
                          "configurable: false, writable: false });\n"
                          "  } catch (e) {\n"
                          "    try { window.external = external; } catch (ignored) {}\n"
                          "  }\n"
                          "})();\n")
        .arg(PageContract::GamePage::kGetVersion, PageContract::GamePage::kIsUserLoginClient)
        .arg(GameView::kClientVersion)
        .arg(GameView::kIsUserLoginClient ? QStringLiteral("true") : QStringLiteral("false"));
}

// A capturing click listener on the top document: from the clicked element
// up to the root, the first element whose tag is exactly "a" or "A" sends
// its href (empty when it has none). The click itself goes on unchanged.
QString clickTraceSource(const QString& token)
{
    return QStringLiteral(
               "(function () {\n"
               "  if (window !== window.top) return;\n"
               "  var send = window[%1];\n"
               "  document.addEventListener('click', function (event) {\n"
               "    for (var node = event.target; node; node = node.parentElement) {\n"
               "      var tag = node.tagName;\n"
               "      if (tag === 'a' || tag === 'A') {\n"
               "        var href = node.getAttribute ? node.getAttribute('href') : null;\n"
               "        if (typeof send === 'function') send(%2, { %3: href === null ? '' : "
               "String(href) });\n"
               "        return;\n"
               "      }\n"
               "    }\n"
               "  }, true);\n"
               "})();\n")
        .arg(jsonStringLiteral(QString::fromLatin1(PageCallbacks::kSendFunction)))
        .arg(jsonStringLiteral(token))
        .arg(jsonStringLiteral(QString::fromLatin1(kHrefValue)));
}

QWebEngineScript documentScript(const QString& name, const QString& source, bool subFrames)
{
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(subFrames);
    return script;
}

} // namespace

GameView::GameView(QWidget* parent) : QWebEngineView(parent)
{
    setObjectName(QStringLiteral("MyWebBrowser"));
    // The page's own context menu is not offered in the game.
    setContextMenuPolicy(Qt::NoContextMenu);
    auto* page = new QWebEnginePage(sharedWebProfile(), this);
    installPageScripts(page);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this](bool ok) {
        if (!ok)
            return;
        const QString url = this->page()->url().toString(QUrl::FullyEncoded);
        qCDebug(lcGame).noquote() << "document complete:" << url;
        emit documentComplete(url);
    });
    for (QObject* child : children())
        watchForPresses(child);
}

GameView::~GameView()
{
    if (PageCallbacks* bridge = PageCallbacks::of(page()))
        bridge->shutdown();
}

void GameView::showBackdropUntilLoaded(const QColor& colour)
{
    page()->setBackgroundColor(colour);
    connect(
        page(), &QWebEnginePage::loadFinished, this,
        [this](bool) { page()->setBackgroundColor(Qt::white); }, Qt::SingleShotConnection);
}

void GameView::navigate2(const QString& address)
{
    load(QUrl(address));
}

void GameView::refresh()
{
    triggerPageAction(QWebEnginePage::Reload);
}

void GameView::installPageScripts(QWebEnginePage* page)
{
    PageCallbacks* bridge = PageCallbacks::install(page);
    const QString token = bridge->registerForEveryDocument(std::make_shared<JsFunction>(
        [](const PageValues& values) {
            qCDebug(lcGameTrace).noquote()
                << QStringLiteral("单击事件:%1").arg(values.value(QString::fromLatin1(kHrefValue)));
        },
        QStringList{QString::fromLatin1(kHrefValue)}));
    page->scripts().insert(
        documentScript(QStringLiteral("kestrane-game-external"), externalObjectSource(), true));
    page->scripts().insert(documentScript(QStringLiteral("kestrane-game-click-trace"),
                                          clickTraceSource(token), false));
}

bool GameView::event(QEvent* event)
{
    // The engine draws the page, and takes its mouse input, in a child
    // widget it makes (and may make again); each one is watched.
    if (event->type() == QEvent::ChildAdded)
        watchForPresses(static_cast<QChildEvent*>(event)->child());
    return QWebEngineView::event(event);
}

void GameView::watchForPresses(QObject* child)
{
    if (child && child->isWidgetType()) {
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
}

bool GameView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        emit leftPressed();
    // The press still reaches the page.
    return QWebEngineView::eventFilter(watched, event);
}
