// The capture window on a large screen at a high Qt scale (the ctest entries
// set QT_SCALE_FACTOR and KESTRANE_SCREEN_SIZE): the player points and drags
// in the screen's own pixels through the X server, and what they get on the
// clipboard and in the saved file must be exactly the pixels that
// ImageMagick's import reads off the X screen, not a scaled copy.
#include "capture_test_support.h"

#include "capture/capture_window.h"
#include "capture/save_confirm_dialog.h"
#include "ui/image_button.h"

#include "temp_home.h"
#include "x_screen.h"
#include "xdotool.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kWaitMs = 20000;

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

// Fills the screen with the known picture, one picture pixel per device pixel.
class Backdrop : public QWidget
{
public:
    explicit Backdrop(QImage picture) : m_picture(std::move(picture))
    {
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const qreal ratio = devicePixelRatioF();
        painter.setWorldTransform(QTransform::fromScale(1 / ratio, 1 / ratio));
        painter.drawImage(QPoint(0, 0), m_picture);
    }

private:
    QImage m_picture;
};

// When a modal window of `Type` comes up, `answer` acts on it; once.
template <typename Type> void whenShown(const std::function<void(Type*)>& answer)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto* window = qobject_cast<Type*>(QApplication::activeModalWidget());
        if (!window || !window->isVisible() || !QTest::qWaitForWindowExposed(window, 1))
            return;
        poll->stop();
        poll->deleteLater();
        answer(window);
    });
    poll->start(50);
}

// Clicks the middle of `child` where the X server has its window, in device pixels.
void clickChild(QWidget* child)
{
    const QRect window = xWindowGeometry(QString::number(child->window()->winId()));
    const QPointF middle =
        QPointF(child->mapTo(child->window(), child->rect().center())) * child->devicePixelRatioF();
    pointerTo(window.topLeft() + middle.toPoint());
    xdotool({QStringLiteral("click"), QStringLiteral("1")});
}

// Whether two pictures hold the same pixels (whatever their device pixel
// ratio), and where they first differ when not.
::testing::AssertionResult samePixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return ::testing::AssertionFailure() << "sizes " << a.width() << "x" << a.height()
                                             << " and " << b.width() << "x" << b.height();
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return ::testing::AssertionFailure() << "first difference at " << x << "," << y;
    return ::testing::AssertionSuccess();
}
} // namespace

