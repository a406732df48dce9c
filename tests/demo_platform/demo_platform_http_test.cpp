// The demo platform over real HTTP: every service, the update service's
// fault modes, bad input and the control interface, against the built server
// started on a free loopback port.
#include "demo_platform_harness.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>
#include <sodium.h>

#include <csignal>
#include <memory>
#include <vector>

namespace {

using HeaderList = DemoPlatform::HeaderList;

// The launcher's User-Agent, which the server records with pages, statistics events and downloads.
const HeaderList kLauncherAgent = {{"User-Agent", "kestrane"}};

// Random contents, so an offered file cannot match the served bytes by accident; the bytes differ
// from run to run.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes)
        byte = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Verifies a detached libsodium signature over message using the public key stored as hex in the
// source tree. It returns false when the key file can't be opened, when the key or the signature
// has the wrong length, or when verification fails.
bool signatureVerifies(const QByteArray& message, const QByteArray& signature)
{
    QFile file(QStringLiteral(KESTRANE_SOURCE_DIR "/demo-platform/test-keys/update-test.pub.hex"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray publicKey = QByteArray::fromHex(file.readAll().trimmed());
    // The length checks come first, so crypto_sign_verify_detached is never handed a buffer that
    // is too short.
    return publicKey.size() == crypto_sign_PUBLICKEYBYTES &&
           signature.size() == crypto_sign_BYTES &&
           crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(message.constData()),
               static_cast<unsigned long long>(message.size()),
               reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}

QString bodyText(const QByteArray& body)
{
    return QString::fromUtf8(body);
}

// The value="..." of the element with `id` in a page.
QString inputValue(const QByteArray& page, const QString& id)
{
    // The attributes must appear as id then value, separated by exactly one space as the pages
    // write them; anything else gives an empty string.
    const QRegularExpression input(QStringLiteral("id=\"%1\" value=\"([^\"]*)\"").arg(id));
    return input.match(bodyText(page)).captured(1);
}

// One whole answer from a raw socket: headers, then a body of its
// Content-Length, or chunks up to the last one, or whatever comes before the
// server closes.
QByteArray readAnswer(QTcpSocket& socket)
{
    QByteArray answer;
    const QDeadlineTimer deadline(10000);
    // An answer is complete once its head has ended and either Content-Length bytes follow it or a
    // chunked body has ended with its zero chunk. For example, a head ending at index 100 with
    // "content-length: 5" needs 100 + 4 + 5 = 109 bytes.
    const auto complete = [&] {
        const qsizetype end = answer.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        const QByteArray head = answer.left(end).toLower();
        const qsizetype lengthAt = head.indexOf("content-length: ");
        if (lengthAt >= 0) {
            const qsizetype lineEnd = head.indexOf("\r\n", lengthAt);
            // 16 is the length of "content-length: ". When no line end follows, the rest of the
            // head is taken as the number.
            const int length =
                head.mid(lengthAt + 16, lineEnd < 0 ? -1 : lineEnd - lengthAt - 16).toInt();
            return answer.size() >= end + 4 + length;
        }
        // Without a length and without chunking this stays false, so the loop reads on until the
        // server closes or the deadline passes.
        return head.contains("transfer-encoding: chunked") && answer.endsWith("0\r\n\r\n");
    };
    while (!complete() && !deadline.hasExpired()) {
        // qMax keeps each wait at least 1 ms; a failed wait (closed connection, error or time out)
        // ends the loop.
        if (!socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime())))
            break;
        answer += socket.readAll();
    }
    // Whatever is still buffered after the loop is added too.
    return answer + socket.readAll();
}

class DemoPlatformHttp : public ::testing::Test
{
protected:
    // Every test on this fixture stops at once if the server did not start, showing its error.
    void SetUp() override
    {
        ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    }

    // Logs `account` in through the login service; the session cookie ("kt_session=...").
    QByteArray logIn(const QString& account, const QString& password)
    {
        const auto reply = platform.post(QStringLiteral("/client/version/2/gamecode/kt/login/"),
                                         "code=" + QUrl::toPercentEncoding(account) +
                                             "&password=" + QUrl::toPercentEncoding(password));
        const QByteArray cookie = reply.header("Set-Cookie");
        // Keeps only "name=value" and drops the attributes after the first ';', so the result can
        // be sent back as a Cookie header. Without a ';', indexOf gives -1 and the whole header is
        // kept.
        return cookie.left(cookie.indexOf(';'));
    }

    // gtest builds the fixture anew for each test, so each test talks to a freshly started server.
    DemoPlatform platform;
};

TEST_F(DemoPlatformHttp, ListensOnLoopbackAddressOnly)
{
    QTcpSocket loopback;
    loopback.connectToHost(QStringLiteral("127.0.0.1"), platform.port());
    EXPECT_TRUE(loopback.waitForConnected(5000));

    // 127.0.0.2 is loopback too, but not the address the server is bound to.
    QTcpSocket other;
    other.connectToHost(QStringLiteral("127.0.0.2"), platform.port());
    // A refusal, not a time out, is expected: nothing listens on that address at that port.
    EXPECT_FALSE(other.waitForConnected(5000));
    EXPECT_EQ(other.error(), QAbstractSocket::ConnectionRefusedError);
}

class DemoPlatformStopSignal : public ::testing::TestWithParam<int>
{
};

TEST_P(DemoPlatformStopSignal, EndsCleanlyEvenWhileAnAnswerIsHeldBack)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    // slow_ms of 600000 holds the answer for ten minutes, far beyond the 10 s the stop may take.
    ASSERT_TRUE(platform.setUpdateControl({{"version_fault", "slow"}, {"slow_ms", "600000"}}));

