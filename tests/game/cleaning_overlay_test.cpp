// The cleaning overlay on its own under Xvfb: where it draws the spinner and
// the text, that it covers what it is given, and the spinner's frames
// carrying on from one cleaning to the next.
#include "game_test_support.h"

#include "game/cleaning_overlay.h"
#include "ui/resource_ids.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

QList<int> framesOf(const QSignalSpy& spy)
{
    QList<int> frames;
    for (const QList<QVariant>& shown : spy)
        frames << shown.at(0).toInt();
    return frames;
}

TEST(CleaningOverlay, CoversTheGivenRectangleWithTheSpinnerAboveTheCentreAndTheTextUnderIt)
{
    QWidget game;
    CleaningOverlay overlay(&game);
    EXPECT_FALSE(overlay.isVisible());
    EXPECT_EQ(overlay.windowOpacity(), 229 / 255.0);

    overlay.showOver(QRect(40, 30, 1001, 701));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overlay));
    EXPECT_TRUE(waitFor([&] { return overlay.geometry() == QRect(40, 30, 1001, 701); }, 5000))
        << overlay.geometry();
    // Halves truncated: (1001 - 23) / 2 = 489, (701 - 23) / 2 - 40 = 299.
    EXPECT_EQ(overlay.frameRect(), QRect(489, 299, 23, 23));
    EXPECT_EQ(overlay.textRect(), QRect(400, 335, 200, 31));

    // A dark, uniform tone everywhere but the spinner and the text.
    const QImage shot = overlay.grab().toImage();
    for (const QPoint& point : {QPoint(0, 0), QPoint(1000, 700), QPoint(200, 600)})
        EXPECT_LT(qGray(shot.pixel(point)), 40) << point.x() << "," << point.y();
    EXPECT_EQ(shot.pixel(0, 0), shot.pixel(1000, 700));
    overlay.stop();
    EXPECT_FALSE(overlay.isVisible());
}

TEST(CleaningOverlay, TheSpinnerCarriesOnWhereItStoppedAtTheNextCleaning)
{
    QWidget game;
    CleaningOverlay overlay(&game);
    QSignalSpy shown(&overlay, &CleaningOverlay::frameShown);

    overlay.showOver(QRect(0, 0, 300, 200));
    ASSERT_TRUE(waitFor([&] { return shown.count() >= 3; }, 5000));
    overlay.stop();
    EXPECT_FALSE(overlay.isAnimating());
    EXPECT_EQ(framesOf(shown), (QList<int>{IDP_SPINNER_1, IDP_SPINNER_2, IDP_SPINNER_3}));
    EXPECT_EQ(overlay.currentFrame(), IDP_SPINNER_3);

    overlay.showOver(QRect(0, 0, 300, 200));
    ASSERT_TRUE(waitFor([&] { return shown.count() >= 5; }, 5000));
    overlay.stop();
    EXPECT_EQ(framesOf(shown).mid(3, 2), (QList<int>{IDP_SPINNER_4, IDP_SPINNER_1}));
}

} // namespace
