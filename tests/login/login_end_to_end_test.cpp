// The real launcher against the demo platform, under the test's own display,
// D-Bus session, secret store and HOME, driven as a player would drive it:
// real key presses and clicks through xdotool. What counts is what the player
// and the platform see: the login, the settings file, the secret store, the
// platform's records and the process's outcome.
#include "demo_platform_harness.h"
#include "launcher_run.h"
#include "login_test_helpers.h"
#include "private_keyring.h"
#include "temp_home.h"
#include "xdotool.h"

#include "core/digests.h"
#include "core/settings_store.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace {

// The pattern also matches the longer "login page filled and submitted", so the first run's wait
// succeeds whether or not the launcher submitted. Typing starts only once the launcher reports the
// page filled.
const QRegularExpression kPageFilled(QStringLiteral("login page filled"));
// QRegularExpression's `.` does not match a newline, so the braces and the trailing `\n` must all
// fall on one line. `waitFor` therefore succeeds only once the whole player data line has been
// written, not while it is still arriving.
const QRegularExpression kPlayerDataLine(QStringLiteral("player data: \\{.*\\}\\n"));

// Goes through `settingValue`, so an absent key reads as "<missing>". An `EXPECT_EQ` against
// `QString()` therefore asserts that the key exists and is empty, not that it is absent.
QString info(const QString& key)
{
    return settingValue(QStringLiteral("Info"), key);
}

// Counts the platform's login records whose "result" string equals `result`. A record without
// "result" reads as an empty string, so it counts only when `result` itself is empty. For example,
// records "ok" and "wrong_password" give 1 for "ok".
int loginsOf(const DemoPlatform& platform, const QString& result)
{
    int count = 0;
    for (const QJsonValue& value : platform.records(QStringLiteral("login")))
        count += value.toObject().value(QStringLiteral("result")).toString() == result ? 1 : 0;
    return count;
}

// Each test gets a fresh `DemoPlatform` as a member, so records from one test never show up in
// another.
class LoginEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An `ASSERT` in `SetUp` stops the test before its body runs and prints the platform's own
        // error text.
        ASSERT_TRUE(m_platform.isRunning()) << m_platform.errorString().toStdString();
    }

    DemoPlatform m_platform;
};

} // namespace

