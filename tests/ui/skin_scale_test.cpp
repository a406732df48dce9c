// Skinned windows at a high Qt scale (the ctest entries set QT_SCALE_FACTOR):
// what the X server shows of a colour-keyed background, read with import,
// has no key colour left at the cut edges and its pictures are not blurred.
#include "xdotool.h"

#include "ui/color_matrix.h"
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skin_regions.h"
#include "ui/skinned_window.h"

#include "x_screen.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// A white backdrop under the windows, so that what a mask cuts shows white.
class Backdrop
{
public:
    Backdrop()
    {
        m_widget.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_widget.setStyleSheet(QStringLiteral("background: white"));
        m_widget.setGeometry(0, 0, 900, 600);
        m_widget.show();
    }

private:
    QWidget m_widget;
};

QRect deviceRect(const QRect& logical, qreal scale)
{
    return QRect(qRound(logical.x() * scale), qRound(logical.y() * scale),
                 qRound(logical.width() * scale), qRound(logical.height() * scale));
}

// The X screen's pixels of `window` once it shows something other than the
// backdrop at its centre.
QImage shownPixels(const QWidget& window, qreal scale)
{
    const QRect device = deviceRect(window.geometry(), scale);
    QImage shown;
    const bool painted = QTest::qWaitFor(
        [&] {
            shown = xScreen().copy(device);
            return !shown.isNull() &&
                   shown.pixel(device.width() / 2, device.height() / 2) != qRgb(255, 255, 255);
        },
        20000);
    return painted ? shown : QImage();
}

int keyColouredPixels(const QImage& shown)
{
    int count = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            count += (shown.pixel(x, y) & 0xffffff) == (kColourKey & 0xffffff);
    return count;
}

// Pixels that differ by more than one step in a channel.
int differentPixels(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return expected.width() * expected.height();
    int different = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = expected.pixel(x, y);
            different += std::abs(qRed(a) - qRed(b)) > 1 || std::abs(qGreen(a) - qGreen(b)) > 1 ||
                         std::abs(qBlue(a) - qBlue(b)) > 1;
        }
    return different;
}

} // namespace

// Every shaped window background at the scale, and the more popup's shape: the mask cuts all of its
// key colour, whatever the rounding of a fractional scale, and the cut corners show what lies
// behind.
TEST(SkinAtScaleTest, ShapedBackgroundsLeaveNoKeyColourAtTheirEdges)
{
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    ASSERT_GT(scale, 1.0) << "run with QT_SCALE_FACTOR above 1";
    Backdrop backdrop;
    // The window backgrounds, and the more popup's picture shaped by its alpha.
    const std::pair<int, QImage> backgrounds[] = {
        {IDB_LOGIN_BACKGROUND, loadBitmapResource(IDB_LOGIN_BACKGROUND)},
        {IDB_SAVE_CONFIRMATION_BACKGROUND, loadBitmapResource(IDB_SAVE_CONFIRMATION_BACKGROUND)},
        {IDB_SERVER_BACKGROUND, loadBitmapResource(IDB_SERVER_BACKGROUND)},
        {IDB_SETTINGS_BACKGROUND, loadBitmapResource(IDB_SETTINGS_BACKGROUND)},
        {IDB_TIPS_BACKGROUND, loadBitmapResource(IDB_TIPS_BACKGROUND)},
        {IDP_POPUP_BACKGROUND, keyedFromAlpha(loadPngImage(IDP_POPUP_BACKGROUND))},
    };
    for (const auto& [id, background] : backgrounds) {
        SCOPED_TRACE(id);
        ASSERT_FALSE(background.isNull());
        QWidget window;
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        SkinnedWindowLook look(&window);
        look.setBackgroundImage(background);
        look.setLayered(true);
        // At an odd place: a fractional scale rounds it.
        window.setGeometry(QRect(QPoint(15, 13), look.backgroundImage().size()));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QImage shown = shownPixels(window, scale);
        ASSERT_FALSE(shown.isNull()) << "never painted";
        EXPECT_EQ(keyColouredPixels(shown), 0) << "key-coloured pixels at the edges";
        const QPoint corners[] = {{0, 0},
                                  {shown.width() - 1, 0},
                                  {0, shown.height() - 1},
                                  {shown.width() - 1, shown.height() - 1}};
        for (const QPoint& corner : corners)
            EXPECT_EQ(shown.pixel(corner), qRgb(255, 255, 255))
                << "corner not cut at " << corner.x() << "," << corner.y();
    }
}