    // A version check that the server holds back for ten minutes.
    QTcpSocket pending;
    pending.connectToHost(QStringLiteral("127.0.0.1"), platform.port());
    ASSERT_TRUE(pending.waitForConnected(5000));
    pending.write("GET /clientversion.php?g=kt&v=1.0.1.1 HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    ASSERT_TRUE(pending.waitForBytesWritten(5000));
    const QDeadlineTimer deadline(10000);
    // Polls the server's log instead of sleeping: the request is known to be held only once the
    // server logs it. waitForReadyRead serves as a 50 ms pause.
    while (!platform.log().contains(QStringLiteral("holding back the answer")) &&
           !deadline.hasExpired())
        pending.waitForReadyRead(50);
    ASSERT_TRUE(platform.log().contains(QStringLiteral("holding back the answer")));

    // GetParam is SIGINT or SIGTERM; stop sends that signal and waits up to 10 s for the process
    // to end.
    ASSERT_TRUE(platform.stop(GetParam(), 10000)) << "the server did not end within 10 s";
    EXPECT_EQ(platform.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(platform.exitCode(), 0);
    // The log names the signal that ended the server.
    EXPECT_TRUE(platform.log().contains(GetParam() == SIGINT ? QStringLiteral("stopped (SIGINT)")
                                                             : QStringLiteral("stopped (SIGTERM)")))
        << platform.log().toStdString();
}

// Names the two instances after their signals instead of by index.
INSTANTIATE_TEST_SUITE_P(Signals, DemoPlatformStopSignal, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) {
                             return info.param == SIGINT ? "SIGINT" : "SIGTERM";
                         });

TEST(DemoPlatformCommandLine, RefusesUnusableOptionsWithAMessage)
{
    struct Case
    {
        QStringList arguments;
        int exitCode;
        QString message;
    };
    // Unusable options exit with 2 and files that can't be read with 1, and each message must name
    // the problem. 70000 lies above the highest TCP port, 65535.
    const Case cases[] = {
        {{"--port", "70000"}, 2, "--port"},
        {{"--port", "abc"}, 2, "--port"},
        {{"--bogus", "1"}, 2, "unknown option"},
        {{"--game-pace", "0"}, 2, "--game-pace"},
        {{"--game-pace", "fast"}, 2, "--game-pace"},
        {{"--port"}, 2, "missing value"},
        {{"--port", "0", "--key", "/nonexistent/key.hex"}, 1, "cannot read the key file"},
        {{"--port", "0", "--offer", "/nonexistent/update.bin"}, 1, "cannot read"},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.start(DemoPlatform::binaryPath(), c.arguments);
        // A process still running after 10 s fails the case.
        ASSERT_TRUE(process.waitForFinished(10000)) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(process.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(c.message))
            << c.arguments.join(' ').toStdString();
    }
}

TEST(DemoPlatformCommandLine, KeyFileMustHoldAValidKey)
{
    QTemporaryDir dir;
    const QString keyFile = dir.filePath(QStringLiteral("bad.key.hex"));
    QFile file(keyFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 128 hex characters have the length the key file needs, but not a consistent key pair, so the
    // server refuses with "inconsistent".
    file.write(QByteArray(128, 'f')); // right length, but not a key pair
    file.close();

    QProcess process;
    process.start(DemoPlatform::binaryPath(), {QStringLiteral("--port"), QStringLiteral("0"),
                                               QStringLiteral("--key"), keyFile});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(process.readAllStandardError()).contains(QStringLiteral("inconsistent")));
}

// The server takes its TEST key from beside itself, so a copy of the build
// folder runs without the source tree; alone, it says where it looked.
TEST(DemoPlatformCommandLine, TheTestKeyIsFoundBesideTheServer)
{
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("kestrane-demo-platform"));
    ASSERT_TRUE(QFile::copy(DemoPlatform::binaryPath(), copy));
    // Runs the copied server on port 0 and waits up to timeoutMs. The QProcess lives on the heap
    // because it can't be copied or moved out of the lambda.
    const auto run = [&copy](int timeoutMs) {
        auto process = std::make_unique<QProcess>();
        process->start(copy, {QStringLiteral("--port"), QStringLiteral("0")});
        process->waitForFinished(timeoutMs);
        return process;
    };
    // The copy has no key beside it yet: it must exit 1 and name the path it looked at.
    const auto alone = run(10000);
    EXPECT_EQ(alone->exitCode(), 1);
    const QString said = QString::fromUtf8(alone->readAllStandardError());
    EXPECT_TRUE(said.contains(dir.filePath(QStringLiteral("test-keys/update-test.key.hex"))))
        << said.toStdString();

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("test-keys")));
    ASSERT_TRUE(QFile::copy(
        QStringLiteral(KESTRANE_SOURCE_DIR "/demo-platform/test-keys/update-test.key.hex"),
        dir.filePath(QStringLiteral("test-keys/update-test.key.hex"))));
    QProcess server;
    server.start(copy, {QStringLiteral("--port"), QStringLiteral("0")});
    ASSERT_TRUE(server.waitForStarted(10000));
    // Collects standard output until the first full line arrives, the process ends, or 10 s pass.
    QByteArray listening;
    const QDeadlineTimer deadline(10000);
    while (!listening.contains('\n') && server.state() == QProcess::Running &&
           !deadline.hasExpired()) {
        server.waitForReadyRead(100);
        listening += server.readAllStandardOutput();
    }
    EXPECT_TRUE(listening.startsWith("kestrane-demo-platform listening on"))
        << listening.toStdString() << server.readAllStandardError().toStdString();
    // On standard error the server says it runs with the TEST key.
    EXPECT_TRUE(server.readAllStandardError().contains("the TEST key"));
    server.terminate();
    EXPECT_TRUE(server.waitForFinished(10000));
}

TEST_F(DemoPlatformHttp, FixedPortInUseIsReported)
{
    QProcess second;
    // Starts a second server on the port the first one already holds.
    second.start(DemoPlatform::binaryPath(),
                 {QStringLiteral("--port"), QString::number(platform.port())});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("cannot listen")));
    // The failed second start leaves the first server running.
    EXPECT_TRUE(platform.isRunning());
}

TEST_F(DemoPlatformHttp, ServesEveryPageOfTheLauncherAndRecordsItsLoad)
{
    struct Case
    {
        const char* path;
        const char* page;
        const char* marker; // something the launcher or the player relies on
    };
    // Each address with the page name the server records for it and a marker its HTML must
    // contain.
    const Case cases[] = {
        {"/", "official_site", "id=\"playNow\""},
        {"/client/version/2/gamecode/kt/", "login", "id=\"doSubmitBtn\""},
        {"/client/version/2/gamecode/kt/list/1/", "server_list", "id=\"closebtn\""},
        {"/client_funset/version/2/gamecode/kt/", "settings", "id=\"formsave\""},
        {"/sfloat/kt.htm", "tips", "id=\"content\""},
        {"/feedback/g/kt/type/unload/", "uninstall", "id=\"formcancel\""},
        {"/pay/g/kt/s/12/u/10001/", "recharge", "10001"},
    };
    for (const Case& c : cases) {
        const auto reply = platform.get(QString::fromLatin1(c.path), kLauncherAgent);
        EXPECT_EQ(reply.status, 200) << c.path;
        EXPECT_TRUE(reply.header("Content-Type").startsWith("text/html; charset=utf-8")) << c.path;
        EXPECT_TRUE(reply.body.contains(c.marker)) << c.path;
        // A "{{" left in the body would be a template placeholder that was never filled.
        EXPECT_FALSE(reply.body.contains("{{")) << c.path << ": a template place was left unfilled";

        // Picks, among the page records, the one for this path, and checks that it carries the
        // page name, the launcher's agent and status 200.
        const QJsonObject record =
            platform.waitForRecord(QStringLiteral("page"), [&](const QJsonObject& r) {
                return r.value(QStringLiteral("path")).toString() == QLatin1String(c.path);
            });
        EXPECT_EQ(record.value(QStringLiteral("page")).toString(), QLatin1String(c.page)) << c.path;
        EXPECT_EQ(record.value(QStringLiteral("user_agent")).toString(), QStringLiteral("kestrane"))
            << c.path;
        EXPECT_EQ(record.value(QStringLiteral("status")).toInt(), 200) << c.path;
    }
}

