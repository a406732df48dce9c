// Skinned windows at a high Qt scale (the ctest entries set QT_SCALE_FACTOR):
// what the X server shows of a colour-keyed background, read with import,
// has no key colour left at the cut edges and its pictures are not blurred.
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skin_regions.h"
#include "ui/skinned_window.h"

#include "x_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// A 40 x 30 background: key colour outside a diamond, two colours in a
// checkerboard of single pixels inside it.
QImage keyedBackground()
{
    QImage picture(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const bool inside = std::abs(x - 20) * 3 + std::abs(y - 15) * 4 < 60;
            picture.setPixel(x, y,
                             !inside            ? kColourKey
                             : (x + y) % 2 == 0 ? qRgb(200, 40, 40)
                                                : qRgb(40, 40, 200));
        }
    return picture;
}

} // namespace

TEST(SkinAtScaleTest, ColourKeyedBackgroundShowsNoKeyColourAndStaysSharp)
{
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    ASSERT_GT(scale, 1.0) << "run with QT_SCALE_FACTOR above 1";
    QWidget backdrop;
    backdrop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    backdrop.setStyleSheet(QStringLiteral("background: white"));
    backdrop.setGeometry(0, 0, 400, 300);
    backdrop.show();
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SkinnedWindowLook look(&window);
    look.setBackgroundImage(keyedBackground());
    look.setLayered(true);
    window.setGeometry(20, 20, 160, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect device(qRound(20 * scale), qRound(20 * scale), qRound(160 * scale),
                       qRound(120 * scale));
    const QList<QRgb> kept{qRgb(200, 40, 40), qRgb(40, 40, 200), qRgb(255, 255, 255)};
    // Shown once the middle of the first diamond is no longer the backdrop.
    QImage screen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            screen = xScreen().copy(device);
            const QRgb middle = screen.pixel(qRound(20 * scale), qRound(15 * scale));
            return middle != kept[2];
        },
        20000));
    int green = 0;
    int blended = 0;
    for (int y = 0; y < screen.height(); ++y)
        for (int x = 0; x < screen.width(); ++x) {
            const QRgb p = screen.pixel(x, y);
            if (qGreen(p) > 100 && qRed(p) < 100)
                ++green;
            else if (!kept.contains(p))
                ++blended;
        }
    EXPECT_EQ(green, 0) << "key-coloured pixels at the edges";
    EXPECT_EQ(blended, 0) << "pixels blended by a smoothed scale";
}

// At 200 % every picture pixel of an image button covers a whole 2 x 2 block
// of device pixels: repeated, not blended with its neighbours.
TEST(SkinAtScaleTest, ImageButtonAtTwiceTheScaleRepeatsEachPixel)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setStyleSheet(QStringLiteral("background: white"));
    window.setGeometry(0, 0, 200, 100);
    auto* button = new ImageButton(&window);
    ASSERT_TRUE(button->setImages(IDP_CLOSE, IDP_CLOSE_HOVER, IDP_CLOSE_PRESSED));
    const QImage picture = loadPngImage(IDP_CLOSE);
    button->setGeometry(QRect(QPoint(40, 30), picture.size()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    const QRect device(80, 60, picture.width() * 2, picture.height() * 2);
    QImage shown;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            shown = xScreen().copy(device);
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != qRgb(255, 255, 255))
                        return true;
            return false;
        },
        20000));
    int blended = 0;
    for (int y = 0; y < shown.height(); y += 2)
        for (int x = 0; x < shown.width(); x += 2) {
            const QRgb p = shown.pixel(x, y);
            if (shown.pixel(x + 1, y) != p || shown.pixel(x, y + 1) != p ||
                shown.pixel(x + 1, y + 1) != p)
                ++blended;
        }
    EXPECT_EQ(blended, 0) << "2 x 2 blocks that are not one picture pixel";
}
