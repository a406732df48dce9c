#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class QScreen;

// The part of the screen that a confirmed rectangle yields: what lies inside
// its one-pixel frame (the frame's left and top lines at left() and top(),
// its right and bottom lines at right() and bottom()), cut at the edges of a
// screen of `screenSize`. Empty when nothing of it is on the screen.
QRect grabArea(const QRect& selection, const QSize& screenSize);

// The pixels of grabArea(selection) as `screen` shows them now (the primary
// screen when none is given). `selection` is in the screen's device pixels,
// counted from its top left corner, whatever Qt's scale; the picture holds
// those pixels one for one (ratio 1). A null image when nothing is on the screen.
QImage grabScreenRect(const QRect& selection, QScreen* screen = nullptr);

// The whole of `screen` (the primary screen when none is given) as it shows
// now, in device pixels, its device pixel ratio the screen's.
QImage grabWholeScreen(QScreen* screen = nullptr);
