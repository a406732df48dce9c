/*
 * Drives Updater against a local HTTP server inside a temporary HOME. The fixture builds each
 * Updater with a hand-over callback that records the install path, the bytes read through the
 * download's descriptor and its fstat result, instead of starting anything. Each test then checks
 * that record, files on disk and the log lines read back through readUpdateLogTexts. The cases
 * cover construction, the rules of httpGetText, a signed download, planted links and files, a
 * build swapped after the check, a bad lock entry, leftover temporaries, a full disk and
 * incomplete version answers.
 */
#include "local_http_server.h"
#include "test_keys.h"
#include "update/update_log_texts.h"
#include "update/updater.h"
#include "update_log_reader.h"

#include "core/digests.h"
#include "core/settings_store.h"
#include "core/update_log.h"
#include "demo_platform_harness.h"
#include "file_size_limit.h"
#include "os/elf_version_note.h"
#include "os/file_lock.h"
#include "os/private_file.h"
#include "os/process_start.h"
#include "private_tmpfs.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
using namespace UpdateLogText;

// What the hand-over callback got: it stays empty in handOver until the job reaches the hand-over.
struct HandOverCall
{
    QString installPath;
    QByteArray downloadBytes;
    // The descriptor's fstat, used below to check the permission bits and the link count.
    struct stat download = {}; // the handed-over file
};

// Every byte of the file open at `fd`, read through that descriptor.
QByteArray readDescriptor(int fd)
{
    // Reads with pread at offset bytes.size(), so the result starts at byte 0 whatever the
    // descriptor's own position is, and that position is left as it was. The loop stops at end of
    // file or on the first error.
    QByteArray bytes;
    char chunk[65536];
    for (ssize_t n; (n = ::pread(fd, chunk, sizeof chunk, bytes.size())) > 0;)
        bytes.append(chunk, n);
    return bytes;
}

// A temporary HOME with the res folder (so the log can be written) and an
// update job whose hand-over is recorded instead of ending the process.
class UpdaterTest : public ::testing::Test
{
protected:
    // Members are built before this body runs, so getUserDataDir already points into the temporary
    // HOME here.
    UpdaterTest() { QDir().mkpath(getUserDataDir() + "res"); }

    // Passes the download file name, the install subfolder and the test public key, so offer's
    // signatures verify.
    std::unique_ptr<Updater> makeUpdater()
    {
        return std::make_unique<Updater>(
            "/qytmp20.exe", "/Velkar/kt/", testPublicKey(),
            [this](const PrivateFile& download, const QString& install) {
                // The bytes are read through the descriptor because the handed-over file may have
                // no name left to open.
                handOver = HandOverCall{install, readDescriptor(download.descriptor())};
                ::fstat(download.descriptor(), &handOver->download);
            });
    }

    // Offers `bytes` at /kestrane with their signature next to them.
    void offer(const QByteArray& bytes)
    {
        // The signature lives at the same path plus ".sig" and is made with the secret key that
        // matches testPublicKey.
        server.set("/kestrane", {200, bytes});
        server.set("/kestrane.sig", {200, signBytes(bytes, testSecretKey())});
    }

    // The declaration order matters: home must exist before the constructor body and makeUpdater
    // resolve paths under it.
    TempHome home;
    LocalHttpServer server;
    std::optional<HandOverCall> handOver;
};

// The launcher executable stamped with `version`, as a release would be.
QByteArray stampedBuild(const QString& folder, const QString& version)
{
    // Runs the stamping tool on the test launcher, writing a copy with `version` at `path`. It
    // returns the copy's bytes, or an empty array when the tool fails or takes more than 30
    // seconds, which callers assert against.
    const QString path = folder + "/kestrane-" + version;
    QProcess stamp;
    stamp.start(STAMP_VERSION_TOOL, {KESTRANE_EXECUTABLE, path, version});
    if (!stamp.waitForFinished(30000) || stamp.exitCode() != 0)
        return {};
    return readAll(path);
}