// The game window's rounded region (16 x 16 ellipses) at the scale: the
// corners are cut round, as at 100 % but finer, not left square.
TEST(SkinAtScaleTest, RoundedCornersStayRound)
{
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    ASSERT_GT(scale, 1.0) << "run with QT_SCALE_FACTOR above 1";
    Backdrop backdrop;
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SkinnedWindowLook look(&window);
    QImage dark(8, 8, QImage::Format_RGB32);
    dark.fill(qRgb(30, 30, 60));
    look.setBackgroundImage(dark);
    look.setRoundCorners(16, 16);
    window.setGeometry(21, 17, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shown = shownPixels(window, scale);
    ASSERT_FALSE(shown.isNull()) << "never painted";

    // Device pixels clearly outside the corner's circle (radius 8 scaled
    // pixels) show the backdrop, those clearly inside the window; one device
    // pixel either side of the circle may go either way.
    const double radius = 8 * scale;
    int wrong = 0;
    QString where;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const double dx =
                std::max({radius - (x + 0.5), (x + 0.5) - (shown.width() - radius), 0.0});
            const double dy =
                std::max({radius - (y + 0.5), (y + 0.5) - (shown.height() - radius), 0.0});
            const bool inCorner = dx > 0 && dy > 0;
            const double fromCentre = std::hypot(dx, dy);
            const bool cut = shown.pixel(x, y) == qRgb(255, 255, 255);
            const bool kept = shown.pixel(x, y) == qRgb(30, 30, 60);
            if ((inCorner && fromCentre > radius + 1.5 && !cut) ||
                ((!inCorner || fromCentre < radius - 1.5) && !kept)) {
                if (wrong++ < 5)
                    where += QStringLiteral(" (%1,%2)").arg(x).arg(y);
            }
        }
    EXPECT_EQ(wrong, 0) << "pixels on the wrong side of the corners:" << where.toStdString();
}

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

// At 200 % an image button shows the high-resolution variant of its picture
// one for one where the executable has one (buttons, popup items), and
// otherwise covers each picture pixel with a whole 2 x 2 block of device
// pixels: repeated, not blended with its neighbours.
TEST(SkinAtScaleTest, ImageButtonsAtTwiceTheScaleAreDrawnWithoutBlur)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    const struct
    {
        int picture;
        bool highResolution;
    } cases[] = {
        {IDP_CLOSE, true},
        {IDP_MORE, true},
        {IDP_POPUP_SETTINGS, true},
        {IDP_SPINNER_1, false}, // a picture without a variant
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picture);
        QWidget window;
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        window.setStyleSheet(QStringLiteral("background: white"));
        window.setGeometry(0, 0, 200, 100);
        auto* button = new ImageButton(&window);
        ASSERT_TRUE(button->setImages(c.picture, c.picture, c.picture));
        const QImage picture = loadPngImage(c.picture);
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
        if (c.highResolution) {
            // The variant over the white background, as the button composes
            // it; under the pointer, the variant in its hover colours.
            QImage high(QStringLiteral(":/png/%1@2x.png").arg(c.picture));
            ASSERT_EQ(high.size(), device.size());
            high.setDevicePixelRatio(1); // one for one onto the device pixels
            const auto composed = [&](const QImage& picture) {
                QImage expected(device.size(), QImage::Format_RGB32);
                expected.fill(Qt::white);
                QPainter(&expected).drawImage(0, 0, picture);
                return expected;
            };
            EXPECT_EQ(differentPixels(shown, composed(high)), 0)
                << "pixels not those of the high-resolution picture";
            const QImage hover = composed(applyColorMatrix(high, hoverColorMatrix()));
            ASSERT_TRUE(xdotool({QStringLiteral("mousemove"), QString::number(device.center().x()),
                                 QString::number(device.center().y())}));
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return differentPixels(xScreen().copy(device), hover) == 0; }, 20000))
                << "the hover face is not the high-resolution picture in hover colours";
            continue;
        }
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
}
