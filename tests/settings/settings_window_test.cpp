// The settings window under Xvfb with a settings page on loopback: the
// player clicks the page's fields and presses keys through the X server;
// what counts is what the page receives, what reaches the page, and the
// settings file afterwards.
#include "game_test_support.h"
#include "loopback_server.h"
#include "private_sound_server.h"
#include "temp_home.h"

#include "core/settings_store.h"
#include "core/string_table.h"
#include "settings/settings_page_form.h"
#include "settings/settings_window.h"
#include "ui/image_button.h"
#include "web/page_problem_panel.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUrl>
#include <QWebEngineView>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The page contract's elements, a plain field to type into, and a record of
// every value the launcher sends and every key that reaches the page.
const QString kSettingsPage = QStringLiteral(
    "<!doctype html><html><body style=\"margin:0;background:#fff\">"
    "<p><input type=\"checkbox\" id=\"autostart\"> <input type=\"checkbox\" id=\"autologin\">"
    " <input type=\"checkbox\" id=\"soundoff\"></p>"
    "<p><input id=\"screenshots\" readonly> <input id=\"screentoggle\" readonly>"
    " <input id=\"fullscreen\" readonly></p>"
    "<p><input id=\"typing\"></p>"
    "<p><button id=\"formsave\">save</button> <button id=\"formcancel\">cancel</button></p>"
    "<script>"
    "window.received = []; window.keys = [];"
    "window.set_control_value = function (id, value) { received.push(id + '=' + value); return "
    "true; };"
    "document.addEventListener('keydown', function (e) {"
    "  keys.push((e.ctrlKey ? 'Ctrl+' : '') + (e.altKey ? 'Alt+' : '') + e.key); });"
    // The page shows the hotkey field clicked last as chosen; a busy page
    // takes `clickDelayMs` to answer a click.
    "window.chosen = ''; window.clickDelayMs = 0;"
    "['screenshots', 'screentoggle', 'fullscreen'].forEach(function (id) {"
    "  document.getElementById(id).addEventListener('click', function () {"
    "    var end = Date.now() + clickDelayMs; while (Date.now() < end) {}"
    "    chosen = id; }); });"
    "</script></body></html>");

class SettingsWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.isRunning());
        ASSERT_TRUE(m_sound.ready());
        qputenv("KESTRANE_HOST_MAIN_WEB", m_server.url(QString()).toUtf8());
        m_server.page(QUrl(loadString(IDS_SETTINGS_PAGE)).path(), kSettingsPage);
        QDir().mkpath(getUserDataDir() + QStringLiteral("res"));
        for (const auto& [key, value] : {std::pair{"screenshots", "Ctrl+Shift+A"},
                                         {"screentoggle", "F10"},
                                         {"fullscreen", "F11"},
                                         {"autologin", "1"}})
            writeSetting(QStringLiteral("Setting"), QString::fromLatin1(key),
                         QString::fromLatin1(value));
    }

    // A settings window shown as its owner runs it, once the page has its values.
    SettingsWindow* open()
    {
        m_window = std::make_unique<SettingsWindow>(m_target);
        m_finished = std::make_unique<QSignalSpy>(m_window.get(), &QDialog::finished);
        m_window->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        EXPECT_TRUE(waitFor([&] { return received().size() >= 6; }));
        m_window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
        return m_window.get();
    }

    QWebEnginePage* page() const { return m_window->form()->view()->page(); }
    QStringList received() const
    {
        return runScript(page(), QStringLiteral("received")).toStringList();
    }
    QStringList keys() const { return runScript(page(), QStringLiteral("keys")).toStringList(); }

    // The player clicks the middle of element `id`, then presses `thenKeys`
    // (if any) at once.
    void click(const QString& id, const QStringList& thenKeys = {})
    {
        const QJsonObject box =
            QJsonDocument::fromJson(
                runScript(
                    page(),
                    QStringLiteral(
                        "JSON.stringify(document.getElementById('%1').getBoundingClientRect())")
                        .arg(id))
                    .toString()
                    .toUtf8())
                .object();
        const QPoint middle(int(box.value(QStringLiteral("x")).toDouble() +
                                box.value(QStringLiteral("width")).toDouble() / 2),
                            int(box.value(QStringLiteral("y")).toDouble() +
                                box.value(QStringLiteral("height")).toDouble() / 2));
        const QPoint at = m_window->form()->view()->mapToGlobal(middle);
        QStringList actions{QStringLiteral("mousemove"), QString::number(at.x()),
                            QString::number(at.y()), QStringLiteral("click"), QStringLiteral("1")};
        for (const QString& key : thenKeys)
            actions << QStringLiteral("key") << key;
        ASSERT_TRUE(xdotool(actions));
    }

    // Presses `keys` and waits until the page has received `value`.
    void pressAndExpect(const QString& keysToPress, const QString& value)
    {
        ASSERT_TRUE(xdotool({QStringLiteral("key"), keysToPress}));
        EXPECT_TRUE(
            waitFor([&] { return received().value(received().size() - 1) == value; }, 10000))
            << keysToPress << " gave " << received().join(u' ');
    }

    TempHome m_home;
    LoopbackServer m_server;
    PrivateSoundServer m_sound;
    CaptureTarget m_target = CaptureTarget::None;
    std::unique_ptr<SettingsWindow> m_window;
    std::unique_ptr<QSignalSpy> m_finished;
};

