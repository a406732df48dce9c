// The login window with a real browser engine against small login pages on
// loopback: filling and the one automatic login, pages that are left alone,
// keys that reach the page only as calls, the player data, the game address,
// the quit question, an unreachable login page, dragging and the window's look.
#include "intruder_page.h"
#include "loopback_server.h"
#include "web_test_main.h"

#include "login_test_helpers.h"
#include "private_keyring.h"
#include "temp_home.h"
#include "x_screen.h"
#include "xdotool.h"

#include "core/default_files_archive.h"
#include "core/digests.h"
#include "core/install.h"
#include "core/settings_store.h"
#include "core/string_table.h"
#include "login/login_page_form.h"
#include "login/login_state.h"
#include "login/login_window.h"
#include "login/player_data.h"
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "web/page_problem_panel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <QWindow>

#include <memory>
#include <optional>

#include <sys/file.h>

namespace {

// `init` serves `loginPage` here before every test. `initTestCase` checks that `IDS_LOGIN_PAGE`
// resolves to this path under the loopback server's base address.
const QString kLoginPath = QStringLiteral("/client/version/2/gamecode/kt/");
// Passed with every served page, so the engine fetches each navigation again rather than reusing
// an earlier copy.
const std::map<std::string, std::string> kNoCache = {{"Cache-Control", "no-store"}};

// A login page that records what the launcher does to it: every call of its
// set_control_value as "id=value", every key it sees, every submit click.
QString loginPage(bool withSubmitButton)
{
    // `set_control_value` routes by id. "TAB" moves focus to the next entry of `order`, cycling;
    // "doSubmitBtn" clicks only for "1" when the button exists; "rempwd" sets the checkbox; any
    // other id sets that element's value. With focus on "code", TAB goes to "password". With no
    // focused id, indexOf gives -1, so TAB goes to "code". Keys are recorded in the capture phase,
    // before any element handles them.
    QString page = QStringLiteral(R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>login</title></head>
<body style="margin:0;background:#f4efe6">
<input id="code" style="position:absolute;left:40px;top:120px;width:200px">
<input id="password" type="password" style="position:absolute;left:40px;top:160px;width:200px">
<input id="rempwd" type="checkbox" checked style="position:absolute;left:40px;top:200px">
%1
<script>
  window.calls = []; window.keys = []; window.submits = 0;
  document.addEventListener("keydown", function (e) { keys.push(e.key); }, true);
  var order = ["code", "password", "rempwd", "doSubmitBtn"];
  window.set_control_value = function (id, value) {
    calls.push(id + "=" + value);
    var element = document.getElementById(id);
    if (id === "TAB") {
      var at = order.indexOf(document.activeElement ? document.activeElement.id : "");
      document.getElementById(order[(at + 1) % order.length]).focus();
    } else if (id === "doSubmitBtn") {
      if (value === "1" && element) element.click();
    } else if (id === "rempwd") {
      element.checked = value === "1";
    } else if (element) {
      element.value = value;
    }
  };
  var button = document.getElementById("doSubmitBtn");
  if (button) button.addEventListener("click", function () { submits++; });
</script>
</body></html>)html");
    // `%1` becomes the button or nothing. Without it, a "doSubmitBtn" call finds no element and
    // does nothing, and no click listener is attached, so `submits` stays 0.
    return page.arg(
        withSubmitButton
            ? QStringLiteral("<button id=\"doSubmitBtn\" type=\"button\" "
                             "style=\"position:absolute;left:40px;top:240px\">登录</button>")
            : QString());
}

// The page after a login, with the player data and a way into a game.
QString playerPage(const QStringList& elements)
{
    // Only the hidden inputs named in `elements` are written. The rest are simply absent from the
    // page.
    QString fields;
    const QList<std::pair<QString, QString>> all = {
        {QStringLiteral("client_usercode"), QStringLiteral("kestrane")},
        {QStringLiteral("client_zorbilevel"), QStringLiteral("3")},
        {QStringLiteral("client_balance"), QStringLiteral("128.50")},
        {QStringLiteral("client_ismobile"), QStringLiteral("0")},
        {QStringLiteral("client_userid"), QStringLiteral("10001")},
    };
    for (const auto& [id, value] : all) {
        if (elements.contains(id))
            fields +=
                QStringLiteral("<input type=\"hidden\" id=\"%1\" value=\"%2\">").arg(id, value);
    }
    // The play link carries a query, so tests can check that the game address is kept whole, query
    // included.
    return QStringLiteral(
               "<!doctype html><html><head><meta charset=\"utf-8\"></head><body>%1"
               "<a id=\"play\" href=\"/play_gamecode/kt/clientsid/kt7/?from=test\">play</a>"
               "</body></html>")
        .arg(fields);
}

// All five fields, in the order their values appear in `playerDataComeFromClientServerPages`'
// expected lists.
const QStringList kAllPlayerFields = {
    QStringLiteral("client_usercode"), QStringLiteral("client_zorbilevel"),
    QStringLiteral("client_balance"), QStringLiteral("client_ismobile"),
    QStringLiteral("client_userid")};

// The encoded account as bytes, ready to splice into a settings file's text.
QByteArray encoded(const QString& text)
{
    return encodeCredential(text).toLatin1();
}

// The expression is stringified inside the page and parsed back as a JSON array. If the parse
// fails or the result is not an array, the list is empty. Elements that are not strings become
// empty strings.
QStringList jsonTexts(QWebEnginePage* page, const QString& expression)
{
    const QVariant json = evaluate(page, QStringLiteral("JSON.stringify(%1)").arg(expression));
    QStringList texts;
    for (const QJsonValue& value : QJsonDocument::fromJson(json.toString().toUtf8()).array())
        texts << value.toString();
    return texts;
}

// Whatever the launcher still has on its way to the page takes a few round
// trips at most; these let it arrive before a test looks for its absence.
void letPendingCallsArrive(QWebEnginePage* page)
{
    // Eight trivial evaluations, each a full round trip to the page. The `processEvents` call then
    // delivers any signals queued meanwhile.
    for (int i = 0; i < 8; ++i)
        evaluate(page, QStringLiteral("0"));
    QCoreApplication::processEvents();
}

// Answers the next quit question with `button`, keeping its title and text.
struct QuitQuestion
{
    QString title;
    QString text;
    // The defaults are not what the launcher's box shows. If the poll never sees a box, the icon
    // and default-button checks fail instead of passing by accident.
    QMessageBox::Icon icon = QMessageBox::Question;
    bool yesIsDefault = false;
};

// Must be called before the action that opens the box: that click or close returns only once the
// box is answered. The timer keeps firing inside the box's own modal loop, every 20 ms.
void answerNextQuestion(QMessageBox::StandardButton button, QuitQuestion* seen)
{
    auto* poll = new QTimer;
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, button, seen] {
        // Only a visible `QMessageBox` that is the active modal widget counts. Any other modal
        // widget is ignored, and the poll tries again.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        seen->yesIsDefault = box->defaultButton() == box->button(QMessageBox::Yes);
        poll->stop();
        poll->deleteLater();
        // The click comes after `stop`, so a later tick cannot answer a second box.
        box->button(button)->click();
    });
    poll->start();
}

} // namespace