// Binds a free local port and closes it again, so the address names a port that had a listener a
// moment ago but no longer does.
QString closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close(); // nothing listens there any more
    return QStringLiteral("http://127.0.0.1:%1/clientversion.php").arg(port);
}
} // namespace

TEST_F(UpdaterTest, ConstructionEmptiesTheDownloadPathAndNamesTheInstalledFile)
{
    const QString appData = getAppDataDir();
    const QString leftover = appData + "/cache/qytmp20.exe";
    ASSERT_TRUE(writeAll(leftover, "half of an old download"));
    const auto updater = makeUpdater();
    // The download path is the cache file under the app data folder, and making the job has
    // removed any old file there.
    EXPECT_EQ(updater->downloadPath(), leftover);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo(appData + "/cache").isDir());
    EXPECT_EQ(updater->installPath(),
              appData + "/Velkar/kt/" +
                  QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    // Both forms hold in this setup, so the user data folder is the app data folder plus
    // "/Velkar/kt/".
    EXPECT_EQ(updater->installPath(),
              getUserDataDir() + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

TEST_F(UpdaterTest, HttpGetTextReadsTheAnswerByTheRules)
{
    const QByteArray longAddress = "http://h/" + QByteArray(3000, 'a');
    server.set("/plain", {200, "http://h/kestrane"});
    server.set("/zero", {200, QByteArray("http://h/a\0http://h/b", 21)});
    server.set("/long", {200, longAddress});
    server.set("/missing", {404, "http://h/not-this"});
    server.set("/broken", {500, "http://h/not-this"});
    server.set("/chunked", {200, "http://h/chunked", true});
    // A redirect with an absolute Location to /plain; /moved-here below first sends a relative
    // Location, resolved against the server.
    server.set("/moved", {302, "", false, server.url("/plain").toUtf8()});
    server.set("/moved-here",
               {307, "<html>moved</html>", false, "/moved"}); // relative, then absolute
    struct Case
    {
        std::string path;
        QString answer;
        int status;
    };
    // A 404 or 500 gives an empty answer even though a body was sent, while its status is still
    // logged. The zero and long cases follow the same rules as answerTextFromBody.
    const Case cases[] = {
        {"/plain", "http://h/kestrane", 200},
        {"/zero", "http://h/a", 200},
        {"/long", QString::fromLatin1(longAddress), 200}, // longer than any fixed buffer
        {"/missing", "", 404},
        {"/broken", "", 500},
        {"/chunked", "http://h/chunked", 200},
        {"/moved", "http://h/kestrane", 200}, // the final status is logged, once
        {"/moved-here", "http://h/kestrane", 200},
    };
    const auto updater = makeUpdater();
    for (const Case& c : cases) {
        // The log is removed before each request, so the single expected line is that request's
        // own status.
        QFile::remove(updateLogPath());
        EXPECT_EQ(updater->httpGetText(server.url(c.path)), c.answer) << c.path;
        EXPECT_EQ(readUpdateLogTexts(), QStringList{httpStatus(c.status)}) << c.path;
    }
    // Every request the server saw, redirects included, carried the user agent "kestrane".
    for (const std::string& agent : server.userAgents())
        EXPECT_EQ(agent, "kestrane");
}

TEST_F(UpdaterTest, AddressesThatCannotBeFetchedAreLoggedAsExceptions)
{
    server.set("/loop", {302, "", false, "/loop"});
    server.set("/to-file", {302, "", false, "file:///etc/hostname"});
    const auto updater = makeUpdater();
    // None of these gives an HTTP answer: a closed port, text that is no address, a broken scheme,
    // a file address, no host, a redirect loop, and a redirect to a file address.
    const QString addresses[] = {closedPortUrl(),        "0",       "ht tp://x",
                                 "file:///etc/hostname", "http://", server.url("/loop"),
                                 server.url("/to-file")};
    for (const QString& address : addresses) {
        QFile::remove(updateLogPath());
        EXPECT_EQ(updater->httpGetText(address), "") << address.toStdString();
        const QStringList lines = readUpdateLogTexts();
        // Each failure logs a fixed exception line followed by a detail line that must not be
        // empty.
        ASSERT_EQ(lines.size(), 2) << address.toStdString();
        EXPECT_EQ(lines[0], "Try Download File Exception");
        EXPECT_FALSE(lines[1].isEmpty()) << address.toStdString();
    }
}

TEST_F(UpdaterTest, CompleteSignedDownloadIsHandedOverExecutable)
{
    const QByteArray build = stampedBuild(home.path(), "1.0.1.2");
    ASSERT_FALSE(build.isEmpty());
    offer(build);
    const auto updater = makeUpdater();
    updater->setRunningVersion("1.0.1.1");
    updater->downloadUpdate(server.url("/kestrane"));
    ASSERT_TRUE(handOver);
    EXPECT_EQ(handOver->installPath, updater->installPath());
    EXPECT_EQ(handOver->downloadBytes, build);
    // Masking with 07777 also keeps the setuid, setgid and sticky bits, so the mode must be
    // exactly rwxr-xr-x.
    EXPECT_EQ(handOver->download.st_mode & 07777, 0755u) << "as an installed program";
    // A link count of 0 means the handed-over file has no name in any folder.
    EXPECT_EQ(handOver->download.st_nlink, 0u) << "no other process can reach it by a name";
    EXPECT_FALSE(QFileInfo::exists(updater->downloadPath()));
    const QByteArray md5 = QCryptographicHash::hash(build, QCryptographicHash::Md5).toHex();
    // The full log in order: address, status, announced length, received size and MD5 of the
    // bytes.
    EXPECT_EQ(readUpdateLogTexts(),
              (QStringList{downloadAddress(server.url("/kestrane")), httpStatus(200),
                           contentLength(build.size()), finishedSize(build.size()),
                           finishedDigest(QString::fromLatin1(md5))}));
}

// The download never goes through the download path: a link planted there
// before the job is removed as a link; one planted during the job (or a file
// there) is left as it is, nothing is written through it, and the job goes
// on with its own private file.
TEST_F(UpdaterTest, APlantedLinkOrFileAtTheDownloadPathIsNeverWrittenThrough)
{
    const QByteArray build = stampedBuild(home.path(), "1.0.1.2");
    ASSERT_FALSE(build.isEmpty());
    offer(build);
    const QString url = server.url("/kestrane");
    const QString outside = home.path() + "/outside";
    const QString download = getAppDataDir() + "/cache/qytmp20.exe";
    ASSERT_TRUE(QDir().mkpath(getAppDataDir() + "/cache"));
    struct Case
    {
        const char* what;
        bool plantedBeforeTheJob;
        bool asLink;
    };
    const Case cases[] = {
        {"dangling link before the job", true, true},
        {"dangling link during the job", false, true},
        {"file during the job", false, false},
    };
    for (const Case& c : cases) {
        QFile::remove(updateLogPath());
        QFile::remove(outside);
        // Each case starts with no log, no outside file, nothing at the download path and no
        // recorded hand-over.
        QFile::remove(download);
        handOver.reset();
        const auto plant = [&] {
            // A link makes the download path point at `outside`, which was just removed, so the
            // link dangles, and any write through it would create that file.
            return c.asLink ? QFile::link(outside, download) : writeAll(download, "planted");
        };
        if (c.plantedBeforeTheJob) {
            ASSERT_TRUE(plant()) << c.what;
        }
        const auto updater = makeUpdater();
        updater->setRunningVersion("1.0.1.1");
        // Planted after the Updater exists, so the clean-up done when the job is made cannot have
        // seen it.
        if (!c.plantedBeforeTheJob) {
            ASSERT_TRUE(plant()) << c.what;
        }
        updater->downloadUpdate(url);
        // `outside` never appears, so no byte went through the link.
        EXPECT_FALSE(QFileInfo::exists(outside)) << c.what;
        ASSERT_TRUE(handOver) << c.what;
        EXPECT_EQ(handOver->downloadBytes, build) << c.what;
        // Only the first four lines are compared; the digest line that follows is not checked
        // here.
        EXPECT_EQ(readUpdateLogTexts().mid(0, 4),
                  (QStringList{downloadAddress(url), httpStatus(200), contentLength(build.size()),
                               finishedSize(build.size())}))
            << c.what;
        // Only a link planted during the job is still there. The one planted before the job was
        // removed when the Updater was made.
        EXPECT_EQ(QFileInfo(download).isSymLink(), c.asLink && !c.plantedBeforeTheJob) << c.what;
        if (!c.asLink) {
            EXPECT_EQ(readAll(download), "planted") << c.what;
        }
    }
}

// The checked bytes are the started and installed bytes. A hook renames an
// unsigned build over the download path between the check and the start;
// the real hand-over starts the checked file, whose replace mode installs
// its own bytes: the signed build, never the swapped one.
TEST_F(UpdaterTest, ABuildSwappedInAfterTheCheckIsNeitherStartedNorInstalled)
{
    const QByteArray build = stampedBuild(home.path(), "1.0.1.2");
    const QByteArray unsignedBuild = stampedBuild(home.path(), "1.0.1.3");
    ASSERT_FALSE(build.isEmpty());
    ASSERT_FALSE(unsignedBuild.isEmpty());
    offer(build);
    const QString install = getUserDataDir() + "kestrane";
    ASSERT_TRUE(writeAll(install, "the installed launcher"));
    // This hand-over really starts the checked descriptor with "-d" and the install path, waits
    // for it, and expects a zero exit.
    Updater updater("/qytmp20.exe", "/Velkar/kt/", testPublicKey(),
                    [&](const PrivateFile& download, const QString&) {
                        const pid_t pid =
                            startProcessFromDescriptor(download.descriptor(), "-d " + install);
                        ASSERT_GT(pid, 0);
                        int status = -1;
                        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
                        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                    });
    updater.setRunningVersion("1.0.1.1");
    bool swapped = false;
    // The hook runs after the signature check and before the hand-over. It gives the unsigned
    // build owner read and execute bits, then renames it over the download path.
    updater.setAfterCheck([&] {
        const QString unsignedPath = home.path() + "/kestrane-1.0.1.3";
        ASSERT_TRUE(QFile::setPermissions(unsignedPath, QFile::ReadOwner | QFile::ExeOwner));
        swapped = ::rename(QFile::encodeName(unsignedPath).constData(),
                           QFile::encodeName(updater.downloadPath()).constData()) == 0;
    });
    updater.downloadUpdate(server.url("/kestrane"));
    ASSERT_TRUE(swapped);
    // The unsigned build now sits at the download path, yet the install below holds the signed
    // one.
    EXPECT_EQ(readAll(updater.downloadPath()), unsignedBuild) << "the swap took place";
    EXPECT_EQ(readAll(install), build);
    EXPECT_EQ(getFileVersionText(install), "1.0.1.2");
    const QStringList lines = readUpdateLogTexts();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines.mid(lines.size() - 2), (QStringList{updateSuccess("1.0.1.2"), kLogSeparator}));
}

// Whatever sits at the update lock's path instead of a lock file (a link,
// a folder, a pipe) is reported and replaced, never followed, and no longer
// passes for another running update.
TEST_F(UpdaterTest, AnUpdateLockThatIsNoFileIsReportedAndReplaced)
{
    const QString cache = getAppDataDir() + "/cache";
    const QString lock = cache + "/update.lock";
    const QString outside = home.path() + "/outside-lock";
    ASSERT_TRUE(writeAll(outside, "not a lock"));
    // A 404 ends the job right after the status line, so each case logs exactly three lines: the
    // lock report, the address and the status.
    server.set("/nothing", {404, ""});
    const QString address = server.url("/nothing");
    struct Case
    {
        const char* what;
        std::function<bool()> plant;
        QString entry;
    };
    // The entry text is what lockReplaced is expected to name; the last case leaves it empty
    // because the folder name is only known after the run.
    const Case cases[] = {
        {"link to a file", [&] { return QFile::link(outside, lock); }, "a link"},
        {"dangling link", [&] { return QFile::link(home.path() + "/nowhere", lock); }, "a link"},
        {"empty folder", [&] { return QDir().mkpath(lock); }, "a folder"},
        {"named pipe", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; },
         "a named pipe"},
        {"folder with content",
         [&] { return QDir().mkpath(lock) && writeAll(lock + "/kept", "kept"); },
         {}}, // named after the folder it was moved to

    };
    for (const Case& c : cases) {
        ASSERT_TRUE(QDir().mkpath(cache));
        ASSERT_TRUE(c.plant()) << c.what;
        QFile::remove(updateLogPath());
        makeUpdater()->downloadUpdate(address);
        const QStringList lines = readUpdateLogTexts();
        ASSERT_EQ(lines.size(), 3) << c.what << "\n" << lines.join("\n").toStdString();
        QString entry = c.entry;
        if (entry.isEmpty()) {
            // A folder with content is moved aside to update.lock.moved.* rather than deleted, and
            // the test finds its name by listing the cache folder.
            const QStringList moved = QDir(cache).entryList({"update.lock.moved.*"}, QDir::Dirs);
            ASSERT_EQ(moved.size(), 1) << c.what;
            entry = "a folder, moved to " + moved[0];
            EXPECT_EQ(readAll(cache + "/" + moved[0] + "/kept"), "kept") << "moved, not emptied";
        }
        EXPECT_EQ(lines[0], lockReplaced(lock, entry)) << c.what;
        EXPECT_EQ(lines.mid(1), (QStringList{downloadAddress(address), httpStatus(404)})) << c.what;
        const QFileInfo now(lock);
        // Afterwards the lock path holds a regular file, not a link.
        EXPECT_TRUE(now.isFile() && !now.isSymLink()) << c.what;
        // The link's target still holds its text, so the lock was not opened through the link.
        EXPECT_EQ(readAll(outside), "not a lock") << c.what;
        // Removing the lock lets the next case plant a fresh entry at the same path.
        ASSERT_TRUE(QFile::remove(lock));
    }
}

