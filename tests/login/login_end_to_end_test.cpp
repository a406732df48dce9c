// The real launcher against the demo platform, under the test's own display,
// D-Bus session, secret store and HOME, driven as a player would drive it:
// real key presses and clicks through xdotool. What counts is what the player
// and the platform see: the login, the settings file, the secret store, the
// platform's records and the process's outcome.
#include "demo_platform_harness.h"
#include "login_test_helpers.h"
#include "private_keyring.h"
#include "temp_home.h"

#include "app/digests.h"
#include "app/settings_store.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>

namespace {

constexpr int kLoginTimeoutMs = 90000; // a whole page load and login on a busy machine
constexpr int kToolTimeoutMs = 30000;

const QString kWindowTitle = QString::fromUtf8("Kestrane极速登录器");

// Runs xdotool with `arguments` and returns its output (bounded).
QString Xdotool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    if (!tool.waitForFinished(kToolTimeoutMs)) {
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// One run of the real kestrane in normal mode, pointed at the demo platform,
// with the login's trace lines on.
class LauncherRun
{
public:
    explicit LauncherRun(const DemoPlatform& platform)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        platform.addHostVariables(environment);
        environment.insert(QStringLiteral("QT_LOGGING_RULES"),
                           QStringLiteral("kestrane.login.debug=true"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(KESTRANE_EXECUTABLE), {});
    }

    ~LauncherRun()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(15000)) {
            m_process.kill();
            m_process.waitForFinished(15000);
        }
    }
    LauncherRun(const LauncherRun&) = delete;
    LauncherRun& operator=(const LauncherRun&) = delete;

    bool Started() { return m_process.waitForStarted(kToolTimeoutMs); }

    // Waits until the program has written `pattern` to standard output or
    // standard error, or has ended, or the time is up.
    bool WaitFor(const QRegularExpression& pattern, bool onErrorOutput,
                 int timeoutMs = kLoginTimeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        for (;;) {
            Collect();
            if (pattern.match(QString::fromUtf8(onErrorOutput ? m_error : m_output)).hasMatch())
                return true;
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return false;
            m_process.waitForReadyRead(100);
        }
    }

    // The login window: found, focused, and its place on the screen known.
    bool FindWindow()
    {
        m_window = Xdotool({"search", "--sync", "--onlyvisible", "--name", kWindowTitle})
                       .split(u'\n')
                       .value(0);
        if (m_window.isEmpty())
            return false;
        const QString geometry = Xdotool({"getwindowgeometry", "--shell", m_window});
        static const QRegularExpression x(QStringLiteral("X=(-?\\d+)")),
            y(QStringLiteral("Y=(-?\\d+)"));
        m_origin =
            QPoint(x.match(geometry).captured(1).toInt(), y.match(geometry).captured(1).toInt());
        Xdotool({"windowfocus", "--sync", m_window});
        return true;
    }

