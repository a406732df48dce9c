#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <csignal>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class QNetworkAccessManager;

// Runs the built demo platform (kestrane-demo-platform) on a free loopback
// port for the life of the object and speaks to its control interface: the
// recorded requests, the version answer, the offered update file and the
// update service's fault modes (docs/demo-platform.md lists them all).
//
// Needs a QCoreApplication (or QApplication) to exist; the HTTP calls wait in
// a local event loop, each bounded by its time-out. The destructor stops the
// server.
class DemoPlatform
{
public:
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    struct Reply
    {
        int status = 0; // HTTP status; 0 when no answer came
        QByteArray body;
        HeaderList headers; // as received
        QString error;      // network error text; empty when an answer came
        bool timedOut = false;

        QByteArray header(const QByteArray& name) const; // case-insensitive; empty when absent
        bool hasHeader(const QByteArray& name) const;
    };

    // Starts the server with `--port 0` and `extraArguments`, and waits (at
    // most 20 s) for it to print its address. Check isRunning().
    explicit DemoPlatform(const QStringList& extraArguments = {});
    ~DemoPlatform();
    DemoPlatform(const DemoPlatform&) = delete;
    DemoPlatform& operator=(const DemoPlatform&) = delete;

    // The server executable: $KESTRANE_DEMO_PLATFORM_BINARY, else the one in
    // this build tree.
    static QString binaryPath();

    bool isRunning() const;
    QString errorString() const; // why the start failed
    quint16 port() const { return m_port; }
    QString baseUrl() const;                        // "http://127.0.0.1:<port>"
    QString url(const QString& pathAndQuery) const; // baseUrl() + pathAndQuery

    // Points every host kind of the launcher (KESTRANE_HOST_*) at this server.
    void addHostVariables(QProcessEnvironment& environment) const;
    QStringList hostVariables() const; // "NAME=value" entries, for posix_spawn-style environments

    // Recorded requests, oldest first; `kind` filters ("page", "login",
    // "statistics", "version", "download", "signature", "external",
    // "bad_request", "not_found"). Empty on failure.
    QJsonArray records(const QString& kind = {}) const;
    // Polls until a record of `kind` that satisfies `match` (any, when empty)
    // exists, or `timeoutMs` passed; returns it, or an empty object.
    QJsonObject waitForRecord(const QString& kind,
                              const std::function<bool(const QJsonObject&)>& match = {},
                              int timeoutMs = 15000) const;
    bool clearRecords();

    // Offers `bytes` as an update: the server keeps them, signs them with its
    // key and, from then on, the version service answers with their address
    // (returned; empty on failure). The file name goes into the address.
    QString offerUpdate(const QByteArray& bytes,
                        const QString& fileName = QStringLiteral("kestrane"));
    QString offerUpdateFile(const QString& path, const QString& fileName = {});
    bool withdrawUpdate();

    // Version service: answer with exactly `text` ("" for nothing, "-1",
    // " -1", "0", any address), or with the offered file's address again.
    bool setVersionAnswer(const QString& text);
    bool answerWithOffer();
    // Lets every answer held back by a "slow" fault go now.
    bool releaseHeldAnswers();

    // Any settings of the update service at once, by their control names:
    // answer, text, version_fault, download_fault, signature, slow_ms.
    // Example: setUpdateControl({{"download_fault", "truncated"}}).
    bool setUpdateControl(std::initializer_list<std::pair<QString, QString>> settings);
    bool setUpdateControl(const QList<std::pair<QString, QString>>& settings);
    QJsonObject updateControl() const; // current settings and the offered file

    // Back to the start state: no offer, empty answer, no faults, no
    // sessions, no records.
    bool reset();

    // Plain HTTP against the server (a path, or a whole address). No redirects
    // are followed, no proxy is used, no cookies are kept between calls.
    Reply get(const QString& pathOrUrl, const HeaderList& headers = {},
              int timeoutMs = 15000) const;
    Reply post(const QString& pathOrUrl, const QByteArray& body,
               const QByteArray& contentType = "application/x-www-form-urlencoded",
               const HeaderList& headers = {}, int timeoutMs = 15000) const;

    // Sends `signalNumber` and waits up to `timeoutMs` for the server to end.
    // Returns true when it ended on its own; its exit status is then in
    // exitCode(). The destructor does this with SIGTERM, then kills.
    bool stop(int signalNumber = SIGTERM, int timeoutMs = 10000);
    int exitCode() const;
    QProcess::ExitStatus exitStatus() const;

    // What the server wrote to its error output so far (its request log).
    QString log() const;

    // The header that the control interface requires on every change.
    static constexpr const char* kControlHeader = "X-Demo-Control";

private:
    Reply request(const QByteArray& method, const QString& pathOrUrl, const QByteArray& body,
                  const QByteArray& contentType, const HeaderList& headers, int timeoutMs) const;
    Reply control(const QString& path, const QByteArray& body,
                  const QByteArray& contentType = "application/x-www-form-urlencoded") const;

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QNetworkAccessManager> m_network;
    quint16 m_port = 0;
    QString m_error;
};
