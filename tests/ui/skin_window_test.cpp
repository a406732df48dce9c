// The skinned look and the image button on a real display: what reaches the
// screen, what each face of a button shows, and how the button takes clicks.
#include "ui/color_matrix.h"
#include "ui/image_button.h"
#include "ui/resource_pictures.h"
#include "ui/skin_font.h"
#include "ui/skin_regions.h"
#include "ui/skinned_window.h"

#include <QApplication>
#include <QCursor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QWidget>

#include <cmath>

namespace {

// Red of the backdrop window that init puts under every test window, so any pixel a window cuts
// away reads exactly as this colour on the screen.
constexpr QRgb kBackdrop = qRgb(200, 30, 30);
// Colour of the parent window's background, so a button's transparent picture pixels are expected
// to show this colour and no other.
constexpr QRgb kParentColour = qRgb(40, 80, 120);

// True when red, green and blue each differ by at most `tolerance`; alpha is ignored. For example,
// (4, 250, 1) is near (0, 254, 0) with a tolerance of 6.
bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Formats a pixel as "(r, g, b)" for failure messages, dropping alpha.
QString describe(QRgb pixel)
{
    return QStringLiteral("(%1, %2, %3)").arg(qRed(pixel)).arg(qGreen(pixel)).arg(qBlue(pixel));
}

// Grabs the whole primary screen on every call and reads the pixel at the global point, so each
// QTRY retry sees a fresh screen.
QRgb screenPixel(const QPoint& global)
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixel(global);
}

// The first fully opaque pixel of a picture along its middle row.
QPoint opaquePoint(const QImage& picture)
{
    // Converting to ARGB32 makes pixel() return straight, not premultiplied, colour with its
    // alpha, whatever format the picture was loaded in.
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    const int y = straight.height() / 2;
    for (int x = 0; x < straight.width(); ++x)
        if (qAlpha(straight.pixel(x, y)) == 255)
            return QPoint(x, y);
    // Returned when the middle row has no fully opaque pixel; the callers that go on to use the
    // point first check that x is not negative.
    return QPoint(-1, -1);
}

// Straight ARGB of one pixel; callers OR in 0xff000000 to compare it with a grabbed pixel, which
// is opaque.
QRgb straight(const QImage& picture, const QPoint& at)
{
    return picture.convertToFormat(QImage::Format_ARGB32).pixel(at);
}

// A window that paints itself in one colour.
QWidget* solidWindow(QRgb colour, const QRect& geometry)
{
    // With no parent the widget is a top-level window, and the caller owns it: cleanup deletes
    // m_parent and m_backdrop.
    auto* window = new QWidget(nullptr, Qt::FramelessWindowHint);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(colour));
    window->setPalette(palette);
    // The window fills itself with the palette's Window colour, so it needs no paint code of its
    // own.
    window->setAutoFillBackground(true);
    window->setGeometry(geometry);
    return window;
}

} // namespace

// Qt Test runs each private slot as one test, calling init before it and cleanup after it; the two
// fields carry the windows from one to the other.
class SkinWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pureGreenIsCutAwayAndNearGreenIsDrawn();
    void roundCornersFollowTheWindowSize();
    void facesShowPicturesOverTheParentBackground();
    void hoverFaceBrightensThroughTheMatrix();
    void heldPressedShowsThePressedFaceWhileHovered();
    void aMissingPictureShowsOnlyTheBackground();
    void aDoubleClickCountsAsTwoClicks();
    void hoverShowsAnActiveToolTip();
    void skinFontIsSizedInPixelsWithAnInstalledFamily();

private:
    // Builds a 200 x 120 parent skinned with a plain kParentColour picture and a 22 x 22 button at
    // (40, 30) with the three pictures; it returns null when the window is never exposed, and
    // callers QVERIFY that.
    ImageButton* buttonOnParent(int normal, int hover, int pressed);

    QWidget* m_backdrop = nullptr;
    QWidget* m_parent = nullptr;
};

void SkinWindowTest::init()
{
    // Everything the tests show sits on a red backdrop, so whatever a window
    // cuts away shows red on the screen.
    m_backdrop = solidWindow(kBackdrop, QRect(0, 0, 800, 600));
    m_backdrop->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_backdrop));
    // Parks the pointer at the backdrop's far corner, away from the test windows at (100, 100), so
    // each button starts on its Normal face.
    QCursor::setPos(790, 590);
}

void SkinWindowTest::cleanup()
{
    // Deleting the parent also deletes its children, the look and the button, before the backdrop
    // goes.
    delete m_parent;
    m_parent = nullptr;
    delete m_backdrop;
    m_backdrop = nullptr;
}

