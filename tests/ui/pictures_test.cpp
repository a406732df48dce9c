// Pictures carried by the executable, the hover colour matrix, the window
// regions: logic that needs no display.
#include "ui/color_matrix.h"
#include "ui/resource_pictures.h"
#include "ui/skin_regions.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

struct PictureSize
{
    int id;
    int width;
    int height;
};

// Every picture the windows use, with the size each is drawn at.
const PictureSize kPngPictures[] = {
    {203, 115, 31}, {204, 66, 31}, {205, 43, 31}, {172, 108, 31}, {206, 49, 31}, {207, 22, 22},
    {208, 22, 22},  {227, 22, 22}, {209, 22, 22}, {210, 22, 22},  {230, 22, 22}, {220, 22, 22},
    {213, 22, 22},  {228, 22, 22}, {221, 22, 22}, {217, 22, 22},  {229, 22, 22}, {211, 42, 19},
    {212, 42, 19},  {231, 42, 19}, {224, 60, 31}, {214, 60, 31},  {234, 60, 31}, {225, 58, 31},
    {216, 58, 31},  {235, 58, 31}, {222, 58, 31}, {218, 58, 31},  {232, 58, 31}, {223, 58, 31},
    {215, 58, 31},  {233, 58, 31}, {226, 59, 31}, {219, 59, 31},  {236, 59, 31}, {239, 82, 96},
    {248, 79, 26},  {249, 79, 26}, {250, 79, 23}, {251, 79, 23},  {252, 79, 24}, {253, 79, 23},
    {254, 78, 23},  {255, 78, 23}, {245, 76, 26}, {246, 76, 26},  {247, 76, 26}, {242, 76, 26},
    {243, 76, 26},  {244, 76, 26}, {275, 1, 1},   {276, 23, 23},  {277, 23, 23}, {278, 23, 23},
    {279, 23, 23},
};

const PictureSize kBackgrounds[] = {
    {129, 640, 414}, {155, 429, 182}, {156, 111, 119},
    {258, 430, 414}, {280, 429, 421}, {282, 278, 262},
};

// Bits per pixel as the file's own header states it.
int bitmapBitsPerPixel(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray header = file.read(30);
    if (header.size() < 30 || !header.startsWith("BM"))
        return -1;
    return qFromLittleEndian<quint16>(header.constData() + 28);
}

} // namespace

TEST(ResourcePictures, EveryPngPictureExistsAtItsSizeWithAlpha)
{
    for (const PictureSize& expected : kPngPictures) {
        SCOPED_TRACE(expected.id);
        const QImage picture = loadPngImage(expected.id);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(picture.size(), QSize(expected.width, expected.height));
        EXPECT_TRUE(QImage(resourcePicturePath(PictureKind::Png, expected.id)).hasAlphaChannel());
    }
}

// Every image button's pictures (window, band, popup and dialog buttons) and
// the title band's pieces come in high resolution too, at exactly twice the
// size; a screen at 200 % gets the variant, any other ratio the picture's own
// pixels repeated.
TEST(ResourcePictures, ButtonAndBandPicturesHaveHighResolutionVariantsAtTwiceTheSize)
{
    for (const PictureSize& expected : kPngPictures) {
        // 172, 203-206: band pieces; 207-236: window and band buttons;
        // 242-255: dialog buttons and popup items.
        const bool scalable = expected.id == 172 || (expected.id >= 203 && expected.id <= 236) ||
                              (expected.id >= 242 && expected.id <= 255);
        if (!scalable)
            continue;
        SCOPED_TRACE(expected.id);
        const QImage atTwice = loadPngImageAt(expected.id, 2);
        EXPECT_EQ(atTwice.size(), QSize(expected.width, expected.height) * 2);
        EXPECT_EQ(atTwice.devicePixelRatio(), 2);
        EXPECT_TRUE(atTwice.hasAlphaChannel());
        // Drawn anew, not the small picture enlarged.
        EXPECT_NE(atTwice, sharpAtRatio(loadPngImage(expected.id), 2));
        // At 150 % the picture's own pixels, one picture pixel to each block.
        const QImage atOneAndAHalf = loadPngImageAt(expected.id, 1.5);
        EXPECT_EQ(atOneAndAHalf, sharpAtRatio(loadPngImage(expected.id), 1.5));
        EXPECT_EQ(loadPngImageAt(expected.id, 1), loadPngImage(expected.id));
    }
    // Pictures without a variant are repeated at 200 % too.
    EXPECT_EQ(loadPngImageAt(276, 2), sharpAtRatio(loadPngImage(276), 2));
}

