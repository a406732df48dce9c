#pragma once

#include <QEventLoop>
#include <QObject>

class GameWindow;

// The launcher's run with the game window: from its start-up to the quit the
// window confirms. A quit confirmed before exec() (while the login window was
// still up) makes exec() return at once; a window still open over the game
// window ends with the run.
class GameRun : public QObject
{
    Q_OBJECT
public:
    explicit GameRun(GameWindow& window);

    // Runs until the quit; the window is hidden then. Returns the run's
    // status, 0.
    int exec();
    bool hasEnded() const { return m_ended; }

private:
    void end();

    GameWindow& m_window;
    QEventLoop m_loop;
    bool m_ended = false;
};
