// The screenshot tool on a real compositor: a headless sway of its own with
// PipeWire and the -wlr screenshot portal (tests/support/with-sway), run
// natively or through XWayland (QT_QPA_PLATFORM). A known picture fills the
// output; the player's pointer and keys come from a virtual pointer and
// keyboard of the compositor (tests/support/wayland_input). What counts is
// what another program gets: the clipboard as wl-paste reads it and the
// saved file must hold the pixels of the compositor's own screenshot (grim).
#include "capture_test_support.h"

#include "capture/capture_window.h"
#include "capture/save_confirm_dialog.h"
#include "ui/image_button.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace playerActions;

constexpr int kWaitMs = 30000;

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

QSize outputSize()
{
    const QStringList parts = qEnvironmentVariable("KESTRANE_SCREEN_SIZE").split(u'x');
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// The compositor's long-lived keyboard and pointer.
class WaylandInput
{
public:
    explicit WaylandInput(const QSize& output)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KESTRANE_WAYLAND_INPUT),
                        {QStringLiteral("%1x%2").arg(output.width()).arg(output.height())});
        m_ready = nextLine() == QStringLiteral("ready");
    }
    ~WaylandInput()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(kWaitMs))
            m_process.kill();
    }
    bool isReady() const { return m_ready; }

    // Sends one command; true once the compositor has had its events and
    // those of every command posted before. This process's event loop runs
    // meanwhile, as it does for a player.
    bool operator()(const QString& command)
    {
        post(command);
        return waitForAnswers();
    }

    // Sends one command without waiting: for the answers of windows that are
    // themselves waiting for the player, from inside their own event loop.
    void post(const QString& command)
    {
        m_process.write(command.toUtf8() + '\n');
        m_sent.append(command);
    }

    bool waitForAnswers()
    {
        bool allOk = true;
        while (!m_sent.isEmpty()) {
            const QString command = m_sent.takeFirst();
            const QString answer = nextLine();
            EXPECT_EQ(answer, QStringLiteral("ok")) << command.toStdString();
            allOk = allOk && answer == QStringLiteral("ok");
        }
        return allOk;
    }

private:
    QString nextLine()
    {
        if (!waitFor([&] {
                return m_process.canReadLine() || m_process.state() == QProcess::NotRunning;
            }))
            return {};
        return QString::fromUtf8(m_process.readLine()).trimmed();
    }

    QProcess m_process;
    QStringList m_sent;
    bool m_ready = false;
};

// The standard output of a program, once it ended with success; the event
// loop runs meanwhile (wl-paste asks this process for the clipboard).
QByteArray outputOf(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!waitFor([&] { return process.state() == QProcess::NotRunning; })) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

QImage pictureOf(const QByteArray& bytes)
{
    return QImage::fromData(bytes).convertToFormat(QImage::Format_RGB32);
}

// The compositor's own screenshot of its output.
QImage compositorScreenshot()
{
    return pictureOf(outputOf(QStringLiteral("grim"), {QStringLiteral("-")}));
}

// The clipboard's picture, as another Wayland program pastes it.
QImage pastedPicture()
{
    return pictureOf(outputOf(
        QStringLiteral("wl-paste"),
        {QStringLiteral("--no-newline"), QStringLiteral("--type"), QStringLiteral("image/png")}));
}

// Where sway shows the window titled `title` of `size`: the program itself
// cannot know on Wayland. Empty when sway has no such window.
QRect swayWindowRect(const QString& title, const QSize& size)
{
    QRect found;
    const std::function<void(const QJsonObject&)> search = [&](const QJsonObject& node) {
        const QJsonObject rect = node.value(QStringLiteral("rect")).toObject();
        const QRect at(rect.value(QStringLiteral("x")).toInt(),
                       rect.value(QStringLiteral("y")).toInt(),
                       rect.value(QStringLiteral("width")).toInt(),
                       rect.value(QStringLiteral("height")).toInt());
        if (node.value(QStringLiteral("name")).toString() == title && at.size() == size &&
            node.value(QStringLiteral("visible")).toBool())
            found = at;
        for (const char* children : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
                search(child.toObject());
    };
    (void)QTest::qWaitFor(
        [&] {
            search(QJsonDocument::fromJson(
                       outputOf(QStringLiteral("swaymsg"),
                                {QStringLiteral("-t"), QStringLiteral("get_tree")}))
                       .object());
            return !found.isEmpty();
        },
        kWaitMs);
    return found;
}

} // namespace

