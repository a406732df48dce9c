/*
 * Starts the demo platform server as a child process on a loopback port that the server picks
 * itself, reads that port from the server's standard output, and then drives the server over HTTP.
 * Every HTTP call goes through request(), which waits in a local event loop bounded by a
 * single-shot timer. get, post and the private control helper build on request(), and the record,
 * offer and update-control methods are thin wrappers around /_demo/ paths that mostly check for
 * status 200. The server's error output goes to server.log in a temporary folder that lives as
 * long as the object, and log() reads it back. If construction fails, m_error holds the reason and
 * isRunning() stays false.
 */
#include "demo_platform_harness.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>

#include <sys/types.h>

#include <csignal>

namespace {

// The launcher's host kinds, by the environment variables that override them.
const char* const kHostVariables[] = {
    "KESTRANE_HOST_MAIN_WEB",  "KESTRANE_HOST_ACCOUNT",        "KESTRANE_HOST_STATISTICS",
    "KESTRANE_HOST_INTERFACE", "KESTRANE_HOST_CLIENT_CONTENT", "KESTRANE_HOST_GAME_WEB",
};

// Bounds the wait for the process to start and, separately, the wait for it to print its address.
constexpr int kStartTimeoutMs = 20000;

// Builds an application/x-www-form-urlencoded body in the given order, percent-encoding keys and
// values, so {{"answer","text"},{"text"," -1"}} becomes "answer=text&text=%20-1". An empty list
// gives an empty body.
QByteArray formBody(const QList<std::pair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [key, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

// Runs the event loop for `ms` at most, so that waiting still lets replies,
// timers and the server process make progress.
void processEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

// Returns the value of the first header whose name matches. An empty result cannot tell an absent
// header from an empty one; hasHeader() can.
QByteArray DemoPlatform::Reply::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool DemoPlatform::Reply::hasHeader(const QByteArray& name) const
{
    for (const auto& entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The fallback path is fixed at build time by joining the KESTRANE_BINARY_DIR string literal with
// the relative path. An empty environment variable counts as unset.
QString DemoPlatform::binaryPath()
{
    const QString configured = qEnvironmentVariable("KESTRANE_DEMO_PLATFORM_BINARY");
    return configured.isEmpty()
               ? QStringLiteral(KESTRANE_BINARY_DIR "/demo-platform/kestrane-demo-platform")
               : configured;
}

DemoPlatform::DemoPlatform(const QStringList& extraArguments)
{
    // The network manager and the reply waits need a running application object, so the
    // constructor stops here with only m_error set.
    if (!QCoreApplication::instance()) {
        m_error = QStringLiteral("DemoPlatform needs a QCoreApplication");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder for the server log");
        return;
    }
    m_network = std::make_unique<QNetworkAccessManager>();
    m_network->setProxy(QNetworkProxy::NoProxy);
    // Redirects come back as 3xx replies with their Location header, so tests can check them
    // instead of their targets.
    m_network->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);

    m_process = std::make_unique<QProcess>();
    m_process->setProgram(binaryPath());
    // Port 0 lets the server bind any free port; the actual port is learned from its output below.
    m_process->setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0")} +
                            extraArguments);
    m_process->setStandardErrorFile(m_dir.filePath(QStringLiteral("server.log")));
    m_process->start();
    if (!m_process->waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(binaryPath(), m_process->errorString());
        return;
    }

    static const QRegularExpression address(
        QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    const QDeadlineTimer deadline(kStartTimeoutMs);
    QByteArray output;
    // Output is accumulated across reads because the address line may arrive in pieces. The whole
    // buffer is matched again after each read.
    while (!deadline.hasExpired()) {
        output += m_process->readAllStandardOutput();
        const auto match = address.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            // Reaching here is the only way m_port becomes nonzero, which isRunning() relies on.
            m_port = match.captured(1).toUShort();
            return;
        }
        // A server that has already exited will never print its address, so the loop gives up at
        // once instead of waiting out the deadline.
        if (m_process->state() == QProcess::NotRunning)
            break;
        // Each wait is capped at 200 ms and kept at no less than 1 ms, so with 1500 ms left it
        // waits 200 ms and with 50 ms left it waits 50 ms.
        m_process->waitForReadyRead(qMax<qint64>(1, qMin<qint64>(deadline.remainingTime(), 200)));
    }
    // Both the captured standard output and the error log go into the message, so a failed start
    // can be diagnosed from errorString() alone.
    m_error = QStringLiteral("the demo platform did not report its address; output: %1; log: %2")
                  .arg(QString::fromUtf8(output), log());
}

DemoPlatform::~DemoPlatform()
{
    // Asks for a graceful SIGTERM shutdown first and kills only when that does not end the process
    // within 10 s. The kill is then awaited for at most 5 s.
    if (m_process && m_process->state() != QProcess::NotRunning && !stop(SIGTERM, 10000)) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool DemoPlatform::isRunning() const
{
    // A started process whose address was never read counts as not running.
    return m_port != 0 && m_process && m_process->state() == QProcess::Running;
}

QString DemoPlatform::errorString() const
{
    return m_error;
}

QString DemoPlatform::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QString DemoPlatform::url(const QString& pathAndQuery) const
{
    return baseUrl() + pathAndQuery;
}

void DemoPlatform::addHostVariables(QProcessEnvironment& environment) const
{
    // Every host kind gets the same base URL, so all of the launcher's traffic reaches this one
    // server.
    for (const char* name : kHostVariables)
        environment.insert(QString::fromLatin1(name), baseUrl());
}

QStringList DemoPlatform::hostVariables() const
{
    QStringList entries;
    for (const char* name : kHostVariables)
        entries << QString::fromLatin1(name) + u'=' + baseUrl();
    return entries;
}

DemoPlatform::Reply DemoPlatform::request(const QByteArray& method, const QString& pathOrUrl,
                                          const QByteArray& body, const QByteArray& contentType,
                                          const HeaderList& headers, int timeoutMs) const
{
    // A default Reply has status 0, an empty body and timedOut false. Only the fields that apply
    // get filled below.
    Reply result;
    if (!m_network) {
        result.error = m_error;
        return result;
    }
    // A leading '/' marks a path on this server; anything else is used as a whole URL, which may
    // point elsewhere.
    const QUrl target(pathOrUrl.startsWith(u'/') ? url(pathOrUrl) : pathOrUrl);
    QNetworkRequest request(target);
    // Each call stands alone: no cookies sent or kept unless a test sets them.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // Cache loading and saving are turned off, so each call reaches the server and its reply is
    // never served from an earlier one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A POST always carries a Content-Type, even with an empty body; a GET without a body carries
    // none.
    if (!body.isEmpty() || method == "POST")
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    for (const auto& [name, value] : headers)
        request.setRawHeader(name, value);

    QNetworkReply* reply = m_network->sendCustomRequest(request, method, body);
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // On time-out the reply is aborted, which emits finished and so also ends the loop. timedOut
    // lets callers tell this case from other network errors.
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        result.timedOut = true;
        reply->abort();
    });
    timer.start(timeoutMs);
    // A reply that has already finished has already emitted finished, so entering the loop would
    // wait until the timer fires.
    if (!reply->isFinished())
        loop.exec();

    // The status stays 0 when no HTTP answer arrived, for example after a time-out or a refused
    // connection.
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.headers = reply->rawHeaderPairs();
    // HTTP error statuses also set a network error here, so error can be non-empty while status
    // and body still hold the server's answer.
    if (reply->error() != QNetworkReply::NoError)
        result.error = reply->errorString();
    // Deleted through the event loop, since the reply may still be delivering signals at this
    // point.
    reply->deleteLater();
    return result;
}

DemoPlatform::Reply DemoPlatform::get(const QString& pathOrUrl, const HeaderList& headers,
                                      int timeoutMs) const
{
    return request("GET", pathOrUrl, {}, {}, headers, timeoutMs);
}

DemoPlatform::Reply DemoPlatform::post(const QString& pathOrUrl, const QByteArray& body,
                                       const QByteArray& contentType, const HeaderList& headers,
                                       int timeoutMs) const
{
    return request("POST", pathOrUrl, body, contentType, headers, timeoutMs);
}

DemoPlatform::Reply DemoPlatform::control(const QString& path, const QByteArray& body,
                                          const QByteArray& contentType) const
{
    // Control calls carry kControlHeader because the control interface requires it on every
    // change.
    return post(path, body, contentType, {{kControlHeader, "1"}});
}

QJsonArray DemoPlatform::records(const QString& kind) const
{
    QString path = QStringLiteral("/_demo/records");
    // The kind is percent-encoded so that any text reaches the server as a single query value.
    if (!kind.isEmpty())
        path += QStringLiteral("?kind=") + QString::fromLatin1(QUrl::toPercentEncoding(kind));
    const Reply reply = get(path);
    if (reply.status != 200)
        return {};
    // A body that is not JSON, or has no "records" array, yields an empty array, the same as a
    // failed request.
    return QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("records")).toArray();
}

QJsonObject DemoPlatform::waitForRecord(const QString& kind,
                                        const std::function<bool(const QJsonObject&)>& match,
                                        int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Records are checked before the deadline, so even a time-out of 0 polls once. With no
        // match function, the first record, the oldest, is returned.
        for (const QJsonValue& value : records(kind)) {
            const QJsonObject record = value.toObject();
            if (!match || match(record))
                return record;
        }
        // A server that has stopped cannot record anything more, so polling ends early.
        if (deadline.hasExpired() || !isRunning())
            return {};
        // Events are processed between polls so that other objects in the test, such as a launcher
        // talking to the server, keep running.
        processEventsFor(50);
    }
}

