#include "login/login_key_order.h"

#include "web/page_input_barrier.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <utility>

LoginKeyOrder::LoginKeyOrder(PageWidget pageWidget, KeyCall call, QObject* parent)
    : QObject(parent), m_pageWidget(std::move(pageWidget)), m_call(std::move(call))
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, &LoginKeyOrder::limitReached);
}

LoginKeyOrder::~LoginKeyOrder() = default;

bool LoginKeyOrder::filterKey(QObject* receiver, QKeyEvent* event)
{
    const bool marker = PageInputBarrier::isMarker(event);
    if (event == m_ownEvent || (marker && m_sendingMarker))
        return false;
    if (marker) {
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
    m_sendingMarker = true;
    PageInputBarrier::sendMarker(page);
    m_sendingMarker = false;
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
