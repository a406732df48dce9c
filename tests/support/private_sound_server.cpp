/*
 * Runs a pulseaudio daemon whose runtime folder, home and socket lie in a temporary folder, and
 * points this process's PULSE_SERVER at that socket for the object's lifetime. The constructor
 * reports ready only once the socket exists and a pactl query answers within 10 s. muteState() and
 * setMute() set PULSE_SERVER for pactl themselves. The destructor stops the daemon and puts
 * PULSE_SERVER back as it was.
 */
#include "private_sound_server.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>

PrivateSoundServer::PrivateSoundServer()
{
    // Whether the variable was set is kept apart from its value, so a variable that was set but
    // empty is restored as set.
    m_hadServer = qEnvironmentVariableIsSet("PULSE_SERVER");
    m_oldServer = qgetenv("PULSE_SERVER");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_RUNTIME_PATH", m_dir.path());
    env.insert("HOME", m_dir.path());
    // Keeps a PULSE_SERVER inherited from the test from reaching the new daemon.
    env.remove("PULSE_SERVER");
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Standard output is discarded, while errors are forwarded to the test's own error output.
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.start(
        "pulseaudio",
        {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no", "--log-level=error",
         "-L", "module-null-sink sink_name=kestrane_test", "-L",
         "module-native-protocol-unix auth-anonymous=1 socket=" + m_dir.path() + "/native"});
    // On a failed start, m_ready stays false and PULSE_SERVER is left untouched.
    if (!m_server.waitForStarted(5000))
        return;
    qputenv("PULSE_SERVER", address());
    // The server is ready once it answers a query.
    QDeadlineTimer deadline(10000);
    // Stops early when the daemon exits instead of waiting out the 10 s.
    while (!deadline.hasExpired() && m_server.state() == QProcess::Running) {
        if (QFileInfo::exists(m_dir.path() + "/native") && !muteState().isEmpty()) {
            m_ready = true;
            return;
        }
        QThread::msleep(50);
    }
}

PrivateSoundServer::~PrivateSoundServer()
{
    m_server.terminate();
    // If the daemon has not exited 5 s after terminate(), it is killed.
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    if (m_hadServer)
        qputenv("PULSE_SERVER", m_oldServer);
    else
        qunsetenv("PULSE_SERVER");
}

QByteArray PrivateSoundServer::address() const
{
    return "unix:" + QFile::encodeName(m_dir.path()) + "/native";
}

QString PrivateSoundServer::muteState() const
{
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", QString::fromLocal8Bit(address()));
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"get-sink-mute", "@DEFAULT_SINK@"});
    if (!pactl.waitForFinished(5000) || pactl.exitCode() != 0)
        return {};
    const QString out = QString::fromUtf8(pactl.readAllStandardOutput()).trimmed();
    // For pactl output such as "Mute: no", this keeps the text after the first colon, here "no".
    return out.section(':', 1).trimmed();
}

bool PrivateSoundServer::setMute(bool mute) const
{
    QProcess pactl;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", QString::fromLocal8Bit(address()));
    pactl.setProcessEnvironment(env);
    pactl.start("pactl", {"set-sink-mute", "@DEFAULT_SINK@", mute ? "1" : "0"});
    // True only when pactl exits with code 0 within 5 s.
    return pactl.waitForFinished(5000) && pactl.exitCode() == 0;
}
