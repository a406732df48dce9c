// The choice of the way hotkeys arrive, and the portal's conversation and
// replies, without a bus.
#include "os/hotkeys/hotkey_path.h"
#include "os/hotkeys/portal_conversation.h"

#include <gtest/gtest.h>

#include <QDBusObjectPath>

using Step = PortalConversation::Step;

// Each row runs the session text through isWaylandSession and that answer through
// chooseHotkeyPath; the rows show the portal wins only on Wayland with a nonzero portal version,
// the X grabs come next when an X connection exists, and the focused window is left otherwise.
TEST(HotkeyPaths, ThePortalOnlyOnAWaylandSessionThatOffersIt)
{
    struct Case
    {
        const char* sessionType;
        const char* waylandDisplay;
        bool xConnection;
        unsigned portalVersion;
        HotkeyPath expected;
    };
    // The third row shows an empty session type with a Wayland display still counting as Wayland;
    // the tty row shows a portal version alone gives no portal outside Wayland.
    const Case cases[] = {
        {"wayland", "wayland-0", true, 1, HotkeyPath::Portal},  // XWayland on KDE
        {"wayland", "wayland-0", false, 1, HotkeyPath::Portal}, // native on KDE
        {"", "wayland-1", true, 2, HotkeyPath::Portal},         // a later portal
        {"wayland", "wayland-0", true, 0, HotkeyPath::XGrabs},  // GNOME, wlroots
        {"wayland", "wayland-0", false, 0, HotkeyPath::FocusedWindow},
        {"x11", "", true, 1, HotkeyPath::XGrabs}, // grabs see every key
        {"x11", "", false, 0, HotkeyPath::FocusedWindow},
        {"tty", "", false, 1, HotkeyPath::FocusedWindow},
    };
    for (const Case& c : cases) {
        const bool wayland = isWaylandSession(QString::fromLatin1(c.sessionType),
                                              QString::fromLatin1(c.waylandDisplay));
        EXPECT_EQ(chooseHotkeyPath({wayland, c.xConnection, c.portalVersion}), c.expected)
            << c.sessionType << " " << c.waylandDisplay << " x=" << c.xConnection
            << " portal=" << c.portalVersion;
    }
    // The session type matches regardless of case and needs no display name.
    EXPECT_TRUE(isWaylandSession(QStringLiteral("Wayland"), {}));
}

TEST(HotkeyPaths, PortalTriggersAndRequestPaths)
{
    // Modifier bits combine as the rows show: 1 is ALT, 2 CTRL and 4 SHIFT, so 6 gives CTRL+SHIFT
    // and 7 all three; letters come out lower case, and key codes 0 and 255 give an empty trigger.
    const std::pair<HotkeyChord, const char*> triggers[] = {
        {{6, 'A'}, "CTRL+SHIFT+a"},
        {{0, 121}, "F10"},
        {{1, 122}, "ALT+F11"},
        {{7, '5'}, "CTRL+SHIFT+ALT+5"},
        {{2, 188}, "CTRL+comma"},
        {{4, 97}, "SHIFT+KP_1"},
        {{2, 0}, ""},
        {{2, 255}, ""},
    };
    for (const auto& [chord, expected] : triggers)
        EXPECT_EQ(portalTrigger(chord).toStdString(), expected) << chord.keyCode;
    // The caller's bus name loses its colon and its dot becomes an underscore, so :1.42 turns into
    // 1_42, followed by the token.
    EXPECT_EQ(portalRequestPath(QStringLiteral(":1.42"), QStringLiteral("kestrane3")),
              QStringLiteral("/org/freedesktop/portal/desktop/request/1_42/kestrane3"));
}

