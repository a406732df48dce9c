// The one-launcher rule's lock and socket, in one process: a socket left by a
// crashed launcher, a holder that never answers, and requests that are not a
// launcher's. Two real launchers meet in launcher_end_to_end_test.
#include "launcher/single_instance.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <memory>

namespace {

// What a launcher killed while running leaves: a socket file nobody listens on.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

// Sends `request` as a later start would; the answer line, or empty.
QByteArray ask(const QString& socketPath, const QByteArray& request)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(5000))
        return {};
    socket.write(request);
    // No line in time reads as an empty answer, which the caller's checks show.
    (void)QTest::qWaitFor(
        [&] { return socket.canReadLine() || socket.state() == QLocalSocket::UnconnectedState; });
    return socket.readLine();
}

} // namespace

TEST(SingleInstance, TheFirstStartReplacesAStaleSocketAndAnswersOnlyALaunchersRequest)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    SingleInstance first(folder.path(), QStringLiteral("kestrane-test"));
    ASSERT_TRUE(leaveStaleSocket(first.socketPath()));

    ASSERT_EQ(first.claim(2000), SingleInstance::Start::First);
    ASSERT_TRUE(first.listen());
    QSignalSpy forward(&first, &SingleInstance::comeForwardRequested);
    EXPECT_EQ(ask(first.socketPath(), "hello\n"), QByteArray());
    EXPECT_EQ(ask(first.socketPath(), QByteArray(200, 'x')), QByteArray());
    EXPECT_EQ(forward.count(), 0);
    EXPECT_EQ(ask(first.socketPath(), SingleInstance::kRequest), SingleInstance::kAnswer);
    EXPECT_EQ(forward.count(), 1);

    // Once it stops listening, its windows are going: nobody is called forward.
    first.stopListening();
    EXPECT_EQ(ask(first.socketPath(), SingleInstance::kRequest), QByteArray());
    EXPECT_EQ(forward.count(), 1);
}

TEST(SingleInstance, AHolderThatNeverAnswersEndsTheWaitAndItsEndFreesTheLock)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString name = QStringLiteral("kestrane-test");
    auto holder = std::make_unique<SingleInstance>(folder.path(), name);
    ASSERT_EQ(holder->claim(2000), SingleInstance::Start::First);

    SingleInstance later(folder.path(), name);
    EXPECT_EQ(later.claim(300), SingleInstance::Start::NoAnswer);
    holder.reset(); // the holder ends, however it ends
    SingleInstance next(folder.path(), name);
    EXPECT_EQ(next.claim(300), SingleInstance::Start::First);
}

TEST(SingleInstance, LaunchersOnOtherDataFoldersHaveNamesOfTheirOwn)
{
    const QString one = singleInstanceName(QStringLiteral("/home/p/.local/share/Velkar/kt/"));
    EXPECT_EQ(one, singleInstanceName(QStringLiteral("/home/p/.local/share/Velkar/kt")));
    EXPECT_NE(one, singleInstanceName(QStringLiteral("/home/q/.local/share/Velkar/kt/")));
    EXPECT_TRUE(one.startsWith(QStringLiteral("kestrane-")));
}
