#include "update/update_http_request.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>

namespace {
// A transfer that moves no byte for this long is given up.
constexpr int kTransferTimeoutMs = 30000;
// The reply holds at most this much unread body; the server waits meanwhile.
constexpr qint64 kReadBufferBytes = 256 * 1024;
constexpr int kMaxRedirects = 10;

// Only web addresses are fetched: the answer of the version service must not
// make the updater read local files or resources.
QString refusalFor(const QUrl& url)
{
    if (!url.isValid())
        return url.errorString();
    const QString scheme = url.scheme().toLower();
    if (scheme != u"http" && scheme != u"https")
        return QStringLiteral("Protocol \"%1\" is unknown").arg(url.scheme());
    if (url.host().isEmpty())
        return QStringLiteral("Host name is missing");
    return {};
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}
} // namespace

void UpdateHttpRequest::ReplyDeleter::operator()(QNetworkReply* reply) const
{
    if (!reply->isFinished())
        reply->abort();
    delete reply;
}

UpdateHttpRequest::UpdateHttpRequest(QNetworkAccessManager& network, const QString& address,
                                     std::chrono::milliseconds limit)
    : m_network(network), m_deadline(limit)
{
    send(QUrl(address));
}

UpdateHttpRequest::~UpdateHttpRequest() = default;

void UpdateHttpRequest::send(const QUrl& url)
{
    m_reply.reset();
    m_url = url;
    m_refusal = refusalFor(url);
    if (!m_refusal.isEmpty())
        return;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName());
    // Redirects are followed here, one fresh request per step: Qt's own
    // following can leave the redirect's headers (its Content-Length among
    // them) in the final reply.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    // The body must arrive as the server stores it, so that its size matches
    // Content-Length and its bytes match the signature.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setTransferTimeout(kTransferTimeoutMs);
    m_reply.reset(m_network.get(request));
    m_reply->setReadBufferSize(kReadBufferBytes);
    // The limit covers the whole request, redirects included.
    QTimer::singleShot(std::max<qint64>(m_deadline.remainingTime(), 0), m_reply.get(),
                       &QNetworkReply::abort);
}

void UpdateHttpRequest::waitUntil(const std::function<bool()>& condition)
{
    if (condition())
        return;
    QEventLoop loop;
    QObject::connect(m_reply.get(), &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    QObject::connect(m_reply.get(), &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(m_reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    while (!condition())
        loop.exec();
}

QUrl UpdateHttpRequest::redirectTarget() const
{
    if (!isRedirectStatus(status()))
        return {};
    const QByteArray location = m_reply->rawHeader("Location");
    return location.isEmpty() ? QUrl() : m_url.resolved(QUrl::fromEncoded(location));
}

bool UpdateHttpRequest::waitForResponse()
{
    for (int redirects = 0; m_reply; ++redirects) {
        waitUntil([this] {
            return m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid() ||
                   m_reply->isFinished();
        });
        if (!m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return false;
        const QUrl target = redirectTarget();
        if (target.isEmpty())
            return true;
        if (redirects == kMaxRedirects) {
            m_reply.reset();
            m_refusal = QStringLiteral("Too many redirects");
            return false;
        }
        // Never from an encrypted connection to a plain one.
        if (m_url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 &&
            target.scheme().compare(u"https", Qt::CaseInsensitive) != 0) {
            m_reply.reset();
            m_refusal = QStringLiteral("Insecure redirect to %1").arg(target.toString());
            return false;
        }
        send(target);
    }
    return false;
}

int UpdateHttpRequest::status() const
{
    return m_reply ? m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

QByteArray UpdateHttpRequest::header(const QByteArray& name) const
{
    return m_reply ? m_reply->rawHeader(name) : QByteArray();
}

QByteArray UpdateHttpRequest::readBody(qint64 maxBytes)
{
    if (!m_reply)
        return {};
    waitUntil([this] { return m_reply->bytesAvailable() > 0 || m_reply->isFinished(); });
    return m_reply->read(maxBytes);
}

bool UpdateHttpRequest::bodyWasCut() const
{
    return m_reply && m_reply->isFinished() && m_reply->error() != QNetworkReply::NoError;
}

QString UpdateHttpRequest::errorString() const
{
    if (!m_reply)
        return m_refusal;
    return m_reply->errorString();
}
