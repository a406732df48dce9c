/*
 * Draws the title band pieces, the popup and overlay backdrops, the loading spinner frames and the
 * program icon. The band pieces are laid out for a 31-pixel height. fillDark and fillGold give its
 * vertical gradients and bandEdges its top highlight and bottom shadow rows, and drawTitlePiece
 * combines these per TitlePiece. drawEmblem paints the round badge on any painter and restores
 * that painter's state afterwards, so drawTitlePiece and drawProgramIcon can go on drawing with
 * their own settings.
 */
#include "canvas.h"
#include "drawings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

namespace {

// The band is dark behind the game's name (light text) and gold behind the
// player's data and the buttons (brown text); each piece repeats cleanly
// from left to right.
void fillDark(QPainter& painter, const QRectF& area)
{
    // The gradient is fixed to y 0 to 31 rather than to the area's own height, so every piece
    // shades identically row by row.
    QLinearGradient fill(0, 0, 0, 31);
    fill.setColorAt(0.0, QColor(104, 56, 24));
    fill.setColorAt(0.5, QColor(76, 40, 17));
    fill.setColorAt(1.0, QColor(56, 28, 12));
    painter.fillRect(area, fill);
}

void fillGold(QPainter& painter, const QRectF& area)
{
    QLinearGradient fill(0, 0, 0, 31);
    fill.setColorAt(0.0, QColor(250, 226, 160));
    fill.setColorAt(0.5, QColor(238, 200, 118));
    fill.setColorAt(1.0, QColor(218, 166, 74));
    painter.fillRect(area, fill);
}

// Draws the top highlight row at y 0 and the bottom shadow row at y 30 across the full width; gold
// selects the gold band's colours.
void bandEdges(QPainter& painter, int width, bool gold)
{
    painter.setPen(gold ? QColor(255, 244, 210) : QColor(150, 96, 44));
    painter.drawLine(0, 0, width - 1, 0);
    painter.setPen(gold ? QColor(160, 108, 36) : QColor(34, 16, 6));
    painter.drawLine(0, 30, width - 1, 30);
}

} // namespace

void drawEmblem(QPainter& painter, const QPointF& centre, qreal radius, bool muted)
{
    // save and restore bracket every change here, so callers get back their pen, brush, font and
    // render hints.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient ring(centre, radius);
    ring.setColorAt(0.0, muted ? QColor(190, 190, 190) : QColor(252, 224, 150));
    ring.setColorAt(1.0, muted ? QColor(110, 110, 110) : QColor(190, 128, 40));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ring);
    painter.drawEllipse(centre, radius, radius);
    // The core's gradient focus is shifted up and left by a quarter radius, and the core covers 82
    // percent of the radius, leaving the outer ring visible.
    QRadialGradient core(centre - QPointF(radius * 0.25, radius * 0.25), radius);
    core.setColorAt(0.0, muted ? QColor(90, 90, 90) : QColor(110, 58, 22));
    core.setColorAt(1.0, muted ? QColor(40, 40, 40) : QColor(48, 22, 8));
    painter.setBrush(core);
    painter.drawEllipse(centre, radius * 0.82, radius * 0.82);

    // A kestrel's wing: two sweeping feathers over the letter K.
    const QColor gold = muted ? QColor(210, 210, 210) : QColor(246, 213, 142);
    // The size passed to pictureFont is radius * 1.05 truncated, which gives 12 for the title
    // band's radius 12; the family is then replaced by DejaVu Sans.
    QFont font = pictureFont(int(radius * 1.05), true);
    font.setFamilies({QStringLiteral("DejaVu Sans")});
    painter.setFont(font);
    painter.setPen(gold);
    painter.drawText(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
                     Qt::AlignCenter, QStringLiteral("K"));
    // The wing is one closed crescent: a cubic runs from lower left (-0.62r, 0.38r) to upper right
    // (0.66r, -0.5r), then a flatter cubic returns.
    QPainterPath wing;
    wing.moveTo(centre + QPointF(-radius * 0.62, radius * 0.38));
    wing.cubicTo(centre + QPointF(-radius * 0.2, radius * 0.05),
                 centre + QPointF(radius * 0.25, -radius * 0.1),
                 centre + QPointF(radius * 0.66, -radius * 0.5));
    wing.cubicTo(centre + QPointF(radius * 0.35, 0), centre + QPointF(-radius * 0.1, radius * 0.3),
                 centre + QPointF(-radius * 0.62, radius * 0.38));
    QColor feather = gold;
    // Alpha 150 lets the letter beneath show through the feather.
    feather.setAlpha(150);
    painter.setBrush(feather);
    painter.setPen(Qt::NoPen);
    painter.drawPath(wing);
    painter.restore();
}