TEST_F(SettingsWindowTest, KeysComposeHotkeysOnlyForTheChosenFieldAndTheRestReachThePageOrNothing)
{
    SettingsWindow* window = open();
    EXPECT_EQ(window->size(), QSize(429, 421));
    EXPECT_EQ(window->closeButton()->geometry(), QRect(403, 4, 22, 22));
    EXPECT_EQ(window->form()->view()->geometry(), QRect(5, 30, 418, 384));
    // The stored values, "0" for what the file lacks, in this order.
    EXPECT_EQ(received(),
              (QStringList{"autostart=0", "autologin=1", "soundoff=0", "screenshots=Ctrl+Shift+A",
                           "screentoggle=F10", "fullscreen=F11"}));
    const QByteArray fileBefore = readAll(settingsFilePath());

    // Before any hotkey field is chosen a hotkey changes nothing; Ctrl+Tab
    // goes on to the page.
    click(QStringLiteral("typing"));
    ASSERT_TRUE(xdotool(
        {QStringLiteral("key"), QStringLiteral("ctrl+shift+b"), QStringLiteral("ctrl+Tab")}));
    ASSERT_TRUE(waitFor([&] { return keys().contains(QStringLiteral("Ctrl+Tab")); }, 10000))
        << keys().join(u' ');
    EXPECT_EQ(received().size(), 6);
    EXPECT_FALSE(keys().contains(QStringLiteral("Ctrl+B")) ||
                 keys().contains(QStringLiteral("Ctrl+b")));

    click(QStringLiteral("screenshots"));
    ASSERT_TRUE(waitFor(
        [&] { return window->form()->captureTarget() == CaptureTarget::Screenshot; }, 10000));
    const std::pair<const char*, const char*> presses[] = {
        {"ctrl+shift+b", "Ctrl+Shift+B"},
        {"shift+ctrl+c", "Ctrl+Shift+C"},
        {"alt+a", "Alt+A"},
        {"ctrl+alt+a", "Ctrl+Alt+A"},
        {"alt+F5", "Alt+F5"},
        {"F10", "F10"},
        {"shift+ctrl+1", "Ctrl+Shift+1"},
        {"F12", "F12"},
    };
    for (const auto& [keysToPress, text] : presses)
        pressAndExpect(QString::fromLatin1(keysToPress),
                       QStringLiteral("screenshots=") + QString::fromLatin1(text));

    // A plain letter, Enter, Esc and Alt+F4 go nowhere: the window stays,
    // the page sees none of them, the field keeps its text.
    const qsizetype keysBefore = keys().size();
    const qsizetype receivedBefore = received().size();
    ASSERT_TRUE(
        xdotool({QStringLiteral("key"), QStringLiteral("b"), QStringLiteral("Return"),
                 QStringLiteral("Escape"), QStringLiteral("alt+F4"), QStringLiteral("ctrl+Tab")}));
    ASSERT_TRUE(waitFor([&] { return keys().size() > keysBefore; }, 10000));
    // The modifier keys themselves make no hotkey and do reach the page.
    const QStringList reached = keys().mid(keysBefore);
    EXPECT_EQ(reached.last(), QStringLiteral("Ctrl+Tab"));
    for (const char* swallowed : {"b", "Enter", "Escape", "Alt+F4"})
        EXPECT_FALSE(reached.contains(QLatin1String(swallowed))) << reached.join(u' ');
    EXPECT_EQ(received().size(), receivedBefore);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(m_finished->count(), 0);

    // Cancel: the file is as it was, to the byte.
    click(QStringLiteral("formcancel"));
    ASSERT_TRUE(waitFor([&] { return m_finished->count() == 1; }, 10000));
    EXPECT_EQ(m_finished->first().first().toInt(), int(DialogResult::Cancel));
    EXPECT_EQ(readAll(settingsFilePath()), fileBefore);
}

