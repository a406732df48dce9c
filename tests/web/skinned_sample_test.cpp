// A small skinned window made of the real pieces (background picture with
// its colour key, a page at the login form's rectangle, two image buttons),
// checked on the screen and kept as a screenshot for people to look at:
// <build>/test-output/skinned_sample.png.
#include "loopback_server.h"
#include "recording_form.h"
#include "web_test_main.h"

#include "ui/image_button.h"
#include "ui/resource_pictures.h"
#include "ui/skinned_window.h"

#include <QCursor>
#include <QDir>
#include <QPalette>
#include <QScreen>
#include <QWidget>

namespace {

// The page served to the window: a 260x150 block of rgb(30,110,200) at page (40,90) gives the test
// a colour it can see only once the page has rendered; page point (100,150) falls inside it.
const char kSamplePage[] = R"html(<!doctype html>
<html><head><meta charset="utf-8"><title>sample</title></head>
<body style="margin:0;background:#fbf0d6;font-family:'Noto Sans CJK SC',sans-serif;color:#793b00">
  <div style="position:absolute;left:0;top:0;right:0;height:56px;background:#e9c27a"></div>
  <h1 style="position:absolute;left:24px;top:6px;margin:0;font-size:26px">Kestrane 登录</h1>
  <div style="position:absolute;left:40px;top:90px;width:260px;height:150px;background:rgb(30,110,200)"></div>
  <div style="position:absolute;left:330px;top:90px;font-size:18px;line-height:34px">
    账号 <input style="width:150px"><br>密码 <input type="password" style="width:150px"><br>
    <button style="width:120px;height:32px;background:#d89a36;border:1px solid #a86a1c">登录</button>
  </div>
</body></html>)html";

// Maps a window-local point to global coordinates and reads the full-screen grab there, so grab
// pixels must line up with global coordinates, as on a primary screen at scale 1.
QRgb screenPixel(const QImage& screen, const QWidget* window, const QPoint& at)
{
    return screen.pixel(window->mapToGlobal(at));
}

} // namespace

class SkinnedSampleTest : public QObject
{
    Q_OBJECT

private slots:
    void sampleWindowShowsPageBackgroundAndButtons();
};

void SkinnedSampleTest::sampleWindowShowsPageBackgroundAndButtons()
{
    LoopbackServer server;
    QVERIFY(server.isRunning());
    server.page(QStringLiteral("/login"), QString::fromUtf8(kSamplePage));

    // A backdrop of known colour (70,90,110) covering 0..760 x 0..520, so anything cut out of the
    // skinned window shows this colour.
    QWidget backdrop(nullptr, Qt::FramelessWindowHint);
    QPalette palette = backdrop.palette();
    palette.setColor(QPalette::Window, QColor(70, 90, 110));
    backdrop.setPalette(palette);
    backdrop.setAutoFillBackground(true);
    backdrop.setGeometry(0, 0, 760, 520);
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));

    QWidget window(nullptr, Qt::FramelessWindowHint);
    // At (60,50) with the 640x414 size of background 129, it lies wholly over the backdrop (right
    // edge 700, bottom 464).
    window.setGeometry(60, 50, 640, 414);
    auto* look = new SkinnedWindowLook(&window);
    QVERIFY(look->setBackgroundBitmap(129));
    // The corner check below expects the backdrop to show through at window point (0,0) with
    // layering on.
    look->setLayered(true);

    RecordingForm form(PageFormKind::Login, &window);
    QVERIFY(form.open(server.url(QStringLiteral("/login"))));

    // The window's buttons, over the page.
    auto* minimize = new ImageButton(&window);
    // From width 640: minimize at x 588, close at 612, both 22 pixels square at y 18.
    minimize->setGeometry(window.width() - 52, 18, 22, 22);
    // Ids in the order normal, hover, pressed, the triples the catalogue gives the minimize and
    // close pictures.
    minimize->setImages(209, 210, 230);
    auto* close = new ImageButton(&window);
    close->setGeometry(window.width() - 28, 18, 22, 22);
    close->setImages(207, 208, 227);
    close->setToolTipText(QStringLiteral("关闭"), true);
    // Raised so they stay above the page view the form created earlier in the same window.
    minimize->raise();
    close->raise();

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE_WITH_TIMEOUT(form.completions.size(), 1, kPageTimeoutMs);
    // The page fills the rectangle that background 129 frames.
    QCOMPARE(form.view()->geometry(), QRect(16, 18, 619, 380));

    // Hover the close button so its brightened face is in the picture.
    QCursor::setPos(close->mapToGlobal(QPoint(11, 11)));
    QTRY_VERIFY(close->underMouse());

    QScreen* screen = QGuiApplication::primaryScreen();
    const QRgb pageBlue = qRgb(30, 110, 200);
    // Polls until window point (116,168), page point (100,150), shows the blue block, since the
    // page paints after its load completes.
    QTRY_VERIFY_WITH_TIMEOUT(screenPixel(screen->grabWindow(0).toImage(), &window,
                                         QPoint(16 + 100, 18 + 150)) == pageBlue,
                             kPageTimeoutMs);
    const QImage shot = screen->grabWindow(0).toImage();

    // The rounded corner is cut away to the backdrop; the frame beside the
    // page is the background picture; the minimize button shows its picture.
    QCOMPARE(screenPixel(shot, &window, QPoint(0, 0)), qRgb(70, 90, 110));
    // Points (8,200) and (320,405) lie left of the page's x 16 and below its bottom row 397, so
    // the screen must match the bitmap there.
    const QImage background = loadBitmapResource(129);
    QCOMPARE(screenPixel(shot, &window, QPoint(8, 200)), background.pixel(8, 200));
    QCOMPARE(screenPixel(shot, &window, QPoint(320, 405)), background.pixel(320, 405));
    // Window point (599,29) is the unhovered minimize button's local (11,11), so the normal
    // picture 209 is compared, RGB only.
    const QImage minimizePicture = loadPngImage(209).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(screenPixel(shot, &window, QPoint(window.width() - 52 + 11, 18 + 11)) & 0xffffff,
             minimizePicture.pixel(11, 11) & 0xffffff);

    const QString folder = QStringLiteral(KESTRANE_BINARY_DIR "/test-output");
    QVERIFY(QDir().mkpath(folder));
    // Keeps a 20-pixel backdrop margin: from global (40,30), 680x454.
    QVERIFY(shot.copy(QRect(window.mapToGlobal(QPoint(-20, -20)), window.size() + QSize(40, 40)))
                .save(folder + QStringLiteral("/skinned_sample.png")));
}

KESTRANE_WEB_TEST_MAIN(SkinnedSampleTest)
#include "skinned_sample_test.moc"
