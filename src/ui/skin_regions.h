#pragma once

#include <QImage>
#include <QRegion>
#include <QSize>
#include <QtGui/qrgb.h>

// The colour a background picture uses for what the window cuts away.
inline constexpr QRgb kColourKey = qRgb(0, 255, 0);

// The part of `area` (from the origin) that a window keeps when `tile` is laid
// over it repeatedly from the origin and every pixel of exactly pure green is
// cut away. A null tile keeps the whole area.
QRegion colourKeyRegion(const QImage& tile, const QSize& area);

// A rectangle of `size` whose four corners are cut by quarter ellipses
// `ellipseWidth` wide and `ellipseHeight` high; either value 0 gives square
// corners.
QRegion roundRectRegion(const QSize& size, int ellipseWidth, int ellipseHeight);

// A picture with alpha as an opaque window background: pixels less than half
// covered become the key colour (cut away by the window's mask), the others
// show their own colour at full strength; an exact key colour in the picture
// moves to RGB(0, 254, 0). A window without a compositor cannot blend its
// edges with what lies behind, so they are cut cleanly instead.
QImage keyedFromAlpha(const QImage& picture);

// `tile` repeated from the origin over `area` (scaled pixels) at `ratio`
// device pixels per scaled pixel, each device pixel showing the tile pixel it
// lies in: no blending, no drift of the repeat at a fractional ratio. Above a
// ratio of 1, key-colour pixels next to kept ones take a kept neighbour's
// colour: the window's mask, which Qt scales and rounds on its own, may keep
// one device pixel more at a cut edge, and that pixel must not show the key.
// The image carries the ratio, so that it is drawn one for one at `area`.
QImage tiledAtRatio(const QImage& tile, const QSize& area, qreal ratio);