TEST_F(SettingsWindowTest, SaveWritesEverythingAndTheChosenFieldOutlivesTheWindow)
{
    open();
    click(QStringLiteral("screentoggle"));
    ASSERT_TRUE(waitFor([&] { return m_target == CaptureTarget::BossKey; }, 10000));
    pressAndExpect(QStringLiteral("F9"), QStringLiteral("screentoggle=F9"));
    click(QStringLiteral("autostart"));
    click(QStringLiteral("soundoff"));
    ASSERT_TRUE(waitFor(
        [&] { return runScript(page(), QStringLiteral("soundoff.checked")).toBool(); }, 10000));
    click(QStringLiteral("formsave"));
    ASSERT_TRUE(waitFor([&] { return m_finished->count() == 1; }, 10000));
    EXPECT_EQ(m_finished->first().first().toInt(), int(DialogResult::Ok));
    const auto setting = [](const char* key) {
        return readSetting(QStringLiteral("Setting"), QString::fromLatin1(key),
                           QStringLiteral("none"));
    };
    EXPECT_EQ(setting("autostart"), QStringLiteral("1"));
    EXPECT_EQ(setting("autologin"), QStringLiteral("1"));
    EXPECT_EQ(setting("soundoff"), QStringLiteral("1"));
    EXPECT_EQ(setting("screentoggle"), QStringLiteral("F9"));
    EXPECT_EQ(setting("screenshots"), QStringLiteral("Ctrl+Shift+A"));
    EXPECT_EQ(m_sound.muteState(), QStringLiteral("yes"));
    // The autostart entry of a fresh account, in a folder made for it.
    const QString entry = m_home.configHome() + QStringLiteral("/autostart/Kestrane.desktop");
    EXPECT_TRUE(QFile::exists(entry));

    // The next window starts with the boss-key field still chosen and the saved values.
    m_window.reset();
    open();
    EXPECT_EQ(received().mid(0, 6),
              (QStringList{"autostart=1", "autologin=1", "soundoff=1", "screenshots=Ctrl+Shift+A",
                           "screentoggle=F9", "fullscreen=F11"}));
    click(QStringLiteral("typing"));
    pressAndExpect(QStringLiteral("F8"), QStringLiteral("screentoggle=F8"));
    // Autostart off, then the close button: nothing changes on disk.
    click(QStringLiteral("autostart"));
    const QByteArray fileBefore = readAll(settingsFilePath());
    const QPoint close = m_window->closeButton()->mapToGlobal(QPoint(11, 11));
    ASSERT_TRUE(
        xdotool({QStringLiteral("mousemove"), QString::number(close.x()),
                 QString::number(close.y()), QStringLiteral("click"), QStringLiteral("1")}));
    ASSERT_TRUE(waitFor([&] { return m_finished->count() == 1; }, 10000));
    EXPECT_EQ(m_finished->first().first().toInt(), int(DialogResult::Cancel));
    EXPECT_EQ(readAll(settingsFilePath()), fileBefore);
    EXPECT_TRUE(QFile::exists(entry));
}

