#include "launcher/game_run.h"

#include "game/game_window.h"

#include <QDialog>

GameRun::GameRun(GameWindow& window) : m_window(window)
{
    connect(&m_window, &GameWindow::quitConfirmed, this, &GameRun::end);
}

int GameRun::exec()
{
    if (!m_ended)
        m_loop.exec();
    m_window.hide();
    return 0;
}

void GameRun::end()
{
    if (m_ended)
        return;
    m_ended = true;
    // A dialog running its own loop over the game window (settings, capture,
    // server selection) must end for this loop to end.
    for (QDialog* dialog : m_window.findChildren<QDialog*>()) {
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
    m_loop.exit(0);
}