// Temporaries of the launcher's own naming that a killed writer left are
// removed when the next job starts, and logged; a live writer's stays.
TEST_F(UpdaterTest, TheJobRemovesTemporariesThatKilledWritersLeft)
{
    const QString launcher = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // A temporary named by the launcher pattern: a dot, the launcher name, a dot and six
    // characters, in the user data folder.
    const QString replacement = getUserDataDir() + "." + launcher + ".Ab12Cd";
    // The settings file's temporary follows the same pattern: the cleaned settings path, a dot and
    // six characters.
    const QString settings = QDir::cleanPath(settingsFilePath()) + ".Xy34Ef";
    const QString live = getUserDataDir() + "." + launcher + ".Live99";
    for (const QString& path : {replacement, settings, live})
        ASSERT_TRUE(writeAll(path, QByteArray(4096, 'x')));
    // An exclusive lock held on this file marks its writer as alive, so the clean-up must leave
    // it.
    FileLock writer(live, FileLock::Open::ExistingOnly);
    ASSERT_TRUE(writer.tryLock(FileLock::Mode::Exclusive));

    // Making the Updater is enough: the log is read right afterwards, with no download run.
    const auto updater = makeUpdater();
    QStringList lines = readUpdateLogTexts();
    // Both lists are sorted because the order of removals is not fixed; joining them makes a
    // failure print both in full.
    lines.sort();
    QStringList expected = {leftoverRemoved(replacement), leftoverRemoved(settings)};
    expected.sort();
    EXPECT_EQ(lines.join("\n").toStdString(), expected.join("\n").toStdString());
    EXPECT_FALSE(QFileInfo::exists(replacement));
    EXPECT_FALSE(QFileInfo::exists(settings));
    EXPECT_TRUE(QFileInfo::exists(live)) << "a live writer's temporary stays";
}