// The page answers clicks slowly, as on a loaded machine: a key pressed
// right after a click on another hotkey field goes into the field the page
// shows chosen, not the one chosen before, and keys that make no hotkey
// still reach the page in the order pressed.
TEST_F(SettingsWindowTest, AKeyRightAfterAClickGoesIntoTheFieldThePageChose)
{
    SettingsWindow* window = open();
    click(QStringLiteral("screenshots"));
    ASSERT_TRUE(waitFor(
        [&] { return window->form()->captureTarget() == CaptureTarget::Screenshot; }, 10000));
    runScript(page(), QStringLiteral("clickDelayMs = 800"));

    const struct
    {
        const char* field;
        QStringList keys;
        const char* expected;
    } rounds[] = {
        {"screentoggle", {"F9"}, "screentoggle=F9"},
        {"fullscreen", {"ctrl+Tab", "alt+F7"}, "fullscreen=Alt+F7"},
        {"screenshots", {"F6", "ctrl+shift+d"}, "screenshots=Ctrl+Shift+D"},
    };
    for (const auto& round : rounds) {
        const QString field = QString::fromLatin1(round.field);
        const qsizetype receivedBefore = received().size();
        const qsizetype keysBefore = keys().size();
        click(field, round.keys);
        ASSERT_TRUE(waitFor(
            [&] { return received().value(received().size() - 1) == round.expected; }, 10000))
            << received().join(u' ');
        EXPECT_EQ(runScript(page(), QStringLiteral("chosen")).toString(), field);
        // Every hotkey went into the chosen field and nowhere else.
        for (const QString& value : received().mid(receivedBefore))
            EXPECT_TRUE(value.startsWith(field + u'=')) << value;
        if (round.keys.contains(QStringLiteral("ctrl+Tab"))) {
            EXPECT_TRUE(keys().mid(keysBefore).contains(QStringLiteral("Ctrl+Tab")))
                << keys().join(u' ');
        }
    }
}

// 保存 on a settings file that does not take the values: the window stays
// with the player's choices and says why; once the file is fixed, 保存 again
// saves and ends the window.
TEST_F(SettingsWindowTest, AFailedSaveKeepsTheWindowOpenAndSaysWhy)
{
    const QString path = settingsFilePath();
    // A byte that is no UTF-8 in a value the player wrote by hand.
    const QByteArray notText = readAll(path) + "[Other]\r\nnote=\xB2\xE2\r\n";
    ASSERT_TRUE(writeAll(path, notText));
    open();
    click(QStringLiteral("screentoggle"));
    ASSERT_TRUE(waitFor([&] { return m_target == CaptureTarget::BossKey; }, 10000));
    pressAndExpect(QStringLiteral("F9"), QStringLiteral("screentoggle=F9"));

    // The player presses 保存, reads the message and presses its button.
    const auto saveAndExpectRefusal = [&](const QString& reason) {
        click(QStringLiteral("formsave"));
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitFor(
            [&] {
                box = m_window->findChild<QMessageBox*>(QStringLiteral("settingsNotSaved"));
                return box && box->isVisible();
            },
            10000));
        EXPECT_TRUE(box->text().startsWith(QString::fromUtf8("设置未能保存："))) << box->text();
        EXPECT_TRUE(box->text().contains(reason)) << box->text();
        EXPECT_EQ(box->windowTitle(), loadString(IDS_LAUNCHER_NAME));
        const QPoint ok = box->button(QMessageBox::Ok)->mapToGlobal(QPoint(8, 8));
        ASSERT_TRUE(
            xdotool({QStringLiteral("mousemove"), QString::number(ok.x()), QString::number(ok.y()),
                     QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(waitFor(
            [&] { return !m_window->findChild<QMessageBox*>(QStringLiteral("settingsNotSaved")); },
            10000));
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_EQ(m_finished->count(), 0);
    };
    saveAndExpectRefusal(QString::fromUtf8("无法读取的内容"));
    EXPECT_EQ(readAll(path), notText);

    // An immutable file (where the file system has the flag).
    ASSERT_TRUE(writeAll(path, notText.left(notText.indexOf("[Other]"))));
    const QByteArray valid = readAll(path);
    const bool pinned =
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), path}) == 0;
    struct Unpin
    {
        QString path;
        ~Unpin() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}); }
    } unpin{path};
    if (pinned) {
        saveAndExpectRefusal(QString::fromUtf8("无法写入设置文件"));
        EXPECT_EQ(readAll(path), valid);
        ASSERT_EQ(QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), path}), 0);
    }

    // The window kept the choice: 保存 now saves it and ends the window.
    click(QStringLiteral("formsave"));
    ASSERT_TRUE(waitFor([&] { return m_finished->count() == 1; }, 10000));
    EXPECT_EQ(m_finished->first().first().toInt(), int(DialogResult::Ok));
    EXPECT_EQ(readSetting(QStringLiteral("Setting"), QStringLiteral("screentoggle"), QString()),
              QStringLiteral("F9"));
}