namespace {
QVariantMap created(const QVariant& handle)
{
    return {{QStringLiteral("session_handle"), handle}};
}

// Builds a ListShortcuts reply naming the given ids; every entry carries the same description, so
// the cases differ only in which ids are present.
QVariantMap listing(const QStringList& ids)
{
    PortalShortcutList list;
    for (const QString& id : ids)
        list.append({id, {{QStringLiteral("trigger_description"), QStringLiteral("F10")}}});
    return {{QStringLiteral("shortcuts"), QVariant::fromValue(list)}};
}

// The stale handle in the last test differs from this one only by 1_3 in place of 1_7.
const QString kSession = QStringLiteral("/org/freedesktop/portal/desktop/session/1_7/s1");
} // namespace

TEST(PortalConversation, EachReplyDecidesTheNextRequest)
{
    registerPortalShortcutTypes();
    const QStringList wanted{QStringLiteral("screentoggle"), QStringLiteral("fullscreen")};
    struct Reply
    {
        unsigned code;
        QVariantMap results;
    };
    struct Case
    {
        const char* what;
        std::vector<Reply> replies;
        std::vector<Step> steps;
    };
    // Reply codes follow the case names: 0 succeeds, 1 is a cancel and 2 a failure. A full listing
    // goes straight to Ready, while a partial or failed listing leads to BindShortcuts; a created
    // session needs a handle, as a string or an object path, to move on.
    const Case cases[] = {
        {"KDE registers from CreateSession: no bind, no settings window",
         {{0, created(kSession)}, {0, listing(wanted)}},
         {Step::ListShortcuts, Step::Ready}},
        {"an object path as the handle",
         {{0, created(QVariant::fromValue(QDBusObjectPath(kSession)))}, {0, listing(wanted)}},
         {Step::ListShortcuts, Step::Ready}},
        {"one shortcut missing: bind, and bound",
         {{0, created(kSession)}, {0, listing({QStringLiteral("fullscreen")})}, {0, {}}},
         {Step::ListShortcuts, Step::BindShortcuts, Step::Ready}},
        {"the listing failed: bind",
         {{0, created(kSession)}, {2, {}}, {0, {}}},
         {Step::ListShortcuts, Step::BindShortcuts, Step::Ready}},
        {"the player cancelled the bind",
         {{0, created(kSession)}, {0, listing({})}, {1, {}}},
         {Step::ListShortcuts, Step::BindShortcuts, Step::Failed}},
        {"the bind failed",
         {{0, created(kSession)}, {0, listing({})}, {2, {}}},
         {Step::ListShortcuts, Step::BindShortcuts, Step::Failed}},
        {"the session was cancelled", {{1, created(kSession)}}, {Step::Failed}},
        {"the session failed", {{2, {}}}, {Step::Failed}},
        {"a session without a handle", {{0, {}}}, {Step::Failed}},
    };
    for (const Case& c : cases) {
        PortalConversation conversation(wanted);
        EXPECT_EQ(conversation.step(), Step::CreateSession) << c.what;
        // The i-th reply must yield the i-th step, so each case lists exactly as many steps as
        // replies; a fresh conversation per case keeps earlier answers out.
        for (std::size_t i = 0; i < c.replies.size(); ++i)
            EXPECT_EQ(conversation.answer(c.replies[i].code, c.replies[i].results), c.steps[i])
                << c.what << ", reply " << i;
    }
}

// activation returns the id only when the session handle equals the one from CreateSession and the
// id is one the conversation asked for.
TEST(PortalConversation, ActsOnlyOnItsOwnSessionsShortcuts)
{
    PortalConversation conversation({QStringLiteral("screentoggle")});
    const QString id = QStringLiteral("screentoggle");
    // Before the session exists nothing is ours, not even an empty handle.
    EXPECT_FALSE(conversation.activation(QString(), id));
    conversation.answer(0, created(kSession));
    EXPECT_EQ(conversation.activation(kSession, id), id);
    // A stale session of an earlier run reports the same shortcut.
    EXPECT_FALSE(conversation.activation(
        QStringLiteral("/org/freedesktop/portal/desktop/session/1_3/s1"), id));
    EXPECT_FALSE(conversation.activation(kSession, QStringLiteral("fullscreen")));
}