void SkinWindowTest::pureGreenIsCutAwayAndNearGreenIsDrawn()
{
    // A field of (0, 254, 0) with a 20 x 20 block of kColourKey over x and y from 10 to 29, so
    // (15, 15) lies in the block and (30, 30) is the first pixel past it.
    QImage background(200, 100, QImage::Format_RGB32);
    background.fill(qRgb(0, 254, 0));
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            background.setPixel(x, y, kColourKey);

    m_parent = new QWidget(nullptr, Qt::FramelessWindowHint);
    m_parent->setGeometry(100, 100, 200, 100);
    auto* look = new SkinnedWindowLook(m_parent);
    look->setBackgroundImage(background);
    look->setLayered(true);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent));
    // setLayered is expected to give the window an opacity of 250/255.
    QCOMPARE(m_parent->windowOpacity(), 250.0 / 255.0);

    const QPoint origin = m_parent->mapToGlobal(QPoint(0, 0));
    // The tolerance of 6 allows for that opacity over the red backdrop: red 200 × 5/255 ≈ 4, green
    // 254 × 250/255 + 30 × 5/255 ≈ 250, blue ≈ 1.
    QTRY_VERIFY2(near(screenPixel(origin + QPoint(50, 50)), qRgb(0, 254, 0), 6),
                 qPrintable(describe(screenPixel(origin + QPoint(50, 50)))));
    const QRgb cut = screenPixel(origin + QPoint(15, 15));
    // No retry is needed here: the line above has already waited until the window was painted.
    QVERIFY2(cut == kBackdrop, qPrintable(describe(cut)));
    QVERIFY(!look->visibleRegion().contains(QPoint(15, 15)));
    QVERIFY(look->visibleRegion().contains(QPoint(30, 30)));
}

void SkinWindowTest::roundCornersFollowTheWindowSize()
{
    m_parent = solidWindow(kParentColour, QRect(100, 100, 300, 200));
    auto* look = new SkinnedWindowLook(m_parent);
    look->setRoundCorners(16, 16);
    m_parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_parent));
    // With no background picture, the mask is just the rounded rectangle for the window's current
    // size.
    QCOMPARE(m_parent->mask(), roundRectRegion(QSize(300, 200), 16, 16));

    m_parent->resize(500, 260);
    // A retry is used because the mask follows the resize only once the resize event has been
    // handled.
    QTRY_COMPARE(m_parent->mask(), roundRectRegion(QSize(500, 260), 16, 16));
    const QPoint origin = m_parent->mapToGlobal(QPoint(0, 0));
    // The bottom-right pixel lies in the cut corner, while (490, 250) is 10 pixels in from both
    // edges, past the 8-pixel curve, so it shows the window.
    QTRY_COMPARE(screenPixel(origin + QPoint(499, 259)), kBackdrop);
    QTRY_COMPARE(screenPixel(origin + QPoint(490, 250)), kParentColour);
}

ImageButton* SkinWindowTest::buttonOnParent(int normal, int hover, int pressed)
{
    QImage background(64, 64, QImage::Format_RGB32);
    background.fill(kParentColour);
    m_parent = new QWidget(nullptr, Qt::FramelessWindowHint);
    m_parent->setGeometry(100, 100, 200, 120);
    (new SkinnedWindowLook(m_parent))->setBackgroundImage(background);
    auto* button = new ImageButton(m_parent);
    button->setGeometry(40, 30, 22, 22);
    button->setImages(normal, hover, pressed);
    m_parent->show();
    if (!QTest::qWaitForWindowExposed(m_parent))
        return nullptr;
    return button;
}

void SkinWindowTest::facesShowPicturesOverTheParentBackground()
{
    ImageButton* button = buttonOnParent(207, 208, 227);
    QVERIFY(button);
    const QImage normal = loadPngImage(207);
    // Chooses a pixel the picture covers fully, so the face there must equal the picture exactly,
    // with no blend.
    const QPoint opaque = opaquePoint(normal);
    QVERIFY(opaque.x() >= 0);
    QCOMPARE(qAlpha(straight(normal, QPoint(0, 0))), 0);

    // grab renders the button offscreen; the screen check at the end shows that the same face
    // actually reaches the display.
    const QImage face = button->grab().toImage();
    QCOMPARE(face.pixel(opaque), straight(normal, opaque) | 0xff000000);
    QCOMPARE(face.pixel(0, 0), kParentColour); // the round picture leaves its corners to the parent
    QCOMPARE(button->chosenFace(), ImageButton::Face::Normal);

    // On the screen the button shows the same face, not a blank.
    const QPoint global = button->mapToGlobal(opaque);
    QTRY_COMPARE(screenPixel(global), straight(normal, opaque) | 0xff000000);
}

