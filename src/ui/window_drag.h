#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Drags a frameless window. begin() asks the window system to move the
// window; when it refuses (no window manager, or one that does not move
// windows on request), the window follows the pointer itself until the
// left button is let go. The drag watches the window's own mouse events;
// a window that filters its children's events hands them to follow().
class WindowDrag : public QObject
{
    Q_OBJECT
public:
    explicit WindowDrag(QWidget* window);

    // Starts a drag from the pointer at `globalPos`.
    void begin(const QPoint& globalPos);
    // Moves the window with a mouse event while it follows the pointer; true
    // when the event was a move that the drag used.
    bool follow(QEvent* event);
    // Ends a drag that follows the pointer, if any.
    void end() { m_following = false; }
    bool isFollowing() const { return m_following; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    bool m_following = false;
    QPoint m_offset;
};