TEST_F(DemoPlatformHttp, ServesTheFilesThePagesShare)
{
    const auto style = platform.get(QStringLiteral("/static/kt/site.css"));
    EXPECT_EQ(style.status, 200);
    EXPECT_TRUE(style.header("Content-Type").startsWith("text/css"));

    const auto script = platform.get(QStringLiteral("/static/kt/login.js"));
    EXPECT_EQ(script.status, 200);
    EXPECT_TRUE(script.body.contains("window.set_control_value"));

    EXPECT_EQ(platform.get(QStringLiteral("/static/kt/missing.js")).status, 404);
    EXPECT_EQ(platform.get(QStringLiteral("/static/kt/..%2Fnotice.html")).status, 404);
}

TEST_F(DemoPlatformHttp, LoginServiceChecksTheDemoAccounts)
{
    struct Case
    {
        QString account;
        QString password;
        int status;
        const char* result;
        const char* field;
    };
    // The two demo accounts with their passwords, then the refusals. Each refusal names the field
    // at fault: "code" for the account, "password" for the password.
    const Case cases[] = {
        {"kestrane", "kt123456", 200, "ok", ""},
        {"测试玩家", "ceshi888", 200, "ok", ""},
        {"kestrane", "wrong", 401, "wrong_password", "password"},
        {"nobody", "kt123456", 401, "unknown_account", "code"},
        {"", "kt123456", 401, "empty_account", "code"},
        {"kestrane", "", 401, "empty_password", "password"},
    };
    for (const Case& c : cases) {
        const auto reply =
            platform.post(QStringLiteral("/client/version/2/gamecode/kt/login/"),
                          "code=" + QUrl::toPercentEncoding(c.account) +
                              "&password=" + QUrl::toPercentEncoding(c.password) + "&rempwd=1",
                          "application/x-www-form-urlencoded", kLauncherAgent);
        const QString label = c.account + u'/' + c.password;
        EXPECT_EQ(reply.status, c.status) << label.toStdString();
        const QJsonObject answer = QJsonDocument::fromJson(reply.body).object();
        // ok is true only for the answers with status 200.
        EXPECT_EQ(answer.value(QStringLiteral("ok")).toBool(), c.status == 200)
            << label.toStdString();
        if (c.status == 200) {
            EXPECT_EQ(answer.value(QStringLiteral("next")).toString(),
                      QStringLiteral("/client_server/version/2/gamecode/kt/"));
            const QByteArray cookie = reply.header("Set-Cookie");
            EXPECT_TRUE(cookie.startsWith("kt_session=")) << cookie.constData();
            EXPECT_TRUE(cookie.contains("HttpOnly"));
        } else {
            // A refused login sets no cookie at all.
            EXPECT_FALSE(reply.hasHeader("Set-Cookie")) << label.toStdString();
            EXPECT_EQ(answer.value(QStringLiteral("field")).toString(), QLatin1String(c.field));
            EXPECT_FALSE(answer.value(QStringLiteral("message")).toString().isEmpty());
        }
        // The newest login record belongs to the submission just made.
        const QJsonObject record = platform.records(QStringLiteral("login")).last().toObject();
        EXPECT_EQ(record.value(QStringLiteral("account")).toString(), c.account);
        EXPECT_EQ(record.value(QStringLiteral("result")).toString(), QLatin1String(c.result));
        // remember comes from rempwd=1 in the body.
        EXPECT_TRUE(record.value(QStringLiteral("remember")).toBool());
    }
    // Passwords are never kept, not even in the records.
    const QByteArray everything = platform.get(QStringLiteral("/_demo/records")).body;
    EXPECT_FALSE(everything.contains("kt123456"));
    EXPECT_FALSE(everything.contains("ceshi888"));
}

TEST_F(DemoPlatformHttp, LoginServiceRefusesMalformedSubmissions)
{
    // Malformed bodies get 400 and leave no login record, unlike a wrong password, which gets 401
    // and is recorded.
    const QByteArray cases[] = {
        "password=x",                                  // no account field
        "code=kestrane",                               // no password field
        "code=" + QByteArray(65, 'a') + "&password=x", // account too long
    };
    for (const QByteArray& body : cases) {
        const auto reply =
            platform.post(QStringLiteral("/client/version/2/gamecode/kt/login/"), body);
        EXPECT_EQ(reply.status, 400) << body.constData();
        EXPECT_TRUE(reply.body.startsWith("400 ")) << body.constData();
    }
    // All three are counted as bad requests.
    EXPECT_EQ(platform.records(QStringLiteral("bad_request")).size(), 3);
    EXPECT_TRUE(platform.records(QStringLiteral("login")).isEmpty());
}

