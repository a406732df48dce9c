#include "ui/skin_regions.h"

#include <QList>
#include <QRect>

#include <algorithm>
#include <cmath>

namespace {

// Runs of kept pixels in the tile, one rectangle per run, in the band order
// QRegion::setRects expects (top to bottom, left to right, no overlaps).
QList<QRect> keptRuns(const QImage& tile)
{
    const QImage image = tile.convertToFormat(QImage::Format_RGB32);
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && (line[x] & 0xffffff) == (kColourKey & 0xffffff))
                ++x;
            const int start = x;
            while (x < image.width() && (line[x] & 0xffffff) != (kColourKey & 0xffffff))
                ++x;
            if (x > start)
                runs.append(QRect(start, y, x - start, 1));
        }
    }
    return runs;
}

} // namespace

QRegion colourKeyRegion(const QImage& tile, const QSize& area)
{
    const QRect bounds(QPoint(0, 0), area);
    if (tile.isNull() || area.isEmpty())
        return QRegion(bounds);
    const QList<QRect> runs = keptRuns(tile);
    if (runs.size() == tile.height() &&
        std::all_of(runs.begin(), runs.end(),
                    [&](const QRect& run) { return run.width() == tile.width(); })) {
        return QRegion(bounds); // nothing of the tile is cut away
    }
    QRegion tileRegion;
    tileRegion.setRects(runs.constData(), int(runs.size()));

    QRegion kept;
    for (int y = 0; y < area.height(); y += tile.height())
        for (int x = 0; x < area.width(); x += tile.width())
            kept += tileRegion.translated(x, y);
    return kept.intersected(bounds);
}

QRegion roundRectRegion(const QSize& size, int ellipseWidth, int ellipseHeight)
{
    const QRect bounds(QPoint(0, 0), size);
    if (size.isEmpty() || ellipseWidth <= 0 || ellipseHeight <= 0)
        return QRegion(bounds);
    const double a = std::min(ellipseWidth, size.width()) / 2.0;
    const double b = std::min(ellipseHeight, size.height()) / 2.0;
    QList<QRect> rows;
    for (int y = 0; y < size.height(); ++y) {
        // Distance of the row's centre from the nearer corner's ellipse centre,
        // measured into the corner; rows outside the corner bands are whole.
        const double centre = y + 0.5;
        const double intoCorner = std::max(b - centre, centre - (size.height() - b));
        int inset = 0;
        if (intoCorner > 0) {
            const double t = std::min(intoCorner / b, 1.0);
            inset = int(std::ceil(a - a * std::sqrt(1.0 - t * t) - 0.5));
        }
        if (size.width() - 2 * inset > 0)
            rows.append(QRect(inset, y, size.width() - 2 * inset, 1));
    }
    QRegion region;
    region.setRects(rows.constData(), int(rows.size()));
    return region;
}
