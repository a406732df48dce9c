// A stand-in for xdg-desktop-portal's GlobalShortcuts on a private session
// bus, acting as the compositor would: it grabs the bound triggers on the X
// server and sends Activated when the player presses one.
//
//   fake_shortcuts_portal [--version N] [--kde] [--bind-response CODE]
//                         [--create-response CODE] [--stale-key KEY] --log FILE
//
// --kde: shortcuts given to CreateSession are bound at once (ListShortcuts
// lists them), as KDE 5.27 does; otherwise only BindShortcuts binds.
// --stale-key: a stale session of the same program has "screentoggle" and
// "fullscreen" on KEY, whose presses are reported with that session's handle.
// Every call is written to the log, one line each; "ready" on stdout once
// the portal's name is owned.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QFile>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace {
// Root of every object path the portal answers on: the request handles, the session handles and
// the Activated signal.
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");

// One shortcut as the GlobalShortcuts interface passes it: an id and a property map (D-Bus
// signature (sa{sv})). The portal reads the "preferred_trigger" property and writes
// "trigger_description".
struct Shortcut
{
    QString id;
    QVariantMap properties;
};
using ShortcutList = QList<Shortcut>;
} // namespace
// Lets QVariant and qdbus_cast carry these types. main() also registers them with D-Bus before any
// message is handled.
Q_DECLARE_METATYPE(Shortcut)
Q_DECLARE_METATYPE(ShortcutList)

QDBusArgument& operator<<(QDBusArgument& a, const Shortcut& s)
{
    // Marshals as a D-Bus structure, so a ShortcutList becomes an array of (sa{sv}).
    a.beginStructure();
    a << s.id << s.properties;
    a.endStructure();
    return a;
}
const QDBusArgument& operator>>(const QDBusArgument& a, Shortcut& s)
{
    // Mirrors operator<< field by field; the read order must match the written order.
    a.beginStructure();
    a >> s.id >> s.properties;
    a.endStructure();
    return a;
}

namespace {
// The X side: grabs for triggers written like "CTRL+SHIFT+a" or "F10".
class KeyGrabber
{
public:
    // Connects to the display named by DISPLAY and exits with code 3 when that fails, before the
    // portal's bus name is taken. Grabs go on the first screen's root window.
    KeyGrabber()
    {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection))
            std::exit(3);
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_symbols = xcb_key_symbols_alloc(m_connection);
    }
    ~KeyGrabber()
    {
        xcb_key_symbols_free(m_symbols);
        xcb_disconnect(m_connection);
    }
    // main() watches this descriptor so that X events wake the Qt event loop.
    int fd() const { return xcb_get_file_descriptor(m_connection); }

    // Key code and modifier mask of a trigger; code 0 when it names no key.
    std::pair<xcb_keycode_t, std::uint16_t> parse(const QString& trigger) const
    {
        // Every part before the last is a modifier and the last is the key. Modifier names other
        // than CTRL, SHIFT and ALT are ignored, so "CTRL+SHIFT+a" gives the Control|Shift mask
        // with key "a".
        std::uint16_t mask = 0;
        const QStringList parts = trigger.split(u'+');
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            if (parts[i] == QLatin1String("CTRL"))
                mask |= XCB_MOD_MASK_CONTROL;
            else if (parts[i] == QLatin1String("SHIFT"))
                mask |= XCB_MOD_MASK_SHIFT;
            else if (parts[i] == QLatin1String("ALT"))
                mask |= XCB_MOD_MASK_1;
        }
        const QString key = parts.last();
        xcb_keysym_t keysym = 0;
        // Lowercase letters and digits use their character code as keysym. "F10" gives 0xffbe + 9.
        // An uppercase letter, "F13" or a word like "Return" gives no keysym.
        if (key.size() == 1 && (key[0].isLower() || key[0].isDigit()))
            keysym = key[0].unicode();
        else if (key.startsWith(u'F') && key.mid(1).toInt() >= 1 && key.mid(1).toInt() <= 12)
            keysym = 0xffbe + key.mid(1).toInt() - 1; // XK_F1 onwards
        if (!keysym)
            return {0, 0};
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
        // When several key codes produce the keysym, only the first is used. A keysym on no key
        // gives code 0, which grab() skips.
        const xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        return {code, mask};
    }

    void grab(const QString& trigger)
    {
        const auto [code, mask] = parse(trigger);
        if (!code)
            return;
        // The trigger is grabbed four times, with the Lock and Mod2 masks each off and on, so it
        // fires whatever the state of those masks. read() drops those masks again before matching.
        const int locks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2,
                             XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};
        for (const int lock : locks)
            xcb_grab_key(m_connection, 1, m_root, std::uint16_t(mask | lock), code,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        xcb_flush(m_connection);
    }

    // Calls `pressed(code, mask)` for every key press waiting.
    template <typename F> void read(F pressed)
    {
        // Drains every queued event without blocking, so one socket wake-up handles all presses
        // that arrived together.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
            // The top bit of response_type is set on events sent by another client, so it is
            // masked off to accept those presses as well.
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS) {
                const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
                pressed(press->detail,
                        std::uint16_t(press->state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT |
                                                      XCB_MOD_MASK_1)));
            }
            std::free(event);
        }
    }

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_key_symbols_t* m_symbols = nullptr;
};

