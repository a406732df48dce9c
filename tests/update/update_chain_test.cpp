// The whole update chain with the real binaries: the installed launcher in
// update mode asks the demo platform, downloads a stamped newer build,
// checks its signature and starts it in replace mode, which installs it.
#include "update/update_log_texts.h"
#include "update/update_process.h"
#include "update_log_reader.h"

#include "core/digests.h"
#include "core/settings_store.h"
#include "core/update_log.h"
#include "demo_platform_harness.h"
#include "os/elf_version_note.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTest>

#include <cerrno>
#include <functional>
#include <optional>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
using namespace UpdateLogText;

constexpr int kChainTimeoutMs = 60000;
const QString kAnyText = QStringLiteral("<any non-empty text>");
const QString kVersionPage = QStringLiteral("clientversion.php?g=kt&v=");

// Starts `executable` the way the launcher starts its own processes: the
// whole command line as the only argument. Returns the process id, or 0.
pid_t spawn(const QString& executable, const QString& commandLine)
{
    const QByteArray path = QFile::encodeName(executable);
    QByteArray text = commandLine.toUtf8();
    char* argv[] = {text.data(), nullptr};
    pid_t pid = 0;
    return posix_spawn(&pid, path.constData(), nullptr, nullptr, argv, environ) == 0 ? pid : 0;
}

// Polls until `done` holds or the time is up. Events keep being processed
// meanwhile, so the demo platform's output is read and it never stalls.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = kChainTimeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Waits for a process this test started; true when it ended with status 0.
bool waitForExit(pid_t pid)
{
    int status = -1;
    const bool ended = waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// True while any process runs from a file in `folder`. The replacement
// process runs from the checked download, a file without a name in the
// cache folder, and outlives the update process that started it (which
// returns only once it has begun), so a test waits for it to end before it
// reads the log or compares files.
bool anyProcessRunsFromFolder(const QString& folder)
{
    const QByteArray prefix = QFile::encodeName(QFileInfo(folder).canonicalFilePath()) + '/';
    if (prefix.size() < 2)
        return false;
    const QStringList pids =
        QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        char link[4096];
        const QByteArray exe = QFile::encodeName(QStringLiteral("/proc/%1/exe").arg(pid));
        const ssize_t n = ::readlink(exe.constData(), link, sizeof link);
        if (n > 0 && QByteArray(link, n).startsWith(prefix))
            return true;
    }
    return false;
}

QString closedPortBase()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

// Compares log texts with the expected ones; kAnyText stands for one
// non-empty line whose wording is the system's (an error message).
void expectLog(const QStringList& actual, const QStringList& expected, const std::string& what)
{
    bool same = actual.size() == expected.size();
    for (qsizetype i = 0; same && i < actual.size(); ++i)
        same = expected[i] == kAnyText ? !actual[i].isEmpty() : actual[i] == expected[i];
    EXPECT_TRUE(same) << what << "\nactual:\n  " << actual.join("\n  ").toStdString()
                      << "\nexpected:\n  " << expected.join("\n  ").toStdString();
}

