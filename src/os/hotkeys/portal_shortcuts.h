#pragma once

#include "os/hotkeys/hotkey_backend.h"
#include "os/hotkeys/portal_conversation.h"

#include <QDBusConnection>

#include <functional>
#include <map>
#include <memory>

class QDBusMessage;

// System-wide hotkeys through org.freedesktop.portal.GlobalShortcuts: the
// keys are bound in a session of the portal and arrive as its Activated
// signal. Every change opens a new session with the whole set, as the
// interface has no way to drop one shortcut.
class PortalShortcuts : public HotkeyBackend
{
    Q_OBJECT
public:
    explicit PortalShortcuts(const QDBusConnection& bus, QObject* parent = nullptr);
    ~PortalShortcuts() override;

    // Asks the portal for its GlobalShortcuts version; `answered` gets 0
    // when it is not offered or does not answer.
    static void askVersion(const QDBusConnection& bus, QObject* context,
                           std::function<void(unsigned)> answered);

    bool registerHotkey(int id, const HotkeyName& name, const HotkeyChord& chord) override;
    void unregisterHotkey(int id) override;
    bool isSystemWide() const override { return true; }

signals:
    // The portal holds the whole set (tests and the log wait for this).
    void ready();

private slots:
    void onResponse(const QDBusMessage& message);
    void onActivated(const QDBusMessage& message);

private:
    struct Shortcut
    {
        HotkeyName name;
        QString trigger;
    };

    void scheduleSync();
    void sync();
    void closeSession();
    void request(const QString& method, QVariantList arguments);
    void stopWaiting();
    PortalShortcutList shortcutList() const;
    void fail(const QString& why);

    QDBusConnection m_bus;
    std::map<int, Shortcut> m_shortcuts;
    std::unique_ptr<PortalConversation> m_conversation;
    QString m_waitingPath; // the request whose Response is awaited
    bool m_syncScheduled = false;
    bool m_changedWhileWaiting = false;
    int m_tokens = 0;
};