bool DemoPlatform::clearRecords()
{
    return control(QStringLiteral("/_demo/records/clear"), {}).status == 200;
}

QString DemoPlatform::offerUpdate(const QByteArray& bytes, const QString& fileName)
{
    const Reply reply = control(QStringLiteral("/_demo/offer?name=") +
                                    QString::fromLatin1(QUrl::toPercentEncoding(fileName)),
                                bytes, "application/octet-stream");
    if (reply.status != 200)
        return {};
    // The offer's address is read from the "url" field of the "offer" object. A body without it
    // gives an empty string, the same as a failure.
    return QJsonDocument::fromJson(reply.body)
        .object()
        .value(QStringLiteral("offer"))
        .toObject()
        .value(QStringLiteral("url"))
        .toString();
}

QString DemoPlatform::offerUpdateFile(const QString& path, const QString& fileName)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // With no name given, the file's own name is used, so "/tmp/a/kestrane-2.bin" is offered as
    // "kestrane-2.bin". An unreadable file gives an empty string without contacting the server.
    return offerUpdate(file.readAll(), fileName.isEmpty() ? QFileInfo(path).fileName() : fileName);
}

bool DemoPlatform::releaseHeldAnswers()
{
    return control(QStringLiteral("/_demo/update/release"), {}).status == 200;
}

