// The screenshot tool in the real launcher against the demo platform under
// Xvfb, as a player uses it: a known picture is on the screen over the game,
// Ctrl+Shift+A freezes the screen, a drag and a double click take a part of
// it, the save question and the save dialog are answered with the mouse and
// the keyboard. What counts is what the player gets: the clipboard's
// pixels, the file on disk, and nothing at all after Esc.
#include "capture_test_support.h"

#include "demo_platform_harness.h"
#include "launcher_run.h"
#include "private_keyring.h"
#include "temp_home.h"
#include "xdotool.h"

#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 30000;

// The player draws a rectangle from `from` to `to` and lets go.
void drag(const QPoint& from, const QPoint& to)
{
    pointerTo(from);
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    pointerTo((from + to) / 2);
    pointerTo(to);
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

// How many times the launcher has written a line containing `text`.
int linesWith(const LauncherRun& run, const QString& text)
{
    return int(run.errorOutput().count(text));
}

bool waitForLines(LauncherRun& run, const QString& text, int times)
{
    return QTest::qWaitFor(
        [&] {
            run.waitFor(QRegularExpression(QRegularExpression::escape(text)), true, 200);
            return linesWith(run, text) >= times;
        },
        kWaitMs);
}

// A visible window titled `title`, found once it is mapped; empty if none came.
QString waitForWindowTitled(const QString& title)
{
    QString found;
    (void)QTest::qWaitFor(
        [&] {
            QString ids;
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QStringLiteral("^%1$").arg(title)},
                    &ids);
            found = ids.split(u'\n', Qt::SkipEmptyParts).value(0);
            return !found.isEmpty();
        },
        kWaitMs);
    return found;
}

int pingsOf(const DemoPlatform& platform, int code)
{
    int count = 0;
    for (const QJsonValue& record : platform.records(QStringLiteral("statistics")))
        count += record.toObject().value(QStringLiteral("code")).toInt() == code ? 1 : 0;
    return count;
}

// Every bitmap file under the home folder.
QStringList bitmapsAtHome()
{
    QStringList found;
    QDirIterator files(QDir::homePath(), {QStringLiteral("*.bmp"), QStringLiteral("*.png")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found.append(files.next());
    return found;
}

// The clipboard's picture, as another program pastes it. This process hears
// of the launcher's new clipboard a moment after it was set.
QImage clipboardImage()
{
    QImage image;
    (void)QTest::qWaitFor(
        [&] {
            image = QGuiApplication::clipboard()->image();
            return !image.isNull();
        },
        kWaitMs);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(CaptureEndToEnd, APlayerTakesAScreenshotToTheClipboardAndAFileAndEscTakesNothing)
{
    DemoPlatform platform;
    ASSERT_TRUE(platform.isRunning()) << platform.errorString().toStdString();
    ASSERT_TRUE(startPrivateKeyring());
    LauncherRun run(QStringLiteral(KESTRANE_EXECUTABLE), platform);
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.findWindow(QSize(640, 414)));
    ASSERT_TRUE(run.waitFor(QRegularExpression(QStringLiteral("login page filled")), true))
        << run.errorOutput().toStdString();
    typeLogin(run, QStringLiteral("kestrane"), QStringLiteral("kt123456"));
    ASSERT_TRUE(run.waitFor(
        QRegularExpression(QStringLiteral("kestrane\\.game: document complete: ")), true))
        << run.errorOutput().toStdString();

    // A known picture over the whole screen, above the game.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QImage picture = knownPicture(screen->geometry().size());
    QLabel backdrop;
    backdrop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    backdrop.setPixmap(QPixmap::fromImage(picture));
    backdrop.setGeometry(screen->geometry());
    backdrop.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return screen->grabWindow(0, 300, 300, 8, 8)
                       .toImage()
                       .convertToFormat(QImage::Format_RGB32) == picture.copy(300, 300, 8, 8);
        },
        kWaitMs));

    // The shipped hotkey freezes the screen; pressed again meanwhile, it does nothing.
    keys(QStringLiteral("ctrl+shift+a"));
    ASSERT_TRUE(waitForLines(run, QStringLiteral("kestrane.capture: screen frozen"), 1))
        << run.errorOutput().toStdString();
    const QString captureTitle = QStringLiteral("Kestrane截图");
    ASSERT_FALSE(waitForWindowTitled(captureTitle).isEmpty());
    keys(QStringLiteral("ctrl+shift+a"));
    ASSERT_TRUE(waitForLines(run, QStringLiteral("hotkey pressed: 4"), 2));

    drag({100, 120}, {420, 330});
    pointerTo({250, 200});
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
             QStringLiteral("--delay"), QStringLiteral("80"), QStringLiteral("1")});

    // The save question: its save button.
    ASSERT_TRUE(run.findWindow(QSize(430, 183)));
    run.click(QPoint(430 - 172 + 38, 183 - 36 + 13));
    // The save dialog proposes the time's name; the player types a path of
    // their own, with the extension of another format.
    ASSERT_FALSE(waitForWindowTitled(QStringLiteral("另存为")).isEmpty());
    const QString folder = QDir::homePath() + QStringLiteral("/shots");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/screen.png");
    keys(QStringLiteral("ctrl+a"));
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), path});
    keys(QStringLiteral("Return"));
    ASSERT_TRUE(waitForLines(run, QStringLiteral("screenshot ended"), 1))
        << run.errorOutput().toStdString();

    const QImage expected = picture.copy(101, 121, 319, 209);
    EXPECT_EQ(clipboardImage(), expected);
    ASSERT_TRUE(QFile::exists(path));
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(linesWith(run, QStringLiteral("screen frozen")), 1);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pingsOf(platform, 200008) >= 1; }, kWaitMs));

    // Once more, left with Esc: the clipboard keeps the first picture and no file is written.
    keys(QStringLiteral("ctrl+shift+a"));
    ASSERT_TRUE(waitForLines(run, QStringLiteral("kestrane.capture: screen frozen"), 2));
    ASSERT_FALSE(waitForWindowTitled(captureTitle).isEmpty());
    drag({600, 500}, {800, 700});
    keys(QStringLiteral("Escape"));
    ASSERT_TRUE(waitForLines(run, QStringLiteral("screenshot ended"), 2));
    EXPECT_EQ(clipboardImage(), expected);
    EXPECT_EQ(bitmapsAtHome(), QStringList{path});
    EXPECT_TRUE(QTest::qWaitFor([&] { return pingsOf(platform, 200008) >= 2; }, kWaitMs));
    // One ping per capture: the press that did nothing sent none.
    EXPECT_EQ(pingsOf(platform, 200008), 2);
}
