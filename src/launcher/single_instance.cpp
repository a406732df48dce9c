/*
 * Keeps one launcher per lock file. claim takes an exclusive file lock, or, while another process
 * holds it, sends the holder a one-line request over a local socket and waits for its answer line.
 * The holder, after listen, answers each connection from its own event loop and emits
 * comeForwardRequested. Claim must succeed before listen, which clears whatever socket was left at
 * the path and then listens there. stopListening closes the server and removes the socket path
 * again.
 */
#include "launcher/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>

namespace {
Q_LOGGING_CATEGORY(lcInstance, "kestrane.launcher.instance", QtInfoMsg)

// A holder still starting has not begun to listen yet: asked again this often.
constexpr int kRetryMs = 50;
// The request is one short line; anything longer is not a launcher.
constexpr qint64 kMaxRequestBytes = 64;
} // namespace

SingleInstance::SingleInstance(const QString& folder, const QString& name, QObject* parent)
    : QObject(parent), m_folder(folder), m_name(name)
{
    // Only this user may connect (the runtime folder is private as well).
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // Drains every queued connection each time the signal is handled, in case several are pending
    // by then.
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server.nextPendingConnection())
            answer(socket);
    });
}

SingleInstance::~SingleInstance() = default;

SingleInstance::Start SingleInstance::claim(int waitMs)
{
    if (m_folder.isEmpty()) {
        qCWarning(lcInstance) << "no runtime folder: a second launcher is not told apart";
        return Start::First;
    }
    m_lock = std::make_unique<FileLock>(lockPath(), FileLock::Open::CreateReplacingNonRegular);
    if (!m_lock->isOpen()) {
        qCWarning(lcInstance).noquote()
            << "cannot open" << lockPath() << "- a second launcher is not told apart";
        return Start::First;
    }
    // One deadline covers every try. Each ask gets only what is left of it: with waitMs 500, a
    // first ask that takes 120 ms leaves 380 ms for the next.
    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        if (m_lock->tryLock(FileLock::Mode::Exclusive))
            return Start::First;
        if (askHolderToComeForward(int(deadline.remainingTime())))
            return Start::HandedOver;
        // Checked after the ask, so even with waitMs 0 there is at least one lock try and one ask.
        if (deadline.hasExpired())
            break;
        QThread::msleep(kRetryMs);
    }
    // Dropping the lock object here makes a later listen on this object return false.
    m_lock.reset();
    return Start::NoAnswer;
}

bool SingleInstance::askHolderToComeForward(int waitMs) const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(waitMs))
        return false; // not listening (yet, or any more), or a stale socket
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(waitMs))
        return false;
    // This deadline is new and separate from the connect and write waits, so one ask can take up
    // to about three times waitMs.
    const QDeadlineTimer deadline(waitMs);
    while (!socket.canReadLine()) {
        if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    // Only the exact answer line counts as a handover; any other line counts as no answer.
    return socket.readLine() == kAnswer;
}

bool SingleInstance::listen()
{
    // Without the lock (claim not called, claim gave up, or no folder), this process must not take
    // over the socket path.
    if (!m_lock || m_folder.isEmpty())
        return false;
    // Holding the lock, this process is the only one that may own the socket:
    // whatever is at its path was left by a launcher that has ended.
    QLocalServer::removeServer(socketPath());
    if (!m_server.listen(socketPath())) {
        qCWarning(lcInstance).noquote()
            << "a second launcher cannot reach this one:" << m_server.errorString();
        return false;
    }
    return true;
}

void SingleInstance::stopListening()
{
    // Removing the path only while listening keeps a process that never listened from deleting the
    // holder's socket.
    if (m_server.isListening()) {
        m_server.close();
        QLocalServer::removeServer(socketPath());
    }
}

void SingleInstance::answer(QLocalSocket* socket)
{
    // The socket deletes itself once either side disconnects, so nothing else needs to free it.
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
        // With only a partial line, wait for more bytes. A peer that sends more than
        // kMaxRequestBytes without a newline is cut off.
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxRequestBytes)
                socket->abort();
            return;
        }
        // readLine with a maximum of 64 reads at most 63 bytes, so a longer line is cut short and
        // cannot equal kRequest.
        const QByteArray request = socket->readLine(kMaxRequestBytes);
        // After stopListening no answer is written, so the asking start sees no answer line and
        // keeps retrying until its deadline.
        if (request == kRequest && m_server.isListening()) {
            qCDebug(lcInstance) << "a second start hands over to this launcher";
            emit comeForwardRequested();
            socket->write(kAnswer);
            socket->flush();
        }
        // Every request ends the connection, answered or not, which frees the socket through the
        // disconnected connection above.
        socket->disconnectFromServer();
    });
}

QString singleInstanceFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

QString singleInstanceName(const QString& userDataFolder)
{
    // Cleaning the path first makes two spellings of one folder, such as one with a trailing
    // slash, give the same name.
    const QByteArray folder = QFile::encodeName(QDir::cleanPath(userDataFolder));
    // Keeps the first 16 hex digits (64 bits) of the SHA-256 of the encoded path, so the name has
    // a fixed short length.
    return QStringLiteral("kestrane-") +
           QString::fromLatin1(
               QCryptographicHash::hash(folder, QCryptographicHash::Sha256).toHex().left(16));
}