QString md5(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// One player's installation in a temporary HOME (the installed launcher of
// version 1.0.1.1 and its res folder), the demo platform, and a build of
// version 1.0.1.2 stamped from the same executable.
class UpdateChainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
        for (const QString& entry : platform.hostVariables()) {
            const qsizetype eq = entry.indexOf(u'=');
            const QByteArray name = entry.left(eq).toUtf8();
            m_hostVariables << name;
            qputenv(name.constData(), entry.mid(eq + 1).toUtf8());
        }
        ASSERT_TRUE(QDir().mkpath(getUserDataDir() + "res"));
        ASSERT_TRUE(QFile::copy(KESTRANE_EXECUTABLE, installed));
        installedBytes = readAll(installed);
        ASSERT_EQ(getFileVersionText(installed), "1.0.1.1");

        QProcess stamp;
        stamp.start(STAMP_VERSION_TOOL, {KESTRANE_EXECUTABLE, newBuild, "1.0.1.2"});
        ASSERT_TRUE(stamp.waitForFinished(30000) && stamp.exitCode() == 0)
            << stamp.readAllStandardError().toStdString();
        newBuildBytes = readAll(newBuild);
        offered = platform.offerUpdateFile(newBuild, "kestrane");
        ASSERT_FALSE(offered.isEmpty());
    }

    void TearDown() override
    {
        for (const QByteArray& name : m_hostVariables)
            qunsetenv(name.constData());
    }

    // Runs the installed launcher in update mode to its end, and any
    // replacement process it started too.
    void runUpdateMode()
    {
        const pid_t pid = spawn(installed, "-d");
        ASSERT_NE(pid, 0);
        EXPECT_TRUE(waitForExit(pid)) << "the update process did not end well\n" << logText();
        EXPECT_TRUE(waitUntil([this] {
            return !anyProcessRunsFromFolder(getAppDataDir() + "/cache");
        })) << "the replacement process did not end\n"
            << logText();
    }

    // The replacement process runs on after the update process; its last line ends the log.
    bool waitForReplacement()
    {
        return waitUntil([] {
            const QStringList lines = readUpdateLogTexts();
            return lines.size() >= 2 && lines.last() == kLogSeparator &&
                   (lines[lines.size() - 2].startsWith("Update success.") ||
                    lines[lines.size() - 2].startsWith("Update failure."));
        });
    }

    static std::string logText() { return readUpdateLogTexts().join("\n").toStdString(); }

    QStringList checkHead(const QString& answer, int status = 200) const
    {
        return {checkAddress(platform.baseUrl(), kVersionPage, "1.0.1.1"), httpStatus(status),
                serverResponse(answer)};
    }

    QStringList downloadHead(const QString& url) const
    {
        return {downloadAddress(url), httpStatus(200), contentLength(newBuildBytes.size())};
    }

    QStringList installedTail() const
    {
        return {finishedSize(newBuildBytes.size()), finishedDigest(md5(newBuildBytes)),
                installedDigest(md5(newBuildBytes)), updateSuccess("1.0.1.2"), kLogSeparator};
    }

    TempHome home;
    DemoPlatform platform;
    const QString installed = getUserDataDir() + "kestrane";
    const QString newBuild = home.path() + "/kestrane-1.0.1.2";
    const QString download = getAppDataDir() + "/cache/qytmp20.exe";
    const QString outside = home.path() + "/outside-the-cache";
    QByteArray installedBytes;
    QByteArray newBuildBytes;
    QString offered;

private:
    QList<QByteArray> m_hostVariables;
};
} // namespace

TEST_F(UpdateChainTest, QuittingInstallsTheNewerBuildAndTheNextStartRunsIt)
{
    ASSERT_TRUE(startUpdateProcessFrom(installed));
    ASSERT_TRUE(waitForReplacement()) << logText();

    expectLog(readUpdateLogTexts(),
              QStringList{kLogSeparator, QString::fromUtf16(kBeginUpdate)} + checkHead(offered) +
                  downloadHead(offered) + installedTail(),
              "a whole update");
    EXPECT_EQ(readAll(installed), newBuildBytes);
    EXPECT_EQ(getFileVersionText(installed), "1.0.1.2");
    EXPECT_EQ(QFileInfo(installed).permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                  QFile::WriteUser | QFile::ExeUser | QFile::ReadGroup | QFile::ExeGroup |
                  QFile::ReadOther | QFile::ExeOther);

    const QJsonArray downloads = platform.records("download");
    ASSERT_EQ(downloads.size(), 1);
    EXPECT_EQ(platform.records("signature").size(), 1);

    // The next run is the new build: it asks the version service as 1.0.1.2.
    ASSERT_TRUE(platform.setVersionAnswer("-1"));
    QFile::remove(updateLogPath());
    runUpdateMode();
    expectLog(readUpdateLogTexts(),
              {checkAddress(platform.baseUrl(), kVersionPage, "1.0.1.2"), httpStatus(200),
               serverResponse("-1"), QString::fromUtf16(kFinishUpdate), kLogSeparator},
              "the new build's own check");
    const QJsonArray checks = platform.records("version");
    ASSERT_FALSE(checks.isEmpty());
    EXPECT_EQ(checks.last().toObject().value("version").toString(), "1.0.1.2");
    EXPECT_EQ(checks.last().toObject().value("user_agent").toString(), "kestrane");
}