    // A click at a point of the login window.
    void Click(const QPoint& inWindow)
    {
        const QPoint at = m_origin + inWindow;
        Xdotool({"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
        Xdotool({"click", "1"});
    }

    bool WaitForExit(int timeoutMs = kLoginTimeoutMs)
    {
        const bool ended = m_process.waitForFinished(timeoutMs);
        Collect();
        return ended;
    }
    int ExitCode() const
    {
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    QString Output() const { return QString::fromUtf8(m_output); }
    QString ErrorOutput() const { return QString::fromUtf8(m_error); }

    // The line "player data: {...}" as an object.
    QJsonObject PlayerData() const
    {
        static const QRegularExpression line(QStringLiteral("player data: (\\{.*\\})"));
        return QJsonDocument::fromJson(line.match(Output()).captured(1).toUtf8()).object();
    }

private:
    void Collect()
    {
        m_output += m_process.readAllStandardOutput();
        m_error += m_process.readAllStandardError();
    }

    QProcess m_process;
    QByteArray m_output;
    QByteArray m_error;
    QString m_window;
    QPoint m_origin;
};

const QRegularExpression kPageFilled(QStringLiteral("login page filled"));
const QRegularExpression kPlayerDataLine(QStringLiteral("player data: \\{.*\\}\\n"));

// A blank spot of the demo login page, below its panel and above the top strip's reach.
const QPoint kBlankOfPage(320, 385);
const QPoint kCloseButton(623, 29);

// The player clicks into the page, tabs to the account field, types the
// account and the password and presses Enter. A blank and an Esc slip in.
void TypeLogin(LauncherRun& run, const QString& accountWithBlank, const QString& password)
{
    run.Click(kBlankOfPage);
    Xdotool({"key", "Tab"});
    Xdotool({"type", "--delay", "40", accountWithBlank});
    Xdotool({"key", "Tab"});
    Xdotool({"type", "--delay", "40", password});
    Xdotool({"key", "Escape"});
    Xdotool({"key", "Return"});
}

// Answers the quit question, once it is on the screen, with `key`.
void AnswerQuitQuestion(const QString& key)
{
    const QString box =
        Xdotool({"search", "--sync", "--onlyvisible", "--name", QStringLiteral("关闭提示")})
            .split(u'\n')
            .value(0);
    Xdotool({"windowfocus", "--sync", box});
    Xdotool({"key", key});
}

QString Info(const QString& key)
{
    return SettingValue(QStringLiteral("Info"), key);
}

int LoginsOf(const DemoPlatform& platform, const QString& result)
{
    int count = 0;
    for (const QJsonValue& value : platform.records(QStringLiteral("login")))
        count += value.toObject().value(QStringLiteral("result")).toString() == result ? 1 : 0;
    return count;
}

class LoginEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_platform.isRunning()) << m_platform.errorString().toStdString();
    }

    DemoPlatform m_platform;
};

} // namespace

TEST_F(LoginEndToEnd, AFirstLoginByKeyboardIsRememberedAndTheNextRunLogsInByItself)
{
    ASSERT_TRUE(StartPrivateKeyring());
    const QString gameAddress = m_platform.url(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"));
    {
        LauncherRun run(m_platform);
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.FindWindow());
        ASSERT_TRUE(run.WaitFor(kPageFilled, true)) << run.ErrorOutput().toStdString();
        TypeLogin(run, QStringLiteral("kest rane"), QStringLiteral("kt123456"));
        ASSERT_TRUE(run.WaitFor(kPlayerDataLine, false)) << run.ErrorOutput().toStdString();

        // The blank never reached the page: the account went through whole.
        EXPECT_TRUE(run.Output().contains(QStringLiteral("game address: ") + gameAddress + u'\n'));
        const QJsonObject player = run.PlayerData();
        EXPECT_EQ(player.value(QStringLiteral("userCode")).toString(), QStringLiteral("kestrane"));
        EXPECT_EQ(player.value(QStringLiteral("zorbiLevel")).toString(), QStringLiteral("3"));
        EXPECT_EQ(player.value(QStringLiteral("balance")).toString(), QStringLiteral("128.50"));
        EXPECT_EQ(player.value(QStringLiteral("isMobile")).toString(), QStringLiteral("0"));
        EXPECT_EQ(player.value(QStringLiteral("userId")).toString(), QStringLiteral("10001"));
    }
    EXPECT_EQ(LoginsOf(m_platform, QStringLiteral("ok")), 1);
    EXPECT_EQ(m_platform.records(QStringLiteral("login")).size(), 1);
    EXPECT_EQ(Info(QStringLiteral("code")), EncodeCredential(QStringLiteral("kestrane")));
    EXPECT_EQ(Info(QStringLiteral("pwd")), QString());
    EXPECT_EQ(Info(QStringLiteral("rem")), QStringLiteral("1"));
    const QByteArray settings = ReadAll(SettingsFilePath());
    EXPECT_FALSE(settings.contains("kt123456"));
    EXPECT_FALSE(settings.contains(EncodeCredential(QStringLiteral("kt123456")).toLatin1()));
    EXPECT_EQ(LookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")),
              QStringLiteral("kt123456"));

    // The player switched on automatic login in the settings page.
    ASSERT_TRUE(
        WriteSetting(QStringLiteral("Setting"), QStringLiteral("autologin"), QStringLiteral("1")));
    {
        LauncherRun run(m_platform);
        ASSERT_TRUE(run.Started());
        ASSERT_TRUE(run.WaitFor(kPlayerDataLine, false)) << run.ErrorOutput().toStdString();
        EXPECT_TRUE(run.ErrorOutput().contains(QStringLiteral("login page filled and submitted")));
        EXPECT_TRUE(run.Output().contains(QStringLiteral("game address: ") + gameAddress + u'\n'));
        EXPECT_EQ(run.PlayerData().value(QStringLiteral("userId")).toString(),
                  QStringLiteral("10001"));
    }
    EXPECT_EQ(LoginsOf(m_platform, QStringLiteral("ok")), 2);
    EXPECT_EQ(m_platform.records(QStringLiteral("login")).size(), 2);
}

