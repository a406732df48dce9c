// The system-wide hotkeys where there is no X server: a GUI application on
// the offscreen platform, with no display to connect to.
#include "os/global_hotkeys.h"

#include <QGuiApplication>
#include <QTest>

class GlobalHotkeysWithoutX : public QObject
{
    Q_OBJECT
private slots:
    void workOnlyInTheProgramsWindowsAndRefuseUnknownKeys()
    {
        QTest::ignoreMessage(QtWarningMsg,
                             "system-wide hotkeys unavailable: hotkeys work only while a "
                             "launcher window has the focus");
        GlobalHotkeys hotkeys;
        QCOMPARE(hotkeys.path(), HotkeyPath::FocusedWindow);
        QVERIFY(hotkeys.isAvailable());
        QVERIFY(!hotkeys.isSystemWide());
        QVERIFY(hotkeys.registerHotkey(2, 0, 121)); // F10
        QVERIFY(hotkeys.registerHotkey(4, 6, 'A')); // Ctrl+Shift+A
        QVERIFY(!hotkeys.registerHotkey(5, 2, 0));  // no key
        hotkeys.unregisterHotkey(2);
    }
};

int main(int argc, char** argv)
{
    // Whatever display the test was started under, the launcher must cope
    // with none: the platform needs no X server, and there is no address
    // of one.
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    qputenv("XDG_SESSION_TYPE", "tty");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    GlobalHotkeysWithoutX test;
    return QTest::qExec(&test, argc, argv);
}

#include "global_hotkeys_without_x_test.moc"