TEST_F(DemoPlatformHttp, PagesAfterTheLoginNeedTheSession)
{
    // Without a session, the server choice answers 401 and a game page 403.
    EXPECT_EQ(platform.get(QStringLiteral("/client_server/version/2/gamecode/kt/")).status, 401);
    const auto refused = platform.get(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"));
    EXPECT_EQ(refused.status, 403);
    EXPECT_TRUE(bodyText(refused.body).contains(QStringLiteral("请先登录")));
    // A well-formed session value that the server never issued is refused like no cookie at all.
    const HeaderList forged = {{"Cookie", "kt_session=00112233445566778899aabbccddeeff"}};
    EXPECT_EQ(platform.get(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"), forged).status,
              403);

    // The cookie from a real login, sent back as the session.
    const HeaderList session = {
        {"Cookie", logIn(QStringLiteral("测试玩家"), QStringLiteral("ceshi888"))}};
    const auto choice =
        platform.get(QStringLiteral("/client_server/version/2/gamecode/kt/"), session);
    ASSERT_EQ(choice.status, 200);
    EXPECT_EQ(inputValue(choice.body, QStringLiteral("client_usercode")),
              QStringLiteral("测试玩家"));
    EXPECT_EQ(inputValue(choice.body, QStringLiteral("client_zorbilevel")), QStringLiteral("5"));
    EXPECT_EQ(inputValue(choice.body, QStringLiteral("client_balance")), QStringLiteral("6666.00"));
    EXPECT_EQ(inputValue(choice.body, QStringLiteral("client_ismobile")), QStringLiteral("0"));
    EXPECT_EQ(inputValue(choice.body, QStringLiteral("client_userid")), QStringLiteral("10003"));
    // Before any game was played, the countdown leads to kt5.
    EXPECT_TRUE(choice.body.contains("data-href=\"/play_gamecode/kt/clientsid/kt5/\""));

    const auto game = platform.get(QStringLiteral("/play_gamecode/kt/clientsid/kt7/"), session);
    ASSERT_EQ(game.status, 200);
    EXPECT_TRUE(bodyText(game.body).contains(QStringLiteral("7服 · 云梦泽")));
    EXPECT_TRUE(bodyText(game.body).contains(QStringLiteral("测试玩家")));
    EXPECT_TRUE(game.body.contains("/pay/g/kt/s/7/u/10003/"));

    // The server played last is where the next countdown leads.
    const auto again =
        platform.get(QStringLiteral("/client_server/version/2/gamecode/kt/"), session);
    // After kt7 was opened, the choice page leads to kt7.
    EXPECT_TRUE(again.body.contains("data-href=\"/play_gamecode/kt/clientsid/kt7/\""));

    const QJsonObject record =
        platform.waitForRecord(QStringLiteral("page"), [](const QJsonObject& r) {
            return r.value(QStringLiteral("page")).toString() == QStringLiteral("game") &&
                   r.value(QStringLiteral("status")).toInt() == 200;
        });
    // The game record names the server and the logged-in account.
    EXPECT_EQ(record.value(QStringLiteral("server")).toString(), QStringLiteral("kt7"));
    EXPECT_EQ(record.value(QStringLiteral("account")).toString(), QStringLiteral("测试玩家"));
}

TEST_F(DemoPlatformHttp, GameAddressesAreCheckedStrictly)
{
    const HeaderList session = {
        {"Cookie", logIn(QStringLiteral("kestrane"), QStringLiteral("kt123456"))}};
    struct Case
    {
        const char* path;
        int status;
    };
    // A server address must be "kt" followed by digits, name an existing server of game kt, and
    // end in "/". The webgame form needs both client=pc and clientsid.
    const Case cases[] = {
        {"/play_gamecode/kt/clientsid/kt12/", 200},
        {"/play_gamecode/kt/clientsid/kt99/", 404}, // no such server
        {"/play_gamecode/xy/clientsid/kt12/", 404}, // no such game
        {"/play_gamecode/kt/clientsid/12/", 400},   // not a server id
        {"/play_gamecode/kt/clientsid/kt1x/", 400},
        {"/play_gamecode/kt/clientsid/kt12", 404}, // the address ends in "/"
        {"/webgame/kt/?client=pc&clientsid=kt5/", 200},
        {"/webgame/kt/?clientsid=kt5/", 400},
        {"/webgame/kt/?client=pc", 400},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform.get(QString::fromLatin1(c.path), session).status, c.status) << c.path;
}

TEST_F(DemoPlatformHttp, RechargeAddressNeedsPlainParts)
{
    const auto page = platform.get(QStringLiteral("/pay/g/kt/s/7abc/u/10001/"));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(bodyText(page.body).contains(QStringLiteral("7abc服")));
    // A game window without a server number yet still gets a page.
    EXPECT_EQ(platform.get(QStringLiteral("/pay/g/kt/s//u/10001/")).status, 200);
    // A server part that decodes to markup is refused with 400.
    EXPECT_EQ(platform.get(QStringLiteral("/pay/g/kt/s/%3Cb%3E/u/10001/")).status, 400);
}

TEST_F(DemoPlatformHttp, StatisticsRecordsEachEvent)
{
    const QString query = QStringLiteral("/stat.htm?app=client200006&from=kt&r=0.123456789012345");
    const auto first = platform.get(query, kLauncherAgent);
    EXPECT_EQ(first.status, 200);
    EXPECT_EQ(platform
                  .get(QStringLiteral("/stat.htm?app=client200013&from=kt&r=1.000000000000000"),
                       kLauncherAgent)
                  .status,
              200);

    // Both events are recorded in arrival order, each with its raw query and the agent.
    const QJsonArray events = platform.records(QStringLiteral("statistics"));
    ASSERT_EQ(events.size(), 2);
    const QJsonObject event = events.first().toObject();
    EXPECT_EQ(event.value(QStringLiteral("code")).toInt(), 200006);
    EXPECT_EQ(event.value(QStringLiteral("from")).toString(), QStringLiteral("kt"));
    // r is kept as text, so all 15 decimals survive exactly as sent.
    EXPECT_EQ(event.value(QStringLiteral("r")).toString(), QStringLiteral("0.123456789012345"));
    EXPECT_EQ(event.value(QStringLiteral("query")).toString(),
              QStringLiteral("app=client200006&from=kt&r=0.123456789012345"));
    EXPECT_EQ(event.value(QStringLiteral("user_agent")).toString(), QStringLiteral("kestrane"));
    EXPECT_FALSE(event.value(QStringLiteral("time")).toString().isEmpty());
    // Sequence numbers rise with each record.
    EXPECT_LT(event.value(QStringLiteral("seq")).toInt(),
              events.last().toObject().value(QStringLiteral("seq")).toInt());
    EXPECT_EQ(events.last().toObject().value(QStringLiteral("code")).toInt(), 200013);
}

TEST_F(DemoPlatformHttp, StatisticsRefusesMalformedEvents)
{
    // The cases cover a missing query, a missing app, an app without digits, codes just outside
    // the accepted range, a wrong prefix, trailing characters after the code, a missing or unusual
    // from, and an r that is missing, not a number, above 1 or negative.
    const char* cases[] = {
        "/stat.htm",
        "/stat.htm?from=kt&r=0.5",
        "/stat.htm?app=client&from=kt&r=0.5",
        "/stat.htm?app=client199999&from=kt&r=0.5",
        "/stat.htm?app=client200017&from=kt&r=0.5",
        "/stat.htm?app=server200006&from=kt&r=0.5",
        "/stat.htm?app=client200006x&from=kt&r=0.5",
        "/stat.htm?app=client200006&r=0.5",
        "/stat.htm?app=client200006&from=k%3Ct&r=0.5",
        "/stat.htm?app=client200006&from=kt",
        "/stat.htm?app=client200006&from=kt&r=abc",
        "/stat.htm?app=client200006&from=kt&r=1.5",
        "/stat.htm?app=client200006&from=kt&r=-0.5",
    };
    for (const char* path : cases) {
        const auto reply = platform.get(QString::fromLatin1(path));
        EXPECT_EQ(reply.status, 400) << path;
        // A body longer than 10 bytes shows the refusal says more than the status alone.
        EXPECT_TRUE(reply.body.startsWith("400 ") && reply.body.size() > 10)
            << path << reply.body.constData();
    }
    EXPECT_TRUE(platform.records(QStringLiteral("statistics")).isEmpty());
    const QJsonArray refused = platform.records(QStringLiteral("bad_request"));
    // Every refusal is recorded once, and none becomes a statistics record.
    EXPECT_EQ(refused.size(), static_cast<qsizetype>(std::size(cases)));
    EXPECT_FALSE(refused.first().toObject().value(QStringLiteral("reason")).toString().isEmpty());
    EXPECT_TRUE(platform.log().contains(QStringLiteral("rejected GET /stat.htm")));
}

TEST_F(DemoPlatformHttp, VersionServiceAnswersAsConfigured)
{
    const QString check = QStringLiteral("/clientversion.php?g=kt&v=1.0.1.1");
    EXPECT_EQ(platform.get(check).body, QByteArray()) << "no update is offered at the start";

    // Whatever text is set, including a leading blank or an empty string, comes back unchanged as
    // the body.
    for (const QString& text : {QStringLiteral("-1"), QStringLiteral(" -1"), QStringLiteral("0"),
                                QStringLiteral("http://elsewhere.example/new.exe"), QString()}) {
        ASSERT_TRUE(platform.setVersionAnswer(text));
        const auto reply = platform.get(check, kLauncherAgent);
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(bodyText(reply.body), text);
    }

    // offerUpdate returns the download address, which is made from the file name.
    const QString address =
        platform.offerUpdate(randomBytes(1000), QStringLiteral("kestrane-1.0.1.2"));
    EXPECT_EQ(address, platform.url(QStringLiteral("/download/kt/kestrane-1.0.1.2")));
    EXPECT_EQ(bodyText(platform.get(check).body), address) << "offering a file makes it the answer";

    // answer=none empties the check while the file stays offered; answerWithOffer switches the
    // answer back to its address.
    ASSERT_TRUE(platform.setUpdateControl({{"answer", "none"}}));
    EXPECT_EQ(platform.get(check).body, QByteArray());
    ASSERT_TRUE(platform.answerWithOffer());
    EXPECT_EQ(bodyText(platform.get(check).body), address);
    ASSERT_TRUE(platform.withdrawUpdate());
    EXPECT_EQ(platform.get(check).body, QByteArray());

    // The first check, made before any answer was set, recorded an empty answer.
    const QJsonObject record = platform.records(QStringLiteral("version")).first().toObject();
    EXPECT_EQ(record.value(QStringLiteral("version")).toString(), QStringLiteral("1.0.1.1"));
    EXPECT_EQ(record.value(QStringLiteral("game")).toString(), QStringLiteral("kt"));
    EXPECT_EQ(record.value(QStringLiteral("answer")).toString(), QString());
}

TEST_F(DemoPlatformHttp, VersionServiceRefusesMalformedChecks)
{
    for (const char* path : {"/clientversion.php", "/clientversion.php?g=kt",
                             "/clientversion.php?v=1.0.1.1", "/clientversion.php?g=xx&v=1.0.1.1"}) {
        EXPECT_EQ(platform.get(QString::fromLatin1(path)).status, 400) << path;
    }
    const QString tooLong = QStringLiteral("/clientversion.php?g=kt&v=") + QString(65, u'1');
    EXPECT_EQ(platform.get(tooLong).status, 400);
    // A launcher without a version note still gets an answer.
    EXPECT_EQ(
        platform.get(QStringLiteral("/clientversion.php?g=kt&v=None%20VerSion%20Supprot")).status,
        200);
}

TEST_F(DemoPlatformHttp, VersionServiceFaults)
{
    const QString check = QStringLiteral("/clientversion.php?g=kt&v=1.0.1.1");
    ASSERT_TRUE(platform.setVersionAnswer(QStringLiteral("-1")));

    ASSERT_TRUE(platform.setUpdateControl({{"version_fault", "404"}}));
    EXPECT_EQ(platform.get(check).status, 404);
    ASSERT_TRUE(platform.setUpdateControl({{"version_fault", "500"}}));
    EXPECT_EQ(platform.get(check).status, 500);

    // Held back far longer than the client waits.
    ASSERT_TRUE(platform.setUpdateControl({{"version_fault", "slow"}, {"slow_ms", "60000"}}));
    // The third argument is the client's wait in ms: with 60 s held back the request times out
    // after 500 ms and has no status.
    const auto slow = platform.get(check, {}, 500);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_EQ(slow.status, 0);
    // version_fault is still slow, but with slow_ms 0 the delay is nothing and the configured
    // answer comes through.
    ASSERT_TRUE(platform.setUpdateControl({{"slow_ms", "0"}}));
    EXPECT_EQ(bodyText(platform.get(check).body), QStringLiteral("-1"))
        << "a slow answer is still the answer";

    ASSERT_TRUE(platform.setUpdateControl({{"version_fault", "none"}}));
    EXPECT_EQ(platform.get(check).status, 200);
    const QJsonArray checks = platform.records(QStringLiteral("version"));
    // The 404 check made above is the first version record of this test.
    ASSERT_GE(checks.size(), 2);
    EXPECT_EQ(checks.at(0).toObject().value(QStringLiteral("status")).toInt(), 404);
    EXPECT_EQ(checks.at(0).toObject().value(QStringLiteral("fault")).toString(),
              QStringLiteral("404"));
}

// Offers a 300000-byte random file before each test and keeps its download address.
class DemoPlatformOffer : public DemoPlatformHttp
{
protected:
    void SetUp() override
    {
        DemoPlatformHttp::SetUp();
        address = platform.offerUpdate(file, QStringLiteral("kestrane-1.0.1.2"));
        ASSERT_FALSE(address.isEmpty());
    }

    // Member initialisers run in the constructor, so the bytes exist before SetUp offers them.
    const QByteArray file = randomBytes(300000);
    QString address;
};

TEST_F(DemoPlatformOffer, ServesTheFileWithItsLengthAndSignature)
{
    const auto download = platform.get(address, kLauncherAgent);
    EXPECT_EQ(download.status, 200);
    EXPECT_EQ(download.header("Content-Length"), QByteArray::number(file.size()));
    EXPECT_EQ(download.body, file);

    const auto signature = platform.get(address + QStringLiteral(".sig"));
    EXPECT_EQ(signature.status, 200);
    // 64 bytes is the length of a detached signature from crypto_sign.
    EXPECT_EQ(signature.body.size(), 64);
    EXPECT_TRUE(signatureVerifies(file, signature.body));

    const QJsonObject state = platform.updateControl();
    const QJsonObject offer = state.value(QStringLiteral("offer")).toObject();
    EXPECT_EQ(offer.value(QStringLiteral("size")).toInt(), file.size());
    EXPECT_EQ(offer.value(QStringLiteral("signature_url")).toString(),
              address + QStringLiteral(".sig"));
    // The hex of the public half of the test key the server signs with.
    EXPECT_EQ(state.value(QStringLiteral("public_key")).toString(),
              QStringLiteral("a519fb5b419d7a3117fcebd8a7f316d199b69a22aea120a43b3beda9ebefd64f"));

    const QJsonObject record = platform.records(QStringLiteral("download")).first().toObject();
    EXPECT_EQ(record.value(QStringLiteral("file")).toString(), QStringLiteral("kestrane-1.0.1.2"));
    EXPECT_EQ(record.value(QStringLiteral("user_agent")).toString(), QStringLiteral("kestrane"));
    EXPECT_EQ(record.value(QStringLiteral("size")).toInt(), file.size());
    EXPECT_EQ(platform.records(QStringLiteral("signature")).size(), 1);

    // Only the offered name is served under /download/kt/.
    EXPECT_EQ(platform.get(QStringLiteral("/download/kt/other-name")).status, 404);
}

TEST_F(DemoPlatformOffer, AnswersRangesWithinTheFile)
{
    const int size = static_cast<int>(file.size());
    struct Case
    {
        QByteArray range;
        int status;
        int first;
        int length;
    };
    // With size 300000: "bytes=1000-300000" ends at the size and gives bytes 1000 to 299999,
    // 299000 of them; "bytes=-10" gives the last 10 from 299990; a start at or beyond the size
    // gives 416.
    const Case cases[] = {
        {"bytes=1000-" + QByteArray::number(size), 206, 1000,
         size - 1000}, // an end at the size means "to the end"
        {"bytes=1000-1999", 206, 1000, 1000},
        {"bytes=" + QByteArray::number(size - 1) + '-', 206, size - 1, 1},
        {"bytes=-10", 206, size - 10, 10},
        {"bytes=" + QByteArray::number(size) + '-', 416, 0, 0},
        {"bytes=" + QByteArray::number(size + 5000) + '-', 416, 0, 0},
    };
    for (const Case& c : cases) {
        const auto reply = platform.get(address, {{"Range", c.range}});
        EXPECT_EQ(reply.status, c.status) << c.range.constData();
        if (c.status != 206)
            continue;
        EXPECT_EQ(reply.body, file.mid(c.first, c.length)) << c.range.constData();
        EXPECT_EQ(reply.header("Content-Length"), QByteArray::number(c.length))
            << c.range.constData();
        // Content-Range is "first-last/size" with last included: first 1000 and length 1000 give
        // "bytes 1000-1999/300000".
        EXPECT_EQ(reply.header("Content-Range"), "bytes " + QByteArray::number(c.first) + '-' +
                                                     QByteArray::number(c.first + c.length - 1) +
                                                     '/' + QByteArray::number(size));
    }
    // The first download record keeps the first Range header exactly as it was sent.
    EXPECT_EQ(platform.records(QStringLiteral("download"))
                  .first()
                  .toObject()
                  .value(QStringLiteral("range"))
                  .toString(),
              QStringLiteral("bytes=1000-%1").arg(size));
}

TEST_F(DemoPlatformOffer, DownloadFaults)
{
    ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "404"}}));
    EXPECT_EQ(platform.get(address).status, 404);

    ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "500"}}));
    EXPECT_EQ(platform.get(address).status, 500);

    // no_length sends the whole file without a Content-Length header.
    ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "no_length"}}));
    const auto chunked = platform.get(address);
    EXPECT_EQ(chunked.status, 200);
    EXPECT_FALSE(chunked.hasHeader("Content-Length"));
    EXPECT_EQ(chunked.body, file);

    // truncated declares the full length but sends only a prefix of the file.
    ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "truncated"}}));
    const auto cut = platform.get(address);
    EXPECT_EQ(cut.status, 200);
    EXPECT_EQ(cut.header("Content-Length"), QByteArray::number(file.size()));
    EXPECT_LT(cut.body.size(), file.size());
    EXPECT_TRUE(file.startsWith(cut.body));

    ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "slow"}, {"slow_ms", "60000"}}));
    EXPECT_TRUE(platform.get(address, {}, 500).timedOut);

    // redirect answers 302 pointing to a /moved/ address, for the file and for its signature
    // alike.
    ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "redirect"}}));
    const auto moved = platform.get(address);
    EXPECT_EQ(moved.status, 302);
    const QString target = QString::fromUtf8(moved.header("Location"));
    EXPECT_EQ(target, platform.url(QStringLiteral("/download/kt/moved/kestrane-1.0.1.2")));
    const auto followed = platform.get(target);
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, file);
    const auto movedSignature = platform.get(address + QStringLiteral(".sig"));
    EXPECT_EQ(movedSignature.status, 302);
    EXPECT_TRUE(signatureVerifies(
        file, platform.get(QString::fromUtf8(movedSignature.header("Location"))).body));

    // Each fault shows in the records (a client may try a broken download twice).
    QStringList faults;
    for (const QJsonValue& record : platform.records(QStringLiteral("download")))
        faults << record.toObject().value(QStringLiteral("fault")).toString();
    // removeDuplicates keeps the first occurrence of each, so the list shows the order in which
    // the faults were first seen; the final "none" is the download after the redirect.
    faults.removeDuplicates();
    EXPECT_EQ(faults,
              (QStringList{"404", "500", "no_length", "truncated", "slow", "redirect", "none"}));
}

