/*
 * Sends statistics pings as GET requests, one at a time, from a queue, and lets code anywhere
 * reach the reporter through sendStatistic. send builds the address and queues it, and it starts a
 * request only when none is in flight. Each reply's finished handler reports the status and starts
 * the next request. An empty queue emits drained, which flush waits on.
 */
#include "core/statistics.h"

#include "core/string_table.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <cstdlib>

namespace {
// The first reporter constructed; the pointer is cleared when that reporter is destroyed, and
// later reporters are reached only through their own send.
StatisticsReporter* g_reporter = nullptr;
constexpr int kTransferTimeoutMs = 15000;
} // namespace

double statisticRandomValue(qint64 secondsSinceEpoch)
{
    // Reseeding on each call makes the value depend on the second alone, and it resets rand() for
    // the whole process.
    std::srand(unsigned(secondsSinceEpoch));
    // The platform's statistics expect the Windows runtime's range of 0..32767.
    return double(std::rand() % 32768) / 32767.0;
}

StatisticsReporter::StatisticsReporter(QObject* parent)
    : QObject(parent), m_network(new QNetworkAccessManager(this))
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    m_network->setTransferTimeout(kTransferTimeoutMs);
    if (!g_reporter)
        g_reporter = this;
}

StatisticsReporter::~StatisticsReporter()
{
    if (g_reporter == this)
        g_reporter = nullptr;
}

StatisticsReporter* StatisticsReporter::instance()
{
    return g_reporter;
}

void StatisticsReporter::send(int code)
{
    const double r = statisticRandomValue(QDateTime::currentSecsSinceEpoch());
    m_queue.enqueue({code, QUrl(statisticsAddress(code, r))});
    if (!m_current)
        startNext();
}

void StatisticsReporter::startNext()
{
    if (m_queue.isEmpty()) {
        emit drained();
        return;
    }
    const auto [code, url] = m_queue.dequeue();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QCoreApplication::applicationName());
    m_currentCode = code;
    m_current = m_network->get(request);
    connect(m_current, &QNetworkReply::finished, this, [this] {
        QNetworkReply* reply = std::exchange(m_current, nullptr);
        // The status attribute is absent when no HTTP answer came, and toInt() then gives 0.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // deleteLater is used because the reply is still emitting finished.
        reply->deleteLater();
        emit finished(m_currentCode, status);
        startNext();
    });
}

void StatisticsReporter::flush(int timeoutMs)
{
    if (idle())
        return;
    QEventLoop loop;
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    connect(this, &StatisticsReporter::drained, &loop, &QEventLoop::quit);
    loop.exec();
}

int sendStatistic(int code)
{
    if (g_reporter)
        g_reporter->send(code);
    return 0;
}
