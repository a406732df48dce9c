// The screenshot tool's Wayland path without a window: which source a session
// uses, what the screenshot portal's answers mean, and how the picture file
// it names becomes the frozen image of one screen (and is removed).
#include "capture/capture_failure.h"
#include "capture/portal_screenshot_reply.h"
#include "capture/screen_grab.h"

#include "capture_test_support.h"
#include "temp_home.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

const char* nameOf(ScreenSource source)
{
    return source == ScreenSource::Portal ? "portal" : "X server";
}

// Four quarters in four colours: scaled, each keeps its colour inside.
QImage quarters(const QSize& size)
{
    QImage picture(size, QImage::Format_RGB32);
    QPainter painter(&picture);
    // With an odd size the left and top halves take the smaller part: 641 wide gives w = 320 and
    // right quarters 321 wide, so the four rectangles still cover every pixel.
    const int w = size.width() / 2;
    const int h = size.height() / 2;
    painter.fillRect(0, 0, w, h, QColor(200, 30, 30));
    painter.fillRect(w, 0, size.width() - w, h, QColor(30, 200, 30));
    painter.fillRect(0, h, w, size.height() - h, QColor(30, 30, 200));
    painter.fillRect(w, h, size.width() - w, size.height() - h, QColor(220, 220, 40));
    return picture;
}

QImage rgb(const QImage& image)
{
    // Pictures read from files or scaled may come back in another format, and QImage equality also
    // compares the format, so both sides are brought to RGB32 before comparing.
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// A Wayland sign from any of the three inputs (session type, WAYLAND_DISPLAY or the wayland
// platform itself) is enough for the portal, even when the platform is xcb; only the absence of
// all three gives the X server.
TEST(ScreenSourceTest, WaylandSessionsUseThePortalEvenThroughXWayland)
{
    struct Case
    {
        const char* sessionType;
        const char* waylandDisplay;
        const char* platform;
        ScreenSource expected;
    };
    const std::vector<Case> cases{
        {"x11", "", "xcb", ScreenSource::XServer},
        {"", "", "xcb", ScreenSource::XServer},
        {"tty", "", "offscreen", ScreenSource::XServer},
        {"wayland", "", "xcb", ScreenSource::Portal},
        {"", "wayland-0", "xcb", ScreenSource::Portal},
        {"x11", "", "wayland", ScreenSource::Portal},
        {"wayland", "wayland-1", "wayland", ScreenSource::Portal},
    };
    for (const Case& c : cases) {
        QProcessEnvironment environment;
        // An empty string in a case leaves the variable out of the environment altogether rather
        // than setting it empty.
        if (*c.sessionType)
            environment.insert(QStringLiteral("XDG_SESSION_TYPE"),
                               QString::fromUtf8(c.sessionType));
        if (*c.waylandDisplay)
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"),
                               QString::fromUtf8(c.waylandDisplay));
        // The environment is built fresh for each case, so nothing from the test process's own
        // environment reaches screenSourceOf.
        const ScreenSource source = screenSourceOf(environment, QString::fromUtf8(c.platform));
        EXPECT_EQ(source, c.expected) << c.sessionType << "/" << c.waylandDisplay << "/"
                                      << c.platform << " gave " << nameOf(source);
    }
}

TEST(PortalScreenshotReplyTest, OnlyASuccessNamingALocalFileGivesAPicture)
{
    struct Case
    {
        const char* what;
        uint response;
        QVariantMap results;
        QString path;
        std::optional<CaptureFailure> failure;
    };
    const QString uri = QStringLiteral("uri");
    // Only response 0 can give a path, and then only from a file: uri, whose percent-escapes are
    // decoded into the local name; response 1 is Refused and every other code is PortalError, even
    // with a usable uri.
    const std::vector<Case> cases{
        {"success", 0, {{uri, QStringLiteral("file:///tmp/out.png")}}, "/tmp/out.png", {}},
        {"an escaped name",
         0,
         {{uri, QStringLiteral("file:///home/p/Pictures/Screenshot%20%E6%88%AA%E5%9B%BE.png")}},
         QStringLiteral("/home/p/Pictures/Screenshot 截图.png"),
         {}},
        {"no uri", 0, {}, {}, CaptureFailure::NoFile},
        {"an empty uri", 0, {{uri, QString()}}, {}, CaptureFailure::NoFile},
        {"a remote uri",
         0,
         {{uri, QStringLiteral("https://example.org/a.png")}},
         {},
         CaptureFailure::NoFile},
        {"a bare name", 0, {{uri, QStringLiteral("out.png")}}, {}, CaptureFailure::NoFile},
        {"cancelled, even with a file",
         1,
         {{uri, QStringLiteral("file:///tmp/out.png")}},
         {},
         CaptureFailure::Refused},
        {"ended otherwise", 2, {}, {}, CaptureFailure::PortalError},
        {"an unknown code",
         3,
         {{uri, QStringLiteral("file:///tmp/out.png")}},
         {},
         CaptureFailure::PortalError},
    };
    for (const Case& c : cases) {
        // In every failing case the expected path is empty, so a failure never comes with a path.
        const PortalScreenshotReply reply = readScreenshotResponse(c.response, c.results);
        EXPECT_EQ(reply.path, c.path) << c.what;
        EXPECT_EQ(reply.failure, c.failure) << c.what;
    }
}

