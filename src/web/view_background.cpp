/*
 * Samples the host's background brush at the centre of a rectangle, reading its texture when it
 * has one and its plain colour otherwise.
 */
#include "web/view_background.h"

#include <QBrush>
#include <QImage>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

QColor windowColourUnder(const QWidget& host, const QRect& area)
{
    const QBrush brush = host.palette().brush(host.backgroundRole());
    const QImage texture =
        brush.textureImage().isNull() ? brush.texture().toImage() : brush.textureImage();
    if (texture.isNull() || texture.width() == 0 || texture.height() == 0)
        return brush.color();
    // A texture brush is tiled from the widget's origin.
    const QPoint centre = area.center();
    // Wraps negative coordinates into the tile: x = -3 with width 10 gives (-3 % 10 + 10) % 10 =
    // 7.
    const int x = ((centre.x() % texture.width()) + texture.width()) % texture.width();
    const int y = ((centre.y() % texture.height()) + texture.height()) % texture.height();
    QColor colour = texture.pixelColor(x, y);
    // Forced opaque because it becomes the page's background colour.
    colour.setAlpha(255);
    return colour;
}