TEST_F(LoginEndToEnd, AWrongRememberedPasswordIsTriedOnceAndTheQuitQuestionDecides)
{
    ASSERT_TRUE(StartPrivateKeyring());
    ASSERT_TRUE(StoreSecret(QStringLiteral("kestrane"), QStringLiteral("wrong-one")));
    ASSERT_TRUE(WriteSettingsFile(
        "[Info]\ncode=" + EncodeCredential(QStringLiteral("kestrane")).toLatin1() +
        "\npwd=\nrem=1\n[Setting]\nautologin=1\n"));
    LauncherRun run(m_platform);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.FindWindow());
    ASSERT_TRUE(
        run.WaitFor(QRegularExpression(QStringLiteral("login page filled and submitted")), true))
        << run.ErrorOutput().toStdString();
    const QJsonObject refused = m_platform.waitForRecord(QStringLiteral("login"));
    EXPECT_EQ(refused.value(QStringLiteral("result")).toString(), QStringLiteral("wrong_password"));

    // No: the window stays, and it still takes the player's keys.
    run.Click(kCloseButton);
    AnswerQuitQuestion(QStringLiteral("Escape"));
    run.Click(kBlankOfPage);
    Xdotool({"key", "Return"}); // submits the page once more, by the player's own hand
    ASSERT_FALSE(m_platform
                     .waitForRecord(QStringLiteral("login"),
                                    [&](const QJsonObject& record) { return record != refused; })
                     .isEmpty());

    // Yes: the process ends at once, with status 0 and no game.
    run.Click(kCloseButton);
    AnswerQuitQuestion(QStringLiteral("Return"));
    ASSERT_TRUE(run.WaitForExit());
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_FALSE(run.Output().contains(QStringLiteral("game address")));
    // One automatic attempt, one by the player's Enter, none more.
    EXPECT_EQ(LoginsOf(m_platform, QStringLiteral("wrong_password")), 2);
    EXPECT_EQ(m_platform.records(QStringLiteral("login")).size(), 2);
    EXPECT_EQ(Info(QStringLiteral("pwd")), QString());
}

TEST_F(LoginEndToEnd, WithRememberingOffNoPasswordIsKept)
{
    ASSERT_TRUE(StartPrivateKeyring());
    ASSERT_TRUE(StoreSecret(QStringLiteral("kestrane"), QStringLiteral("kt123456")));
    ASSERT_TRUE(WriteSettingsFile("[Info]\nrem=0\n"));
    LauncherRun run(m_platform);
    ASSERT_TRUE(run.Started());
    ASSERT_TRUE(run.FindWindow());
    ASSERT_TRUE(run.WaitFor(kPageFilled, true)) << run.ErrorOutput().toStdString();
    TypeLogin(run, QStringLiteral("kestrane"), QStringLiteral("kt123456"));
    ASSERT_TRUE(run.WaitFor(kPlayerDataLine, false)) << run.ErrorOutput().toStdString();

    const QJsonObject login = m_platform.waitForRecord(QStringLiteral("login"));
    EXPECT_EQ(login.value(QStringLiteral("result")).toString(), QStringLiteral("ok"));
    EXPECT_FALSE(login.value(QStringLiteral("remember")).toBool());
    EXPECT_EQ(Info(QStringLiteral("code")), EncodeCredential(QStringLiteral("kestrane")));
    EXPECT_EQ(Info(QStringLiteral("rem")), QStringLiteral("0"));
    EXPECT_EQ(Info(QStringLiteral("pwd")), QString());
    EXPECT_EQ(LookupSecret(QStringLiteral("Velkar/kt"), QStringLiteral("kestrane")), QString());
}