TEST(CaptureAtScaleTest, PictureAndFileAreTheScreensOwnPixelsOfTheSelection)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    const qreal scale = screen->devicePixelRatio();
    ASSERT_GT(scale, 1.0) << "run with QT_SCALE_FACTOR above 1";
    const QImage before = xScreen();
    ASSERT_FALSE(before.isNull());
    const QSize device = before.size();

    Backdrop backdrop(knownPicture(device));
    backdrop.setGeometry(screen->geometry());
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    QImage shown;
    ASSERT_TRUE(waitFor([&] {
        shown = xScreen();
        return shown.pixel(300, 300) == knownPicture(device).pixel(300, 300);
    }));
    QGuiApplication::clipboard()->clear();

    pointerTo({1500, 1500});
    CaptureWindow window;
    int result = -1;
    QObject::connect(&window, &QDialog::finished, [&](int r) { result = r; });
    window.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_TRUE(waitFor([&] { return window.isActiveWindow(); }));

    // Frozen at the screen's own resolution, and shown back one for one.
    EXPECT_EQ(window.frozenImage().size(), device);
    EXPECT_EQ(window.frozenImage().devicePixelRatio(), scale);
    EXPECT_TRUE(samePixels(window.frozenImage(), shown));
    const QRect clear(0, 0, 1200, 1200); // far from the info box at the pointer
    EXPECT_TRUE(waitFor([&] { return samePixels(xScreen().copy(clear), shown.copy(clear)); }));

    // The drag of the report: device pixel (20,20) to (220,120).
    pointerTo({20, 20});
    button("mousedown");
    pointerTo({120, 70});
    pointerTo({220, 120});
    ASSERT_TRUE(waitFor([&] { return window.selection().endCorner() == QPoint(220, 120); }))
        << window.selection().endCorner().x() << "," << window.selection().endCorner().y();
    EXPECT_EQ(window.selection().startCorner(), QPoint(20, 20));
    EXPECT_EQ(window.overlay().sizeText, QStringLiteral("200 x 100"));
    button("mouseup");
    pointerTo({120, 70});
    ASSERT_TRUE(waitFor([&] {
        return window.selection().state() == CaptureSelection::State::Fixed &&
               window.selection().cursor() == QPoint(120, 70);
    }));
    EXPECT_EQ(window.overlay().labelText, QStringLiteral("200 x 100"));
    // The frame is one crisp device pixel on the corners' lines; inside it the screen.
    QImage framed;
    ASSERT_TRUE(waitFor([&] {
        framed = xScreen();
        return framed.pixel(120, 20) == qRgb(0, 174, 255);
    }));
    EXPECT_EQ(framed.pixel(120, 120), qRgb(0, 174, 255));
    EXPECT_EQ(framed.pixel(20, 70), qRgb(0, 174, 255));
    EXPECT_EQ(framed.pixel(220, 70), qRgb(0, 174, 255));
    EXPECT_TRUE(samePixels(framed.copy(21, 21, 199, 99), shown.copy(21, 21, 199, 99)));

    const QString saved = QDir::homePath() + QStringLiteral("/at-scale");
    whenShown<SaveConfirmDialog>(
        [](SaveConfirmDialog* question) { clickChild(question->okButton()); });
    whenShown<QFileDialog>([&](QFileDialog*) {
        keys(QStringLiteral("ctrl+a"));
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), saved});
        keys(QStringLiteral("Return"));
    });
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return result != -1; }));
    EXPECT_EQ(result, CaptureWindow::IDOK);

    const QImage expected = shown.copy(21, 21, 199, 99);
    EXPECT_TRUE(samePixels(QGuiApplication::clipboard()->image(), expected));
    EXPECT_TRUE(samePixels(QImage(saved + QStringLiteral(".bmp")), expected));
}

// Two monitors (the ctest entry splits the screen with RandR: 1280 x 1024 at
// the origin, the primary 1600 x 1200 right of it): the capture covers the
// monitor under the pointer, and a drag cannot leave it.
TEST(CaptureOnMonitorsTest, CoversTheMonitorUnderThePointerAndKeepsTheSelectionOnIt)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2) << "run with KESTRANE_MONITORS";
    const QRect left(0, 0, 1280, 1024);
    const QRect right(1280, 0, 1600, 1200);
    const QImage before = xScreen();
    ASSERT_FALSE(before.isNull());
    Backdrop backdrop(knownPicture(before.size()));
    backdrop.setGeometry(QRect(QPoint(0, 0), before.size()));
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    QImage shown;
    ASSERT_TRUE(waitFor([&] {
        shown = xScreen();
        return samePixels(shown, knownPicture(before.size()));
    }));

    const struct
    {
        QRect monitor;
        QPoint dragFrom;  // on the X screen
        QPoint dragTo;    // on the other monitor
        QPoint endCorner; // on the monitor, from its corner
    } cases[] = {
        {left, {1200, 960}, {1500, 1150}, {1279, 1023}},
        {right, {1400, 1100}, {40, 1150}, {0, 1150}},
    };
    for (const auto& c : cases) {
        const QRect monitor = c.monitor;
        SCOPED_TRACE(monitor.x());
        pointerTo(monitor.center());
        CaptureWindow window;
        int result = -1;
        QObject::connect(&window, &QDialog::finished, [&](int r) { result = r; });
        window.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.geometry(), monitor);
        EXPECT_TRUE(samePixels(window.frozenImage(), shown.copy(monitor)));

        pointerTo(c.dragFrom);
        button("mousedown");
        pointerTo((c.dragFrom + c.dragTo) / 2);
        pointerTo(c.dragTo);
        EXPECT_TRUE(waitFor([&] { return window.selection().endCorner() == c.endCorner; }))
            << window.selection().endCorner().x() << "," << window.selection().endCorner().y();
        EXPECT_EQ(window.selection().startCorner(), c.dragFrom - monitor.topLeft());
        button("mouseup");
        keys(QStringLiteral("Escape"));
        ASSERT_TRUE(waitFor([&] { return result != -1; }));
    }
}
