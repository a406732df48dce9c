#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

// One GET of the update job, read synchronously. The update process has no
// window and nothing else to do, so it waits for the reply in a local event
// loop. Redirects are followed as long as they do not lead from https to
// http; a stalled transfer ends after a bounded time.
class UpdateHttpRequest
{
public:
    // No request may take longer than `limit` in all, however slowly its bytes come.
    static constexpr std::chrono::milliseconds kDefaultLimit{15 * 60 * 1000};

    UpdateHttpRequest(QNetworkAccessManager& network, const QString& address,
                      std::chrono::milliseconds limit = kDefaultLimit);
    ~UpdateHttpRequest();
    UpdateHttpRequest(const UpdateHttpRequest&) = delete;
    UpdateHttpRequest& operator=(const UpdateHttpRequest&) = delete;

    // Waits for the final response. False when there is none: a malformed
    // address, an unreachable host, a refused redirect; errorString() says why.
    bool waitForResponse();

    // Of the final response, once waitForResponse() returned true.
    int status() const;
    QByteArray header(const QByteArray& name) const;

    // Waits for more of the body and returns up to `maxBytes` of it. Empty at
    // the end of the body, including when the connection broke early.
    QByteArray readBody(qint64 maxBytes);

    // True once the body has ended by an error (the connection broke, the
    // time limit struck) rather than at its end.
    bool bodyWasCut() const;

    QString errorString() const;

private:
    void send(const QUrl& url);
    void waitUntil(const std::function<bool()>& condition);
    // The address a redirect response leads to; empty when it is no redirect.
    QUrl redirectTarget() const;

    struct ReplyDeleter
    {
        void operator()(QNetworkReply* reply) const;
    };
    QNetworkAccessManager& m_network;
    std::unique_ptr<QNetworkReply, ReplyDeleter> m_reply;
    QDeadlineTimer m_deadline;
    QUrl m_url;
    QString m_refusal; // why no (further) request was sent
};
