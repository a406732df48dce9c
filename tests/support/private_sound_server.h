#pragma once

#include <QProcess>
#include <QTemporaryDir>

// A PulseAudio server of the test's own with one null output, reachable
// through PULSE_SERVER for the life of the object (this process and the
// children it starts). ready() is false when it could not start.
class PrivateSoundServer
{
public:
    PrivateSoundServer();
    ~PrivateSoundServer();
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;

    bool ready() const { return m_ready; }
    QByteArray address() const;

    // "yes"/"no" as pactl reports the default output's mute, or empty.
    QString muteState() const;
    bool setMute(bool mute) const;

private:
    QTemporaryDir m_dir;
    QProcess m_server;
    bool m_ready = false;
    QByteArray m_oldServer;
    bool m_hadServer = false;
};
