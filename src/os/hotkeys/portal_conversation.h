#pragma once

#include "os/hotkeys/hotkey_backend.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class QDBusArgument;

// One entry of the portal's shortcut lists, a(sa{sv}) on the bus: the
// identifier and its properties ("description", "preferred_trigger", and in
// replies "trigger_description").
struct PortalShortcut
{
    QString id;
    QVariantMap properties;
};
using PortalShortcutList = QList<PortalShortcut>;
Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(PortalShortcutList)

QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut);
const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut);
void registerPortalShortcutTypes();

// The trigger the portal's shortcuts take, modifiers then the key's XKB
// name, e.g. "CTRL+SHIFT+a" or "F10"; empty for a key outside the table.
QString portalTrigger(const HotkeyChord& chord);

// Where the portal puts the request of a call made with `token` by the
// connection `uniqueName` (":1.42" -> "/org/freedesktop/portal/desktop/request/1_42/<token>").
QString portalRequestPath(const QString& uniqueName, const QString& token);

// The shortcut list of a reply's results, whether it arrived over the bus
// or was built in the program.
PortalShortcutList shortcutsOf(const QVariant& value);

// The steps of binding the program's shortcuts, without the bus: each reply
// to a request decides the next request. The desktops differ: KDE registers
// the shortcuts given to CreateSession and opens its system settings on
// BindShortcuts, others bind only on BindShortcuts. So: create the session
// with the shortcuts, list what the session holds, and bind only when some
// are missing.
class PortalConversation
{
public:
    enum class Step
    {
        CreateSession,
        ListShortcuts,
        BindShortcuts,
        Ready,
        Failed
    };

    explicit PortalConversation(QStringList wantedIds);

    Step step() const { return m_step; }
    // The session's handle once CreateSession has answered.
    const QString& session() const { return m_session; }

    // The Response of the current step's request: code 0 done, 1 cancelled
    // by the player, 2 failed. Returns the next step.
    Step answer(unsigned code, const QVariantMap& results);

    // The shortcut an Activated signal names, when it is for this session
    // and one of its shortcuts. The portal also reports other, stale
    // sessions of the program.
    std::optional<QString> activation(const QString& sessionHandle,
                                      const QString& shortcutId) const;

private:
    QStringList m_wanted;
    Step m_step = Step::CreateSession;
    QString m_session;
};
