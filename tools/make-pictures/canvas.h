#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QString>

// The launcher's colours: warm browns for window bodies, gold for frames and
// the title band, parchment for light panels, ink for text on light ground.
namespace Palette {
inline const QColor kBodyTop(74, 38, 18);
inline const QColor kBodyBottom(44, 22, 10);
inline const QColor kHeaderTop(112, 62, 26);
inline const QColor kHeaderBottom(78, 40, 18);
inline const QColor kEdgeDark(30, 15, 6);
inline const QColor kGold(214, 160, 72);
inline const QColor kGoldLight(246, 213, 142);
inline const QColor kGoldDeep(168, 116, 36);
inline const QColor kParchment(252, 240, 214);
inline const QColor kParchmentDeep(240, 220, 180);
inline const QColor kInk(121, 59, 0);
inline const QColor kInkDark(87, 49, 10);
inline const QColor kCream(255, 245, 211);
inline const QColor kCutAway(0, 255, 0); // pure green: cut out of a window
} // namespace Palette

// A transparent canvas for PNG pictures of width x height pixels, drawn at
// `scale` device pixels per pixel: a painter on it draws in the picture's
// own pixels, at the higher resolution.
QImage newPicture(int width, int height, qreal scale = 1);
// An opaque canvas for window backgrounds.
QImage newBackground(int width, int height, const QColor& fill);

// Pixel-exact rounded rectangle test: whether the centre of pixel (x, y) lies
// inside a rectangle of `size` whose corners are arcs of `radius`.
bool insideRoundedRect(int x, int y, const QSize& size, int radius);

// Paints everything outside the rounded outline pure green, and nudges any
// pure green pixel inside it off the key so nothing else is cut away.
void cutCorners(QImage& background, int radius);

QPainterPath roundedRectPath(const QRectF& rect, qreal radius);

// The font for the pictures' words: a CJK family for Chinese text, sized in pixels.
QFont pictureFont(int pixelSize, bool bold = false);

// Draws `text` centred in `box`.
void drawCentredText(QPainter& painter, const QRectF& box, const QString& text, int pixelSize,
                     const QColor& colour, bool bold = false);
