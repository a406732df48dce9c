#pragma once

#include "login/login_input.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class QKeyEvent;
class QWidget;

// Keeps the player's keys and the page calls made for Tab and Enter in the
// order they were pressed. Typed keys reach the page as input events and the
// calls as scripts, and the browser engine does not order the two against
// each other: without this, a Tab call could move the caret before the
// letters typed ahead of it had reached the field, or the submit run before
// the last letters of the password.
//
// So a call waits until the page has taken every key before it (a marker key
// sent after them comes back unhandled from the page once they are through),
// and keys pressed while a call is on its way wait here until it has answered.
class LoginKeyOrder : public QObject
{
    Q_OBJECT
public:
    // Makes the page call for Tab or Enter; `answered` runs once it returned.
    using KeyCall = std::function<void(LoginKeyAction action, std::function<void()> answered)>;
    // The widget that hands keys to the page, or null while there is none.
    using PageWidget = std::function<QWidget*()>;

    // Neither the marker nor a call whose answer never comes holds keys longer than this.
    static constexpr int kCallLimitMs = 2000;

    LoginKeyOrder(PageWidget pageWidget, KeyCall call, QObject* parent = nullptr);
    ~LoginKeyOrder() override;

    // A key event on its way to `receiver` in the login window; true when it is
    // taken here (held, swallowed, or turned into a call), false to let it go on.
    bool filterKey(QObject* receiver, QKeyEvent* event);

private:
    bool handleKey(QKeyEvent* event);
    void sendMarker();
    void makeCall();
    void callAnswered(quint64 call);
    void limitReached();
    void deliverHeldKeys();

    PageWidget m_pageWidget;
    KeyCall m_call;

    struct HeldKey
    {
        QPointer<QObject> receiver;
        std::unique_ptr<QKeyEvent> event;
    };
    std::deque<HeldKey> m_heldKeys;
    QKeyEvent* m_ownEvent = nullptr; // a held key on its way to the page
    bool m_sendingMarker = false;    // the marker is on its way into the page
    bool m_keysUnconfirmed = false;  // keys went to the page since the last marker came back
    bool m_busy = false;             // a marker or a call is on its way
    LoginKeyAction m_waitingCall = LoginKeyAction::PassOn; // the call waiting for the marker
    quint64 m_callSerial = 0; // tells a late answer from the current one
    QTimer m_limit;
};