TEST(PortalScreenshotReplyTest, ThePictureFileBecomesTheFrozenImageAndIsRemoved)
{
    const TempHome home;
    const QString folder = home.path() + QStringLiteral("/Pictures");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Screen rect, ratio 1.0 and desktop rect all match the picture's 320 x 200, so the result
    // must come back pixel for pixel with nothing cropped or scaled.
    const ScreenPlace screen{QRect(0, 0, 320, 200), 1.0, QRect(0, 0, 320, 200)};
    const QImage shot = knownPicture(QSize(320, 200));
    // The same picture saved outside Pictures gives both the bytes of the good case and the target
    // of the link case.
    const QString target = home.path() + QStringLiteral("/kept.png");
    ASSERT_TRUE(shot.save(target));

    struct Case
    {
        const char* what;
        std::optional<QByteArray> bytes; // none: no file at all
        bool link = false;               // a symbolic link to `target`
        std::optional<CaptureFailure> failure;
    };
    QByteArray png;
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        png = file.readAll();
    }
    // Every bad case, including a symbolic link whose target is a valid picture, gives
    // UnreadableFile.
    const std::vector<Case> cases{
        {"a picture", png, false, {}},
        {"no file", std::nullopt, false, CaptureFailure::UnreadableFile},
        {"an empty file", QByteArray(), false, CaptureFailure::UnreadableFile},
        {"not a picture", QByteArray("not a picture at all"), false,
         CaptureFailure::UnreadableFile},
        {"a link to a picture elsewhere", std::nullopt, true, CaptureFailure::UnreadableFile},
    };
    for (const Case& c : cases) {
        // Each case reuses the same name; the remove at the end of the loop clears whatever is
        // left, including a link.
        const QString path = folder + QStringLiteral("/Screenshot.png");
        if (c.bytes) {
            ASSERT_TRUE(writeAll(path, *c.bytes)) << c.what;
        }
        if (c.link) {
            ASSERT_TRUE(QFile::link(target, path)) << c.what;
        }
        const ScreenGrabResult result = takePortalPicture(path, screen);
        EXPECT_EQ(result.failure, c.failure) << c.what;
        if (!c.failure) {
            EXPECT_EQ(rgb(result.picture), shot) << c.what;
            EXPECT_EQ(result.picture.devicePixelRatio(), 1.0) << c.what;
        }
        // A real file is deleted by takePortalPicture whether or not it could be read; only the
        // link is still there.
        EXPECT_EQ(QFile::exists(path), c.link) << c.what; // a link is left alone
        QFile::remove(path);
    }
    // The link's target is neither removed nor changed through the link.
    EXPECT_EQ(rgb(QImage(target)), shot);
}

TEST(PortalScreenshotReplyTest, APictureOfAnotherSizeFitsTheScreenItIsFor)
{
    // Two monitors side by side: 1280 x 1024 on the left, 1600 x 1200 on the right.
    const QRect left(0, 0, 1280, 1024);
    // With the left monitor at the origin the desktop is 2880 x 1200, so the left monitor's bottom
    // 176 rows lie in no monitor.
    const QRect right(1280, 0, 1600, 1200);
    const QRect desktop = left.united(right);
    const QImage whole = knownPicture(desktop.size());

    struct Case
    {
        const char* what;
        QImage shot;
        ScreenPlace screen;
        QImage expected; // null: `quarters` scaled to the screen
    };
    // A shot of the whole desktop is cropped to the screen's rect, a shot in device pixels at
    // ratio 2 keeps its pixels, and a shot of any other size is scaled to the screen.
    const std::vector<Case> cases{
        {"the screen's own size",
         knownPicture(left.size()),
         {left, 1.0, left},
         knownPicture(left.size())},
        {"the whole desktop, for the right monitor",
         whole,
         {right, 1.0, desktop},
         whole.copy(right)},
        {"the whole desktop, for the left monitor", whole, {left, 1.0, desktop}, whole.copy(left)},
        {"device pixels at 200 %",
         knownPicture(QSize(1280, 1024)),
         {QRect(0, 0, 640, 512), 2.0, QRect(0, 0, 640, 512)},
         knownPicture(QSize(1280, 1024))},
        {"half the size", quarters(QSize(640, 512)), {left, 1.0, left}, QImage()},
    };
    for (const Case& c : cases) {
        const QImage frozen = fitToScreen(c.shot, c.screen);
        // The result's device pixel ratio follows the screen in every case, even when the pixels
        // pass through unchanged.
        EXPECT_EQ(frozen.devicePixelRatio(), c.screen.ratio) << c.what;
        if (!c.expected.isNull()) {
            EXPECT_EQ(rgb(frozen), rgb(c.expected)) << c.what;
            continue;
        }
        // Only the scaling case reaches here: 640 x 512 must be doubled to the left monitor's 1280
        // x 1024.
        ASSERT_EQ(frozen.size(), left.size()) << c.what;
        // Each quarter keeps its colour, away from the seams the scaling blurs.
        const QImage big = quarters(left.size());
        // The first four points sit deep inside each quarter; the last two lie 10 and 12 pixels
        // from the centre (640, 512), near the seams but still in the top-left and bottom-right
        // quarters.
        for (const QPoint& at : {QPoint(100, 100), QPoint(1180, 100), QPoint(100, 924),
                                 QPoint(1180, 924), QPoint(630, 500), QPoint(650, 524)})
            EXPECT_EQ(frozen.pixel(at), big.pixel(at))
                << c.what << " at " << at.x() << "," << at.y();
    }
}
