#include "game/game_drawing_pause.h"

#include "game/game_logging.h"

#include <QLabel>
#include <QWidget>

GameDrawingPause::GameDrawingPause(QWidget* gameView) : m_gameView(gameView)
{
    // A view off the screen (the boss key, a minimised window) draws nothing
    // already, and a picture of it would be empty.
    if (!gameView || !gameView->isVisible() || !gameView->parentWidget())
        return;
    QWidget* focused = gameView->window()->focusWidget();
    m_hadFocus = focused && (focused == gameView || gameView->isAncestorOf(focused));
    m_still = new QLabel(gameView->parentWidget());
    m_still->setObjectName(QStringLiteral("gameStill"));
    m_still->setPixmap(gameView->grab());
    m_still->setGeometry(gameView->geometry());
    m_still->show();
    m_still->raise();
    gameView->hide();
    qCDebug(lcGame) << "game drawing paused";
}

GameDrawingPause::~GameDrawingPause()
{
    resume();
}

void GameDrawingPause::resume()
{
    if (!m_still)
        return;
    delete m_still.data();
    if (!m_gameView)
        return;
    m_gameView->show();
    // Given back to the game window's own focus: it has it again once the
    // page window above has gone.
    if (m_hadFocus)
        m_gameView->setFocus(Qt::OtherFocusReason);
    qCDebug(lcGame) << "game drawing resumed";
}