void SkinWindowTest::hoverFaceBrightensThroughTheMatrix()
{
    ImageButton* button = buttonOnParent(207, 208, 227);
    QVERIFY(button);
    const QImage hover = loadPngImage(208);
    const QPoint opaque = opaquePoint(hover);
    QVERIFY(opaque.x() >= 0);

    // (11, 11) is the centre of the 22 x 22 button.
    QCursor::setPos(button->mapToGlobal(QPoint(11, 11)));
    QTRY_VERIFY(button->underMouse());
    QTRY_COMPARE(button->chosenFace(), ImageButton::Face::Hover);

    const QRgb picture = straight(hover, opaque);
    // The expected matrix: scale by 1.05 and add 0.05 × 255 = 12.75, clamped to 255. For example,
    // 100 becomes 117.75, rounded to 118, and 240 becomes 264.75, clamped to 255.
    const auto brighten = [](int c) {
        return std::min(255, int(std::lround(c * 1.05 + 0.05 * 255)));
    };
    const QRgb expected =
        qRgb(brighten(qRed(picture)), brighten(qGreen(picture)), brighten(qBlue(picture)));
    const QRgb shown = button->grab().toImage().pixel(opaque);
    QVERIFY2(near(shown, expected, 1), qPrintable(describe(shown) + " vs " + describe(expected)));
    // Rules out a hover face that merely shows its picture without the matrix.
    QVERIFY(shown != (picture | 0xff000000));

    QCursor::setPos(790, 590);
    QTRY_COMPARE(button->chosenFace(), ImageButton::Face::Normal);
    QCOMPARE(button->grab().toImage().pixel(opaquePoint(loadPngImage(207))),
             straight(loadPngImage(207), opaquePoint(loadPngImage(207))) | 0xff000000);
}

void SkinWindowTest::heldPressedShowsThePressedFaceWhileHovered()
{
    ImageButton* button = buttonOnParent(207, 208, 227);
    QVERIFY(button);
    const QImage pressed = loadPngImage(227);
    const QPoint opaque = opaquePoint(pressed);
    QCursor::setPos(button->mapToGlobal(QPoint(11, 11)));
    QTRY_VERIFY(button->underMouse());

    // A held press shows the Pressed face even while the pointer hovers; chosenFace is checked at
    // once, without waiting.
    button->setHeldPressed(true);
    QCOMPARE(button->chosenFace(), ImageButton::Face::Pressed);
    QCOMPARE(button->grab().toImage().pixel(opaque), straight(pressed, opaque) | 0xff000000);
    const QPoint global = button->mapToGlobal(opaque);
    QTRY_COMPARE(screenPixel(global), straight(pressed, opaque) | 0xff000000);

    button->setHeldPressed(false);
    QCOMPARE(button->chosenFace(), ImageButton::Face::Hover);
    // After release only a change is required, since the Hover face is brightened rather than the
    // plain picture.
    QTRY_VERIFY(screenPixel(global) != (straight(pressed, opaque) | 0xff000000));
}

void SkinWindowTest::aMissingPictureShowsOnlyTheBackground()
{
    // 59999 is passed as the hover picture; the test expects that face to show only the parent
    // colour, pixel for pixel.
    ImageButton* button = buttonOnParent(207, 59999, 227);
    QVERIFY(button);
    QCursor::setPos(button->mapToGlobal(QPoint(11, 11)));
    QTRY_COMPARE(button->chosenFace(), ImageButton::Face::Hover);
    const QImage face = button->grab().toImage();
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x)
            QCOMPARE(face.pixel(x, y), kParentColour);
}

void SkinWindowTest::aDoubleClickCountsAsTwoClicks()
{
    ImageButton* button = buttonOnParent(207, 208, 227);
    QVERIFY(button);
    QSignalSpy clicks(button, &QAbstractButton::clicked);
    const QPoint global = button->mapToGlobal(QPoint(11, 11));
    // A real double click through the X server, as a player makes it.
    const int exit = QProcess::execute(
        QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
         QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
         QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("1")});
    // QProcess::execute returns -2 when xdotool cannot be started and -1 when it crashes, so only
    // 0 means the clicks were sent.
    QCOMPARE(exit, 0);
    QTRY_COMPARE(clicks.count(), 2);
}

void SkinWindowTest::hoverShowsAnActiveToolTip()
{
    ImageButton* button = buttonOnParent(225, 216, 235);
    QVERIFY(button);
    button->setToolTipText(QStringLiteral("更多功能"), true);
    // An empty text with false is expected to leave the tooltip text and its active state as they
    // were.
    button->setToolTipText(QString(), false); // an empty text changes nothing
    QVERIFY(button->isToolTipActive());
    QCursor::setPos(button->mapToGlobal(QPoint(11, 11)));
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), QStringLiteral("更多功能"));
    QCursor::setPos(790, 590);
    QTRY_VERIFY(!QToolTip::isVisible());
}

void SkinWindowTest::skinFontIsSizedInPixelsWithAnInstalledFamily()
{
    for (int pixels : {10, 12, 14}) {
        // Only the 12-pixel font is asked for in bold.
        const QFontInfo info(arialFont(pixels, pixels == 12));
        QCOMPARE(info.pixelSize(), pixels);
        QCOMPARE(info.bold(), pixels == 12);
        // "arial" or its metric twin where the system has one, else its sans-serif.
        QVERIFY2(QFontDatabase::families().contains(info.family()), qPrintable(info.family()));
        QVERIFY(!QFontDatabase::isFixedPitch(info.family()));
    }
}

QTEST_MAIN(SkinWindowTest)
#include "skin_window_test.moc"
