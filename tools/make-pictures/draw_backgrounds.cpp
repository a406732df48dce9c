/*
 * Paints the opaque window backgrounds: a shared body of gradient, warm glow, optional header band
 * and faint hatching, then a page frame or fixed text and symbols, a gold rounded outline, and
 * last the corner cut that stamps the colour key. drawWindowBackground is driven by a WindowSkin's
 * size, header height, page rectangle and corner radius, while the save confirmation and capture
 * info box use fixed sizes matching their catalogue entries.
 */
#include "canvas.h"
#include "drawings.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

namespace {

void paintBody(QPainter& painter, const QSize& size, int headerHeight)
{
    QLinearGradient body(0, 0, 0, size.height());
    body.setColorAt(0.0, Palette::kBodyTop);
    body.setColorAt(1.0, Palette::kBodyBottom);
    painter.fillRect(QRect(QPoint(0, 0), size), body);

    // A soft warm glow in the upper left, as if lit from there.
    QRadialGradient glow(QPointF(size.width() * 0.2, size.height() * 0.15), size.width() * 0.6);
    // Alpha 34 fading to 0 over a radius of 0.6 of the width, centred 20 % across and 15 % down.
    glow.setColorAt(0.0, QColor(255, 190, 100, 34));
    glow.setColorAt(1.0, QColor(255, 190, 100, 0));
    painter.fillRect(QRect(QPoint(0, 0), size), glow);

    if (headerHeight > 0) {
        QLinearGradient header(0, 0, 0, headerHeight);
        header.setColorAt(0.0, Palette::kHeaderTop);
        header.setColorAt(1.0, Palette::kHeaderBottom);
        painter.fillRect(QRect(0, 0, size.width(), headerHeight), header);
        painter.setPen(QColor(214, 160, 72, 150));
        // The gold line lies on the header's last row, y = headerHeight - 1.
        painter.drawLine(0, headerHeight - 1, size.width(), headerHeight - 1);
    }

    // Fine diagonal hatching, barely visible, so large areas are not flat.
    painter.setPen(QColor(255, 220, 160, 7));
    // Starting at x = -height lets the 45-degree lines that begin left of the image still cross
    // its lower left; for 640x414 that is x from -414 in steps of 6.
    for (int x = -size.height(); x < size.width(); x += 6)
        painter.drawLine(x, size.height(), x + size.height(), 0);
}

void paintOutline(QPainter& painter, const QSize& size, int radius)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Palette::kGold, 1.0));
    // Half-pixel insets put the 1-pixel antialiased strokes on pixel centres so the edge pixels
    // come out crisp; the inner highlight sits one pixel further in with radius minus one.
    painter.drawPath(
        roundedRectPath(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1), radius));
    painter.setPen(QPen(QColor(255, 230, 170, 60), 1.0));
    painter.drawPath(
        roundedRectPath(QRectF(1.5, 1.5, size.width() - 3, size.height() - 3), radius - 1));
    // Antialiasing goes back off for whatever the caller draws next.
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void paintPageFrame(QPainter& painter, const QRect& page)
{
    // A skin with an empty page rectangle gets neither frame nor placeholder.
    if (page.isEmpty())
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Palette::kEdgeDark);
    // A stroked QRect covers one pixel more in width and height, so for page 16,18 sized 619x380
    // the dark ring lies on x 15 and 635 and y 17 and 398, just outside the page, and the gold
    // ring one pixel further out.
    painter.drawRect(page.adjusted(-1, -1, 0, 0));
    painter.setPen(QColor(214, 160, 72, 110));
    painter.drawRect(page.adjusted(-2, -2, 1, 1));
    // The page area itself in a quiet tone with the emblem faintly in its
    // middle, seen only while the page loads (or when it never does).
    painter.fillRect(page, QColor(36, 18, 8));
    painter.save();
    painter.setOpacity(0.18);
    // For a 619x380 page the size passed to drawEmblem is 380 x 0.16 = 60.8.
    drawEmblem(painter, QRectF(page).center(), qMin(page.width(), page.height()) * 0.16, false);
    painter.restore();
}

} // namespace