// Ways the chain still ends with the new build installed.
TEST_F(UpdateChainTest, RedirectsAndLeftoverDownloadsStillInstall)
{
    struct Case
    {
        const char* what;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        // The moved file and its moved signature; the status logged is the final one.
        {"redirect",
         [&] {
             ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "redirect"}}));
         }},
        // Half a download from an earlier run is deleted before the new one starts.
        {"leftover partial file",
         [&] { ASSERT_TRUE(writeAll(download, newBuildBytes.left(1000))); }},
        // A planted link is deleted as a link; nothing is written where it points.
        {"dangling link at the download path",
         [&] {
             QFile::remove(download); // the build an earlier case installed from
             ASSERT_TRUE(QFile::link(outside, download));
         }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QFile::remove(installed) && QFile::copy(KESTRANE_EXECUTABLE, installed));
        QFile::remove(updateLogPath());
        c.prepare();
        runUpdateMode();
        ASSERT_TRUE(waitForReplacement()) << c.what << "\n" << logText();
        expectLog(readUpdateLogTexts(),
                  checkHead(offered) + downloadHead(offered) + installedTail(), c.what);
        EXPECT_EQ(readAll(installed), newBuildBytes) << c.what;
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.what;
        ASSERT_TRUE(platform.setUpdateControl({{"download_fault", "none"}}));
    }
}

// Every way the chain can fail leaves the installed launcher exactly as it was.
TEST_F(UpdateChainTest, FaultsLogTheirCauseAndLeaveTheInstalledLauncherAlone)
{
    const QString closed = closedPortBase();
    const QString unreachableFile = closed + "/downloads/kestrane";
    const QStringList noUpdate = {QString::fromUtf16(kFinishUpdate), kLogSeparator};
    const QStringList exception = {"Try Download File Exception", kAnyText};
    struct Case
    {
        const char* what;
        QList<std::pair<QString, QString>> control;
        QStringList log;
        std::optional<QString> interfaceHost = std::nullopt;
    };
    const Case cases[] = {
        {"version service 404", {{"version_fault", "404"}}, checkHead("", 404) + noUpdate},
        {"version service 500", {{"version_fault", "500"}}, checkHead("", 500) + noUpdate},
        {"version answer cut short",
         {{"version_fault", "truncated"}},
         checkHead("").mid(0, 2) + QStringList{kAnyText, serverResponse("")} + noUpdate},
        {"empty answer", {{"answer", "none"}}, checkHead("") + noUpdate},
        {"answer -1", {{"text", "-1"}}, checkHead("-1") + noUpdate},
        {"answer blank -1", {{"text", " -1"}}, checkHead(" -1") + noUpdate},
        {"answer 0",
         {{"text", "0"}},
         checkHead("0") + QStringList{downloadAddress("0")} + exception},
        {"version service unreachable",
         {},
         QStringList{checkAddress(closed, kVersionPage, "1.0.1.1")} + exception +
             QStringList{serverResponse("")} + noUpdate,
         closed},
        {"download host unreachable",
         {{"text", unreachableFile}},
         checkHead(unreachableFile) + QStringList{downloadAddress(unreachableFile)} + exception},
        {"download 404",
         {{"download_fault", "404"}},
         checkHead(offered) + QStringList{downloadAddress(offered), httpStatus(404)}},
        {"download 500",
         {{"download_fault", "500"}},
         checkHead(offered) + QStringList{downloadAddress(offered), httpStatus(500)}},
        {"no Content-Length",
         {{"download_fault", "no_length"}},
         checkHead(offered) + QStringList{downloadAddress(offered), httpStatus(200),
                                          contentLength(0), QString::fromUtf16(kAlreadyComplete)}},
        {"body cut short",
         {{"download_fault", "truncated"}},
         checkHead(offered) + downloadHead(offered) +
             QStringList{kAnyText}}, // "Download failed: cut short after <n> of <total> bytes"
        {"huge lying Content-Length",
         {{"download_fault", "huge"}},
         checkHead(offered) +
             QStringList{downloadAddress(offered), httpStatus(200), contentLength(100000000000),
                         downloadLargerThanLimit(100000000000, 512 * 1024 * 1024)}},
        {"wrong signature",
         {{"signature", "wrong"}},
         checkHead(offered) + downloadHead(offered) +
             QStringList{finishedSize(newBuildBytes.size()), finishedDigest(md5(newBuildBytes)),
                         signatureFailure("the signature does not match the download")}},
        {"missing signature",
         {{"signature", "missing"}},
         checkHead(offered) + downloadHead(offered) +
             QStringList{finishedSize(newBuildBytes.size()), finishedDigest(md5(newBuildBytes)),
                         signatureFailure("no signature: HTTP status 404")}},
    };
    for (const Case& c : cases) {
        QFile::remove(updateLogPath());
        ASSERT_TRUE(platform.answerWithOffer());
        ASSERT_TRUE(platform.setUpdateControl(
            {{"version_fault", "none"}, {"download_fault", "none"}, {"signature", "good"}}));
        ASSERT_TRUE(platform.setUpdateControl(c.control)) << c.what;
        const QByteArray interfaceHost = qgetenv("KESTRANE_HOST_INTERFACE");
        if (c.interfaceHost)
            qputenv("KESTRANE_HOST_INTERFACE", c.interfaceHost->toUtf8());
        runUpdateMode();
        qputenv("KESTRANE_HOST_INTERFACE", interfaceHost);

        expectLog(readUpdateLogTexts(), c.log, c.what);
        EXPECT_EQ(readAll(installed), installedBytes) << c.what;
        EXPECT_FALSE(QFileInfo::exists(download)) << c.what << ": nothing is left in the cache";
    }
}

