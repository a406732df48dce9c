#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// What the login window does with a key before the page could see it.
enum class LoginKeyAction
{
    ForwardEnter, // handed to the page as its submit call
    ForwardTab,   // handed to the page as its Tab call
    Swallow,      // dropped
    PassOn,       // goes to the page as usual
};

// Enter (either key) and Tab (with or without Shift) become calls, Esc and
// Space are dropped, every other key passes.
LoginKeyAction loginKeyActionFor(int qtKey);

// Height of the strip along the top of the login window that drags it.
inline constexpr int kDragStripHeight = 60;

// Whether a left press at `globalPos` starts a window drag from the top strip
// of `windowRect`: inside the strip and outside every rectangle of `buttons`
// (all in global coordinates).
bool startsDragFromTopStrip(const QRect& windowRect, const QPoint& globalPos,
                            const QList<QRect>& buttons);
