#pragma once

#include <QList>
#include <QString>

#include <memory>

// Records, in the X server's own order, every top-level window shown
// (mapped) or hidden (unmapped) on the display, from its construction on.
// Tests read from it whether the screen ever went without a window of the
// launcher: the server's order is what the player sees, however fast.
class WindowMapRecorder
{
public:
    struct Change
    {
        bool mapped;
        QString window; // decimal, as xdotool names windows
    };

    WindowMapRecorder();
    ~WindowMapRecorder();
    WindowMapRecorder(const WindowMapRecorder&) = delete;
    WindowMapRecorder& operator=(const WindowMapRecorder&) = delete;

    bool isRecording() const;
    // Every change that has reached this process so far, oldest first.
    QList<Change> changes();

private:
    struct Connection;
    std::unique_ptr<Connection> m_connection;
    QList<Change> m_changes;
};