TEST_F(DemoPlatformOffer, SignatureFaults)
{
    // wrong still sends 64 bytes, but they don't verify.
    ASSERT_TRUE(platform.setUpdateControl({{"signature", "wrong"}}));
    const auto wrong = platform.get(address + QStringLiteral(".sig"));
    EXPECT_EQ(wrong.status, 200);
    EXPECT_EQ(wrong.body.size(), 64);
    EXPECT_FALSE(signatureVerifies(file, wrong.body));

    ASSERT_TRUE(platform.setUpdateControl({{"signature", "missing"}}));
    EXPECT_EQ(platform.get(address + QStringLiteral(".sig")).status, 404);
    EXPECT_EQ(platform.get(address).body, file) << "the file itself is untouched";

    ASSERT_TRUE(platform.setUpdateControl({{"signature", "good"}}));
    EXPECT_TRUE(signatureVerifies(file, platform.get(address + QStringLiteral(".sig")).body));
}

TEST(DemoPlatformStart, OffersAFileGivenOnTheCommandLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kestrane-2.0"));
    const QByteArray bytes = randomBytes(5000);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // A file given with --offer at start is offered at once under its own name and becomes the
    // version answer.
    DemoPlatform platform({QStringLiteral("--offer"), path});
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    const QString address =
        bodyText(platform.get(QStringLiteral("/clientversion.php?g=kt&v=1.0.1.1")).body);
    EXPECT_EQ(address, platform.url(QStringLiteral("/download/kt/kestrane-2.0")));
    EXPECT_EQ(platform.get(address).body, bytes);
}