// Defaults match the command-line defaults in main(). A version of 0 makes the version lookup
// fail, and a nonzero response code is sent as given instead of success.
struct Options
{
    unsigned version = 1;
    bool kde = false;
    unsigned createResponse = 0;
    unsigned bindResponse = 0;
    QString staleKey;
    QString log;
};

// Receives every D-Bus message under the registered subtree. handleMessage dispatches by interface
// and member, and keyPressed is driven from X events.
class FakePortal : public QDBusVirtualObject
{
public:
    FakePortal(Options options, KeyGrabber& keys) : m_options(std::move(options)), m_keys(keys)
    {
        // The stale session's two shortcuts share one trigger, so a single press of that key sends
        // two Activated signals, both with the stale session's handle.
        if (!m_options.staleKey.isEmpty()) {
            const QString stale = kPortalPath + QStringLiteral("/session/stale/old");
            m_bindings[stale] = {{QStringLiteral("screentoggle"), m_options.staleKey},
                                 {QStringLiteral("fullscreen"), m_options.staleKey}};
            m_keys.grab(m_options.staleKey);
        }
    }

    QString introspect(const QString&) const override { return {}; }

    // Returning true means the message was answered here; false leaves it unhandled.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        // Any Get is answered with the version, whatever interface or property it names.
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
            member == QLatin1String("Get")) {
            if (m_options.version == 0) {
                connection.send(message.createErrorReply(
                    QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"), "no such"));
                return true;
            }
            connection.send(message.createReply(
                QVariant::fromValue(QDBusVariant(QVariant::fromValue(m_options.version)))));
            return true;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") &&
            member == QLatin1String("Close")) {
            write(QStringLiteral("Close ") + message.path());
            // Only the session's bindings are dropped; its X grabs stay, but presses of those keys
            // no longer match anything here.
            m_bindings.erase(message.path());
            connection.send(message.createReply());
            return true;
        }
        if (message.interface() != QLatin1String("org.freedesktop.portal.GlobalShortcuts"))
            return false;
        if (member == QLatin1String("CreateSession")) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.value(0));
            // The handle joins the caller's bus name and its token, so caller ":1.42" with token
            // "s1" gets ".../session/1_42/s1".
            const QString session =
                kPortalPath + QStringLiteral("/session/") + sender(message) + u'/' +
                options.value(QStringLiteral("session_handle_token")).toString();
            const ShortcutList given = listOf(options.value(QStringLiteral("shortcuts")));
            write(QStringLiteral("CreateSession ") + describe(given));
            // Binding here, before the answer, makes the shortcuts visible to a ListShortcuts that
            // follows the Response. A nonzero create code binds nothing.
            if (m_options.kde && m_options.createResponse == 0)
                bind(session, given);
            answer(message, connection, options, m_options.createResponse,
                   {{QStringLiteral("session_handle"), session}});
            return true;
        }
        if (member == QLatin1String("ListShortcuts")) {
            const QString session = args.value(0).value<QDBusObjectPath>().path();
            write(QStringLiteral("ListShortcuts"));
            ShortcutList listed;
            // Each trigger is reported back as its description unchanged. An unknown session lists
            // nothing.
            for (const auto& [id, trigger] : m_bindings[session])
                listed.append({id, {{QStringLiteral("trigger_description"), trigger}}});
            answer(message, connection, qdbus_cast<QVariantMap>(args.value(1)), 0,
                   {{QStringLiteral("shortcuts"), QVariant::fromValue(listed)}});
            return true;
        }
        if (member == QLatin1String("BindShortcuts")) {
            const QString session = args.value(0).value<QDBusObjectPath>().path();
            // The third argument, the parent window, is not used; the options map is the fourth.
            const ShortcutList given = qdbus_cast<ShortcutList>(args.value(1));
            write(QStringLiteral("BindShortcuts ") + describe(given));
            // A nonzero bind code is still logged and answered, but no shortcut gets bound or
            // grabbed.
            if (m_options.bindResponse == 0)
                bind(session, given);
            answer(message, connection, qdbus_cast<QVariantMap>(args.value(3)),
                   m_options.bindResponse, {});
            return true;
        }
        return false;
    }

    void keyPressed(xcb_keycode_t code, std::uint16_t mask, const QDBusConnection& connection)
    {
        // Every binding whose parsed trigger equals the pressed code and mask sends its own
        // signal, across all sessions.
        for (const auto& [session, shortcuts] : m_bindings)
            for (const auto& [id, trigger] : shortcuts)
                if (m_keys.parse(trigger) == std::pair(code, mask)) {
                    QDBusMessage activated = QDBusMessage::createSignal(
                        kPortalPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                        QStringLiteral("Activated"));
                    // Activated carries the session handle, the shortcut id, a timestamp of 0 and
                    // an empty options map.
                    activated << QVariant::fromValue(QDBusObjectPath(session)) << id
                              << QVariant::fromValue(qulonglong(0)) << QVariantMap();
                    connection.send(activated);
                }
    }