QImage drawTitlePiece(TitlePiece piece, const QSize& size, qreal scale)
{
    QImage image = newPicture(size.width(), size.height(), scale);
    QPainter painter(&image);
    const QRectF all(0, 0, size.width(), size.height());
    switch (piece) {
    case TitlePiece::Left:
        fillDark(painter, all);
        bandEdges(painter, size.width(), false);
        // The emblem of radius 12 at (17, 15.5) spans x 5 to 29 and y 3.5 to 27.5, inside the
        // band's edge rows.
        drawEmblem(painter, QPointF(17, 15.5), 12, false);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(214, 160, 72, 120), 1));
        // These are three slanted accent strokes from (38, 24) to (46, 8), repeated 5 pixels
        // apart.
        for (int i = 0; i < 3; ++i)
            painter.drawLine(QPointF(38 + i * 5, 24), QPointF(46 + i * 5, 8));
        break;
    case TitlePiece::Name:
        fillDark(painter, all);
        bandEdges(painter, size.width(), false);
        break;
    case TitlePiece::Join: {
        fillDark(painter, all);
        QPainterPath slant;
        // The gold region is the quadrilateral to the right of a slant from (14, 31) at the bottom
        // to (30, 0) at the top.
        slant.moveTo(14, 31);
        slant.lineTo(30, 0);
        slant.lineTo(size.width(), 0);
        slant.lineTo(size.width(), 31);
        slant.closeSubpath();
        // Antialiasing is on before clipping so the slanted edge of the gold is smooth.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipPath(slant);
        fillGold(painter, all);
        // Clipping is off again before the edges, which bandEdges draws in dark-band colours
        // across the full width.
        painter.setClipping(false);
        bandEdges(painter, size.width(), false);
        // Over the gold, the top row from x 30 is redrawn in the gold highlight, the slant gets a
        // wider light stroke, and the bottom row from x 15 takes the gold shadow colour.
        painter.setPen(QColor(255, 244, 210));
        painter.drawLine(30, 0, size.width(), 0);
        painter.setPen(QPen(QColor(255, 236, 180), 1.4));
        painter.drawLine(QPointF(14, 31), QPointF(30, 0));
        painter.setPen(QColor(160, 108, 36));
        painter.drawLine(QPointF(15, 30), QPointF(size.width(), 30));
        break;
    }
    case TitlePiece::Fill:
        fillGold(painter, all);
        bandEdges(painter, size.width(), true);
        break;
    case TitlePiece::Right:
        fillGold(painter, all);
        bandEdges(painter, size.width(), true);
        // Right closes the band with a vertical shadow line in its last column.
        painter.setPen(QColor(160, 108, 36));
        painter.drawLine(size.width() - 1, 0, size.width() - 1, 30);
        break;
    }
    return image;
}

QImage drawPopupBackground()
{
    // The picture has a fixed 82 x 96 size with no scale argument.
    QImage image = newPicture(82, 96);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(0, 0, 0, 96);
    fill.setColorAt(0, Palette::kParchment);
    fill.setColorAt(1, Palette::kParchmentDeep);
    painter.setPen(QPen(QColor(184, 130, 58), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(0.5, 0.5, 81, 95), 4, 4);
    painter.setPen(QColor(214, 180, 120, 160));
    // Separators sit at y - 0.5 so each 1-pixel line fills exactly one pixel row, row 25 for y 26.
    for (int y : {26, 49, 73})
        painter.drawLine(QPointF(6, y - 0.5), QPointF(76, y - 0.5));
    return image;
}

QImage drawOverlayTile()
{
    // This is built directly as a single unpremultiplied ARGB32 pixel rather than through
    // newPicture.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(0, 0, 0, 230));
    return image;
}

QImage drawSpinnerFrame(int frame)
{
    QImage image = newPicture(23, 23);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QPointF centre(11.5, 11.5);
    constexpr int kDots = 8;
    // The head advances two dots per frame: frames 0 to 3 put it on dots 0, 2, 4 and 6, so four
    // frames complete one turn.
    const int head = (frame * 2) % kDots;
    const int alphaBehindHead[kDots] = {255, 205, 160, 120, 90, 70, 60, 60};
    for (int i = 0; i < kDots; ++i) {
        // behind counts dots back from the head with wrap-around. With the head on 2, dot 1 is 1
        // behind (alpha 205) and dot 3 is 7 behind (alpha 60).
        const int behind = (head - i + kDots) % kDots;
        // Dot 0 is at the top (-90 degrees), and angles grow clockwise on screen because y points
        // down.
        const qreal angle = qDegreesToRadians(-90.0 + i * 360.0 / kDots);
        QColor dot(255, 217, 138, alphaBehindHead[behind]);
        painter.setBrush(dot);
        const qreal radius = behind == 0 ? 2.6 : 2.1;
        // Dots sit on a ring of radius 8, with the head slightly larger (2.6 against 2.1); the
        // outer edge reaches 10.6 from the centre, within the 23-pixel picture.
        painter.drawEllipse(centre + QPointF(qCos(angle), qSin(angle)) * 8.0, radius, radius);
    }
    return image;
}

QImage drawProgramIcon(bool uninstall, int size)
{
    QImage image = newPicture(size, size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    // The emblem fills 92 percent of the icon, and uninstall draws it muted.
    drawEmblem(painter, QPointF(s / 2, s / 2), s * 0.46, uninstall);
    if (uninstall) {
        // A red badge with a white minus sits at the lower right, and all its sizes scale with the
        // icon. At 256 pixels the badge is centred at 194.56 with radius 51.2.
        const QPointF badge(s * 0.76, s * 0.76);
        const qreal r = s * 0.2;
        painter.setPen(QPen(Qt::white, s * 0.03));
        painter.setBrush(QColor(200, 48, 36));
        painter.drawEllipse(badge, r, r);
        painter.setPen(QPen(Qt::white, s * 0.06, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(badge - QPointF(r * 0.5, 0), badge + QPointF(r * 0.5, 0));
    }
    return image;
}