TEST_F(DemoPlatformHttp, ExternalObjectReportsAreRecorded)
{
    const auto reply = platform.post(QStringLiteral("/game_api/kt/external"),
                                     "is_user_login_client=true&version=1&server=kt12");
    // 204: the report is recorded and the answer has no body.
    EXPECT_EQ(reply.status, 204);
    const QJsonObject record = platform.records(QStringLiteral("external")).first().toObject();
    EXPECT_EQ(record.value(QStringLiteral("is_user_login_client")).toString(),
              QStringLiteral("true"));
    EXPECT_EQ(record.value(QStringLiteral("version")).toString(), QStringLiteral("1"));
    EXPECT_EQ(record.value(QStringLiteral("server")).toString(), QStringLiteral("kt12"));
}

TEST_F(DemoPlatformHttp, ControlInterfaceTakesOnlyLocalDeliberateRequests)
{
    // A page elsewhere can post a form to 127.0.0.1, but not with a custom header.
    EXPECT_EQ(platform.post(QStringLiteral("/_demo/reset"), "x=1").status, 403);
    // Even with the control header, a request carrying a foreign Origin is refused.
    EXPECT_EQ(platform
                  .post(QStringLiteral("/_demo/reset"), {}, "application/x-www-form-urlencoded",
                        {{DemoPlatform::kControlHeader, "1"}, {"Origin", "http://example.com"}})
                  .status,
              403);
    // A name rebound to 127.0.0.1 must not read the records either.
    EXPECT_EQ(platform.get(QStringLiteral("/_demo/records"), {{"Host", "attacker.example"}}).status,
              403);
    // A plain local request is accepted both for the records and for the control page.
    EXPECT_EQ(platform.get(QStringLiteral("/_demo/records")).status, 200);
    EXPECT_EQ(platform.get(QStringLiteral("/_demo/")).status, 200);

    struct Case
    {
        QByteArray body;
        QByteArray expected;
    };
    // Each bad setting is named in the answer; slow_ms refuses both -1 and 9999999.
    const Case cases[] = {
        {"answer=maybe", "answer must be one of"},
        {"version_fault=418", "version_fault must be one of"},
        {"download_fault=slowly", "download_fault must be one of"},
        {"signature=bad", "signature must be one of"},
        {"slow_ms=-1", "slow_ms must be"},
        {"slow_ms=9999999", "slow_ms must be"},
        {"colour=blue", "unknown setting 'colour'"},
    };
    for (const Case& c : cases) {
        const auto reply = platform.post(QStringLiteral("/_demo/update"), c.body,
                                         "application/x-www-form-urlencoded",
                                         {{DemoPlatform::kControlHeader, "1"}});
        EXPECT_EQ(reply.status, 400) << c.body.constData();
        EXPECT_TRUE(reply.body.contains(c.expected)) << reply.body.constData();
    }
    // A refused change changes nothing, not even its valid parts.
    EXPECT_EQ(platform
                  .post(QStringLiteral("/_demo/update"), "version_fault=404&signature=bad",
                        "application/x-www-form-urlencoded", {{DemoPlatform::kControlHeader, "1"}})
                  .status,
              400);
    // version_fault is still none after the refused mixed change.
    EXPECT_EQ(platform.updateControl().value(QStringLiteral("version_fault")).toString(),
              QStringLiteral("none"));

    // Offering file contents sent as a form is refused with 415.
    EXPECT_EQ(platform
                  .post(QStringLiteral("/_demo/offer"), "abc", "application/x-www-form-urlencoded",
                        {{DemoPlatform::kControlHeader, "1"}})
                  .status,
              415);
    // Names that lead out of the folder, start with a dot, end in ".sig", equal "moved" or have 65
    // characters are refused, and offerUpdate gives an empty address.
    for (const QString& name :
         {QStringLiteral("../x"), QStringLiteral(".hidden"), QStringLiteral("a.sig"),
          QStringLiteral("moved"), QString(65, u'a')})
        EXPECT_TRUE(platform.offerUpdate("abc", name).isEmpty()) << name.toStdString();
}