bool DemoPlatform::withdrawUpdate()
{
    return control(QStringLiteral("/_demo/offer/withdraw"), {}).status == 200;
}

bool DemoPlatform::setVersionAnswer(const QString& text)
{
    return setUpdateControl(
        {{QStringLiteral("answer"), QStringLiteral("text")}, {QStringLiteral("text"), text}});
}

bool DemoPlatform::answerWithOffer()
{
    return setUpdateControl({{QStringLiteral("answer"), QStringLiteral("offer")}});
}

bool DemoPlatform::setUpdateControl(std::initializer_list<std::pair<QString, QString>> settings)
{
    // Copies the braced list into a QList so both overloads share one body-building path.
    return setUpdateControl(QList<std::pair<QString, QString>>(settings));
}

bool DemoPlatform::setUpdateControl(const QList<std::pair<QString, QString>>& settings)
{
    return control(QStringLiteral("/_demo/update"), formBody(settings)).status == 200;
}

QJsonObject DemoPlatform::updateControl() const
{
    // The status is not checked. A failed request or a non-JSON body gives an empty object.
    return QJsonDocument::fromJson(get(QStringLiteral("/_demo/update")).body).object();
}

bool DemoPlatform::reset()
{
    return control(QStringLiteral("/_demo/reset"), {}).status == 200;
}

bool DemoPlatform::stop(int signalNumber, int timeoutMs)
{
    // No process, or one that has already ended, counts as stopped, so a repeated stop() or the
    // destructor does nothing more.
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return true;
    // An idle kept-alive connection would hold the server's shutdown until it times out.
    if (m_network)
        m_network->clearConnectionCache();
    ::kill(static_cast<pid_t>(m_process->processId()), signalNumber);
    // True only when the process ended within timeoutMs. A process that is still running is left
    // running for the caller to handle.
    return m_process->waitForFinished(timeoutMs);
}

int DemoPlatform::exitCode() const
{
    // -1 and CrashExit stand for "no process" when the constructor stopped before creating it.
    return m_process ? m_process->exitCode() : -1;
}

QProcess::ExitStatus DemoPlatform::exitStatus() const
{
    return m_process ? m_process->exitStatus() : QProcess::CrashExit;
}

QString DemoPlatform::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("server.log")));
    // Reads the whole file afresh on each call; when it cannot be opened, the result is an empty
    // string.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
