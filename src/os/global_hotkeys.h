#pragma once

#include "os/hotkeys/hotkey_backend.h"
#include "os/hotkeys/hotkey_path.h"

#include <QDBusConnection>
#include <QObject>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

// The program's hotkeys, whatever the desktop: through the desktop portal on
// a Wayland session that offers it, through X key grabs otherwise, and where
// neither exists, while one of the program's windows has the focus
// (hotkeys/ holds one file per way). One object serves one window's
// identifiers.
class GlobalHotkeys : public QObject
{
    Q_OBJECT
public:
    // Decides from the process's environment, its X connection and the
    // session bus's portal.
    explicit GlobalHotkeys(QObject* parent = nullptr);
    // The same with the session's facts given (tests use a private bus).
    GlobalHotkeys(bool waylandSession, const QDBusConnection& bus, QObject* parent = nullptr);
    ~GlobalHotkeys() override;

    // The way keys arrive; empty while the portal is still being asked.
    std::optional<HotkeyPath> path() const { return m_path; }
    // False only where no way at all takes keys (none yet chosen).
    bool isAvailable() const { return m_backend != nullptr; }
    // Whether the keys arrive while other programs have the focus.
    bool isSystemWide() const { return m_backend && m_backend->isSystemWide(); }

    // How the desktop lists the hotkey `id` (the portal's settings).
    void nameHotkey(int id, const QString& shortcutId, const QString& description);

    // modifiers: 1 Alt, 2 Ctrl, 4 Shift; keyCode: a virtual-key code of the
    // hotkey table. Replaces what the identifier held before. False when the
    // key is unknown or the way in use refuses it (another X client holds it).
    bool registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode);
    void unregisterHotkey(int id);

signals:
    void activated(int id);
    void pathChosen(HotkeyPath path);
    // The portal holds every key registered so far.
    void portalReady();

private:
    void choose(HotkeyPath path);
    HotkeyName nameOf(int id) const;

    QDBusConnection m_bus;
    bool m_waylandSession = false;
    std::optional<HotkeyPath> m_path;
    std::unique_ptr<HotkeyBackend> m_backend;
    std::map<int, HotkeyChord> m_wanted;
    std::map<int, HotkeyName> m_names;
};