// Each test opens a fresh `LoginWindow` over the shared `LoginState` and `PlayerData`. The tests
// then read back what the page, the settings file, the secret store and those two objects hold.
class LoginWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void theWindowHasItsSkin();
    void theButtonsShowThePageAroundThem();
    void fillsAndSubmitsTheLoginPageOncePerProcess();
    void automaticLoginNeedsTheFlagAndBothCredentials_data();
    void automaticLoginNeedsTheFlagAndBothCredentials();
    void aLoginPageReachedByARedirectIsShownButLeftAlone();
    void aPageWithoutSubmitButtonKeepsTheKeysAndTheAttempt();
    void keysReachThePageOnlyAsCalls();
    void playerDataComeFromClientServerPages_data();
    void playerDataComeFromClientServerPages();
    void aGameAddressEndsTheWindowWithoutOpeningIt();
    void theQuitQuestionKeepsEverythingOnNo();
    void anUnreachableLoginPageCanBeTriedAgain();
    void thePlatformsErrorPageIsShown();
    void theLaunchersHandlersAnswerOnlyTheirOwnDocument_data();
    void theLaunchersHandlersAnswerOnlyTheirOwnDocument();
    void aFrameOnADataAddressIsNoGame();
    void aFrameOfAnotherSiteIsNoGame();
    void thePlayerTypesAtOnceAndFastKeysKeepTheirOrder();
    void theTopStripAndTheBackgroundDragTheWindow();
    void aFirstStartPreparesTheInstallationWholeBehindTheLoginPage();
    void theGameWaitsForTheInstallationsPreparation();

private:
    // Builds and shows the window at a fixed place, so screen-coordinate checks start from a known
    // position.
    void openLoginWindow();
    QWebEnginePage* page() const { return m_dialog->form()->page(); }
    QWidget* pageInput() const { return m_dialog->form()->view()->focusProxy(); }
    // Waits until `loginPageAutomated` has fired `times` times in all since the window opened.
    void waitForAutomation(int times = 1);

    LoopbackServer m_server;
    // A second loopback server, used as a different origin from `m_server`.
    LoopbackServer m_otherOrigin;
    LoginState m_state; // the process's login state, as the launcher keeps it
    PlayerData m_player;
    // Ended in `cleanup` after its spy, so no test's window outlives it.
    std::unique_ptr<LoginWindow> m_dialog;
    // Counts `loginPageAutomated` from the window's form. It is reset first in `cleanup`, so it
    // never outlives the form it watches.
    std::unique_ptr<QSignalSpy> m_automated;
};

// Runs once. The secret "kt123456" for "kestrane" is stored here for all tests, and the web host
// variable points at `m_server`. The last check shows that the login page address follows that
// variable.
void LoginWindowTest::initTestCase()
{
    QVERIFY(m_server.isRunning());
    QVERIFY(m_otherOrigin.isRunning());
    QVERIFY(startPrivateKeyring());
    QVERIFY(storeSecret(QStringLiteral("kestrane"), QStringLiteral("kt123456")));
    qputenv("KESTRANE_HOST_MAIN_WEB", m_server.url(QString()).toUtf8());
    QCOMPARE(loadString(IDS_LOGIN_PAGE), m_server.url(kLoginPath));
}

// A fresh `LoginState` makes the automatic attempt available again. The settings file is deleted,
// and the standard login page is served again because some tests replace it.
void LoginWindowTest::init()
{
    m_state = LoginState{};
    m_player = PlayerData{};
    QFile::remove(settingsFilePath());
    m_server.page(kLoginPath, loginPage(true), kNoCache);
}

// Restores the host variable, which `anUnreachableLoginPageCanBeTriedAgain` points at a closed
// port.
void LoginWindowTest::cleanup()
{
    m_automated.reset();
    m_dialog.reset();
    qputenv("KESTRANE_HOST_MAIN_WEB", m_server.url(QString()).toUtf8());
}