TEST(CaptureOnSway, AScreenshotOfTheRealScreenReachesTheClipboardAndAFile)
{
    const QSize size = outputSize();
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->geometry().size(), size) << QGuiApplication::platformName().toStdString();
    WaylandInput input(size);
    ASSERT_TRUE(input.isReady());

    const QImage known = knownPicture(size);
    QLabel backdrop;
    backdrop.setPixmap(QPixmap::fromImage(known));
    backdrop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    backdrop.showFullScreen();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backdrop));
    // The compositor draws its pointer into every screenshot: out of the way.
    ASSERT_TRUE(input(QStringLiteral("move %1 %2").arg(size.width() - 8).arg(size.height() - 8)));
    QImage shot;
    ASSERT_TRUE(waitFor([&] {
        shot = compositorScreenshot();
        return shot.size() == size && shot.copy(300, 300, 64, 64) == known.copy(300, 300, 64, 64);
    }));

    // A failed capture tells the player so and waits: this test then fails, and ends.
    QString told;
    whenShown<QMessageBox>([&](QMessageBox* box) {
        told = box->text();
        box->reject();
    });
    CaptureWindow window;
    int result = -1;
    QObject::connect(&window, &QDialog::finished, [&](int r) { result = r; });
    window.open();
    ASSERT_TRUE(waitFor([&] { return window.isVisible() || result != -1; }));
    ASSERT_TRUE(told.isEmpty()) << told.toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frozenImage().convertToFormat(QImage::Format_RGB32), shot);

    // The player starts once the info box follows the pointer.
    ASSERT_TRUE(input(QStringLiteral("move 96 116")));
    ASSERT_TRUE(input(QStringLiteral("move 100 120")));
    ASSERT_TRUE(waitFor([&] {
        return window.overlay().infoBox && window.overlay().infoBox->topLeft() == QPoint(105, 145);
    }));
    ASSERT_TRUE(input(QStringLiteral("press")));
    ASSERT_TRUE(input(QStringLiteral("move 260 225")));
    ASSERT_TRUE(input(QStringLiteral("move 420 330")));
    ASSERT_TRUE(input(QStringLiteral("release")));
    ASSERT_TRUE(input(QStringLiteral("move 250 200")));
    ASSERT_TRUE(waitFor([&] {
        const CaptureSelection& s = window.selection();
        return s.state() == CaptureSelection::State::Fixed && s.startCorner() == QPoint(100, 120) &&
               s.endCorner() == QPoint(420, 330);
    }));

    // The save question: the player points at its save button where sway
    // shows it and clicks once it lights up (sway gives a window that came up
    // under a resting pointer the pointer only once it moves).
    whenShown<SaveConfirmDialog>([&](SaveConfirmDialog* question) {
        const QRect shown = swayWindowRect(question->windowTitle(), question->size());
        ASSERT_FALSE(shown.isEmpty());
        const QPoint at = shown.topLeft() + question->okButton()->geometry().center();
        input(QStringLiteral("move %1 %2").arg(at.x() - 4).arg(at.y()));
        input(QStringLiteral("move %1 %2").arg(at.x()).arg(at.y()));
        ASSERT_TRUE(waitFor([&] { return question->okButton()->underMouse(); }));
        input(QStringLiteral("press"));
        input(QStringLiteral("release"));
    });
    const QString saved = QDir::homePath() + QStringLiteral("/shots/screen.bmp");
    ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/shots")));
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        ASSERT_TRUE(waitFor([&] { return dialog->isActiveWindow(); }));
        input(QStringLiteral("key ctrl+a"));
        input(QStringLiteral("type ") + saved);
        input(QStringLiteral("key Return"));
    });
    input.post(QStringLiteral("doubleclick"));
    ASSERT_TRUE(waitFor([&] { return result != -1; }));
    EXPECT_TRUE(input.waitForAnswers());
    EXPECT_EQ(result, CaptureWindow::IDOK);

    const QImage expected = shot.copy(101, 121, 319, 209);
    EXPECT_EQ(pastedPicture(), expected);
    QImageReader reader(saved);
    reader.setDecideFormatFromContent(true);
    EXPECT_EQ(reader.format(), "bmp");
    EXPECT_EQ(reader.read().convertToFormat(QImage::Format_RGB32), expected);
}
