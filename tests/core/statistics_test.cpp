/*
 * Tests the statistics reporter against a real HTTP server on loopback. statisticRandomValue must
 * depend only on the second and stay within 0 to 1, and each sendStatistic must give exactly one
 * GET carrying the exact query, in sending order. An unreachable host must cost the caller
 * nothing, with the failure seen only through the finished signal. StatisticsHost points
 * KESTRANE_HOST_STATISTICS at itself for as long as it lives, and waitDrained blocks until the
 * reporter has nothing pending.
 */
#include "core/statistics.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>

#include <mutex>
#include <thread>

namespace {
// One received request: its path, the raw query text after "?", and its User-Agent header.
struct Recorded
{
    std::string path, query, userAgent;
};

// A real HTTP server on loopback that records every statistics request.
class StatisticsHost
{
public:
    StatisticsHost()
    {
        // The handler runs on the server's own thread, which is why every access to m_requests is
        // guarded by the mutex.
        m_server.Get(
            "/stat.htm", [this](const httplib::Request& request, httplib::Response& response) {
                std::string query;
                // Keep the parameters in the order they were sent.
                const std::string& target = request.target;
                if (const auto mark = target.find('?'); mark != std::string::npos)
                    query = target.substr(mark + 1);
                std::lock_guard lock(m_mutex);
                m_requests.push_back({request.path, query, request.get_header_value("User-Agent")});
                response.set_content("ok", "text/plain");
            });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        // The socket listens from bind on: requests wait in its backlog until the loop runs.
        qputenv("KESTRANE_HOST_STATISTICS",
                QByteArray("http://127.0.0.1:") + QByteArray::number(m_port));
    }
    ~StatisticsHost()
    {
        // stop has to come before join: without it the listen loop never returns and join blocks
        // forever.
        m_server.stop();
        m_thread.join();
        qunsetenv("KESTRANE_HOST_STATISTICS");
    }
    std::vector<Recorded> requests()
    {
        std::lock_guard lock(m_mutex);
        // Returns a copy made under the lock, so the test reads it without racing the server
        // thread.
        return m_requests;
    }

private:
    httplib::Server m_server;
    int m_port = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<Recorded> m_requests;
};

// Checking idle first matters: if the queue has already drained, the drained signal fired before
// the spy existed, and the wait would run the full 15 s and report false.
bool waitDrained(StatisticsReporter& reporter)
{
    if (reporter.idle())
        return true;
    QSignalSpy drained(&reporter, &StatisticsReporter::drained);
    return drained.wait(15000);
}

QString rValue(const std::string& query)
{
    // Takes the digits and dots after "&r=" at the end of the query; "...&r=0.123456789012345"
    // gives "0.123456789012345", and no match gives an empty string.
    const auto match = QRegularExpression("&r=([0-9.]+)$").match(QString::fromStdString(query));
    return match.captured(1);
}
} // namespace

TEST(Statistics, RandomValueRepeatsWithinOneSecond)
{
    // The same second must give the same value on both calls.
    EXPECT_EQ(statisticRandomValue(1700000000), statisticRandomValue(1700000000));
    for (qint64 t : {0LL, 1LL, 1700000000LL, 1999999999LL}) {
        const double r = statisticRandomValue(t);
        EXPECT_GE(r, 0.0);
        EXPECT_LE(r, 1.0);
    }
}

TEST(Statistics, OneGetPerEventWithTheExactQueryInOrder)
{
    StatisticsHost host;
    StatisticsReporter reporter;
    // before and after bracket every second in which the three events can have been sent.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    for (int code : {200000, 200006, 200012})
        EXPECT_EQ(sendStatistic(code), 0);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(waitDrained(reporter));

    const auto requests = host.requests();
    ASSERT_EQ(requests.size(), 3u);
    const char* codes[] = {"200000", "200006", "200012"};
    for (size_t i = 0; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].path, "/stat.htm");
        EXPECT_EQ(requests[i].userAgent, "kestrane");
        const QString query = QString::fromStdString(requests[i].query);
        EXPECT_TRUE(
            QRegularExpression(QString("^app=client%1&from=kt&r=[01]\\.[0-9]{15}$").arg(codes[i]))
                .match(query)
                .hasMatch())
            << requests[i].query;
        // r is the draw seeded with the second the event was sent in.
        const double r = rValue(requests[i].query).toDouble();
        bool matches = false;
        // Each candidate second is printed with 15 decimals and read back, the same rounding as in
        // the query, and it is enough that one second in the range matches.
        for (qint64 t = before; t <= after; ++t)
            matches = matches || QString::number(statisticRandomValue(t), 'f', 15).toDouble() == r;
        EXPECT_TRUE(matches) << requests[i].query;
    }
    // Only when all three events fall in the same second must they share one r.
    if (before == after) { // all three in one second: one r for all
        EXPECT_EQ(rValue(requests[0].query), rValue(requests[1].query));
        EXPECT_EQ(rValue(requests[1].query), rValue(requests[2].query));
    }
}

TEST(Statistics, AnUnreachableHostCostsTheCallerNothing)
{
    // A port that was free a moment ago: connections are refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const quint16 port = probe.serverPort();
    probe.close();
    qputenv("KESTRANE_HOST_STATISTICS", QByteArray("http://127.0.0.1:") + QByteArray::number(port));

    StatisticsReporter reporter;
    QSignalSpy finished(&reporter, &StatisticsReporter::finished);
    EXPECT_EQ(sendStatistic(200001), 0);
    EXPECT_EQ(sendStatistic(200003), 0);
    // Both calls returned 0 before any connection attempt had ended, so the reporter is still
    // busy.
    EXPECT_FALSE(reporter.idle()); // queued, not waited for
    ASSERT_TRUE(waitDrained(reporter));
    // finished fires once per event; its arguments are the event code and then the HTTP status.
    ASSERT_EQ(finished.size(), 2);
    EXPECT_EQ(finished[0][0].toInt(), 200001);
    EXPECT_EQ(finished[0][1].toInt(), 0); // no HTTP status: the host never answered
    EXPECT_EQ(finished[1][0].toInt(), 200003);
    qunsetenv("KESTRANE_HOST_STATISTICS");
}