// The spy is attached right after construction and before the window is shown, so the first
// automation is counted.
void LoginWindowTest::openLoginWindow()
{
    m_dialog = std::make_unique<LoginWindow>(m_state, m_player);
    m_automated =
        std::make_unique<QSignalSpy>(m_dialog->form(), &LoginPageForm::loginPageAutomated);
    m_dialog->move(100, 100);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

// With `times` = 2, it waits for a second automation, as after the same page is loaded again.
void LoginWindowTest::waitForAutomation(int times)
{
    QTRY_COMPARE_WITH_TIMEOUT(m_automated->count(), times, kPageTimeoutMs);
}

// Checks the window's size, title, frame, opacity, shape and the placement of its buttons and
// page.
void LoginWindowTest::theWindowHasItsSkin()
{
    openLoginWindow();
    waitForAutomation();
    LoginWindow& dialog = *m_dialog;
    QCOMPARE(dialog.size(), QSize(640, 414));
    QCOMPARE(dialog.windowTitle(), QString::fromUtf8("Kestrane极速登录器"));
    QVERIFY(dialog.windowFlags() & Qt::FramelessWindowHint);
    // The opacity is compared on a 0–255 scale, so 250 allows for rounding of the stored fraction.
    QCOMPARE(qRound(dialog.windowOpacity() * 255), 250);
    // The pure green corners of the background are cut away.
    QVERIFY(!dialog.mask().isEmpty());
    // Corner points lie outside the mask, while the centre (320, 207) lies inside it.
    QVERIFY(!dialog.mask().contains(QPoint(0, 0)));
    QVERIFY(!dialog.mask().contains(QPoint(639, 413)));
    QVERIFY(dialog.mask().contains(QPoint(320, 207)));

    auto* minimize = dialog.findChild<ImageButton*>(QStringLiteral("minimizeButton"));
    auto* close = dialog.findChild<ImageButton*>(QStringLiteral("closeButton"));
    QVERIFY(minimize && close);
    QCOMPARE(minimize->geometry(), QRect(588, 18, 22, 22));
    QCOMPARE(close->geometry(), QRect(612, 18, 22, 22));
    QVERIFY(minimize->isVisible() && close->isVisible());
    // Above the page, which fills its rectangle once shown.
    QWebEngineView* view = dialog.form()->view();
    QVERIFY(view->isVisible());
    QCOMPARE(view->geometry(), QRect(16, 18, 619, 380));
    // A later sibling is drawn above an earlier one, so the close button comes after the view
    // among the window's children.
    QVERIFY(dialog.children().indexOf(close) > dialog.children().indexOf(view));

    // The version text sits in the bottom right corner, in gold.
    const QImage picture = dialog.grab().toImage();
    // Scans the 78 by 14 pixel strip at the bottom right for one gold pixel: red above 180, green
    // above 140, blue below 120.
    bool gold = false;
    for (int y = 400; y < 414 && !gold; ++y) {
        for (int x = 561; x < 639 && !gold; ++x) {
            const QColor c = picture.pixelColor(x, y);
            gold = c.red() > 180 && c.green() > 140 && c.blue() < 120;
        }
    }
    QVERIFY2(gold, "no version text in the bottom right corner");
}

// The minimise and close buttons sit over the page's top right corner: what
// the X server shows around their round faces is the page, not a square of
// the window's dark background.
void LoginWindowTest::theButtonsShowThePageAroundThem()
{
    // Compares what the X screen shows under each button with the button's picture. Screen pixels
    // are used rather than a widget grab, because the composed result is what counts.
    openLoginWindow();
    waitForAutomation();
    // The pointer away from the buttons: their normal faces.
    QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}));
    const QRgb pageColour = qRgb(0xf4, 0xef, 0xe6);
    QWebEngineView* view = m_dialog->form()->view();
    // Waits until the page's own background colour shows at a point inside the view, so the page
    // is on screen before pixels are compared.
    QTRY_COMPARE_WITH_TIMEOUT(QColor(xScreen().pixel(view->mapToGlobal(QPoint(400, 200)))).name(),
                              QColor(pageColour).name(), kPageTimeoutMs);
    const QImage screen = xScreen();
    for (const auto& [name, pictureId] :
         {std::pair{"minimizeButton", IDP_MINIMIZE}, std::pair{"closeButton", IDP_CLOSE}}) {
        auto* button = m_dialog->findChild<ImageButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        const QImage face = loadPngImage(pictureId);
        QVERIFY(!face.isNull());
        int clear = 0;
        int solid = 0;
        QStringList wrong;
        for (int y = 0; y < face.height(); ++y) {
            for (int x = 0; x < face.width(); ++x) {
                const QRgb drawn = face.pixel(x, y);
                const QRgb shown = screen.pixel(button->mapToGlobal(QPoint(x, y)));
                // Clear pixels show the page; opaque ones the picture itself.
                if (qAlpha(drawn) == 0)
                    ++clear;
                else if (qAlpha(drawn) == 255)
                    ++solid;
                else
                    continue;
                // Opaque picture pixels are compared with their alpha forced to 255, as a screen
                // pixel carries it.
                const QRgb expected = qAlpha(drawn) == 0 ? pageColour : (drawn | 0xff000000);
                // At most five mismatches are collected, which keeps the failure message short.
                if (shown != expected && wrong.size() < 5)
                    wrong << QStringLiteral("(%1,%2) %3 not %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(QColor(shown).name(), QColor(expected).name());
            }
        }
        // Both kinds of pixel must have been compared, or the check would prove nothing.
        QVERIFY2(clear > 0 && solid > 0, name);
        QVERIFY2(wrong.isEmpty(), qPrintable(name + QStringLiteral(": ") + wrong.join(u' ')));
    }
}

// A remembered account with autologin is filled and submitted once. Loading the same page again
// fills it but does not submit.
void LoginWindowTest::fillsAndSubmitsTheLoginPageOncePerProcess()
{
    // `pwd` is empty; the password comes from the secret store stored in `initTestCase`.
    QVERIFY(writeSettingsFile("[Info]\ncode=" + encoded(QStringLiteral("kestrane")) +
                              "\npwd=\nrem=1\n"
                              "[Setting]\nautologin=1\n"));
    openLoginWindow();
    waitForAutomation();
    // The order the launcher fills in: the remember box, then the account, then the password, and
    // only then the submit.
    const QStringList filledAndSubmitted = {
        QStringLiteral("rempwd=1"), QStringLiteral("code=kestrane"),
        QStringLiteral("password=kt123456"), QStringLiteral("doSubmitBtn=1")};
    QCOMPARE(jsonTexts(page(), QStringLiteral("calls")), filledAndSubmitted);
    QCOMPARE(evaluate(page(), QStringLiteral("submits")).toInt(), 1);
    // The attempt is used up by the first submit.
    QVERIFY(!m_state.autoLoginPending);
    // The submit went through the launcher's handler: the file has the
    // account, and still no password.
    QTRY_COMPARE(settingValue(QStringLiteral("Info"), QStringLiteral("pwd")), QString());
    QCOMPARE(settingValue(QStringLiteral("Info"), QStringLiteral("code")),
             encodeCredential(QStringLiteral("kestrane")));

    // The same page once more: filled again, but not submitted again.
    m_dialog->form()->navigate(m_dialog->form()->url());
    waitForAutomation(2);
    QCOMPARE(jsonTexts(page(), QStringLiteral("calls")), filledAndSubmitted.mid(0, 3));
    // The fresh document's `submits` starts at 0. It must still be 0 once anything pending has
    // arrived, so no late submit came.
    letPendingCallsArrive(page());
    QCOMPARE(evaluate(page(), QStringLiteral("submits")).toInt(), 0);
}