// Two launcher runs share one platform, keyring and HOME. The second run can only succeed from
// what the first one left behind in the settings file and the secret store.
TEST_F(LoginEndToEnd, AFirstLoginByKeyboardIsRememberedAndTheNextRunLogsInByItself)
{
    // Started before the first run, because that run stores the typed password in the store. The
    // checks after the run then look the password up there.
    ASSERT_TRUE(startPrivateKeyring());
    // The address the launcher is expected to print after login. Both runs must print exactly this
    // address, followed by a newline.
    const QString gameAddress = m_platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"));
    {
        // The run lives inside a block, so the `LauncherRun` object ends before the platform
        // records, settings file and store are inspected below.
        LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.findWindow());
        // On failure, the launcher's error output is printed, which is where its progress lines
        // appear.
        ASSERT_TRUE(run.waitFor(kPageFilled, true)) << run.errorOutput().toStdString();
        // The account is typed with a space inside it. Both the stored code and the player's
        // `userCode` are expected as "kestrane", without that space.
        typeLogin(run, QStringLiteral("kest rane"), QStringLiteral("kt123456"));
        // On a timeout, every request the platform recorded is dumped as JSON, to show how far the
        // login got.
        ASSERT_TRUE(run.waitFor(kPlayerDataLine, true))
            << run.errorOutput().toStdString() << "\nthe platform's requests: "
            << QJsonDocument(m_platform.records()).toJson().toStdString();

        // The blank never reached the page: the account went through whole.
        EXPECT_TRUE(
            run.errorOutput().contains(QStringLiteral("game address: ") + gameAddress + u'\n'));
        // Every field is compared as a string, numeric ones included, so "3" and "128.50" must
        // match exactly.
        const QJsonObject player = run.playerData();
        EXPECT_EQ(player.value(QStringLiteral("userCode")).toString(), QStringLiteral("kestrane"));
        EXPECT_EQ(player.value(QStringLiteral("zorbiLevel")).toString(), QStringLiteral("3"));
        EXPECT_EQ(player.value(QStringLiteral("balance")).toString(), QStringLiteral("128.50"));
        EXPECT_EQ(player.value(QStringLiteral("isMobile")).toString(), QStringLiteral("0"));
        EXPECT_EQ(player.value(QStringLiteral("userId")).toString(), QStringLiteral("10001"));
    }
    // Exactly one login record, and it succeeded: the keyboard login made neither a failed nor an
    // extra attempt.
    EXPECT_EQ(loginsOf(m_platform, QStringLiteral("ok")), 1);
    EXPECT_EQ(m_platform.records(QStringLiteral("login")).size(), 1);
    // The account is kept in its encoded form, while the `pwd` key is present but empty.
    EXPECT_EQ(info(QStringLiteral("code")), encodeCredential(QStringLiteral("kestrane")));
    EXPECT_EQ(info(QStringLiteral("pwd")), QString());
    // "1" means remembering was on.
    EXPECT_EQ(info(QStringLiteral("rem")), QStringLiteral("1"));
    // The raw bytes of the file must hold the password neither in plain form nor in the form
    // `encodeCredential` gives it. It may live only in the secret store, under "Velkar/kt" and the
    // account.
    const QByteArray settings = readAll(settingsFilePath());
    EXPECT_FALSE(settings.contains("kt123456"));
    EXPECT_FALSE(settings.contains(encodeCredential(QStringLiteral("kt123456")).toLatin1()));
    EXPECT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")),
              QStringLiteral("kt123456"));

    // The player switched on automatic login in the settings page.
    ASSERT_TRUE(
        writeSetting(QStringLiteral("Setting"), QStringLiteral("autologin"), QStringLiteral("1")));
    {
        // No `findWindow` and no typing: the second run must log in from the remembered account,
        // the stored secret and the autologin flag alone.
        LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform);
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.waitFor(kPlayerDataLine, true)) << run.errorOutput().toStdString();
        // "and submitted" separates this automatic submit from the first run, where the page was
        // only filled.
        EXPECT_TRUE(run.errorOutput().contains(QStringLiteral("login page filled and submitted")));
        // The same game address as in the first run, so the automatic login reached the same
        // player.
        EXPECT_TRUE(
            run.errorOutput().contains(QStringLiteral("game address: ") + gameAddress + u'\n'));
        EXPECT_EQ(run.playerData().value(QStringLiteral("userId")).toString(),
                  QStringLiteral("10001"));
    }
    // The count rises from 1 to 2: the automatic run made exactly one login, and it succeeded.
    EXPECT_EQ(loginsOf(m_platform, QStringLiteral("ok")), 2);
    EXPECT_EQ(m_platform.records(QStringLiteral("login")).size(), 2);
}

// The launcher starts with a wrong remembered password and autologin on. It must try the password
// once, then leave the decision to the player's answer to the quit question.
TEST_F(LoginEndToEnd, AWrongRememberedPasswordIsTriedOnceAndTheQuitQuestionDecides)
{
    ASSERT_TRUE(startPrivateKeyring());
    // The stored secret is wrong, but the settings are exactly as a remembering login leaves them:
    // encoded code, empty `pwd`, `rem` and `autologin` both 1.
    ASSERT_TRUE(storeSecret(QStringLiteral("kestrane"), QStringLiteral("wrong-one")));
    ASSERT_TRUE(writeSettingsFile(
        "[Info]\ncode=" + encodeCredential(QStringLiteral("kestrane")).toLatin1() +
        "\npwd=\nrem=1\n[Setting]\nautologin=1\n"));
    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.findWindow());
    // Waits for the automatic submit itself, not just the fill.
    ASSERT_TRUE(
        run.waitFor(QRegularExpression(QStringLiteral("login page filled and submitted")), true))
        << run.errorOutput().toStdString();
    // The first login record, refused by the platform. It is kept so the next wait can tell a new
    // record apart from it.
    const QJsonObject refused = m_platform.waitForRecord(QStringLiteral("login"));
    EXPECT_EQ(refused.value(QStringLiteral("result")).toString(), QStringLiteral("wrong_password"));

    // No: the window stays, and it still takes the player's keys.
    run.click(kLoginCloseButton);
    // Escape answers No; the window must stay open.
    answerQuitQuestion(QStringLiteral("Escape"));
    // Waits until the window has the keyboard, so the Return below reaches the page rather than
    // another window.
    ASSERT_TRUE(run.waitForKeyboard());
    xdotool({"key", "Return"}); // submits the page once more, by the player's own hand
    // Waits for a login record other than the refused one. Its arrival proves that the player's
    // Return submitted the page again after the No.
    ASSERT_FALSE(m_platform
                     .waitForRecord(QStringLiteral("login"),
                                    [&](const QJsonObject& record) { return record != refused; })
                     .isEmpty());

    // Yes: the process ends at once, with status 0 and no game.
    run.click(kLoginCloseButton);
    // Return picks the default button, which is Yes, so the process should end.
    answerQuitQuestion(QStringLiteral("Return"));
    ASSERT_TRUE(run.waitForExit());
    // Status 0 even though no login succeeded.
    EXPECT_EQ(run.exitCode(), 0);
    // No "game address" line: quitting skipped the game entirely.
    EXPECT_FALSE(run.errorOutput().contains(QStringLiteral("game address")));
    // One automatic attempt, one by the player's Enter, none more.
    EXPECT_EQ(loginsOf(m_platform, QStringLiteral("wrong_password")), 2);
    // Two records in all, both refused: no automatic retry followed the first refusal.
    EXPECT_EQ(m_platform.records(QStringLiteral("login")).size(), 2);
    // The wrong password never entered the settings file.
    EXPECT_EQ(info(QStringLiteral("pwd")), QString());
}

