#include "web/keyboard_on_show.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

KeyboardOnShow::KeyboardOnShow(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool KeyboardOnShow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Show) {
        // Once the window system has the window; an unmapped window
        // cannot take the keyboard yet.
        QTimer::singleShot(0, this, [this] {
            if (m_window->isVisible() && !m_window->isActiveWindow())
                m_window->activateWindow();
        });
    }
    return false;
}