// Two actions given one key: 保存 writes nothing and names both actions.
TEST_F(SettingsWindowTest, TwoActionsCannotShareAHotkey)
{
    struct Case
    {
        const char* field;
        CaptureTarget target;
        const char* keys;
        const char* shown;
        const char* reason;
    };
    const Case cases[] = {
        {"screenshots", CaptureTarget::Screenshot, "F10", "screenshots=F10",
         "「截图」和「老板键」不能使用同一个热键"},
        {"fullscreen", CaptureTarget::FullScreen, "F10", "fullscreen=F10",
         "「老板键」和「全屏」不能使用同一个热键"},
        {"screenshots", CaptureTarget::Screenshot, "F11", "screenshots=F11",
         "「截图」和「全屏」不能使用同一个热键"},
    };
    const QByteArray fileBefore = readAll(settingsFilePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        m_window.reset();
        open();
        click(QString::fromLatin1(c.field));
        ASSERT_TRUE(waitFor([&] { return m_target == c.target; }, 10000));
        pressAndExpect(QString::fromLatin1(c.keys), QString::fromLatin1(c.shown));
        click(QStringLiteral("formsave"));
        QMessageBox* box = nullptr;
        ASSERT_TRUE(waitFor(
            [&] {
                box = m_window->findChild<QMessageBox*>(QStringLiteral("settingsNotSaved"));
                return box && box->isVisible();
            },
            10000));
        EXPECT_EQ(box->text(), QStringLiteral("设置未能保存：") + QString::fromUtf8(c.reason));
        const QPoint ok = box->button(QMessageBox::Ok)->mapToGlobal(QPoint(8, 8));
        ASSERT_TRUE(
            xdotool({QStringLiteral("mousemove"), QString::number(ok.x()), QString::number(ok.y()),
                     QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(waitFor(
            [&] { return !m_window->findChild<QMessageBox*>(QStringLiteral("settingsNotSaved")); },
            10000));
        EXPECT_TRUE(m_window->isVisible());
        EXPECT_EQ(m_finished->count(), 0);
        EXPECT_EQ(readAll(settingsFilePath()), fileBefore);
    }
}

TEST_F(SettingsWindowTest, NoAnswerFromThePlatformOffersRetry)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close(); // nothing listens there any more
    qputenv("KESTRANE_HOST_MAIN_WEB", nobody.toUtf8());
    m_window = std::make_unique<SettingsWindow>(m_target);
    m_window->open();
    auto* panel = m_window->form()->problemPanel();
    ASSERT_TRUE(panel);
    ASSERT_TRUE(waitFor([&] { return panel->isVisible(); }));
    EXPECT_EQ(panel->reason(), QString::fromUtf8("服务器拒绝了连接。"));
    EXPECT_EQ(panel->retryButton()->text(), QString::fromUtf8("重试"));
    EXPECT_TRUE(m_window->closeButton()->isVisible());

    // The platform answers again: 重试 brings its page.
    qputenv("KESTRANE_HOST_MAIN_WEB", m_server.url(QString()).toUtf8());
    QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
    EXPECT_TRUE(waitFor([&] { return received().size() >= 6; }));
    EXPECT_TRUE(m_window->form()->view()->isVisible());
    EXPECT_FALSE(panel->isVisible());
}

} // namespace
