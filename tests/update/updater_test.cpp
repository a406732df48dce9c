#include "local_http_server.h"
#include "test_keys.h"
#include "update/update_log_texts.h"
#include "update/updater.h"
#include "update_log_reader.h"

#include "app/digests.h"
#include "app/settings_store.h"
#include "app/update_log.h"
#include "file_size_limit.h"
#include "temp_home.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>

#include <optional>

namespace {
using namespace UpdateLogText;

struct HandOverCall
{
    QString downloadPath;
    QString installPath;
    QByteArray downloadBytes;
};

// A temporary HOME with the res folder (so the log can be written) and an
// update job whose hand-over is recorded instead of ending the process.
class UpdaterTest : public ::testing::Test
{
protected:
    UpdaterTest() { QDir().mkpath(GetUserDataDir() + "res"); }

    std::unique_ptr<CUpdater> makeUpdater()
    {
        return std::make_unique<CUpdater>(
            "/qytmp20.exe", "/Velkar/kt/", TestPublicKey(),
            [this](const QString& download, const QString& install) {
                handOver = HandOverCall{download, install, ReadAll(download)};
            });
    }

    // Offers `bytes` at /kestrane with their signature next to them.
    void offer(const QByteArray& bytes)
    {
        server.set("/kestrane", {200, bytes});
        server.set("/kestrane.sig", {200, SignBytes(bytes, TestSecretKey())});
    }

    TempHome home;
    LocalHttpServer server;
    std::optional<HandOverCall> handOver;
};

QString ClosedPortUrl()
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
    const QString appData = GetAppDataDir();
    const QString leftover = appData + "/cache/qytmp20.exe";
    ASSERT_TRUE(WriteAll(leftover, "half of an old download"));
    const auto updater = makeUpdater();
    EXPECT_EQ(updater->downloadPath(), leftover);
    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo(appData + "/cache").isDir());
    EXPECT_EQ(updater->installPath(),
              appData + "/Velkar/kt/" +
                  QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    EXPECT_EQ(updater->installPath(),
              GetUserDataDir() + QFileInfo(QCoreApplication::applicationFilePath()).fileName());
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
    server.set("/moved", {302, "", false, server.url("/plain").toUtf8()});
    server.set("/moved-here",
               {307, "<html>moved</html>", false, "/moved"}); // relative, then absolute
    struct Case
    {
        std::string path;
        QString answer;
        int status;
    };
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
        QFile::remove(UpdateLogPath());
        EXPECT_EQ(updater->HttpGetText(server.url(c.path)), c.answer) << c.path;
        EXPECT_EQ(ReadUpdateLogTexts(), QStringList{HttpStatus(c.status)}) << c.path;
    }
    for (const std::string& agent : server.userAgents())
        EXPECT_EQ(agent, "kestrane");
}

TEST_F(UpdaterTest, AddressesThatCannotBeFetchedAreLoggedAsExceptions)
{
    server.set("/loop", {302, "", false, "/loop"});
    server.set("/to-file", {302, "", false, "file:///etc/hostname"});
    const auto updater = makeUpdater();
    const QString addresses[] = {ClosedPortUrl(),        "0",       "ht tp://x",
                                 "file:///etc/hostname", "http://", server.url("/loop"),
                                 server.url("/to-file")};
    for (const QString& address : addresses) {
        QFile::remove(UpdateLogPath());
        EXPECT_EQ(updater->HttpGetText(address), "") << address.toStdString();
        const QStringList lines = ReadUpdateLogTexts();
        ASSERT_EQ(lines.size(), 2) << address.toStdString();
        EXPECT_EQ(lines[0], "Try Download File Exception");
        EXPECT_FALSE(lines[1].isEmpty()) << address.toStdString();
    }
}

TEST_F(UpdaterTest, CompleteSignedDownloadIsHandedOverExecutable)
{
    const QByteArray build(300000, 'k');
    offer(build);
    const auto updater = makeUpdater();
    updater->ExcuUpdate(server.url("/kestrane"));
    ASSERT_TRUE(handOver);
    EXPECT_EQ(handOver->downloadPath, updater->downloadPath());
    EXPECT_EQ(handOver->installPath, updater->installPath());
    EXPECT_EQ(handOver->downloadBytes, build);
    EXPECT_TRUE(QFile::permissions(updater->downloadPath()) & QFile::ExeOwner);
    const QByteArray md5 = QCryptographicHash::hash(build, QCryptographicHash::Md5).toHex();
    EXPECT_EQ(ReadUpdateLogTexts(),
              (QStringList{DownloadAddress(server.url("/kestrane")), HttpStatus(200),
                           ContentLength(build.size()), FinishedSize(build.size()),
                           FinishedDigest(QString::fromLatin1(md5))}));
}

// The job deletes any earlier download when it starts; should that delete
// have failed, the old bytes stay in front and the file can never be whole.
TEST_F(UpdaterTest, BytesLeftInTheDownloadFileNeverLeadToAHandOver)
{
    const QByteArray build(5000, 'n');
    offer(build);
    const QString url = server.url("/kestrane");
    struct Case
    {
        QByteArray leftover;
        QStringList tail;
        QByteArray fileAfter;
    };
    const Case cases[] = {
        {QByteArray(100, 'o'), {}, QByteArray(100, 'o') + build},
        {QByteArray(5000, 'o'), {QString::fromUtf16(kAlreadyComplete)}, QByteArray(5000, 'o')},
    };
    for (const Case& c : cases) {
        QFile::remove(UpdateLogPath());
        const auto updater = makeUpdater();
        ASSERT_TRUE(WriteAll(updater->downloadPath(), c.leftover));
        updater->ExcuUpdate(url);
        EXPECT_FALSE(handOver);
        EXPECT_EQ(ReadUpdateLogTexts(), QStringList({DownloadAddress(url), HttpStatus(200),
                                                     ContentLength(build.size())}) +
                                            c.tail);
        EXPECT_EQ(ReadAll(updater->downloadPath()), c.fileAfter);
    }
}

TEST_F(UpdaterTest, AFullDiskDuringTheDownloadIsLoggedAndNothingStarts)
{
    const QByteArray build(300000, 'f');
    offer(build);
    const auto updater = makeUpdater();
    {
        const FileSizeLimit fullDisk(100000);
        updater->ExcuUpdate(server.url("/kestrane"));
    }
    EXPECT_FALSE(handOver);
    const QStringList lines = ReadUpdateLogTexts();
    ASSERT_EQ(lines.size(), 5) << lines.join("\n").toStdString();
    EXPECT_EQ(lines.mid(0, 3), (QStringList{DownloadAddress(server.url("/kestrane")),
                                            HttpStatus(200), ContentLength(build.size())}));
    EXPECT_EQ(lines[3], "Try Download File Exception");
    EXPECT_FALSE(lines[4].isEmpty());
}