TEST_F(DemoPlatformHttp, ResetAndClearStartOver)
{
    const QByteArray cookie = logIn(QStringLiteral("kestrane"), QStringLiteral("kt123456"));
    ASSERT_FALSE(platform.offerUpdate("abc").isEmpty());
    ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "500"}}));
    platform.get(QStringLiteral("/stat.htm?app=client200000&from=kt&r=0.5"));

    // next_seq is the number the next record will get; since= returns records from that number on,
    // so only the second statistics event appears.
    const int next = QJsonDocument::fromJson(platform.get(QStringLiteral("/_demo/records")).body)
                         .object()
                         .value(QStringLiteral("next_seq"))
                         .toInt();
    platform.get(QStringLiteral("/stat.htm?app=client200001&from=kt&r=0.5"));
    const auto since = QJsonDocument::fromJson(
                           platform.get(QStringLiteral("/_demo/records?since=%1").arg(next)).body)
                           .object();
    ASSERT_EQ(since.value(QStringLiteral("records")).toArray().size(), 1);
    EXPECT_EQ(since.value(QStringLiteral("records"))
                  .toArray()
                  .first()
                  .toObject()
                  .value(QStringLiteral("code"))
                  .toInt(),
              200001);

    // After clearRecords, no record of any kind is left.
    ASSERT_TRUE(platform.clearRecords());
    EXPECT_TRUE(platform.records().isEmpty());

    ASSERT_TRUE(platform.reset());
    const QJsonObject state = platform.updateControl();
    EXPECT_TRUE(state.value(QStringLiteral("offer")).isNull());
    EXPECT_EQ(state.value(QStringLiteral("download_fault")).toString(), QStringLiteral("none"));
    EXPECT_EQ(
        platform.get(QStringLiteral("/play_gamecode/kt/clientsid/kt12/"), {{"Cookie", cookie}})
            .status,
        403)
        << "a reset logs everybody out";
    EXPECT_TRUE(platform.records(QStringLiteral("statistics")).isEmpty());
}

// The control requests that carry nothing, sent as the documentation writes
// them (curl -X POST: no Content-Length, no body).
TEST_F(DemoPlatformHttp, ControlPostsWithoutABodyWorkAsDocumented)
{
    for (const char* path : {"/_demo/records/clear", "/_demo/offer/withdraw",
                             "/_demo/update/release", "/_demo/reset"}) {
        SCOPED_TRACE(path);
        // Each round offers the file again, so the withdraw and the reset have something to
        // remove.
        ASSERT_FALSE(platform.offerUpdate("abc").isEmpty());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), platform.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        // No Content-Length header and no body, only the control header.
        socket.write(QByteArray("POST ") + path +
                     " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(platform.port()) +
                     "\r\nUser-Agent: curl/7.88.1\r\nAccept: */*\r\nX-Demo-Control: 1\r\n\r\n");
        const QByteArray answer = readAnswer(socket);
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.left(120).constData();
    }
    // The last one, the reset, did its work.
    EXPECT_TRUE(platform.updateControl().value(QStringLiteral("offer")).isNull());
    // None of the four requests was counted as a bad request.
    EXPECT_TRUE(platform.records(QStringLiteral("bad_request")).isEmpty());
}

// Hundreds of connections that send nothing, or stop halfway through their
// request, hold up no one: a good request is answered while they stay open.
TEST_F(DemoPlatformHttp, IdleAndSlowConnectionsDoNotHoldUpOthers)
{
    // Every odd-numbered socket sends half a request head and the others send nothing; all of them
    // stay open until the test ends.
    constexpr int kBadConnections = 400;
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < kBadConnections; ++i) {
        auto socket = std::make_unique<QTcpSocket>();
        socket->connectToHost(QStringLiteral("127.0.0.1"), platform.port());
        ASSERT_TRUE(socket->waitForConnected(5000)) << i;
        if (i % 2)
            socket->write("GET /sfloat/kt.htm HTTP/1.1\r\nHost: 127.0.0.1\r\n"); // never ends
        flood.push_back(std::move(socket));
    }
    // flush pushes the partial heads out now rather than later.
    for (const auto& socket : flood)
        socket->flush();
    // Well below what the flood held a request back for (half a minute).
    const auto reply = platform.get(QStringLiteral("/sfloat/kt.htm"), {}, 8000);
    // On failure, the client's error explains why no answer came.
    EXPECT_EQ(reply.status, 200) << reply.error.toStdString();
}

