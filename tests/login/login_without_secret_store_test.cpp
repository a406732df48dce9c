// The login window on a desktop without a secret store: the player is told
// in plain words that the password cannot be remembered, before typing, and
// everything else works; a password an older launcher left in the settings
// file serves this one run and leaves the file.
#include "loopback_server.h"
#include "web_test_main.h"

#include "bus_without_secret_store.h"
#include "login_test_helpers.h"
#include "temp_home.h"

#include "core/digests.h"
#include "core/settings_store.h"
#include "login/login_page_form.h"
#include "login/login_state.h"
#include "login/login_window.h"
#include "login/player_data.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>
#include <optional>

namespace {

// The loopback server serves the fake login page at this path in initTestCase.
const QString kLoginPath = QStringLiteral("/client/version/2/gamecode/kt/");

// Each set_control_value call is logged in window.calls as "id=value", in order; inputs other than
// the submit button and the remember checkbox also receive the value. This lets the tests read
// back exactly what the form pushed into the page.
const char kLoginPage[] = R"html(<!doctype html><html><head><meta charset="utf-8"></head><body>
<input id="code"><input id="password" type="password"><input id="rempwd" type="checkbox">
<button id="doSubmitBtn" type="button">登录</button>
<script>
  window.calls = [];
  window.set_control_value = function (id, value) {
    calls.push(id + "=" + value);
    var element = document.getElementById(id);
    if (element && id !== "doSubmitBtn" && id !== "rempwd") element.value = value;
  };
</script></body></html>)html";

// Reads the page's call log by running JSON.stringify in the main world, where the page's own
// script defined calls. It waits up to kPageTimeoutMs for the asynchronous answer and parses the
// JSON array into strings.
QStringList pageCalls(QWebEnginePage* page)
{
    // An empty optional means no answer has arrived yet, which is distinct from an empty result.
    std::optional<QVariant> result;
    page->runJavaScript(QStringLiteral("JSON.stringify(calls)"), QWebEngineScript::MainWorld,
                        [&](const QVariant& value) { result = value; });
    if (!QTest::qWaitFor([&] { return result.has_value(); }, kPageTimeoutMs))
        return {QStringLiteral("<no answer>")};
    QStringList calls;
    for (const QJsonValue& value : QJsonDocument::fromJson(result->toString().toUtf8()).array())
        calls << value.toString();
    return calls;
}

} // namespace

class LoginWithoutSecretStoreTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void theFirstRunSaysSoBeforeThePlayerTypes();
    void anOldPasswordServesThisRunAndLeavesTheFile();

private:
    std::unique_ptr<LoginWindow> openLoginWindow();

    // The three members are shared by both tests; init resets only m_state.
    LoopbackServer m_server;
    LoginState m_state;
    PlayerData m_player;
};

void LoginWithoutSecretStoreTest::initTestCase()
{
    QVERIFY(m_server.isRunning());
    // no-store stops the page from being cached, so each window gets a fresh page.
    m_server.page(kLoginPath, QString::fromUtf8(kLoginPage), {{"Cache-Control", "no-store"}});
    // The host variable is set to the server's base URL, which is what an empty path resolves to.
    qputenv("KESTRANE_HOST_MAIN_WEB", m_server.url(QString()).toUtf8());
}

void LoginWithoutSecretStoreTest::init()
{
    m_state = LoginState{};
    // Deleting the settings file makes each test start with no remembered code or password.
    QFile::remove(settingsFilePath());
}

std::unique_ptr<LoginWindow> LoginWithoutSecretStoreTest::openLoginWindow()
{
    auto dialog = std::make_unique<LoginWindow>(m_state, m_player);
    // The window is shown so that the visibility and geometry checks on the notice can pass.
    dialog->show();
    return dialog;
}

void LoginWithoutSecretStoreTest::theFirstRunSaysSoBeforeThePlayerTypes()
{
    auto dialog = openLoginWindow();
    QSignalSpy automated(dialog->form(), &LoginPageForm::loginPageAutomated);
    auto* notice = dialog->findChild<QLabel*>(QStringLiteral("secretStoreNotice"));
    QVERIFY(notice);
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), kPageTimeoutMs);
    QVERIFY(notice->text().contains(QString::fromUtf8("无法记住密码")));
    // The notice's bottom edge must lie inside the dialog, so it is not clipped.
    QVERIFY(notice->geometry().bottom() < dialog->height());
    // The page is there and filled as usual.
    QTRY_COMPARE_WITH_TIMEOUT(automated.count(), 1, kPageTimeoutMs);
    // With no settings file only two calls happen: the remember box is set to 1 and the password
    // is cleared; no code is filled.
    QCOMPARE(pageCalls(dialog->form()->page()), (QStringList{"rempwd=1", "password="}));
}

void LoginWithoutSecretStoreTest::anOldPasswordServesThisRunAndLeavesTheFile()
{
    // The encoded form is what sits in the settings file, so it is the byte string that must
    // vanish from it.
    const QByteArray oldPassword = encodeCredential(QStringLiteral("kt123456")).toLatin1();
    QVERIFY(writeSettingsFile(
        "[Info]\ncode=" + encodeCredential(QStringLiteral("kestrane")).toLatin1() +
        "\npwd=" + oldPassword + "\nrem=1\n"));
    auto dialog = openLoginWindow();
    QSignalSpy automated(dialog->form(), &LoginPageForm::loginPageAutomated);
    QTRY_COMPARE_WITH_TIMEOUT(automated.count(), 1, kPageTimeoutMs);
    // The old values come back decoded: code kestrane and password kt123456, after rempwd=1.
    QCOMPARE(pageCalls(dialog->form()->page()),
             (QStringList{"rempwd=1", "code=kestrane", "password=kt123456"}));
    QCOMPARE(settingValue(QStringLiteral("Info"), QStringLiteral("pwd")), QString());
    // Besides the pwd key being empty, the encoded password must not remain anywhere in the file's
    // raw text.
    QVERIFY(!readAll(settingsFilePath()).contains(oldPassword));
    auto* notice = dialog->findChild<QLabel*>(QStringLiteral("secretStoreNotice"));
    // The notice still appears even though this run had a password to use.
    QTRY_VERIFY_WITH_TIMEOUT(notice->isVisible(), kPageTimeoutMs);
}

int main(int argc, char** argv)
{
    // Before anything in this process reaches for the session bus.
    const BusWithoutSecretStore bus;
    if (!bus.ready())
        return 1;
    // Qt WebEngine needs shared OpenGL contexts, and the attribute must be set before the
    // QApplication exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    // Qt derives its per-application locations from this name.
    QCoreApplication::setApplicationName(QStringLiteral("kestrane"));
    LoginWithoutSecretStoreTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "login_without_secret_store_test.moc"
