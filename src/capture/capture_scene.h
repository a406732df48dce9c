#pragma once

#include "capture/capture_selection.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>

#include <optional>

class QPainter;

// What the capture window draws over the frozen image at one moment: the
// info box with its two lines, the selection's frame and its size label.
struct CaptureOverlay
{
    std::optional<QRect> infoBox;
    QString sizeText;
    QString colourText;
    std::optional<QRect> frame; // corners sorted; its lines lie on the rectangle's edges
    std::optional<QPoint> labelAt;
    QString labelText;

    // The overlay the selection calls for, with the colour under the cursor.
    static CaptureOverlay of(const CaptureSelection& selection, QRgb colourUnderCursor);

    bool operator==(const CaptureOverlay&) const = default;
};

// The frozen image and the pictures and fonts drawn over it. Paints any part
// of the scene, so the window repaints only where the overlay changed. All
// its coordinates are the screen's device pixels: the frozen image and the
// one-pixel lines are drawn one for one, the info box's picture and the
// texts enlarged by the screen's scale.
class CaptureScene
{
public:
    static const QColor kFrameColour;
    static const QColor kInfoBoxEdgeColour;
    static const QColor kInfoTextColour;
    static const QColor kLabelBackground;
    static constexpr int kLabelHeight = 14;
    static constexpr QPoint kSizeTextAt{5, 90};
    static constexpr QPoint kColourTextAt{5, 105};

    // `scale`: the screen's device pixels per scaled pixel.
    explicit CaptureScene(QImage frozen, qreal scale = 1.0);

    const QImage& frozenImage() const { return m_frozen; }

    // Draws the frozen image and `overlay` within `area`, on a painter whose
    // coordinates are device pixels.
    void paint(QPainter& painter, const CaptureOverlay& overlay, const QRegion& area) const;

    // The pixels `overlay` covers; what must be drawn again when it changes.
    QRegion overlayArea(const CaptureOverlay& overlay) const;

    // The scene with `overlay` within `area`, one pixel per device pixel.
    QImage picture(const CaptureOverlay& overlay, const QRect& area) const;

    // The colour of the scene with `overlay` at `at`.
    QRgb pixelAt(const CaptureOverlay& overlay, const QPoint& at) const;

private:
    QRect labelRect(const CaptureOverlay& overlay) const;

    qreal m_scale = 1.0;
    QImage m_frozen;
    QImage m_infoBoxPicture;
    QFont m_infoFont;
    QFont m_labelFont;
};
