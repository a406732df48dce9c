/*
 * Builds and paints the capture overlay over a frozen screen image. CaptureOverlay::of turns the
 * selection's state into a comparable snapshot. overlayArea gives the device pixels a snapshot
 * covers, so only the old and new areas need repainting. paint draws the frozen image plus the
 * overlay clipped to a region, and picture and pixelAt render the same way into an image, so a
 * pixel read matches the screen.
 */
#include "capture/capture_scene.h"

#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skin_font.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

const QColor CaptureScene::kFrameColour(0, 174, 255);
const QColor CaptureScene::kInfoBoxEdgeColour(191, 140, 77);
const QColor CaptureScene::kInfoTextColour(87, 49, 10);
const QColor CaptureScene::kLabelBackground(57, 57, 57);

CaptureOverlay CaptureOverlay::of(const CaptureSelection& selection, QRgb colourUnderCursor)
{
    CaptureOverlay overlay;
    // The info texts are filled only while the box shows, so hidden-box overlays compare equal
    // whatever the cursor colour.
    if (selection.showsInfoBox()) {
        overlay.infoBox = selection.infoBox();
        overlay.sizeText = selection.infoSizeText();
        overlay.colourText = QStringLiteral("RGB:(%1,%2,%3)")
                                 .arg(qRed(colourUnderCursor))
                                 .arg(qGreen(colourUnderCursor))
                                 .arg(qBlue(colourUnderCursor));
    }
    if (selection.showsFrame()) {
        overlay.frame = selection.normalized();
        overlay.labelAt = selection.labelPosition();
        if (overlay.labelAt)
            overlay.labelText = selection.labelText();
    }
    return overlay;
}

namespace {
// The one-pixel lines on the edges of `r` (both corners included).
QRegion edgeLines(const QRect& r)
{
    QRegion lines;
    // QRect::right() and bottom() are the last pixel column and row, so the lines lie on the
    // rectangle's own outer pixels; for QRect(10,10,10,5) the bottom line is at y=14 and the right
    // line at x=19.
    lines += QRect(r.left(), r.top(), r.width(), 1);
    lines += QRect(r.left(), r.bottom(), r.width(), 1);
    lines += QRect(r.left(), r.top(), 1, r.height());
    lines += QRect(r.right(), r.top(), 1, r.height());
    return lines;
}

void fillEdges(QPainter& painter, const QRect& r, const QColor& colour)
{
    for (const QRect& line : edgeLines(r))
        painter.fillRect(line, colour);
}
} // namespace

// A non-positive scale falls back to 1, so later divisions by m_scale stay defined.
CaptureScene::CaptureScene(QImage frozen, qreal scale)
    : m_scale(scale > 0 ? scale : 1.0), m_frozen(std::move(frozen)),
      m_infoBoxPicture(loadBitmapResource(IDB_CAPTURE_INFO_BOX)),
      // The info box writes in the dialog's small font, the label in arial.
      m_infoFont(arialFont(11)), m_labelFont(arialFont(12))
{
}

QRect CaptureScene::labelRect(const CaptureOverlay& overlay) const
{
    if (!overlay.labelAt || overlay.labelText.isEmpty())
        return {};
    const int width = QFontMetrics(m_labelFont).horizontalAdvance(overlay.labelText);
    // The width is the text's advance in scaled pixels times the scale, rounded up; at scale 1.5
    // an advance of 41 gives ceil(61.5)=62, and the height 14 gives 21.
    return QRect(*overlay.labelAt, QSize(qCeil(width * m_scale), qRound(kLabelHeight * m_scale)));
}

QRegion CaptureScene::overlayArea(const CaptureOverlay& overlay) const
{
    QRegion area;
    if (overlay.infoBox)
        area += *overlay.infoBox;
    if (overlay.frame)
        area += edgeLines(*overlay.frame);
    // labelRect is empty when there is no label, so it adds nothing to the region.
    area += labelRect(overlay);
    return area;
}

void CaptureScene::paint(QPainter& painter, const CaptureOverlay& overlay,
                         const QRegion& area) const
{
    painter.save();
    painter.setClipRegion(area, Qt::IntersectClip);
    // The frozen image is redrawn under every rectangle of the area first, which wipes any old
    // overlay there before the new one goes on.
    for (const QRect& part : area)
        painter.drawImage(part, m_frozen, part);

    if (overlay.infoBox) {
        const QRect box = *overlay.infoBox;
        painter.save();
        // Picture and texts in scaled pixels from the box's corner; Qt draws
        // the glyphs at the device's resolution.
        painter.translate(box.topLeft());
        painter.scale(m_scale, m_scale);
        // The box's size back in scaled pixels, since the painter now multiplies by m_scale.
        const QSizeF size(box.width() / m_scale, box.height() / m_scale);
        if (!m_infoBoxPicture.isNull())
            painter.fillRect(QRectF(QPointF(0, 0), size), QBrush(m_infoBoxPicture));
        painter.setFont(m_infoFont);
        painter.setPen(kInfoTextColour);
        const QRectF sizeLine(kSizeTextAt, QSizeF(size.width() - kSizeTextAt.x(), 15));
        const QRectF colourLine(kColourTextAt, QSizeF(size.width() - kColourTextAt.x(), 15));
        painter.drawText(sizeLine, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         overlay.sizeText);
        painter.drawText(colourLine, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         overlay.colourText);
        painter.restore();
        // The edge lines are drawn after restore, in device pixels, so they stay one device pixel
        // wide at any scale.
        fillEdges(painter, box, kInfoBoxEdgeColour);
    }
    if (const QRect label = labelRect(overlay); !label.isEmpty()) {
        painter.fillRect(label, kLabelBackground);
        painter.save();
        painter.translate(label.topLeft());
        painter.scale(m_scale, m_scale);
        painter.setFont(m_labelFont);
        painter.setPen(Qt::white);
        painter.drawText(QRectF(0, 0, label.width() / m_scale, label.height() / m_scale),
                         Qt::AlignLeft | Qt::AlignVCenter, overlay.labelText);
        painter.restore();
    }
    // The frame is drawn last, so it lies on top of anything it crosses.
    if (overlay.frame)
        fillEdges(painter, *overlay.frame, kFrameColour);
    painter.restore();
}

QImage CaptureScene::picture(const CaptureOverlay& overlay, const QRect& area) const
{
    if (area.isEmpty())
        return {};
    // The black fill shows wherever the area reaches past the frozen image.
    QImage picture(area.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    QPainter painter(&picture);
    // The translation makes the area's top left the image's origin, so paint can keep working in
    // screen device coordinates.
    painter.translate(-area.x(), -area.y());
    paint(painter, overlay, QRegion(area));
    painter.end();
    return picture;
}

QRgb CaptureScene::pixelAt(const CaptureOverlay& overlay, const QPoint& at) const
{
    // Renders a one-pixel picture so the colour includes any overlay drawn there, not only the
    // frozen image.
    return picture(overlay, QRect(at, QSize(1, 1))).pixel(0, 0);
}