TEST(ResourcePictures, EveryBackgroundIsA24BitBitmapAtItsSize)
{
    for (const PictureSize& expected : kBackgrounds) {
        SCOPED_TRACE(expected.id);
        const QImage background = loadBitmapResource(expected.id);
        ASSERT_FALSE(background.isNull());
        EXPECT_EQ(background.size(), QSize(expected.width, expected.height));
        EXPECT_EQ(bitmapBitsPerPixel(resourcePicturePath(PictureKind::Bitmap, expected.id)), 24);
    }
}

TEST(ResourcePictures, BothIconsExist)
{
    for (int id : {273, 283}) {
        SCOPED_TRACE(id);
        const QImage icon = loadResourcePicture(PictureKind::Icon, id);
        ASSERT_FALSE(icon.isNull());
        EXPECT_GE(icon.width(), 32);
        EXPECT_EQ(icon.width(), icon.height());
    }
}

TEST(ResourcePictures, ShapedBackgroundsCutTheirCornersInPureGreen)
{
    for (int id : {129, 155, 258, 280, 282}) {
        SCOPED_TRACE(id);
        const QImage background = loadBitmapResource(id);
        ASSERT_FALSE(background.isNull());
        EXPECT_EQ(background.pixel(0, 0) & 0xffffff, kColourKey & 0xffffff);
        const QPoint centre = background.rect().center();
        EXPECT_NE(background.pixel(centre) & 0xffffff, kColourKey & 0xffffff);
    }
}

TEST(ResourcePictures, ANumberOfTheWrongKindOrUnknownGivesNoPicture)
{
    EXPECT_TRUE(loadPngImage(129).isNull()); // a bitmap, not a PNG picture
    EXPECT_TRUE(loadBitmapResource(207).isNull());
    EXPECT_TRUE(loadPngImage(59999).isNull());
    EXPECT_TRUE(loadIconResource(59999).isNull());
}

TEST(ResourcePictures, PngPicturesComeAtTheirOwnSize)
{
    EXPECT_EQ(loadPngImage(207).size(), QSize(22, 22));
    EXPECT_EQ(loadPngImage(239).size(), QSize(82, 96));
}

TEST(HoverColorMatrix, BrightensEachColourAndKeepsAlpha)
{
    struct Case
    {
        QRgb in;
        QRgb out;
    };
    // Each of red, green and blue times 1.05 plus 0.05 (12.75 of 255), rounded.
    const Case cases[] = {
        {qRgba(100, 150, 200, 255), qRgba(118, 170, 223, 255)},
        {qRgba(0, 0, 0, 255), qRgba(13, 13, 13, 255)},
        {qRgba(250, 240, 230, 255), qRgba(255, 255, 254, 255)},
        {qRgba(100, 150, 200, 128), qRgba(118, 170, 223, 128)},
        {qRgba(20, 40, 60, 0), qRgba(34, 55, 76, 0)},
    };
    QImage picture(int(std::size(cases)), 1, QImage::Format_ARGB32);
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixel(x, 0, cases[x].in);
    const QImage hover = applyColorMatrix(picture, hoverColorMatrix());
    for (int x = 0; x < picture.width(); ++x) {
        SCOPED_TRACE(x);
        const QRgb pixel = hover.pixel(x, 0);
        EXPECT_EQ(qRed(pixel), qRed(cases[x].out));
        EXPECT_EQ(qGreen(pixel), qGreen(cases[x].out));
        EXPECT_EQ(qBlue(pixel), qBlue(cases[x].out));
        EXPECT_EQ(qAlpha(pixel), qAlpha(cases[x].out));
    }
}

TEST(ColourKeyRegion, CutsExactlyThePureGreenPixelsOfTheTiledPicture)
{
    // A 4 x 3 tile with pure green and near-green pixels, laid over 10 x 7.
    QImage tile(4, 3, QImage::Format_RGB32);
    tile.fill(qRgb(80, 40, 20));
    tile.setPixel(0, 0, kColourKey);
    tile.setPixel(3, 1, kColourKey);
    tile.setPixel(2, 2, qRgb(0, 254, 0));
    tile.setPixel(1, 2, qRgb(1, 255, 0));
    const QSize area(10, 7);
    const QRegion kept = colourKeyRegion(tile, area);
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x) {
            SCOPED_TRACE(testing::Message() << x << "," << y);
            const bool green = tile.pixel(x % 4, y % 3) == kColourKey;
            EXPECT_EQ(kept.contains(QPoint(x, y)), !green);
        }
    EXPECT_EQ(kept.boundingRect() & QRect(QPoint(0, 0), area), kept.boundingRect());
}

