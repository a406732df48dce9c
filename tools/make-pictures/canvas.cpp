/*
 * Drawing helpers for the picture tool. Picture canvases are sized in device pixels but carry a
 * device pixel ratio, so a painter on them works in the picture's own pixels; backgrounds are
 * opaque RGB32 images. cutCorners walks every pixel, using insideRoundedRect to stamp the colour
 * key outside the rounded outline and to keep key green out of the inside. The font helpers give
 * text a CJK-capable family sized in pixels.
 */
#include "canvas.h"

#include <QPainter>

#include <cmath>

QImage newPicture(int width, int height, qreal scale)
{
    // A 22x22 picture at scale 2 becomes a 44x44 image with ratio 2.
    QImage image(qRound(width * scale), qRound(height * scale),
                 QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    return image;
}

QImage newBackground(int width, int height, const QColor& fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

bool insideRoundedRect(int x, int y, const QSize& size, int radius)
{
    // Tests the pixel's centre: with radius 8, pixel (0,0) has centre 0.5, dx = dy = 7.5 and 112.5
    // > 64, so it is outside; pixel (2,2) gives 5.5 each and 60.5, so it is inside.
    const double cx = x + 0.5;
    const double cy = y + 0.5;
    const double left = radius, right = size.width() - radius;
    const double top = radius, bottom = size.height() - radius;
    const double dx = cx < left ? left - cx : (cx > right ? cx - right : 0.0);
    const double dy = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0.0);
    return dx * dx + dy * dy <= double(radius) * radius;
}

void cutCorners(QImage& background, int radius)
{
    const QRgb key = Palette::kCutAway.rgb();
    for (int y = 0; y < background.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(background.scanLine(y));
        for (int x = 0; x < background.width(); ++x) {
            // Inside pixels that match the key in RGB, alpha ignored, become (0,254,0), so only
            // the cut-away area carries the key.
            if (!insideRoundedRect(x, y, background.size(), radius))
                line[x] = key;
            else if ((line[x] & 0xffffff) == (key & 0xffffff))
                line[x] = qRgb(0, 254, 0);
        }
    }
}

QPainterPath roundedRectPath(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QFont pictureFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

void drawCentredText(QPainter& painter, const QRectF& box, const QString& text, int pixelSize,
                     const QColor& colour, bool bold)
{
    painter.save();
    painter.setFont(pictureFont(pixelSize, bold));
    painter.setPen(colour);
    painter.drawText(box, Qt::AlignCenter, text);
    painter.restore();
}
