/*
 * Starts a private dbus-daemon from a config written into a temporary folder, reads the address
 * the daemon prints, and points DBUS_SESSION_BUS_ADDRESS at it. Any failing step returns early
 * with m_address left empty, which ready() reports. The destructor puts back a non-empty earlier
 * address and stops the daemon.
 */
#include "bus_without_secret_store.h"

#include "temp_home.h"

#include <QDeadlineTimer>

namespace {

// A session bus without service folders: names are owned only by who
// connects, never started on request.
const char kConfig[] =
    R"xml(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)xml";

} // namespace

BusWithoutSecretStore::BusWithoutSecretStore()
{
    m_oldAddress = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QString config = m_dir.filePath(QStringLiteral("session.conf"));
    if (!m_dir.isValid() ||
        !writeAll(config, QString::fromLatin1(kConfig).arg(m_dir.path()).toUtf8()))
        return;
    // With --nofork the daemon stays the child this QProcess tracks, so the destructor's terminate
    // reaches it; --print-address=1 sends the address to standard output.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(10000))
        return;
    const QDeadlineTimer deadline(10000);
    QByteArray output;
    // The 200 ms polls let the deadline and the daemon's exit end the wait even if no full line
    // ever arrives.
    while (!output.contains('\n') && !deadline.hasExpired() &&
           m_daemon.state() == QProcess::Running) {
        m_daemon.waitForReadyRead(200);
        output += m_daemon.readAllStandardOutput();
    }
    // The address is the first line, without its newline.
    const QByteArray address = output.left(output.indexOf('\n')).trimmed();
    if (address.isEmpty())
        return;
    m_address = address;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_address);
}

BusWithoutSecretStore::~BusWithoutSecretStore()
{
    if (!m_oldAddress.isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_oldAddress);
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        // Kill comes only after terminate has had 5 s to end the daemon.
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
}