private:
    static QString sender(const QDBusMessage& message)
    {
        // Drops the leading ':' of the unique bus name and turns '.' into '_', as for the request
        // and session handle paths.
        return message.service().mid(1).replace(u'.', u'_');
    }

    static ShortcutList listOf(const QVariant& value)
    {
        // A missing "shortcuts" option is an invalid QVariant and gives an empty list instead of a
        // failed cast.
        return value.canConvert<QDBusArgument>() ? qdbus_cast<ShortcutList>(value) : ShortcutList();
    }

    static QString describe(const ShortcutList& shortcuts)
    {
        // Logs shortcuts as "id=trigger" joined by spaces, such as "screentoggle=F10
        // fullscreen=CTRL+SHIFT+a".
        QStringList parts;
        for (const Shortcut& s : shortcuts)
            parts << s.id + u'=' +
                         s.properties.value(QStringLiteral("preferred_trigger")).toString();
        return parts.join(u' ');
    }

    void bind(const QString& session, const ShortcutList& shortcuts)
    {
        for (const Shortcut& s : shortcuts) {
            const QString trigger =
                s.properties.value(QStringLiteral("preferred_trigger")).toString();
            // A repeated id replaces the earlier trigger in the map, but the earlier X grab stays.
            m_bindings[session][s.id] = trigger;
            m_keys.grab(trigger);
        }
    }

    // The request object's reply, then its Response, as the portal sends them.
    void answer(const QDBusMessage& message, const QDBusConnection& connection,
                const QVariantMap& options, unsigned code, const QVariantMap& results)
    {
        const QString request = kPortalPath + QStringLiteral("/request/") + sender(message) + u'/' +
                                options.value(QStringLiteral("handle_token")).toString();
        // The method reply with the request handle goes out before the Response signal on that
        // handle, so the caller learns which path to listen on first.
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage response = QDBusMessage::createSignal(
            request, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        response << code << results;
        connection.send(response);
    }

    void write(const QString& line)
    {
        // The log is reopened in append mode for each line, so each line is on disk as soon as it
        // is written. With no log path given, or one that cannot be opened, nothing is written.
        QFile file(m_options.log);
        if (file.open(QIODevice::Append | QIODevice::Text))
            file.write((line + u'\n').toUtf8());
    }

    Options m_options;
    // Refers to the grabber owned by main(), which outlives the portal.
    KeyGrabber& m_keys;
    // Session handle -> shortcut id -> trigger.
    std::map<QString, std::map<QString, QString>> m_bindings;
};
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The D-Bus metatypes must be registered before any message with shortcuts is marshalled or
    // cast.
    qDBusRegisterMetaType<Shortcut>();
    qDBusRegisterMetaType<ShortcutList>();
    QCommandLineParser parser;
    parser.addOptions({{"version", "interface version", "n", "1"},
                       {"kde", "bind on CreateSession"},
                       {"create-response", "CreateSession's code", "code", "0"},
                       {"bind-response", "BindShortcuts's code", "code", "0"},
                       {"stale-key", "key of a stale session", "trigger"},
                       {"log", "call log", "file"}});
    parser.process(app);
    // Code values that are not numbers read as 0, so they are treated as success.
    Options options{parser.value("version").toUInt(),
                    parser.isSet("kde"),
                    parser.value("create-response").toUInt(),
                    parser.value("bind-response").toUInt(),
                    parser.value("stale-key"),
                    parser.value("log")};

    KeyGrabber keys;
    FakePortal portal(options, keys);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The subtree registration routes the session and request paths under kPortalPath to the
    // virtual object. Failing to register it or to own the name exits with code 2.
    if (!bus.registerVirtualObject(QStringLiteral("/org/freedesktop/portal"), &portal,
                                   QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")))
        return 2;
    QSocketNotifier notifier(keys.fd(), QSocketNotifier::Read);
    // Each wake-up of the X socket drains the pending events and turns every press into Activated
    // signals on the session bus.
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        keys.read(
            [&](xcb_keycode_t code, std::uint16_t mask) { portal.keyPressed(code, mask, bus); });
    });
    // Printed only after the name is owned, and flushed at once, so a test waiting for this line
    // can call the portal right away.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
