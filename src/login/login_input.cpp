/*
 * Stateless helpers for the login window: a table that maps a key to what the window does with it,
 * and a hit test that decides whether a press starts a window drag.
 */
#include "login/login_input.h"

#include <Qt>

LoginKeyAction loginKeyActionFor(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return LoginKeyAction::ForwardEnter;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return LoginKeyAction::ForwardTab;
    case Qt::Key_Escape:
    case Qt::Key_Space:
        return LoginKeyAction::Swallow;
    default:
        return LoginKeyAction::PassOn;
    }
}

bool startsDragFromTopStrip(const QRect& windowRect, const QPoint& globalPos,
                            const QList<QRect>& buttons)
{
    QRect strip = windowRect;
    // Clamped so that a window shorter than the strip drags from its whole height.
    strip.setHeight(qMin(windowRect.height(), kDragStripHeight));
    if (!strip.contains(globalPos))
        return false;
    for (const QRect& button : buttons) {
        if (button.contains(globalPos))
            return false;
    }
    return true;
}