// Each row removes one condition for an automatic login. None submits, and each shows what is
// filled in without that condition.
void LoginWindowTest::automaticLoginNeedsTheFlagAndBothCredentials_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("calls");
    const QByteArray kestrane = "[Info]\ncode=" + encoded(QStringLiteral("kestrane"));
    QTest::newRow("autologin off") << kestrane + "\nrem=1\n[Setting]\nautologin=0\n"
                                   << QStringList{"rempwd=1", "code=kestrane", "password=kt123456"};
    // "newbie" has no secret in the store, so the password is filled in as empty.
    QTest::newRow("no remembered password")
        << "[Info]\ncode=" + encoded(QStringLiteral("newbie")) + "\nrem=1\n[Setting]\nautologin=1\n"
        << QStringList{"rempwd=1", "code=newbie", "password="};
    // With `rem=0`, kestrane's stored password is not filled in, and the box goes out as 0.
    QTest::newRow("remember box off") << kestrane + "\nrem=0\n[Setting]\nautologin=1\n"
                                      << QStringList{"rempwd=0", "code=kestrane", "password="};
    // Without a code, no "code" call goes out. `rempwd` is still 1 without a `rem` key.
    QTest::newRow("no account") << QByteArray("[Setting]\nautologin=1\n")
                                << QStringList{"rempwd=1", "password="};
}

void LoginWindowTest::automaticLoginNeedsTheFlagAndBothCredentials()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, calls);
    QVERIFY(writeSettingsFile(settings));
    openLoginWindow();
    waitForAutomation();
    QCOMPARE(jsonTexts(page(), QStringLiteral("calls")), calls);
    // None of the rows submits.
    QCOMPARE(evaluate(page(), QStringLiteral("submits")).toInt(), 0);
    // The one attempt of the process is used up all the same.
    QVERIFY(!m_state.autoLoginPending);
}

// A login page reached through a redirect is shown, but it gets no calls, no handler and no
// automatic attempt.
void LoginWindowTest::aLoginPageReachedByARedirectIsShownButLeftAlone()
{
    m_server.redirect(kLoginPath, QStringLiteral("/moved/login/"));
    m_server.page(QStringLiteral("/moved/login/"), loginPage(true), kNoCache);
    QVERIFY(writeSettingsFile("[Info]\ncode=" + encoded(QStringLiteral("kestrane")) +
                              "\nrem=1\n"
                              "[Setting]\nautologin=1\n"));
    openLoginWindow();
    QWebEngineView* view = m_dialog->form()->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), kPageTimeoutMs);
    // The page really ended up at the moved address.
    QCOMPARE(page()->url(), QUrl(m_server.url(QStringLiteral("/moved/login/"))));
    letPendingCallsArrive(page());
    QCOMPARE(jsonTexts(page(), QStringLiteral("calls")), QStringList());
    // The attempt is still pending, since this page never used it.
    QVERIFY(m_state.autoLoginPending);

    // No handler either: a click stores nothing.
    evaluate(page(), QStringLiteral("document.getElementById('doSubmitBtn').click(); 0"));
    letPendingCallsArrive(page());
    // The page counted the click, yet the `pwd` key was never even written.
    QCOMPARE(evaluate(page(), QStringLiteral("submits")).toInt(), 1);
    QCOMPARE(settingValue(QStringLiteral("Info"), QStringLiteral("pwd")),
             QStringLiteral("<missing>"));
    // The automation signal never fired for this page.
    QCOMPARE(m_automated->count(), 0);
}

// With no submit button, the page is filled but the attempt stays pending. The Tab and Return
// pressed below reach the page neither as keys nor as calls.
void LoginWindowTest::aPageWithoutSubmitButtonKeepsTheKeysAndTheAttempt()
{
    m_server.page(kLoginPath, loginPage(false), kNoCache);
    QVERIFY(writeSettingsFile("[Info]\ncode=" + encoded(QStringLiteral("kestrane")) +
                              "\nrem=1\n"
                              "[Setting]\nautologin=1\n"));
    openLoginWindow();
    waitForAutomation();
    const QStringList filled = {QStringLiteral("rempwd=1"), QStringLiteral("code=kestrane"),
                                QStringLiteral("password=kt123456")};
    QCOMPARE(jsonTexts(page(), QStringLiteral("calls")), filled);
    // Still pending: the fill found no button to submit.
    QVERIFY(m_state.autoLoginPending);

    evaluate(page(), QStringLiteral("document.getElementById('code').focus(); 0"));
    QTest::keyClick(pageInput(), Qt::Key_Tab);
    QTest::keyClick(pageInput(), Qt::Key_Return);
    QTest::keyClick(pageInput(), Qt::Key_X);
    // Waiting for "x", which follows Tab and Return, orders the check. By then both have been
    // handled, and only "x" was seen as a key.
    QTRY_COMPARE_WITH_TIMEOUT(jsonTexts(page(), QStringLiteral("keys")),
                              QStringList{QStringLiteral("x")}, kPageTimeoutMs);
    letPendingCallsArrive(page());
    // The calls are unchanged, so Tab and Return produced no call either.
    QCOMPARE(jsonTexts(page(), QStringLiteral("calls")), filled);
}

