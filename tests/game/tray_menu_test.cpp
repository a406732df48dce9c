// The tray menu where the X server cannot say where the pointer is: on a
// Wayland session the launcher runs through XWayland, and X never sees the
// pointer over the desktop's panel. A tray that speaks D-Bus gets the menu
// and opens it at the icon itself; an X11 session keeps the launcher's own
// menu at the pointer.
#include "status_notifier_host.h"

#include "game/game_tray_icon.h"

#include <QAction>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>

namespace {
QDBusMessage callItem(const QString& item, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments)
{
    QDBusMessage call = QDBusMessage::createMethodCall(item, path, interface, method);
    call.setArguments(arguments);
    // The item answers from this very thread: wait with events running.
    QDBusPendingCall pending = QDBusConnection::sessionBus().asyncCall(call, 10000);
    // An unfinished call gives an error reply, which the caller's checks show.
    (void)QTest::qWaitFor([&] { return pending.isFinished(); }, 15000);
    return pending.reply();
}

// The menu object the item names for its host, as a host reads it.
QString menuPathOf(const QString& item)
{
    const QDBusMessage reply =
        callItem(item, QStringLiteral("/StatusNotifierItem"),
                 QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                 {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
    if (reply.type() != QDBusMessage::ReplyMessage)
        return {};
    return reply.arguments()
        .value(0)
        .value<QDBusVariant>()
        .variant()
        .value<QDBusObjectPath>()
        .path();
}

// The labels of a dbusmenu layout (ia{sv}av) and its children, by item id.
void readLayout(const QDBusArgument& layout, std::map<QString, int>& items)
{
    int id = 0;
    QVariantMap properties;
    layout.beginStructure();
    layout >> id >> properties;
    if (properties.contains(QStringLiteral("label")))
        items[properties.value(QStringLiteral("label")).toString()] = id;
    layout.beginArray();
    while (!layout.atEnd()) {
        QDBusVariant child;
        layout >> child;
        readLayout(child.variant().value<QDBusArgument>(), items);
    }
    layout.endArray();
    layout.endStructure();
}

std::map<QString, int> menuItemsOf(const QString& item, const QString& menu)
{
    std::map<QString, int> items;
    const QDBusMessage reply = callItem(item, menu, QStringLiteral("com.canonical.dbusmenu"),
                                        QStringLiteral("GetLayout"), {0, -1, QStringList()});
    if (reply.type() == QDBusMessage::ReplyMessage && reply.arguments().size() == 2)
        readLayout(reply.arguments().at(1).value<QDBusArgument>(), items);
    return items;
}
} // namespace

TEST(GameTrayMenu, AWaylandSessionsTrayOpensTheMenuAtTheIconAnX11SessionKeepsItsOwn)
{
    for (const char* session : {"wayland", "x11"}) {
        SCOPED_TRACE(session);
        qputenv("XDG_SESSION_TYPE", session);
        StatusNotifierHost host;
        ASSERT_TRUE(host.isRunning());
        QWidget window;
        QAction toggle(QStringLiteral("隐藏/显示(F10)")), clean(QStringLiteral("清理缓存")),
            quit(QStringLiteral("退出"));
        QSignalSpy quitChosen(&quit, &QAction::triggered);
        GameTrayIcon tray({&toggle, &clean, &quit}, &window);
        tray.add();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !host.items().isEmpty(); }, 10000));
        const QString item = host.items().last();
        const QString menu = menuPathOf(item);
        if (QByteArray(session) == "x11") {
            // No menu for the host: a right click asks the launcher for its own.
            EXPECT_EQ(menu, QStringLiteral("/NO_DBUSMENU"));
            continue;
        }
        ASSERT_NE(menu, QStringLiteral("/NO_DBUSMENU"));
        ASSERT_FALSE(menu.isEmpty());
        const std::map<QString, int> items = menuItemsOf(item, menu);
        ASSERT_EQ(items.size(), 3u);
        ASSERT_TRUE(items.count(QStringLiteral("退出")));
        // The player chooses "退出" in the menu the tray opened.
        const QDBusMessage clicked =
            callItem(item, menu, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                     {items.at(QStringLiteral("退出")), QStringLiteral("clicked"),
                      QVariant::fromValue(QDBusVariant(0)), 0u});
        EXPECT_EQ(clicked.type(), QDBusMessage::ReplyMessage)
            << clicked.errorMessage().toStdString();
        EXPECT_TRUE(quitChosen.count() > 0 || quitChosen.wait(10000));
        tray.remove();
    }
}
