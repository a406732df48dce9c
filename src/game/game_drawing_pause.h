#pragma once

#include <QObject>
#include <QPointer>

class QLabel;
class QWidget;

// Stops the game page's drawing while a page window opens over it. Where
// pages are drawn on the main thread (always with Qt Quick's software
// renderer, and with OpenGL rendered in software), the animating game
// otherwise holds up every step of the new window. The page is hidden, so
// it draws no frames while its scripts and timers go on, and a still picture
// of its last frame stands in its place until resume(): when the window's
// page has shown (or its problem stands in its place), or at the latest when
// this object ends. The keyboard goes back to the game page if it was there.
class GameDrawingPause : public QObject
{
    Q_OBJECT
public:
    explicit GameDrawingPause(QWidget* gameView);
    ~GameDrawingPause() override;

public slots:
    void resume();

private:
    QPointer<QWidget> m_gameView;
    QPointer<QLabel> m_still;
    bool m_hadFocus = false;
};