// With no settings file, the window is filled with nothing remembered. The player's letters reach
// the page as keys, while Tab and Enter arrive as calls.
void LoginWindowTest::keysReachThePageOnlyAsCalls()
{
    openLoginWindow();
    waitForAutomation();
    evaluate(page(), QStringLiteral("document.getElementById('code').focus(); 0"));
    // The space between "ab" and "c" never reaches the field: the value ends up as "abc".
    QTest::keyClicks(pageInput(), QStringLiteral("ab c"));
    // Escape is neither seen by the page nor closes the window.
    QTest::keyClick(pageInput(), Qt::Key_Escape);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(page(), QStringLiteral("document.getElementById('code').value")).toString(),
        QStringLiteral("abc"), kPageTimeoutMs);
    QTest::keyClick(pageInput(), Qt::Key_Tab);
    QTRY_COMPARE_WITH_TIMEOUT(
        evaluate(page(), QStringLiteral("document.activeElement.id")).toString(),
        QStringLiteral("password"), kPageTimeoutMs);
    QTest::keyClicks(pageInput(), QStringLiteral("pw"));
    QTest::keyClick(pageInput(), Qt::Key_Enter);
    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page(), QStringLiteral("submits")).toInt(), 1,
                              kPageTimeoutMs);

    // The first two calls come from the fill without a settings file: the box at 1 and an empty
    // password. "TAB=1" and "doSubmitBtn=1" stand for the Tab and Enter keys.
    QCOMPARE(jsonTexts(page(), QStringLiteral("calls")),
             (QStringList{"rempwd=1", "password=", "TAB=1", "doSubmitBtn=1"}));
    // The page saw only the letters as keys; Tab, Enter, space and Escape are absent.
    QCOMPARE(jsonTexts(page(), QStringLiteral("keys")), (QStringList{"a", "b", "c", "p", "w"}));
    QVERIFY(m_dialog->isVisible()); // Esc closes nothing

    // The click handler kept what was typed, the password in the store only.
    QTRY_COMPARE(settingValue(QStringLiteral("Info"), QStringLiteral("code")),
                 encodeCredential(QStringLiteral("abc")));
    QCOMPARE(settingValue(QStringLiteral("Info"), QStringLiteral("pwd")), QString());
    QCOMPARE(settingValue(QStringLiteral("Info"), QStringLiteral("rem")), QStringLiteral("1"));
    // The typed password is found in the store under the typed account.
    QTRY_COMPARE(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("abc")),
                 QStringLiteral("pw"));
}

// Player data is read only on pages whose address holds "client_server", in the path or the query.
void LoginWindowTest::playerDataComeFromClientServerPages_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<QStringList>(
        "expected"); // user code, zorbi level, balance, is-mobile, user id
    QTest::addColumn<bool>("read");
    QTest::newRow("in the path") << "/client_server/version/2/" << kAllPlayerFields
                                 << QStringList{"kestrane", "3", "128.50", "0", "10001"} << true;
    QTest::newRow("in the query") << "/after/?from=client_server" << kAllPlayerFields
                                  << QStringList{"kestrane", "3", "128.50", "0", "10001"} << true;
    // Only the user code is on the page; the other fields read as empty strings.
    QTest::newRow("missing elements read as empty")
        << "/client_server/partial/" << QStringList{"client_usercode"}
        << QStringList{"kestrane", "", "", "", ""} << true;
    // No "client_server" in the address, so nothing is read. The expected values are what a
    // `PlayerData` left untouched holds.
    QTest::newRow("not a player data page")
        << "/after/plain/" << kAllPlayerFields << QStringList{"", "1", "0.00", "0", ""} << false;
}

void LoginWindowTest::playerDataComeFromClientServerPages()
{
    QFETCH(QString, path);
    QFETCH(QStringList, elements);
    QFETCH(QStringList, expected);
    QFETCH(bool, read);
    // The server matches on the path alone, so the query row is served from "/after/".
    m_server.page(QUrl(path).path(), playerPage(elements), kNoCache);
    openLoginWindow();
    waitForAutomation();
    // The spies are created after the automation, so they count only the navigation below.
    QSignalSpy shown(m_dialog->form(), &LoginPageForm::pageShown);
    QSignalSpy playerData(m_dialog->form(), &LoginPageForm::playerDataRead);
    evaluate(page(), QStringLiteral("location.href = '%1'; 0").arg(path));
    QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 1, kPageTimeoutMs);
    // When nothing should be read there is no signal to wait for. Pending calls are let through
    // first, so a late read would still show up.
    if (read)
        QTRY_COMPARE_WITH_TIMEOUT(playerData.count(), 1, kPageTimeoutMs);
    else
        letPendingCallsArrive(page());
    QCOMPARE(playerData.count(), read ? 1 : 0);
    QCOMPARE((QStringList{m_player.userCode, m_player.zorbiLevel, m_player.balance,
                          m_player.isMobile, m_player.userId}),
             expected);
    // The window's own copy agrees with the shared `PlayerData` on the balance.
    QCOMPARE(m_dialog->playerData().balance, expected.at(2));
}

