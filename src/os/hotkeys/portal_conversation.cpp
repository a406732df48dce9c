/*
 * Holds the bus-free side of the portal's shortcuts: marshalling of PortalShortcut, trigger
 * strings built from chords, request paths, decoding of shortcut lists, and PortalConversation, a
 * step machine fed each request's Response code. registerPortalShortcutTypes has to run before
 * these lists are marshalled by QtDBus. The conversation goes CreateSession, ListShortcuts, then
 * Ready directly or through BindShortcuts; a refusal ends in Failed, and Ready and Failed are
 * final.
 */
#include "os/hotkeys/portal_conversation.h"

#include "os/virtual_key_keysyms.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>

#include <array>
#include <utility>

// Fields go out id first, then the property map, the order >> reads them back in.
QDBusArgument& operator<<(QDBusArgument& argument, const PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalShortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void registerPortalShortcutTypes()
{
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
}

namespace {
// Letters are lowered, so 'Q' (81) gives "q"; 96 to 105 give "KP_0" to "KP_9" and 112 to 123 give
// "F1" to "F12", as 114 - 111 gives "F3". Anything outside these ranges and kNames gives an empty
// name.
QString keyName(std::uint32_t vk)
{
    if ((vk >= '0' && vk <= '9'))
        return QString(QChar(vk));
    if (vk >= 'A' && vk <= 'Z')
        return QString(QChar(vk - 'A' + 'a'));
    if (vk >= 112 && vk <= 123)
        return QStringLiteral("F%1").arg(vk - 111);
    if (vk >= 96 && vk <= 105)
        return QStringLiteral("KP_%1").arg(vk - 96);
    static constexpr std::array<std::pair<std::uint32_t, const char*>, 30> kNames{{
        {18, "Alt_L"},       {17, "Control_L"},    {16, "Shift_L"},      {32, "space"},
        {33, "Prior"},       {34, "Next"},         {36, "Home"},         {35, "End"},
        {45, "Insert"},      {46, "Delete"},       {38, "Up"},           {40, "Down"},
        {37, "Left"},        {39, "Right"},        {188, "comma"},       {190, "period"},
        {187, "equal"},      {189, "minus"},       {186, "semicolon"},   {191, "slash"},
        {192, "grave"},      {219, "bracketleft"}, {220, "backslash"},   {221, "bracketright"},
        {222, "apostrophe"}, {107, "KP_Add"},      {109, "KP_Subtract"}, {106, "KP_Multiply"},
        {111, "KP_Divide"},  {110, "KP_Decimal"},
    }};
    for (const auto& [code, name] : kNames)
        if (code == vk)
            return QString::fromLatin1(name);
    return {};
}
} // namespace

// Modifiers always come out in the order CTRL, SHIFT, ALT: modifiers 7 with 'A' gives
// "CTRL+SHIFT+ALT+a".
QString portalTrigger(const HotkeyChord& chord)
{
    // Only keys the X grabs know are hotkeys anywhere.
    if (!keysymForVirtualKey(chord.keyCode))
        return {};
    QString trigger;
    if (chord.modifiers & 2)
        trigger += QLatin1String("CTRL+");
    if (chord.modifiers & 4)
        trigger += QLatin1String("SHIFT+");
    if (chord.modifiers & 1)
        trigger += QLatin1String("ALT+");
    return trigger + keyName(chord.keyCode);
}

QString portalRequestPath(const QString& uniqueName, const QString& token)
{
    QString sender = uniqueName.startsWith(u':') ? uniqueName.mid(1) : uniqueName;
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

PortalShortcutList shortcutsOf(const QVariant& value)
{
    // A value from the bus is cast only when its signature is exactly a(sa{sv}), any other gives
    // an empty list; a value built in the program already holds the list type.
    if (value.canConvert<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentSignature() == QLatin1String("a(sa{sv})"))
            return qdbus_cast<PortalShortcutList>(argument);
        return {};
    }
    return value.value<PortalShortcutList>();
}

PortalConversation::PortalConversation(QStringList wantedIds) : m_wanted(std::move(wantedIds)) {}

PortalConversation::Step PortalConversation::answer(unsigned code, const QVariantMap& results)
{
    switch (m_step) {
    case Step::CreateSession: {
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // The frontend gives a string; some builds an object path.
        m_session = handle.userType() == qMetaTypeId<QDBusObjectPath>()
                        ? handle.value<QDBusObjectPath>().path()
                        : handle.toString();
        // The session is taken only with code 0 and a non-empty handle; a cancelled or failed
        // CreateSession, or one without a handle, ends in Failed.
        m_step = code == 0 && !m_session.isEmpty() ? Step::ListShortcuts : Step::Failed;
        break;
    }
    case Step::ListShortcuts: {
        // A failed listing only means the session's contents are unknown.
        QStringList missing = m_wanted;
        // With code 0 each id the session holds is struck out: wanting "a" and "b" with only "a"
        // held leaves "b", so BindShortcuts follows; any other code keeps every id missing.
        if (code == 0)
            for (const PortalShortcut& shortcut :
                 shortcutsOf(results.value(QStringLiteral("shortcuts"))))
                missing.removeAll(shortcut.id);
        m_step = missing.isEmpty() ? Step::Ready : Step::BindShortcuts;
        break;
    }
    case Step::BindShortcuts:
        // Cancelled (the player closed the desktop's dialog) or failed: the
        // keys are not the portal's, so another way must take them.
        m_step = code == 0 ? Step::Ready : Step::Failed;
        break;
    // A finished conversation ignores later answers, so a stray Response cannot revive a failed
    // one.
    case Step::Ready:
    case Step::Failed:
        break;
    }
    return m_step;
}

std::optional<QString> PortalConversation::activation(const QString& sessionHandle,
                                                      const QString& shortcutId) const
{
    // While no handle is known nothing matches, so an Activated carrying an empty handle is never
    // taken; a matching handle with an unwanted id is refused too.
    if (m_session.isEmpty() || sessionHandle != m_session || !m_wanted.contains(shortcutId))
        return std::nullopt;
    return shortcutId;
}