// Remembering off: a successful login must leave no password anywhere, and must remove one that
// was already stored.
TEST_F(LoginEndToEnd, WithRememberingOffNoPasswordIsKept)
{
    ASSERT_TRUE(startPrivateKeyring());
    // A secret is stored first, so the empty lookup at the end shows the launcher removed it, not
    // that it was never there.
    ASSERT_TRUE(storeSecret(QStringLiteral("kestrane"), QStringLiteral("kt123456")));
    // Only `rem=0`: no account and no autologin, so the player types both.
    ASSERT_TRUE(writeSettingsFile("[Info]\nrem=0\n"));
    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.findWindow());
    ASSERT_TRUE(run.waitFor(kPageFilled, true)) << run.errorOutput().toStdString();
    typeLogin(run, QStringLiteral("kestrane"), QStringLiteral("kt123456"));
    ASSERT_TRUE(run.waitFor(kPlayerDataLine, true)) << run.errorOutput().toStdString();

    const QJsonObject login = m_platform.waitForRecord(QStringLiteral("login"));
    EXPECT_EQ(login.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
    // The platform saw the remember box unchecked on this login.
    EXPECT_FALSE(login.value(QStringLiteral("remember")).toBool());
    // The account is kept even with remembering off; only the password is not.
    EXPECT_EQ(info(QStringLiteral("code")), encodeCredential(QStringLiteral("kestrane")));
    EXPECT_EQ(info(QStringLiteral("rem")), QStringLiteral("0"));
    EXPECT_EQ(info(QStringLiteral("pwd")), QString());
    // Empty: the secret stored above is gone after the login.
    EXPECT_EQ(lookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")), QString());
}

// With autologin, the launcher must print nothing about the player, neither on standard output nor
// in its error output. The only exception is the trace enabled below.
TEST_F(LoginEndToEnd, ANormalRunSaysNothingAboutThePlayer)
{
    ASSERT_TRUE(startPrivateKeyring());
    ASSERT_TRUE(storeSecret(QStringLiteral("kestrane"), QStringLiteral("kt123456")));
    ASSERT_TRUE(writeSettingsFile(
        "[Info]\ncode=" + encodeCredential(QStringLiteral("kestrane")).toLatin1() +
        "\npwd=\nrem=1\n[Setting]\nautologin=1\n"));
    // Only the game window's trace, which tells when the game page is there.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Turns on debug output for the "kestrane.game" category only. Other categories, such as the
    // engine's "qt.webenginecontext", stay silent, and the loop at the end checks that.
    environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                       QStringLiteral("kestrane.game.debug=true"));
    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), m_platform, environment);
    ASSERT_TRUE(run.started());
    const QString gameAddress = m_platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"));
    // The address is escaped, so its dots and slashes match literally. The wait ends once the game
    // document has completed loading.
    ASSERT_TRUE(run.waitFor(QRegularExpression(QStringLiteral("document complete: ") +
                                               QRegularExpression::escape(gameAddress)),
                            true))
        << run.errorOutput().toStdString();
    // The automatic login succeeded exactly once.
    EXPECT_EQ(loginsOf(m_platform, QStringLiteral("ok")), 1);

    // Standard output must be empty; on failure, it is printed.
    EXPECT_TRUE(run.output().isEmpty()) << run.output().toStdString();
    // Neither the player data tag nor the user id nor the balance nor the engine's context
    // category may appear in the error output.
    for (const char* told : {"player data", "10001", "128.50", "qt.webenginecontext"})
        EXPECT_FALSE(run.errorOutput().contains(QLatin1String(told)))
            << told << "\n"
            << run.errorOutput().toStdString();
}
