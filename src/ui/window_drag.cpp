/*
 * Drags a window by asking the window system to move it; when that is refused, it moves the window
 * on each left-button mouse move seen by its event filter, until release.
 */
#include "ui/window_drag.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

WindowDrag::WindowDrag(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

void WindowDrag::begin(const QPoint& globalPos)
{
    if (QWindow* handle = m_window->windowHandle(); handle && handle->startSystemMove())
        return;
    m_following = true;
    // The pointer's offset from the window's corner: with the pointer at (500, 300) and the window
    // at (450, 280), the offset is (50, 20), so a move to (600, 310) puts the window at (550,
    // 290).
    m_offset = globalPos - m_window->pos();
}

bool WindowDrag::follow(QEvent* event)
{
    if (!m_following)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
        m_following = false;
        return false;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A move without the left button held also ends the drag, for when the release was not
        // seen.
        if (!(mouse->buttons() & Qt::LeftButton)) {
            m_following = false;
            return false;
        }
        m_window->move(mouse->globalPosition().toPoint() - m_offset);
        return true;
    }
    default:
        return false;
    }
}

bool WindowDrag::eventFilter(QObject* watched, QEvent* event)
{
    // Moves used for the drag return true, so the window does not also receive them.
    if (watched == m_window)
        return follow(event);
    return QObject::eventFilter(watched, event);
}
