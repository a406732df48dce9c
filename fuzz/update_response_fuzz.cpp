// The update job reading whatever a server answers: status line, headers
// (Content-Length, Location) and body, for the version check and for the
// download with its signature. The input is the raw HTTP answer.
#include "fuzz_input.h"
#include "raw_response_server.h"

#include "update/updater.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdlib>

namespace {
struct Job
{
    QTemporaryDir home;
    RawResponseServer server;
};

Job* job = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    job = new Job;
    qputenv("XDG_DATA_HOME", job->home.path().toUtf8());
    // Every address, wherever a Location header points, is asked through the
    // loopback server as a proxy: the target never leaves the machine and
    // never waits for a name lookup.
    const QByteArray proxy = "http://127.0.0.1:" + QByteArray::number(job->server.port());
    qputenv("http_proxy", proxy);
    qputenv("https_proxy", proxy);
    qunsetenv("no_proxy");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    job->server.setResponse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(job->server.port());
    // A job of its own for every input, as every update process has: no
    // connection kept alive by an earlier input takes part in this one.
    Updater updater(QStringLiteral("/update.bin"), QStringLiteral("/Velkar/kt/"),
                    QByteArray(32, '\0'), [](const PrivateFile&, const QString&) { std::abort(); });
    updater.setVersionCheckLimit(std::chrono::seconds(5));
    const QString answer =
        updater.httpGetText(base + QStringLiteral("/clientversion.php?g=kt&v=1.0.1.1"));
    FUZZ_CHECK(!answer.contains(QChar(0)), answer);
    // No answer can make the job hand over: the signature never matches the zero key.
    updater.downloadUpdate(base + QStringLiteral("/kt.exe"));
    return 0;
}
