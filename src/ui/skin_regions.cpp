/*
 * Builds the masks and background images of colour-keyed windows: the region left after cutting
 * pure green from a repeated tile, a region with rounded corners, a background tiled at the
 * screen's resolution, and an opaque keyed picture made from one with alpha. Every function uses
 * isKey as its only test for the key, so the pixels these images show and the regions the masks
 * keep agree on which pixels are cut.
 */
#include "ui/skin_regions.h"

#include <QList>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

bool isKey(QRgb pixel)
{
    // The alpha byte is ignored, so an RGB(0, 255, 0) pixel counts as key at any opacity.
    return (pixel & 0xffffff) == (kColourKey & 0xffffff);
}

// Runs of kept pixels in the tile, one rectangle per run, in the band order
// QRegion::setRects expects (top to bottom, left to right, no overlaps).
QList<QRect> keptRuns(const QImage& tile)
{
    // RGB32 gives each scanline one QRgb per pixel, whatever format the tile was decoded in.
    const QImage image = tile.convertToFormat(QImage::Format_RGB32);
    QList<QRect> runs;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        // Skip key pixels, then collect one kept run: a row K K A A K A gives the runs (2, y, 2
        // wide) and (5, y, 1 wide). Rows are visited top to bottom and runs left to right, each
        // one row high, which is the band order setRects needs.
        while (x < image.width()) {
            while (x < image.width() && isKey(line[x]))
                ++x;
            const int start = x;
            while (x < image.width() && !isKey(line[x]))
                ++x;
            if (x > start)
                runs.append(QRect(start, y, x - start, 1));
        }
    }
    return runs;
}

// The colour of a kept pixel among the eight around (x, y), if any.
std::optional<QRgb> keptNeighbour(const QImage& image, int x, int y)
{
    // The 3 x 3 window is clamped at the image edges; the first kept pixel in scan order wins, and
    // the centre pixel is itself key, so it is never picked.
    for (int ny = std::max(0, y - 1); ny <= std::min(image.height() - 1, y + 1); ++ny) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(ny));
        for (int nx = std::max(0, x - 1); nx <= std::min(image.width() - 1, x + 1); ++nx)
            if (!isKey(line[nx]))
                return line[nx];
    }
    return std::nullopt;
}

// Key pixels with a kept neighbour take that neighbour's colour, read from
// the image as it was.
QImage bleedIntoKeyEdges(const QImage& image)
{
    // Neighbours are read from `image`, not from `bled`, so a pixel coloured in this pass does not
    // spread further: the bleed is one pixel wide.
    QImage bled = image;
    for (int y = 0; y < image.height(); ++y) {
        auto* out = reinterpret_cast<QRgb*>(bled.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (isKey(out[x]))
                if (const auto kept = keptNeighbour(image, x, y))
                    out[x] = *kept;
    }
    return bled;
}

} // namespace

QRegion colourKeyRegion(const QImage& tile, const QSize& area)
{
    const QRect bounds(QPoint(0, 0), area);
    // With a null tile or an empty area, the whole bounds are kept (an empty area gives an empty
    // rectangle).
    if (tile.isNull() || area.isEmpty())
        return QRegion(bounds);
    const QList<QRect> runs = keptRuns(tile);
    // Every row holding exactly one run as wide as the tile means no pixel is key; the whole area
    // is kept without building the region.
    if (runs.size() == tile.height() &&
        std::all_of(runs.begin(), runs.end(),
                    [&](const QRect& run) { return run.width() == tile.width(); })) {
        return QRegion(bounds); // nothing of the tile is cut away
    }
    QRegion tileRegion;
    tileRegion.setRects(runs.constData(), int(runs.size()));

    QRegion kept;
    // Tiles are laid from the origin; the last column and row may reach past the area, and the
    // intersection below trims them.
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
    // The half-axes are clamped so that an ellipse larger than the window cannot reach past its
    // middle.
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
            // Example with height 100 and a = b = 5: row 0 has centre 0.5, so intoCorner is 4.5
            // and t is 0.9; 5 − 5·√0.19 − 0.5 ≈ 2.32, giving an inset of 3. Row 4 has intoCorner
            // 0.5 and gives an inset of 0.
            inset = int(std::ceil(a - a * std::sqrt(1.0 - t * t) - 0.5));
        }
        // Rows left with no width are dropped instead of being added as empty rectangles.
        if (size.width() - 2 * inset > 0)
            rows.append(QRect(inset, y, size.width() - 2 * inset, 1));
    }
    QRegion region;
    region.setRects(rows.constData(), int(rows.size()));
    return region;
}

QImage tiledAtRatio(const QImage& tile, const QSize& area, qreal ratio)
{
    if (tile.isNull() || area.isEmpty() || ratio <= 0)
        return {};
    const QImage source = tile.convertToFormat(QImage::Format_RGB32);
    // The device size is rounded, so at a fractional ratio it can differ by a pixel from the exact
    // product.
    const QSize device(qRound(area.width() * ratio), qRound(area.height() * ratio));
    QImage tiled(device, QImage::Format_RGB32);
    // The tile column of each device column, worked out once.
    QList<int> columns(device.width());
    for (int x = 0; x < device.width(); ++x)
        columns[x] = int((x + 0.5) / ratio) % source.width();
    for (int y = 0; y < device.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(
            source.constScanLine(int((y + 0.5) / ratio) % source.height()));
        auto* out = reinterpret_cast<QRgb*>(tiled.scanLine(y));
        for (int x = 0; x < device.width(); ++x)
            out[x] = in[columns[x]];
    }
    if (ratio > 1.0)
        tiled = bleedIntoKeyEdges(tiled);
    // With this ratio set, the image is drawn at `area` in scaled pixels.
    tiled.setDevicePixelRatio(ratio);
    return tiled;
}

QImage keyedFromAlpha(const QImage& picture)
{
    if (picture.isNull())
        return {};
    // ARGB32 is not premultiplied, so opaque pixels keep their full colour and only the alpha is
    // tested.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    QImage keyed(source.size(), QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(keyed.scanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            // Alpha below 128 of 255 means less than half covered, and the pixel becomes the key.
            if (qAlpha(in[x]) < 128)
                out[x] = kColourKey;
            else
                out[x] = isKey(in[x]) ? qRgb(0, 254, 0) : (in[x] | 0xff000000);
        }
    }
    return keyed;
}