// The play link ends the window as accepted, with the game address and its query kept, and the
// navigation to it never goes out.
void LoginWindowTest::aGameAddressEndsTheWindowWithoutOpeningIt()
{
    m_server.page(QStringLiteral("/client_server/version/2/"), playerPage(kAllPlayerFields),
                  kNoCache);
    openLoginWindow();
    waitForAutomation();
    QSignalSpy playerData(m_dialog->form(), &LoginPageForm::playerDataRead);
    evaluate(page(), QStringLiteral("location.href = '/client_server/version/2/'; 0"));
    QTRY_COMPARE_WITH_TIMEOUT(playerData.count(), 1, kPageTimeoutMs);
    // Created just before the click, so only the window's end is counted.
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    evaluate(page(), QStringLiteral("document.getElementById('play').click(); 0"));
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kPageTimeoutMs);

    const QString game = m_server.url(QStringLiteral("/play_gamecode/kt/clientsid/kt7/?from=test"));
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->gameUrl(), game);
    // The shared state records the same address the window reports.
    QCOMPARE(m_state.loginNavigationAddress, game);
    QVERIFY(!m_dialog->isVisible());
    // The game path was never requested: the navigation was stopped before it left.
    QVERIFY(!m_server.wasRequested(QStringLiteral("/play_gamecode/kt/clientsid/kt7/")));
    QCOMPARE(m_player.userCode, QStringLiteral("kestrane"));
    QCOMPARE(m_player.balance, QStringLiteral("128.50"));
    QCOMPARE(m_player.userId, QStringLiteral("10001"));
}

// Answering No to the quit question, whether asked by the close button or by a close request,
// changes nothing: window, page, typed text and settings file stay as they were.
void LoginWindowTest::theQuitQuestionKeepsEverythingOnNo()
{
    QVERIFY(writeSettingsFile("[Info]\ncode=" + encoded(QStringLiteral("kestrane")) + "\nrem=1\n"));
    openLoginWindow();
    waitForAutomation();
    // A typed password and snapshots of the file and the address. Every check below compares
    // against them.
    evaluate(page(), QStringLiteral("document.getElementById('password').value = 'typed'; 0"));
    const QByteArray settings = readAll(settingsFilePath());
    const QUrl address = page()->url();

    QuitQuestion byButton;
    // Set up before the click, which returns only once the box has been answered.
    answerNextQuestion(QMessageBox::No, &byButton);
    QTest::mouseClick(m_dialog->findChild<ImageButton*>(QStringLiteral("closeButton")),
                      Qt::LeftButton);
    QCOMPARE(byButton.title, QStringLiteral("关闭提示"));
    QCOMPARE(byButton.text, QString::fromUtf8("是否退出Kestrane极速登录器？"));
    // The launcher's one quit question: no icon, Yes as the default button.
    QCOMPARE(byButton.icon, QMessageBox::NoIcon);
    QVERIFY(byButton.yesIsDefault);

    // Alt+F4 and the task bar's close arrive as a close request: the same question.
    QuitQuestion byClose;
    answerNextQuestion(QMessageBox::No, &byClose);
    // `close()` raises the same close request as Alt+F4 or the task bar.
    m_dialog->close();
    QCOMPARE(byClose.text, byButton.text);

    QVERIFY(m_dialog->isVisible());
    QCOMPARE(page()->url(), address);
    QCOMPARE(
        evaluate(page(), QStringLiteral("document.getElementById('password').value")).toString(),
        QStringLiteral("typed"));
    // The file is byte for byte unchanged, so a No writes nothing.
    QCOMPARE(readAll(settingsFilePath()), settings);
}

// A connection refused by the host leads to the window's problem panel, in the player's language.
// Retrying after the host comes back restores the page.
void LoginWindowTest::anUnreachableLoginPageCanBeTriedAgain()
{
    // Listening and then closing yields a port that was just free, so connecting to it is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close(); // nothing listens there any more
    qputenv("KESTRANE_HOST_MAIN_WEB", QStringLiteral("http://127.0.0.1:%1").arg(port).toUtf8());

    openLoginWindow();
    auto* panel = m_dialog->findChild<PageProblemPanel*>();
    QVERIFY(panel);
    QTRY_VERIFY_WITH_TIMEOUT(panel->isVisible(), kPageTimeoutMs);
    // The panel takes the page's rectangle.
    QCOMPARE(panel->geometry(), QRect(16, 18, 619, 380));
    QCOMPARE(panel->reason(), QString::fromUtf8("服务器拒绝了连接。"));
    // In the player's language only: no line of the engine's English.
    for (const QLabel* label : panel->findChildren<QLabel*>())
        QVERIFY2(!label->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(label->text()));
    QVERIFY(!m_dialog->form()->view()->isVisible());

    // The variable is pointed back at the live server before the retry, so the retry reaches it.
    qputenv("KESTRANE_HOST_MAIN_WEB", m_server.url(QString()).toUtf8());
    QTest::mouseClick(panel->retryButton(), Qt::LeftButton);
    waitForAutomation();
    QVERIFY(m_dialog->form()->view()->isVisible());
    QVERIFY(!panel->isVisible());
}

// The platform's own page, served with status 503, is shown in the view. The problem panel appears
// only when the page cannot be reached at all.
void LoginWindowTest::thePlatformsErrorPageIsShown()
{
    m_server.page(
        kLoginPath,
        QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"></head>"
                       "<body><p id=\"notice\">平台维护中，预计 20:00 恢复</p></body></html>"),
        kNoCache, 503);
    openLoginWindow();
    QWebEngineView* view = m_dialog->form()->view();
    QTRY_VERIFY_WITH_TIMEOUT(view->isVisible(), kPageTimeoutMs);
    QCOMPARE(evaluate(page(), QStringLiteral("document.getElementById('notice').textContent"))
                 .toString(),
             QString::fromUtf8("平台维护中，预计 20:00 恢复"));
    auto* panel = m_dialog->findChild<PageProblemPanel*>();
    QVERIFY(panel);
    QVERIFY(!panel->isVisible());
}

// The intruding document comes from another origin in one row and from the login page's own origin
// in the other.
void LoginWindowTest::theLaunchersHandlersAnswerOnlyTheirOwnDocument_data()
{
    QTest::addColumn<bool>("sameOrigin");
    QTest::newRow("a page of another origin") << false;
    QTest::newRow("a later page of the same origin") << true;
}

