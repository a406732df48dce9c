/*
 * Keeps every wanted chord in m_wanted and hands them all to whichever backend choose installs.
 * Without a Wayland session or a connected bus the choice is made in the constructor, otherwise
 * when the portal's version reply arrives; a portal failure reruns choose with version 0, which
 * falls back to X grabs or the focused window.
 */
#include "os/global_hotkeys.h"

#include "os/hotkeys/focused_window_keys.h"
#include "os/hotkeys/portal_shortcuts.h"
#include "os/hotkeys/x11_key_grabs.h"
#include "os/virtual_key_keysyms.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcHotkeys, "kestrane.os.hotkeys", QtInfoMsg)
} // namespace

GlobalHotkeys::GlobalHotkeys(QObject* parent)
    : GlobalHotkeys(isWaylandSession(qEnvironmentVariable("XDG_SESSION_TYPE"),
                                     qEnvironmentVariable("WAYLAND_DISPLAY")),
                    QDBusConnection::sessionBus(), parent)
{
}

GlobalHotkeys::GlobalHotkeys(bool waylandSession, const QDBusConnection& bus, QObject* parent)
    : QObject(parent), m_bus(bus), m_waylandSession(waylandSession)
{
    const bool x = X11KeyGrabs::hasXConnection();
    if (!m_waylandSession || !m_bus.isConnected()) {
        // Version 0 keeps the portal out, so chooseHotkeyPath gives X grabs when an X connection
        // exists, else the focused window.
        choose(chooseHotkeyPath({m_waylandSession, x, 0}));
        return;
    }
    // Until the portal answers, keys are kept and bound once the way is known.
    PortalShortcuts::askVersion(m_bus, this, [this, x](unsigned version) {
        choose(chooseHotkeyPath({true, x, version}));
    });
}

GlobalHotkeys::~GlobalHotkeys() = default;

void GlobalHotkeys::choose(HotkeyPath path)
{
    m_path = path;
    switch (path) {
    case HotkeyPath::Portal: {
        auto portal = std::make_unique<PortalShortcuts>(m_bus);
        // The portal refused: the keys move to the next way, after the
        // refusing call has returned.
        connect(portal.get(), &HotkeyBackend::failed, this, [this] {
            // Replacing m_backend inside choose destroys the portal, so the switch must not run
            // while the portal call that emitted failed is still on the stack.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    choose(chooseHotkeyPath({true, X11KeyGrabs::hasXConnection(), 0}));
                },
                Qt::QueuedConnection);
        });
        connect(portal.get(), &PortalShortcuts::ready, this, &GlobalHotkeys::portalReady);
        m_backend = std::move(portal);
        break;
    }
    case HotkeyPath::XGrabs:
        m_backend = std::make_unique<X11KeyGrabs>();
        break;
    case HotkeyPath::FocusedWindow:
        m_backend = std::make_unique<FocusedWindowKeys>();
        break;
    }
    connect(m_backend.get(), &HotkeyBackend::activated, this, &GlobalHotkeys::activated);
    if (path == HotkeyPath::FocusedWindow)
        qCWarning(lcHotkeys) << "system-wide hotkeys unavailable: hotkeys work"
                             << hotkeyPathName(path);
    else
        qCInfo(lcHotkeys) << "hotkeys through" << hotkeyPathName(path);
    // Chords recorded while no backend existed are bound here, each under the name nameOf gives.
    for (const auto& [id, chord] : m_wanted)
        m_backend->registerHotkey(id, nameOf(id), chord);
    emit pathChosen(path);
}

HotkeyName GlobalHotkeys::nameOf(int id) const
{
    const auto found = m_names.find(id);
    if (found != m_names.end())
        return found->second;
    return {QStringLiteral("hotkey%1").arg(id), QStringLiteral("Kestrane hotkey %1").arg(id)};
}

void GlobalHotkeys::nameHotkey(int id, const QString& shortcutId, const QString& description)
{
    // Only later registrations and replays carry the new name; a chord already bound keeps the
    // name it was given.
    m_names[id] = {shortcutId, description};
}

bool GlobalHotkeys::registerHotkey(int id, std::uint32_t modifiers, std::uint32_t keyCode)
{
    // Dropping the old chord first means a refused key leaves the id unbound rather than on its
    // previous chord.
    unregisterHotkey(id);
    if (!keysymForVirtualKey(keyCode))
        return false;
    const HotkeyChord chord{modifiers, keyCode};
    m_wanted[id] = chord;
    // With no backend yet the chord is only remembered and reported accepted; a chord the backend
    // refuses also stays in m_wanted and is offered to the next path.
    return !m_backend || m_backend->registerHotkey(id, nameOf(id), chord);
}

void GlobalHotkeys::unregisterHotkey(int id)
{
    m_wanted.erase(id);
    if (m_backend)
        m_backend->unregisterHotkey(id);
}
