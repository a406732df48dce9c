#include "login/login_key_order.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWidget>

#include <utility>

namespace {

// The marker is a key no keyboard sends with this scan code: F24 is passed
// through by the engine and comes back unhandled, unlike keys it drops.
constexpr quint32 kMarkerScanCode = 0x4b45;
constexpr quint32 kMarkerVirtualKey = 0xffd5; // the X keysym of F24

bool isMarker(const QKeyEvent* event)
{
    return event->key() == Qt::Key_F24 && event->nativeScanCode() == kMarkerScanCode;
}

} // namespace

LoginKeyOrder::LoginKeyOrder(PageWidget pageWidget, KeyCall call, QObject* parent)
    : QObject(parent), m_pageWidget(std::move(pageWidget)), m_call(std::move(call))
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &LoginKeyOrder::limitReached);
}

LoginKeyOrder::~LoginKeyOrder() = default;

void LoginKeyOrder::hideMarkerFrom(QWebEnginePage* page)
{
    // The page cannot tell the marker from a real F24, a key keyboards no
    // longer have and a login page has no use for: it sees neither. Stopping
    // the event leaves it unhandled, so the marker still comes back.
    QWebEngineScript script;
    script.setName(QStringLiteral("kestrane-key-marker"));
    script.setSourceCode(
        QStringLiteral("(function () {"
                       "  const hide = (event) => {"
                       "    if (event.key === 'F24') event.stopImmediatePropagation();"
                       "  };"
                       "  for (const type of ['keydown', 'keypress', 'keyup'])"
                       "    window.addEventListener(type, hide, true);"
                       "})();"));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

bool LoginKeyOrder::filterKey(QObject* receiver, QKeyEvent* event)
{
    if (event == m_ownEvent)
        return false;
    if (isMarker(event)) {
        // Back from the page: every key sent before it has been taken.
        if (event->type() == QEvent::KeyPress && m_waitingCall != LoginKeyAction::PassOn) {
            m_keysUnconfirmed = false;
            makeCall();
        }
        return true;
    }
    if (m_busy || !m_heldKeys.empty()) {
        m_heldKeys.push_back(
            HeldKey{receiver, std::unique_ptr<QKeyEvent>(static_cast<QKeyEvent*>(event->clone()))});
        return true;
    }
    return handleKey(event);
}

// True when the key is taken here; false lets it go on to the page.
bool LoginKeyOrder::handleKey(QKeyEvent* event)
{
    const LoginKeyAction action = loginKeyActionFor(event->key());
    if (action == LoginKeyAction::PassOn) {
        if (event->type() == QEvent::KeyPress)
            m_keysUnconfirmed = true;
        return false;
    }
    const bool forward =
        action == LoginKeyAction::ForwardEnter || action == LoginKeyAction::ForwardTab;
    if (event->type() == QEvent::KeyPress && forward) {
        m_busy = true;
        m_waitingCall = action;
        m_limit.start(kCallLimitMs);
        if (m_keysUnconfirmed)
            sendMarker();
        else
            makeCall();
    }
    return true; // neither the press nor the release reaches the page
}

void LoginKeyOrder::sendMarker()
{
    QWidget* page = m_pageWidget ? m_pageWidget() : nullptr;
    if (!page) {
        makeCall();
        return;
    }
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F24, Qt::NoModifier, kMarkerScanCode,
                    kMarkerVirtualKey, 0);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F24, Qt::NoModifier, kMarkerScanCode,
                      kMarkerVirtualKey, 0);
    m_ownEvent = &press;
    QCoreApplication::sendEvent(page, &press);
    m_ownEvent = &release;
    QCoreApplication::sendEvent(page, &release);
    m_ownEvent = nullptr;
}

void LoginKeyOrder::makeCall()
{
    const LoginKeyAction action = std::exchange(m_waitingCall, LoginKeyAction::PassOn);
    if (action == LoginKeyAction::PassOn)
        return;
    const quint64 call = ++m_callSerial;
    m_limit.start(kCallLimitMs);
    m_call(action, [self = QPointer<LoginKeyOrder>(this), call] {
        if (self)
            self->callAnswered(call);
    });
}

void LoginKeyOrder::limitReached()
{
    // A page that keeps the marker still gets its call; one that never
    // answers the call no longer holds the keys after it.
    if (m_waitingCall != LoginKeyAction::PassOn) {
        makeCall();
        return;
    }
    callAnswered(m_callSerial);
}

void LoginKeyOrder::callAnswered(quint64 call)
{
    if (!m_busy || call != m_callSerial || m_waitingCall != LoginKeyAction::PassOn)
        return;
    m_busy = false;
    m_limit.stop();
    deliverHeldKeys();
}

// The keys held meanwhile go on, in order, until the next Tab or Enter among
// them waits for its own turn.
void LoginKeyOrder::deliverHeldKeys()
{
    while (!m_busy && !m_heldKeys.empty()) {
        HeldKey held = std::move(m_heldKeys.front());
        m_heldKeys.pop_front();
        if (!held.receiver || handleKey(held.event.get()))
            continue;
        m_ownEvent = held.event.get();
        QCoreApplication::sendEvent(held.receiver, held.event.get());
        m_ownEvent = nullptr;
    }
}
