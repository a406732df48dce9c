#pragma once

#include <QObject>
#include <QQueue>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Statistics event codes, sent as app=client<code>.
enum StatisticEvent : int
{
    STAT_REFRESH = 200000,
    STAT_HIDE = 200001,
    STAT_MORE = 200003,
    STAT_SELECT_SERVER = 200006,
    STAT_FULL_SCREEN = 200007,
    STAT_SCREENSHOT = 200008,
    STAT_CLEAN_CACHE = 200009,
    STAT_RECHARGE = 200010,
    STAT_SETTINGS = 200011,
    STAT_QUIT = 200012,
    STAT_OFFICIAL_SITE = 200013,
    STAT_UNINSTALL = 200016,
};

// The r value of an event: the C runtime's generator seeded with the current
// second, one draw divided by 32767. Two events in one second share it.
double statisticRandomValue(qint64 secondsSinceEpoch);

// Sends each event as one GET, in the order the events happened, one at a
// time, without ever blocking the caller: a dead statistics host costs the
// player nothing. The program's name is the User-Agent; the system proxy
// configuration applies.
class StatisticsReporter : public QObject
{
    Q_OBJECT
public:
    explicit StatisticsReporter(QObject* parent = nullptr);
    ~StatisticsReporter() override;

    // The reporter sendStatistic uses; the run mode that needs one creates it.
    static StatisticsReporter* instance();

    void send(int code);

    // Waits, with a running event loop, until every queued event has been
    // answered or `timeoutMs` has passed. Used before a process ends.
    void flush(int timeoutMs);

    bool idle() const { return m_queue.isEmpty() && !m_current; }

signals:
    // One event finished: its HTTP status, or 0 when the host could not be reached.
    void finished(int code, int httpStatus);
    void drained();

private:
    void startNext();

    QNetworkAccessManager* m_network;
    QQueue<std::pair<int, QUrl>> m_queue;
    QNetworkReply* m_current = nullptr;
    int m_currentCode = 0;
};

// Queues the event's ping. Returns 0; the answer is never waited for.
int sendStatistic(int code);