// A signed older (or the same) build would bring back the faults it was
// replaced for: it is downloaded and checked, then refused before it starts.
TEST_F(UpdateChainTest, SignedBuildsThatAreNotNewerAreRefused)
{
    for (const QString version : {"1.0.1.1", "1.0.1.0", "0.0.0.1"}) {
        const QString build = home.path() + "/kestrane-" + version;
        QProcess stamp;
        stamp.start(STAMP_VERSION_TOOL, {KESTRANE_EXECUTABLE, build, version});
        ASSERT_TRUE(stamp.waitForFinished(30000) && stamp.exitCode() == 0);
        const QByteArray bytes = readAll(build);
        const QString address = platform.offerUpdateFile(build, "kestrane");
        ASSERT_FALSE(address.isEmpty());
        QFile::remove(updateLogPath());
        runUpdateMode();
        expectLog(readUpdateLogTexts(),
                  checkHead(address) +
                      QStringList{downloadAddress(address), httpStatus(200),
                                  contentLength(bytes.size()), finishedSize(bytes.size()),
                                  finishedDigest(md5(bytes)), notNewer(version, "1.0.1.1")},
                  version.toStdString());
        EXPECT_EQ(readAll(installed), installedBytes) << version.toStdString();
        EXPECT_FALSE(QFileInfo::exists(download)) << version.toStdString();
    }
}

// Two update processes at once: the second finds the first at work and ends
// without touching its download; the first installs the update undisturbed.
TEST_F(UpdateChainTest, ASecondUpdateProcessLeavesTheRunningOneAlone)
{
    ASSERT_TRUE(platform.setUpdateControl({{"version_fault", "slow"}, {"slow_ms", "120000"}}));
    const pid_t first = spawn(installed, "-d");
    ASSERT_NE(first, 0);
    ASSERT_FALSE(platform.waitForRecord("version").isEmpty()); // the first is held at its check
    const pid_t second = spawn(installed, "-d");
    ASSERT_NE(second, 0);
    EXPECT_TRUE(waitForExit(second)) << logText();
    const QString check = checkAddress(platform.baseUrl(), kVersionPage, "1.0.1.1");
    expectLog(readUpdateLogTexts(),
              {check, check, QString::fromUtf16(kAnotherUpdateRunning), kLogSeparator},
              "while the first is held");

    ASSERT_TRUE(platform.releaseHeldAnswers());
    EXPECT_TRUE(waitForExit(first)) << logText();
    ASSERT_TRUE(waitForReplacement()) << logText();
    expectLog(readUpdateLogTexts(),
              QStringList{check, check, QString::fromUtf16(kAnotherUpdateRunning), kLogSeparator} +
                  checkHead(offered).mid(1) + downloadHead(offered) + installedTail(),
              "after the release");
    EXPECT_EQ(readAll(installed), newBuildBytes);
    EXPECT_EQ(platform.records("download").size(), 1);
}

TEST_F(UpdateChainTest, ReplaceModeRefusesTargetsOutsideTheUserDataFolder)
{
    const QString outside = home.path() + "/other/kestrane";
    ASSERT_TRUE(writeAll(outside, "someone else's file"));
    const std::pair<QString, QString> cases[] = {
        {outside, updateFailure(EACCES)},
        {getUserDataDir() + "missing/kestrane", updateFailure(ENOENT)}, // path not found
    };
    for (const auto& [target, failure] : cases) {
        QFile::remove(updateLogPath());
        const pid_t pid = spawn(newBuild, "-d " + target);
        ASSERT_NE(pid, 0);
        EXPECT_TRUE(waitForExit(pid));
        expectLog(readUpdateLogTexts(), {failure, kLogSeparator}, target.toStdString());
    }
    EXPECT_EQ(readAll(outside), "someone else's file");
    EXPECT_FALSE(QDir(getUserDataDir() + "missing").exists());
    EXPECT_EQ(readAll(installed), installedBytes);
}
