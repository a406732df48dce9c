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