QImage drawWindowBackground(const WindowSkin& skin)
{
    QImage image = newBackground(skin.size.width(), skin.size.height(), Palette::kBodyBottom);
    {
        // Scoped so the painter has finished before cutCorners writes scanlines directly.
        QPainter painter(&image);
        paintBody(painter, skin.size, skin.headerHeight);
        paintPageFrame(painter, skin.pageRect);
        paintOutline(painter, skin.size, skin.cornerRadius);
    }
    // Cut last, so no later painting covers the key or brings key green into the inside.
    cutCorners(image, skin.cornerRadius);
    return image;
}

QImage drawSaveConfirmationBackground()
{
    const QSize size(429, 182);
    QImage image = newBackground(size.width(), size.height(), Palette::kBodyBottom);
    {
        QPainter painter(&image);
        // A 30-pixel header band, in which the heading's rectangle (y 0 to 30) is vertically
        // centred.
        paintBody(painter, size, 30);

        // Heading in the header band.
        painter.setFont(pictureFont(14, true));
        painter.setPen(Palette::kGoldLight);
        painter.drawText(QRect(16, 0, 300, 30), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("保存截图"));

        // A small picture symbol beside the message.
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF frame(26, 56, 46, 38);
        painter.setPen(QPen(Palette::kGold, 2));
        painter.setBrush(QColor(255, 230, 170, 30));
        painter.drawRoundedRect(frame, 4, 4);
        QPainterPath hills;
        hills.moveTo(frame.left() + 4, frame.bottom() - 4);
        hills.lineTo(frame.left() + 18, frame.top() + 16);
        hills.lineTo(frame.left() + 27, frame.top() + 25);
        hills.lineTo(frame.left() + 33, frame.top() + 19);
        hills.lineTo(frame.right() - 4, frame.bottom() - 4);
        hills.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::kGold);
        painter.drawPath(hills);
        painter.drawEllipse(QPointF(frame.right() - 11, frame.top() + 10), 4, 4);
        painter.setRenderHint(QPainter::Antialiasing, false);

        // The whole message is part of the picture.
        painter.setFont(pictureFont(13));
        painter.setPen(Palette::kCream);
        painter.drawText(QRect(90, 50, 320, 22), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("截图已复制到剪贴板，可按 Ctrl+V 粘贴。"));
        painter.drawText(QRect(90, 76, 320, 22), Qt::AlignVCenter | Qt::AlignLeft,
                         QStringLiteral("是否将截图另存为文件？"));

        // The footer that the save and cancel buttons sit on.
        painter.setPen(QColor(214, 160, 72, 90));
        // Separator at y 136, 46 pixels above the bottom of the 182-pixel picture.
        painter.drawLine(12, 136, size.width() - 12, 136);

        paintOutline(painter, size, 8);
    }
    cutCorners(image, 8);
    return image;
}

QImage drawCaptureInfoBox()
{
    const QSize size(111, 119);
    // Parchment rather than window body: this box gets no outline and no corner cut, so it keeps
    // all its pixels.
    QImage image = newBackground(size.width(), size.height(), Palette::kParchment);
    QPainter painter(&image);
    QLinearGradient paper(0, 0, 0, size.height());
    paper.setColorAt(0.0, Palette::kParchment);
    paper.setColorAt(1.0, Palette::kParchmentDeep);
    painter.fillRect(QRect(QPoint(0, 0), size), paper);

    // Heading, then the two instructions; the window draws the selection
    // size and the colour under the cursor below them, from y 90.
    painter.setFont(pictureFont(12, true));
    painter.setPen(Palette::kInkDark);
    painter.drawText(QRect(0, 4, size.width(), 18), Qt::AlignCenter, QStringLiteral("屏幕截图"));
    painter.setPen(QColor(191, 140, 77));
    painter.drawLine(8, 25, size.width() - 9, 25);

    painter.setFont(pictureFont(10));
    painter.setPen(Palette::kInkDark);
    painter.drawText(QRect(6, 32, size.width() - 8, 16), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("① 左键拖动选择区域"));
    painter.drawText(QRect(6, 52, size.width() - 8, 16), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("② 双击选区完成截图"));

    painter.setPen(QColor(191, 140, 77));
    painter.drawLine(8, 84, size.width() - 9, 84);
    return image;
}