TEST_F(UpdaterTest, AFullDiskDuringTheDownloadIsLoggedAndNothingStarts)
{
    const QByteArray build(300000, 'f');
    offer(build);
    const auto updater = makeUpdater();
    {
        // Inside this block file writes are capped at 100000 bytes, a third of the 300000 offered,
        // so the write fails mid-download.
        const FileSizeLimit fullDisk(100000);
        updater->downloadUpdate(server.url("/kestrane"));
    }
    // No hand-over took place.
    EXPECT_FALSE(handOver);
    EXPECT_EQ(readUpdateLogTexts(), (QStringList{downloadAddress(server.url("/kestrane")),
                                                 httpStatus(200), contentLength(build.size()),
                                                 downloadFailed("no space left on device")}));
    EXPECT_FALSE(QFileInfo::exists(updater->downloadPath())) << "the partial download is removed";
}

// A download that would leave the disk (nearly) full is refused before its
// first byte, so the settings and the log still have room afterwards.
TEST_F(UpdaterTest, ADownloadThatWouldFillTheDiskIsRefusedUnwritten)
{
    // An 8 MiB tmpfs is mounted over the cache folder, and the test is skipped when it cannot be
    // mounted.
    const PrivateTmpfs disk(getAppDataDir() + "/cache", 8 * 1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QByteArray build(1000000, 'b');
    offer(build);
    const auto updater = makeUpdater();
    updater->downloadUpdate(server.url("/kestrane"));
    EXPECT_FALSE(handOver);
    const QStringList lines = readUpdateLogTexts();
    // Exactly four lines: the refusal replaces every line about received bytes.
    ASSERT_EQ(lines.size(), 4) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{downloadAddress(server.url("/kestrane")),
                                            httpStatus(200), contentLength(build.size())}));
    // The refusal quotes the 1000000 bytes from Content-Length; the rest of that line is not
    // compared.
    EXPECT_TRUE(
        lines[3].startsWith("Download refused: no space left on device (1000000 bytes announced, "))
        << lines[3].toStdString();
    EXPECT_FALSE(QFileInfo::exists(updater->downloadPath()));
}