// The login page's handlers are in place (remember box, submit button);
// the page then moves on to a document that calls them by number. None of
// those calls may store an account or touch the remembered password.
void LoginWindowTest::theLaunchersHandlersAnswerOnlyTheirOwnDocument()
{
    // With a same-origin intruder, the login page and the intruder share `m_server`.
    QFETCH(bool, sameOrigin);
    QVERIFY(writeSettingsFile("[Info]\ncode=" + encoded(QStringLiteral("kestrane")) + "\nrem=1\n"));
    LoopbackServer& intruderHost = sameOrigin ? m_server : m_otherOrigin;
    intruderHost.page(QStringLiteral("/intruder/"), intruderPage(), kNoCache);
    openLoginWindow();
    waitForAutomation();
    // The settings are snapshotted after automation, so any later change can only come from the
    // intruder's calls.
    const QByteArray settings = readAll(settingsFilePath());

    // Loads the intruder page and waits until its calls have been refused.
    QVERIFY(loadIntruderAndWaitForRefusals(page(), intruderHost.url(QStringLiteral("/intruder/")),
                                           kPageTimeoutMs));
    letPendingCallsArrive(page());
    QCOMPARE(readAll(settingsFilePath()), settings);
    // The remember flag, the stored password and the settings file all stay as the login page left
    // them, and no account "intruder" was stored.
    QCOMPARE(m_state.rememberFlag, QStringLiteral("1"));
    QCOMPARE(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")),
             QStringLiteral("kt123456"));
    QCOMPARE(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("intruder")), QString());
    QVERIFY(m_dialog->isVisible());
}

// A hidden frame that loads a data: address holding the game marker is an
// ordinary navigation: it neither ends the window nor becomes the game.
void LoginWindowTest::aFrameOnADataAddressIsNoGame()
{
    openLoginWindow();
    waitForAutomation();
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    evaluate(page(),
             QStringLiteral("window.frameLoaded = false;"
                            "var frame = document.createElement('iframe');"
                            "frame.style.display = 'none';"
                            "frame.onload = function () { window.frameLoaded = true; };"
                            "frame.src = 'data:text/html,<p>play_gamecode/kt/clientsid/kt7/</p>';"
                            "document.body.appendChild(frame); 0"));
    // The wait ends on whichever comes first, the window ending or the frame loading. Only then is
    // `finished` checked for 0.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 ||
                                 evaluate(page(), QStringLiteral("window.frameLoaded")).toBool(),
                             kPageTimeoutMs);
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->gameUrl(), QString());
}

// A frame of another site inside the login page that sends itself to an
// address holding the game marker neither ends the window nor becomes the
// game: only the page itself can. The frame's navigation simply goes ahead.
void LoginWindowTest::aFrameOfAnotherSiteIsNoGame()
{
    const QString gamePath = QStringLiteral("/play_gamecode/kt/clientsid/kt7/");
    // The other origin serves the game path, so its request shows that the frame's navigation went
    // ahead.
    m_otherOrigin.page(gamePath, QStringLiteral("<!doctype html><p>elsewhere</p>"), kNoCache);
    m_otherOrigin.page(
        QStringLiteral("/frame/"),
        QStringLiteral("<!doctype html><script>location.href = '%1?from=frame';</script>")
            .arg(gamePath),
        kNoCache);
    // The iframe is placed just before `</body>`, pointing at the other origin's page that
    // redirects itself to the game path.
    m_server.page(kLoginPath,
                  loginPage(true).replace(QStringLiteral("</body>"),
                                          QStringLiteral("<iframe src=\"%1\"></iframe></body>")
                                              .arg(m_otherOrigin.url(QStringLiteral("/frame/")))),
                  kNoCache);
    openLoginWindow();
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    // As soon as the other server has seen the game path requested, the frame's navigation has
    // happened. The window must still be open.
    QTRY_VERIFY_WITH_TIMEOUT(finished.count() > 0 || m_otherOrigin.wasRequested(gamePath),
                             kPageTimeoutMs);
    QCOMPARE(finished.count(), 0);
    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_dialog->gameUrl(), QString());
}

// The window takes the keyboard when it shows (there is no window manager
// here to hand it over) and the page has it: the player types the account
// at once, without a click or a Tab first. Keys come as fast as a machine sends them: the
// letters after each Tab wait for the page to have moved its focus.
void LoginWindowTest::thePlayerTypesAtOnceAndFastKeysKeepTheirOrder()
{
    openLoginWindow();
    waitForAutomation();
    // The window must be active before keys are sent, since they go to the focused widget.
    QTRY_VERIFY_WITH_TIMEOUT(m_dialog->isActiveWindow(), kPageTimeoutMs);
    QWindow* window = m_dialog->windowHandle();
    // Keys go to the window's `QWindow` as keyboard events, not to the page widget directly.
    for (const char key : {'k', 'e', 's'})
        QTest::keyClick(window, key);
    QTest::keyClick(window, Qt::Key_Tab);
    for (const char key : {'p', 'w'})
        QTest::keyClick(window, key);
    QTest::keyClick(window, Qt::Key_Return);

    QTRY_COMPARE_WITH_TIMEOUT(evaluate(page(), QStringLiteral("submits")).toInt(), 1,
                              kPageTimeoutMs);
    // "kes" in the account field and "pw" in the password field: the focus moved before "p" and
    // "w" arrived.
    QCOMPARE(evaluate(page(), QStringLiteral("document.getElementById('code').value")).toString(),
             QStringLiteral("kes"));
    QCOMPARE(
        evaluate(page(), QStringLiteral("document.getElementById('password').value")).toString(),
        QStringLiteral("pw"));
    // The submit handler saved the account typed this way.
    QTRY_COMPARE(settingValue(QStringLiteral("Info"), QStringLiteral("code")),
                 encodeCredential(QStringLiteral("kes")));
}

