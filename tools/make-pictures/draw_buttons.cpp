/*
 * Draws the launcher's button pictures into QImages: round window buttons, toolbar buttons, the
 * select-server pill, dialog buttons and popup menu items. Each public function gets its picture
 * from newPicture, paints a background whose colours depend on the ButtonLook (or on the highlight
 * for popup items), then draws a glyph or label on top. For the buttons, that content is offset by
 * shiftFor so a pressed button's content sits one pixel lower and further right. The glyph
 * painters set their own pen and brush, and coordinates throughout are in the logical layout size,
 * with scale handed only to newPicture.
 */
#include "canvas.h"
#include "drawings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QtMath>

namespace {

// Adjusts a colour for the look. Hover multiplies its HSV value by 1.25, Pressed divides it by
// 1.3, and Normal leaves it unchanged. For the round button's top colour (138, 84, 38), the value
// 138 becomes 172 on hover and 106 when pressed.
QColor lighter(const QColor& colour, ButtonLook look)
{
    switch (look) {
    case ButtonLook::Hover:
        return colour.lighter(125);
    case ButtonLook::Pressed:
        return colour.darker(130);
    case ButtonLook::Normal:
        break;
    }
    return colour;
}

// Pressed buttons move their content one pixel down and right.
QPointF shiftFor(ButtonLook look)
{
    return look == ButtonLook::Pressed ? QPointF(1, 1) : QPointF(0, 0);
}

void drawRoundGlyph(QPainter& painter, RoundGlyph glyph, const QPointF& centre,
                    const QColor& colour)
{
    // Every glyph here is stroked with round caps and joins and no fill; Restore narrows the pen
    // for its two overlapping squares.
    painter.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // This is half the glyph's extent, so Close, Minimize and Maximize each span 7.2 pixels around
    // the centre.
    const qreal r = 3.6;
    switch (glyph) {
    case RoundGlyph::Close:
        painter.drawLine(centre + QPointF(-r, -r), centre + QPointF(r, r));
        painter.drawLine(centre + QPointF(-r, r), centre + QPointF(r, -r));
        break;
    case RoundGlyph::Minimize:
        // Minimize is a single bar 2.5 pixels below the centre, not through it.
        painter.drawLine(centre + QPointF(-r, 2.5), centre + QPointF(r, 2.5));
        break;
    case RoundGlyph::Maximize:
        painter.drawRect(QRectF(centre + QPointF(-r, -r), centre + QPointF(r, r)));
        break;
    case RoundGlyph::Restore: {
        painter.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The front window is the lower-left square, from (-3.6, -1.5) to (1.5, 3.6) relative to
        // the centre.
        painter.drawRect(QRectF(centre + QPointF(-r, -1.5), centre + QPointF(1.5, r)));
        // The back window is an open path from the front square's top edge up, across and down to
        // its right edge, so no line crosses the front square.
        QPainterPath back;
        back.moveTo(centre + QPointF(-1.5, -1.5));
        back.lineTo(centre + QPointF(-1.5, -r));
        back.lineTo(centre + QPointF(r, -r));
        back.lineTo(centre + QPointF(r, 1.5));
        back.lineTo(centre + QPointF(1.5, 1.5));
        painter.drawPath(back);
        break;
    }
    }
}

void drawToolGlyph(QPainter& painter, ToolGlyph glyph, const QRectF& box, const QColor& colour)
{
    // The box is the 12 x 12 icon area from drawToolbarButton; FullScreen, Recharge and Refresh
    // size themselves from it, while the others use fixed offsets from its centre.
    painter.setPen(QPen(colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    const QPointF c = box.center();
    switch (glyph) {
    case ToolGlyph::FullScreen: {
        // a is the distance from the centre to each corner bracket and l the length of its two
        // arms. In a 12-pixel box a is 5, so for the top-right corner (sx 1, sy -1) the arms end
        // at (1.5, -5) and (5, -1.5) from the centre.
        const qreal a = box.width() / 2 - 1, l = 3.5;
        for (int sx : {-1, 1})
            for (int sy : {-1, 1}) {
                const QPointF corner = c + QPointF(sx * a, sy * a);
                painter.drawLine(corner, corner - QPointF(sx * l, 0));
                painter.drawLine(corner, corner - QPointF(0, sy * l));
            }
        break;
    }
    case ToolGlyph::More:
        // The three dots are 4.5 pixels apart and filled, so the pen is turned off and the brush
        // takes the colour.
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        for (int i = -1; i <= 1; ++i)
            painter.drawEllipse(c + QPointF(i * 4.5, 0), 1.6, 1.6);
        break;
    case ToolGlyph::Recharge:
        // The outer ring is inset half a pixel so its 1.5-pixel stroke stays inside the box.
        painter.drawEllipse(c, box.width() / 2 - 0.5, box.height() / 2 - 0.5);
        // The symbol inside uses a thinner pen: two diagonals meet 0.6 above the centre, a stem
        // runs down to 4 below it, and two crossbars cross the stem.
        painter.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(c + QPointF(-2.8, -3.6), c + QPointF(0, -0.6));
        painter.drawLine(c + QPointF(2.8, -3.6), c + QPointF(0, -0.6));
        painter.drawLine(c + QPointF(0, -0.6), c + QPointF(0, 4));
        painter.drawLine(c + QPointF(-2.6, 0.6), c + QPointF(2.6, 0.6));
        painter.drawLine(c + QPointF(-2.6, 2.6), c + QPointF(2.6, 2.6));
        break;
    case ToolGlyph::Hide: {
        // The eye outline is two quadratic curves between points 6.5 left and right of the centre,
        // bowing 6.5 up and down; the slash crosses it from lower left to upper right.
        QPainterPath eye;
        eye.moveTo(c + QPointF(-6.5, 0));
        eye.quadTo(c + QPointF(0, -6.5), c + QPointF(6.5, 0));
        eye.quadTo(c + QPointF(0, 6.5), c + QPointF(-6.5, 0));
        painter.drawPath(eye);
        painter.drawEllipse(c, 1.8, 1.8);
        painter.drawLine(c + QPointF(-5, 5), c + QPointF(5, -5));
        break;
    }
    case ToolGlyph::Refresh: {
        const qreal r = box.width() / 2 - 1;
        const QRectF arc(c.x() - r, c.y() - r, 2 * r, 2 * r);
        // Qt arc angles are in sixteenths of a degree, counted counter-clockwise from three
        // o'clock. The arc starts at 60 degrees and runs 290, ending at 350 and leaving a
        // 70-degree gap.
        painter.drawArc(arc, 60 * 16, 290 * 16);
        // The arrowhead sits at the arc's 60-degree start. The y offset is negated because screen
        // y grows downwards, so with r = 5 the tip is about (2.5, -4.33) from the centre.
        const QPointF tip =
            c + QPointF(r * qCos(qDegreesToRadians(60.0)), -r * qSin(qDegreesToRadians(60.0)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        QPolygonF head;
        head << tip + QPointF(-3.8, -1.6) << tip + QPointF(1.6, -3.0) << tip + QPointF(0.6, 2.6);
        painter.drawPolygon(head);
        break;
    }
    }
}

void drawPopupGlyph(QPainter& painter, PopupGlyph glyph, const QPointF& c, const QColor& colour)
{
    // Popup glyphs are about 10 pixels across, centred on c.
    painter.setPen(QPen(colour, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (glyph) {
    case PopupGlyph::HomePage: {
        QPolygonF house;
        // The roof is an open polyline so no line runs under it; the body rectangle starts half a
        // pixel below the roof's ends.
        house << c + QPointF(-5, 0) << c + QPointF(0, -5) << c + QPointF(5, 0);
        painter.drawPolyline(house);
        painter.drawRect(QRectF(c + QPointF(-3.5, -0.5), c + QPointF(3.5, 5)));
        break;
    }
    case PopupGlyph::Screenshot:
        // These are two interlocking right angles: the first turns down at x + 3 and the second
        // turns right at y + 3.
        painter.drawLine(c + QPointF(-5, -3), c + QPointF(3, -3));
        painter.drawLine(c + QPointF(3, -3), c + QPointF(3, 5));
        painter.drawLine(c + QPointF(-3, -5), c + QPointF(-3, 3));
        painter.drawLine(c + QPointF(-3, 3), c + QPointF(5, 3));
        break;
    case PopupGlyph::CleanCache:
        // This draws a lid line with a short handle above it, a tapering body open at the top, and
        // one centre stripe.
        painter.drawLine(c + QPointF(-5, -3), c + QPointF(5, -3));
        painter.drawLine(c + QPointF(-1.5, -5), c + QPointF(1.5, -5));
        painter.drawPolyline(QPolygonF() << c + QPointF(-4, -3) << c + QPointF(-3, 5)
                                         << c + QPointF(3, 5) << c + QPointF(4, -3));
        painter.drawLine(c + QPointF(0, -1), c + QPointF(0, 3));
        break;
    case PopupGlyph::Settings:
        // Eight teeth at 45-degree steps, each a radial stroke from 3.6 to 5.4, surround a ring of
        // radius 3.4 and a hole of radius 1.2.
        for (int i = 0; i < 8; ++i) {
            const qreal angle = qDegreesToRadians(i * 45.0);
            const QPointF d(qCos(angle), qSin(angle));
            painter.drawLine(c + d * 3.6, c + d * 5.4);
        }
        painter.drawEllipse(c, 3.4, 3.4);
        painter.drawEllipse(c, 1.2, 1.2);
        break;
    }
}

} // namespace

QImage drawRoundButton(RoundGlyph glyph, ButtonLook look, qreal scale)
{
    QImage image = newPicture(22, 22, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(11, 11);

    // Close on hover swaps to its own red gradient; every other case, including Close when
    // pressed, lightens or darkens the brown pair.
    QColor top(138, 84, 38), bottom(92, 50, 20);
    if (glyph == RoundGlyph::Close && look == ButtonLook::Hover) {
        top = QColor(214, 84, 56);
        bottom = QColor(164, 44, 28);
    } else {
        top = lighter(top, look);
        bottom = lighter(bottom, look);
    }
    // The gradient runs from y 2 to 20, close to the circle's vertical extent of 1.6 to 20.4 (11
    // plus or minus 9.4).
    QLinearGradient fill(0, 2, 0, 20);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    // The ring brightens on hover.
    painter.setPen(QPen(look == ButtonLook::Hover ? Palette::kGoldLight : Palette::kGold, 1.2));
    painter.setBrush(fill);
    // A radius of 9.4 with a 1.2-pixel pen puts the outline's outer edge 10 from the centre,
    // inside the 22 x 22 picture.
    painter.drawEllipse(centre, 9.4, 9.4);

    // Hover draws the glyph in white; the other looks use the light gold.
    const QColor glyphColour = look == ButtonLook::Hover ? QColor(Qt::white) : Palette::kGoldLight;
    drawRoundGlyph(painter, glyph, centre + shiftFor(look), glyphColour);
    return image;
}

QImage drawToolbarButton(ToolGlyph glyph, const QString& label, const QSize& size, ButtonLook look,
                         qreal scale)
{
    QImage image = newPicture(size.width(), size.height(), scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half-pixel offsets put the 1-pixel outline on pixel centres. The highlight stops 3.5 pixels
    // short of the top and bottom and 1.5 from the sides, and Normal draws no background at all.
    const QRectF area(1.5, 3.5, size.width() - 3, size.height() - 7);
    if (look == ButtonLook::Hover) {
        painter.setPen(QPen(QColor(255, 255, 255, 150), 1));
        painter.setBrush(QColor(255, 255, 255, 70));
        painter.drawRoundedRect(area, 4, 4);
    } else if (look == ButtonLook::Pressed) {
        painter.setPen(QPen(QColor(121, 59, 0, 120), 1));
        painter.setBrush(QColor(121, 59, 0, 55));
        painter.drawRoundedRect(area, 4, 4);
    }
    // A thin groove on the right separates the buttons on the band.
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Antialiasing is off so the groove is one crisp pixel column at x = width - 1, from y 7 to
    // height - 8.
    painter.setPen(QColor(168, 116, 36, 140));
    painter.drawLine(size.width() - 1, 7, size.width() - 1, size.height() - 8);

    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF shift = shiftFor(look);
    const QFont font = pictureFont(12, true);
    // Icon, gap and label are centred together: for a width of 80 and a 40-pixel label, left = (80
    // - 55) / 2 = 12.5.
    const int textWidth = QFontMetrics(font).horizontalAdvance(label);
    const int iconSize = 12, gap = 3;
    const qreal left = (size.width() - (iconSize + gap + textWidth)) / 2.0;
    const QRectF icon(left, (size.height() - iconSize) / 2.0, iconSize, iconSize);
    drawToolGlyph(painter, glyph, icon.translated(shift), Palette::kInk);
    painter.setFont(font);
    painter.setPen(Palette::kInk);
    // The text box is 2 pixels wider than the measured label and spans the full height, so
    // AlignVCenter centres it; icon and text take the same press shift.
    painter.drawText(
        QRectF(left + iconSize + gap, 0, textWidth + 2, size.height()).translated(shift),
        Qt::AlignVCenter | Qt::AlignLeft, label);
    return image;
}

QImage drawSelectServerButton(ButtonLook look, qreal scale)
{
    QImage image = newPicture(42, 19, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 41 x 18 pill sits at a half-pixel offset, and a corner radius of 9, half its height,
    // makes its ends fully round.
    const QRectF pill(0.5, 0.5, 41, 18);
    // Normal is a faint gold wash (alpha 40) and Hover a stronger one (alpha 110); Pressed uses
    // solid gold with dark text.
    QColor fill(214, 160, 72, 40), text = Palette::kGoldLight;
    if (look == ButtonLook::Hover)
        fill = QColor(214, 160, 72, 110);
    if (look == ButtonLook::Pressed) {
        fill = Palette::kGold;
        text = Palette::kInkDark;
    }
    painter.setPen(QPen(Palette::kGold, 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(pill, 9, 9);
    drawCentredText(painter, pill.translated(shiftFor(look)), QStringLiteral("选服"), 11, text,
                    true);
    return image;
}

QImage drawDialogButton(const QString& label, bool primary, ButtonLook look, qreal scale)
{
    QImage image = newPicture(76, 26, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Primary buttons are light gold with a deep gold border and dark brown text, while others are
    // brown with gold text; both gradient ends pass through lighter for the look.
    QColor top = primary ? QColor(246, 207, 114) : QColor(138, 90, 52);
    QColor bottom = primary ? QColor(216, 154, 54) : QColor(106, 62, 28);
    top = lighter(top, look);
    bottom = lighter(bottom, look);
    QLinearGradient fill(0, 0, 0, 26);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.setPen(QPen(primary ? Palette::kGoldDeep : Palette::kGold, 1));
    painter.setBrush(fill);
    // The outline is inset half a pixel within the 76 x 26 picture, while the label is centred on
    // the full picture.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 75, 25), 4, 4);
    drawCentredText(painter, QRectF(0, 0, 76, 26).translated(shiftFor(look)), label, 13,
                    primary ? QColor(74, 35, 0) : Palette::kGoldLight, true);
    return image;
}

QImage drawPopupItem(PopupGlyph glyph, const QString& label, const QSize& size, bool highlighted,
                     qreal scale)
{
    QImage image = newPicture(size.width(), size.height(), scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Without the highlight the item stays bare apart from its glyph and text in the normal ink.
    QColor ink = Palette::kInk;
    if (highlighted) {
        QLinearGradient fill(0, 0, 0, size.height());
        fill.setColorAt(0, QColor(246, 207, 114));
        fill.setColorAt(1, QColor(226, 168, 64));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        // The highlight is inset 1 pixel with radius 3 and switches the ink to dark brown for
        // glyph and label alike.
        painter.drawRoundedRect(QRectF(1, 1, size.width() - 2, size.height() - 2), 3, 3);
        ink = QColor(74, 35, 0);
    }
    // The glyph is centred at x 13 and the label starts at x 24, leaving a 2-pixel right margin;
    // the second pictureFont argument follows the highlight.
    drawPopupGlyph(painter, glyph, QPointF(13, size.height() / 2.0), ink);
    painter.setFont(pictureFont(12, highlighted));
    painter.setPen(ink);
    painter.drawText(QRectF(24, 0, size.width() - 26, size.height()),
                     Qt::AlignVCenter | Qt::AlignLeft, label);
    return image;
}