// A version answer counts only when it arrived whole: one cut short, or one
// that trickles in past the version check's limit, could be a shortened
// address and is taken as no answer.
TEST_F(UpdaterTest, AVersionAnswerThatDoesNotArriveWholeIsNotUsed)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    const QString answer = platform.url("/download/kt/kestrane");
    const QString check = platform.url("/clientversion.php?g=kt&v=1.0.1.1");
    struct Case
    {
        const char* fault;
        const char* error;
    };
    // "truncated" is expected to show a closed connection, and "trickle" a cancel once the limit
    // runs out.
    const Case cases[] = {{"truncated", "closed"}, {"trickle", "cancel"}};
    for (const Case& c : cases) {
        // The platform answers with `answer`, applies the named fault and waits 400 ms between
        // pieces.
        ASSERT_TRUE(platform.setUpdateControl(
            {{"text", answer}, {"version_fault", c.fault}, {"slow_ms", "400"}}));
        QFile::remove(updateLogPath());
        const auto updater = makeUpdater();
        // A 2000 ms limit on the version check, which the trickle case is expected to run past.
        updater->setVersionCheckLimit(std::chrono::milliseconds(2000));
        EXPECT_EQ(updater->httpGetText(check), "") << c.fault;
        const QStringList lines = readUpdateLogTexts();
        ASSERT_EQ(lines.size(), 2) << c.fault << "\n" << lines.join("\n").toStdString();
        EXPECT_EQ(lines[0], httpStatus(200));
        EXPECT_TRUE(lines[1].startsWith("Version answer incomplete: ")) << lines[1].toStdString();
        // The expected total is 2 * answer.size() + 1; for example, an answer of 40 characters
        // must show " of 81 bytes".
        EXPECT_TRUE(lines[1].contains(QStringLiteral(" of %1 bytes").arg(2 * answer.size() + 1)))
            << lines[1].toStdString();
        // The error word is matched ignoring case, so "Closed" or "Cancelled" would also pass.
        EXPECT_TRUE(lines[1].contains(c.error, Qt::CaseInsensitive)) << lines[1].toStdString();
    }
}