void LoginWindowTest::theTopStripAndTheBackgroundDragTheWindow()
{
    openLoginWindow();
    waitForAutomation();
    QWidget* page = pageInput();
    // The pointer moves over the screen; the widget under it may move along.
    const auto drag = [&](QWidget* target, const QPoint& inDialog, const QPoint& by) {
        const QPoint screenStart = m_dialog->mapToGlobal(inDialog);
        QTest::mousePress(target, Qt::LeftButton, {}, target->mapFromGlobal(screenStart));
        QTest::mouseMove(target, target->mapFromGlobal(screenStart + by / 2));
        QTest::mouseMove(target, target->mapFromGlobal(screenStart + by));
        QTest::mouseRelease(target, Qt::LeftButton, {}, target->mapFromGlobal(screenStart + by));
    };
    const QPoint start = m_dialog->pos();

    // Lower down on the page and on a button: no drag.
    drag(page, QPoint(320, 300), QPoint(40, 30));
    // Pressing on the minimise button neither drags nor minimises the window.
    drag(m_dialog->findChild<ImageButton*>(QStringLiteral("minimizeButton")), QPoint(598, 28),
         QPoint(40, 30));
    QCOMPARE(m_dialog->pos(), start);
    QVERIFY(!m_dialog->isMinimized());

    // In the top strip over the page: the window follows.
    drag(page, QPoint(320, 40), QPoint(40, 30));
    QTRY_COMPARE(m_dialog->pos(), start + QPoint(40, 30));
    // The bare background further down drags too.
    drag(m_dialog.get(), QPoint(6, 300), QPoint(-20, 10));
    // (40, 30) plus (-20, 10) gives (20, 40).
    QTRY_COMPARE(m_dialog->pos(), start + QPoint(20, 40));
}

KESTRANE_WEB_TEST_MAIN(LoginWindowTest)
#include "login_window_test.moc"

// A first start: the login page comes up while the installation is prepared
// beside it, and every file of the installation ends up whole.
void LoginWindowTest::aFirstStartPreparesTheInstallationWholeBehindTheLoginPage()
{
    // The whole user data folder is removed, so this is a true first start.
    const QString userData = QDir::cleanPath(getUserDataDir());
    QVERIFY(QDir(userData).removeRecursively());
    // The window is built here rather than by `openLoginWindow`, so the preparation spy exists
    // before the window is shown.
    m_dialog = std::make_unique<LoginWindow>(m_state, m_player);
    QSignalSpy prepared(m_dialog.get(), &LoginWindow::installationPrepared);
    m_automated =
        std::make_unique<QSignalSpy>(m_dialog->form(), &LoginPageForm::loginPageAutomated);
    m_dialog->show();
    waitForAutomation();
    // The signal may already have fired while waiting for the automation, hence the count check
    // before `wait`.
    QVERIFY(prepared.count() == 1 || prepared.wait(kPageTimeoutMs));

    // The start mark is "1001".
    QCOMPARE(readSetting(QStringLiteral("Setting"), QStringLiteral("start"), QString()),
             QStringLiteral("1001"));
    // Every member of the default archive is extracted and compared byte for byte with its copy
    // under "res". Two members are skipped.
    const MemoryZipArchive archive(defaultFilesArchiveBytes());
    QTemporaryDir scratch;
    for (const QString& member : archive.memberNames()) {
        if (member == u"data.zip" || member == u"systemset.ini")
            continue; // one is removed, the other took the start mark
        const QString expected = scratch.filePath(member);
        QVERIFY(archive.extract(member, expected));
        QCOMPARE(readAll(userData + QStringLiteral("/res/") + member), readAll(expected));
    }
    QVERIFY(QFileInfo::exists(backgroundMusicPath()));
    // A copy of the running program is expected only for install kinds that keep their own.
    if (keepsItsOwnCopy(builtInstallKind())) {
        const QString running = QCoreApplication::applicationFilePath();
        QCOMPARE(readAll(userData + u'/' + QFileInfo(running).fileName()), readAll(running));
    }
}

// A player quicker than the preparation (held up here by another writer of
// the settings file): the game is reached only once the installation is in
// place, so the game window finds its settings and entries.
void LoginWindowTest::theGameWaitsForTheInstallationsPreparation()
{
    // An exclusive `flock` on the settings file, held by the test, keeps the preparation from
    // finishing.
    const QString userData = QDir::cleanPath(getUserDataDir());
    QVERIFY(QDir(userData).removeRecursively());
    QVERIFY(QDir().mkpath(userData + QStringLiteral("/res")));
    QFile settings(settingsFilePath());
    QVERIFY(settings.open(QIODevice::ReadWrite));
    QCOMPARE(::flock(settings.handle(), LOCK_EX), 0);

    m_server.page(QStringLiteral("/client_server/version/2/"), playerPage(kAllPlayerFields),
                  kNoCache);
    openLoginWindow();
    // Holds the start mark as read when `gameReached` fires. Empty means the game has not been
    // reached yet.
    std::optional<QString> startMarkAtGame;
    connect(m_dialog.get(), &LoginWindow::gameReached, this, [&] {
        startMarkAtGame = readSetting(QStringLiteral("Setting"), QStringLiteral("start"), {});
    });
    waitForAutomation();
    QSignalSpy playerData(m_dialog->form(), &LoginPageForm::playerDataRead);
    evaluate(page(), QStringLiteral("location.href = '/client_server/version/2/'; 0"));
    QTRY_COMPARE_WITH_TIMEOUT(playerData.count(), 1, kPageTimeoutMs);
    QSignalSpy finished(m_dialog.get(), &QDialog::finished);
    evaluate(page(), QStringLiteral("document.getElementById('play').click(); 0"));
    // Once the navigation address is set, the play click has been taken. Yet the game must not be
    // reached while the lock is held.
    QTRY_VERIFY_WITH_TIMEOUT(!m_state.loginNavigationAddress.isEmpty(), kPageTimeoutMs);
    QVERIFY(!startMarkAtGame);

    ::flock(settings.handle(), LOCK_UN);
    // After unlocking, the window ends, and at `gameReached` the start mark was already "1001".
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, kPageTimeoutMs);
    QCOMPARE(startMarkAtGame, std::optional<QString>(QStringLiteral("1001")));
}