TEST_F(DemoPlatformHttp, OversizedInputIsRefused)
{
    // A query of more than 5000 characters is refused with 414.
    const auto longQuery = platform.get(
        QStringLiteral("/stat.htm?app=client200000&from=kt&r=0.5&pad=") + QString(5000, u'x'));
    EXPECT_EQ(longQuery.status, 414);

    // The refusal comes from the declared length alone. Only the head is sent:
    // a client still writing a body the server will never read may see the
    // connection reset before it reads the answer.
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), platform.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    socket.write(
        "POST /client/version/2/gamecode/kt/login/ HTTP/1.1\r\nHost: x\r\n"
        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 20016\r\n\r\n");
    const QByteArray bigLogin = readAnswer(socket);
    EXPECT_TRUE(bigLogin.startsWith("HTTP/1.1 413")) << bigLogin.left(60).constData();

    // Both refusals are recorded, and the server still answers afterwards.
    EXPECT_EQ(platform.records(QStringLiteral("bad_request")).size(), 2);
    EXPECT_EQ(platform.get(QStringLiteral("/")).status, 200) << "the server serves on";
}

TEST_F(DemoPlatformHttp, RefusedBodiesEndTheConnection)
{
    // Each refused request is followed on the same connection by a second
    // request: it must not be answered, and the unread body must not be taken
    // for requests of its own.
    const QByteArray next = "GET /sfloat/kt.htm HTTP/1.1\r\nHost: x\r\n\r\n";
    // The cases are a body too large for the login, a control change sent without the control
    // header, and a method /stat.htm doesn't take. The second body is exactly the 18 bytes
    // declared.
    const QByteArray cases[] = {
        "POST /client/version/2/gamecode/kt/login/ HTTP/1.1\r\nHost: x\r\nContent-Length: "
        "20000\r\n\r\n" +
            QByteArray(20000, 'x'),
        "POST /_demo/update HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: "
        "18\r\n\r\nversion_fault=500&",
        "PUT /stat.htm HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello",
    };
    for (const QByteArray& request : cases) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), platform.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(request + next);
        const QByteArray answer = readAnswer(socket);
        // Any refusal in the 4xx range is accepted here.
        EXPECT_TRUE(answer.startsWith("HTTP/1.1 4")) << answer.left(60).constData();
        EXPECT_TRUE(socket.state() == QAbstractSocket::UnconnectedState ||
                    socket.waitForDisconnected(5000))
            << "the connection stays open after " << request.left(30).constData();
        // Exactly one status line means the GET sent after the refused request was not answered.
        EXPECT_EQ(answer.count("HTTP/1.1 "), 1) << answer.constData();
    }
    EXPECT_EQ(platform.records(QStringLiteral("bad_request")).size(),
              static_cast<qsizetype>(std::size(cases)));
    // The trailing page request was never handled, so no page record exists.
    EXPECT_TRUE(platform.records(QStringLiteral("page")).isEmpty());
    // The refused control body did not change version_fault.
    EXPECT_EQ(platform.updateControl().value(QStringLiteral("version_fault")).toString(),
              QStringLiteral("none"));
}

TEST(DemoPlatformLimits, UploadsAboveTheLimitAreRefused)
{
    // With --max-upload 1000, an upload of 2000 bytes is refused while exactly 1000 bytes is
    // accepted.
    DemoPlatform platform({QStringLiteral("--max-upload"), QStringLiteral("1000")});
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    EXPECT_TRUE(platform.offerUpdate(randomBytes(2000)).isEmpty());
    EXPECT_FALSE(platform.offerUpdate(randomBytes(1000)).isEmpty());
}

TEST_F(DemoPlatformHttp, BrokenRequestsGetClearAnswersAndTheServerServesOn)
{
    struct Case
    {
        QByteArray request;
        QByteArray statusLine;
    };
    // Garbage gives 400, a 9000-byte path 414, DELETE 405, a malformed Content-Length 400, a
    // chunked body without a length 411, and an unreadable Range 416.
    const Case cases[] = {
        {"\x01\x02 garbage\r\n\r\n", "HTTP/1.1 400"},
        {"GET /" + QByteArray(9000, 'a') + " HTTP/1.1\r\nHost: x\r\n\r\n", "HTTP/1.1 414"},
        {"DELETE /stat.htm HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "HTTP/1.1 405"},
        {"POST /client/version/2/gamecode/kt/login/ HTTP/1.1\r\nHost: x\r\nContent-Length: "
         "12abc\r\n\r\n",
         "HTTP/1.1 400"},
        {"POST /client/version/2/gamecode/kt/login/ HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: "
         "chunked\r\n\r\n"
         "5\r\nhello\r\n0\r\n\r\n",
         "HTTP/1.1 411"},
        {"GET /sfloat/kt.htm HTTP/1.1\r\nHost: x\r\nRange: bytes=oops\r\nConnection: close\r\n\r\n",
         "HTTP/1.1 416"},
    };
    for (const Case& c : cases) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), platform.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(c.request);
        const QByteArray answer = readAnswer(socket);
        EXPECT_TRUE(answer.startsWith(c.statusLine))
            << c.statusLine.constData() << " <- " << answer.left(80).constData();
        // The body names the status and says what was wrong.
        const QByteArray status = c.statusLine.mid(9);
        // The number followed by a space must start the body or a line of the answer.
        EXPECT_TRUE(answer.contains("\r\n\r\n" + status + ' ') ||
                    answer.contains("\r\n" + status + ' '))
            << answer.constData();
    }
    EXPECT_EQ(platform.records(QStringLiteral("bad_request")).size(),
              static_cast<qsizetype>(std::size(cases)));
    EXPECT_EQ(platform.get(QStringLiteral("/sfloat/kt.htm")).status, 200);
}

TEST_F(DemoPlatformHttp, UnknownAddressesAreRecordedAndRecordsStayValidJson)
{
    // The same address without its trailing "/" is not found.
    EXPECT_EQ(platform.get(QStringLiteral("/client/version/2/gamecode/kt")).status, 404);
    // Bytes that are not UTF-8 in a path must not break the records' JSON.
    EXPECT_EQ(platform.get(QStringLiteral("/%FF%FEabc\"%5C")).status, 404);

    const auto reply = platform.get(QStringLiteral("/_demo/records?kind=not_found"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.body, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << reply.body.constData();
    const QJsonArray unknown = document.object().value(QStringLiteral("records")).toArray();
    ASSERT_EQ(unknown.size(), 2);
    EXPECT_EQ(unknown.at(0).toObject().value(QStringLiteral("path")).toString(),
              QStringLiteral("/client/version/2/gamecode/kt"));
    // The bytes %FF and %FE are not UTF-8, so each becomes U+FFFD in the record, while the quote
    // and backslash come back unchanged from the parsed JSON.
    EXPECT_EQ(unknown.at(1).toObject().value(QStringLiteral("path")).toString(),
              QStringLiteral("/\uFFFD\uFFFDabc\"\\"));
}

} // namespace