TEST(ColourKeyRegion, APictureWithoutGreenKeepsEverything)
{
    QImage tile(5, 5, QImage::Format_RGB32);
    tile.fill(qRgb(0, 254, 0));
    EXPECT_EQ(colourKeyRegion(tile, QSize(12, 9)), QRegion(0, 0, 12, 9));
    EXPECT_EQ(colourKeyRegion(QImage(), QSize(12, 9)), QRegion(0, 0, 12, 9));
}

// A tile repeated at a fractional ratio: each device pixel shows the tile
// pixel it lies in, the repeat stays in step with the scaled pixels (no
// drift), and key pixels next to kept ones take a kept colour.
TEST(TiledAtRatio, RepeatsInStepAndKeepsTheKeyOffCutEdges)
{
    const QRgb red = qRgb(200, 0, 0), blue = qRgb(0, 0, 200);
    // Red, blue, key over three rows of key: 3.75 device pixels wide at 125 %.
    QImage tile(3, 4, QImage::Format_RGB32);
    tile.fill(kColourKey);
    tile.setPixel(0, 0, red);
    tile.setPixel(1, 0, blue);
    const QImage tiled = tiledAtRatio(tile, QSize(12, 8), 1.25);
    ASSERT_EQ(tiled.size(), QSize(15, 10));
    EXPECT_EQ(tiled.devicePixelRatio(), 1.25);
    const struct
    {
        QPoint device;
        QRgb expected;
    } cases[] = {
        {{0, 0}, red},        {{1, 0}, blue}, {{2, 0}, blue}, // key next to blue: bled
        {{11, 0}, red},       // scaled pixel 9, the fourth repeat, in step
        {{12, 0}, blue},      // scaled pixel 10
        {{0, 5}, red},        // scaled row 4: the tile's first row again
        {{0, 1}, red},        // the key row under red, next to it: bled
        {{5, 3}, kColourKey}, // key with only key around
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device.x() << "," << c.device.y());
        EXPECT_EQ(tiled.pixel(c.device) & 0xffffff, c.expected & 0xffffff);
    }
    // At 100 % the tile is laid out unchanged, key colour and all.
    const QImage plain = tiledAtRatio(tile, QSize(6, 2), 1);
    EXPECT_EQ(plain.pixel(2, 0) & 0xffffff, kColourKey & 0xffffff);
    EXPECT_EQ(plain.pixel(3, 0), red);
    EXPECT_EQ(plain.pixel(0, 1) & 0xffffff, kColourKey & 0xffffff);
}

TEST(KeyedFromAlpha, CutsWhatIsLessThanHalfCoveredAndShowsTheRestOpaque)
{
    QImage picture(4, 1, QImage::Format_ARGB32);
    picture.setPixel(0, 0, qRgba(10, 20, 30, 0));
    picture.setPixel(1, 0, qRgba(10, 20, 30, 127));
    picture.setPixel(2, 0, qRgba(10, 20, 30, 128));
    picture.setPixel(3, 0, qRgba(0, 255, 0, 255));
    const QImage keyed = keyedFromAlpha(picture);
    EXPECT_FALSE(keyed.hasAlphaChannel());
    EXPECT_EQ(keyed.pixel(0, 0), kColourKey);
    EXPECT_EQ(keyed.pixel(1, 0), kColourKey);
    EXPECT_EQ(keyed.pixel(2, 0), qRgb(10, 20, 30));
    EXPECT_EQ(keyed.pixel(3, 0), qRgb(0, 254, 0)); // never cut by accident
}

TEST(RoundRectRegion, CutsAllFourCornersAndKeepsTheEdgesBetween)
{
    const QSize size(100, 50);
    const QRegion region = roundRectRegion(size, 16, 16);
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(99, 0), QPoint(0, 49), QPoint(99, 49), QPoint(1, 1)})
        EXPECT_FALSE(region.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint kept : {QPoint(8, 0), QPoint(91, 0), QPoint(0, 8), QPoint(99, 41),
                              QPoint(50, 25), QPoint(8, 49), QPoint(4, 4)})
        EXPECT_TRUE(region.contains(kept)) << kept.x() << "," << kept.y();
    // Symmetric left to right and top to bottom.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            ASSERT_EQ(region.contains(QPoint(x, y)), region.contains(QPoint(99 - x, 49 - y)));
}

TEST(RoundRectRegion, AZeroCornerSizeGivesThePlainRectangle)
{
    EXPECT_EQ(roundRectRegion(QSize(430, 414), 0, 0), QRegion(0, 0, 430, 414));
    EXPECT_EQ(roundRectRegion(QSize(430, 183), 16, 0), QRegion(0, 0, 430, 183));
}
