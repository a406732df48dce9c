// The title band at 200 % (the ctest entry sets QT_SCALE_FACTOR): what the X
// server shows of each piece, read with import, is the piece's
// high-resolution picture one for one, not the small one enlarged.
#include "game/title_band.h"
#include "ui/resource_ids.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "x_screen.h"

#include <gtest/gtest.h>

namespace {

QImage highResolution(int id)
{
    QImage picture(QStringLiteral(":/png/%1@2x.png").arg(id));
    picture.setDevicePixelRatio(1);
    return picture.convertToFormat(QImage::Format_RGB32);
}

// Pixels of `shown` that differ from `expected` (a different size: all).
int differentPixels(const QImage& shown, const QImage& expected)
{
    if (shown.size() != expected.size())
        return expected.width() * expected.height();
    int different = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            different += (shown.pixel(x, y) & 0xffffff) != (expected.pixel(x, y) & 0xffffff);
    return different;
}

} // namespace

TEST(TitleBandAtScale, PiecesShowTheirHighResolutionPictures)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 2.0);
    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setGeometry(0, 0, 1000, 60);
    auto* band = new TitleBand(&window);
    band->loadPictures();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Device places of pieces no text covers: the left piece, the join and
    // the right end (at 1000 - 49 scaled pixels).
    const struct
    {
        int id;
        QPoint at;
    } pieces[] = {
        {IDP_TITLE_LEFT, {0, 0}}, {IDP_TITLE_JOIN, {590, 0}}, {IDP_TITLE_RIGHT, {1902, 0}}};
    QImage screen;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            screen = xScreen();
            return !screen.isNull() &&
                   differentPixels(screen.copy(QRect(pieces[0].at, QSize(230, 62))),
                                   highResolution(pieces[0].id)) == 0;
        },
        20000))
        << "the left piece never showed its high-resolution picture";
    for (const auto& piece : pieces) {
        SCOPED_TRACE(piece.id);
        const QImage expected = highResolution(piece.id);
        ASSERT_FALSE(expected.isNull());
        EXPECT_EQ(differentPixels(screen.copy(QRect(piece.at, expected.size())), expected), 0);
    }
}
