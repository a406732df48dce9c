// The capture window under Xvfb with real input through the X server: a known
// picture fills the screen, the window freezes it, the player drags, moves
// and double-clicks with the mouse and answers the save question and the
// file dialog with clicks and keys.
#include "capture_test_support.h"

#include "capture/capture_window.h"
#include "capture/save_confirm_dialog.h"
#include "capture/screen_grab.h"
#include "ui/image_button.h"

#include "private_tmpfs.h"
#include "temp_home.h"
#include "xdotool.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMessageBox>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace playerActions;

constexpr int kWaitMs = 20000;

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

// Counts what the window paints, to show that a move repaints only the overlay.
class PaintCounter : public QObject
{
public:
    qint64 largestArea = 0;
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            qint64 area = 0;
            for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
                area += qint64(r.width()) * r.height();
            largestArea = std::max(largestArea, area);
        }
        return false;
    }
};

class CaptureWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_TRUE(screen);
        m_screenSize = screen->geometry().size();
        m_picture = knownPicture(m_screenSize);
        m_backdrop.setPixmap(QPixmap::fromImage(m_picture));
        m_backdrop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_backdrop.setGeometry(screen->geometry());
        m_backdrop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_backdrop));
        // On the screen once the X server shows its pixels.
        ASSERT_TRUE(waitFor([&] {
            return grabScreenRect(QRect(QPoint(9, 9), QPoint(20, 20))) ==
                   m_picture.copy(10, 10, 10, 10);
        }));
        QGuiApplication::clipboard()->clear();
    }

    // The capture window, shown and waiting for the player.
    void openCapture()
    {
        m_window = std::make_unique<CaptureWindow>();
        connect();
        m_window->open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        ASSERT_TRUE(waitFor([&] { return m_window->isActiveWindow(); }));
    }

    void connect()
    {
        QObject::connect(m_window.get(), &QDialog::finished,
                         [this](int result) { m_result = result; });
    }

    // Waits until the selection's state and corners are as expected.
    bool selectionIs(CaptureSelection::State state, QPoint start, QPoint end)
    {
        return waitFor([&] {
            const CaptureSelection& s = m_window->selection();
            return s.state() == state && s.startCorner() == start && s.endCorner() == end;
        });
    }

    // Draws a rectangle from `from` to `to` and lets go.
    void drag(const QPoint& from, const QPoint& to)
    {
        pointerTo(from);
        button("mousedown");
        pointerTo((from + to) / 2);
        pointerTo(to);
        button("mouseup");
    }

    QRgb screenPixel(const QPoint& at) const
    {
        return grabScreenRect(QRect(at - QPoint(1, 1), at + QPoint(1, 1))).pixel(0, 0);
    }

    QSize m_screenSize;
    QImage m_picture;
    QLabel m_backdrop;
    std::unique_ptr<CaptureWindow> m_window;
    int m_result = -1;
};

} // namespace

TEST_F(CaptureWindowTest, FreezesTheScreenAndDrawsOnlyWhatChangesAsThePlayerDrags)
{
    pointerTo({600, 500});
    openCapture();
    EXPECT_EQ(m_window->geometry(), QRect(QPoint(0, 0), m_screenSize));
    EXPECT_EQ(m_window->frozenImage().convertToFormat(QImage::Format_RGB32), m_picture);
    // Before any move: the idle info box at the pointer, with the colour under it.
    ASSERT_TRUE(m_window->overlay().infoBox);
    EXPECT_EQ(*m_window->overlay().infoBox, QRect(605, 525, 111, 120));
    const QRgb under = m_picture.pixel(600, 500);
    EXPECT_EQ(
        m_window->overlay().colourText,
        QStringLiteral("RGB:(%1,%2,%3)").arg(qRed(under)).arg(qGreen(under)).arg(qBlue(under)));
    EXPECT_TRUE(waitFor([&] { return screenPixel({605, 525}) == qRgb(191, 140, 77); }));

    PaintCounter paints;
    m_window->installEventFilter(&paints);
    pointerTo({100, 100});
    button("mousedown");
    pointerTo({200, 150});
    pointerTo({300, 200});
    ASSERT_TRUE(selectionIs(CaptureSelection::State::Drawing, {100, 100}, {300, 200}));
    EXPECT_EQ(m_window->overlay().sizeText, QStringLiteral("200 x 100"));
    EXPECT_TRUE(waitFor([&] { return screenPixel({200, 100}) == qRgb(0, 174, 255); }));
    EXPECT_EQ(screenPixel({200, 150}), m_picture.pixel(200, 150));
    EXPECT_EQ(screenPixel({305, 225}), qRgb(191, 140, 77));        // the info box's corner
    EXPECT_EQ(screenPixel({605, 525}), m_picture.pixel(605, 525)); // its old place is clean again

    button("mouseup");
    pointerTo({150, 150});
    ASSERT_TRUE(selectionIs(CaptureSelection::State::Fixed, {100, 100}, {300, 200}));
    EXPECT_FALSE(m_window->overlay().infoBox);
    EXPECT_EQ(m_window->overlay().labelText, QStringLiteral("200 x 100"));
    EXPECT_TRUE(waitFor([&] { return screenPixel({100, 84}) == qRgb(57, 57, 57); }));
    EXPECT_EQ(screenPixel({305, 225}), m_picture.pixel(305, 225));
    EXPECT_EQ(m_window->cursor().shape(), Qt::SizeAllCursor);

    // Moved from inside: the whole rectangle follows.
    button("mousedown");
    pointerTo({170, 160});
    button("mouseup");
    ASSERT_TRUE(selectionIs(CaptureSelection::State::Fixed, {120, 110}, {320, 210}));
    EXPECT_TRUE(waitFor([&] { return screenPixel({320, 150}) == qRgb(0, 174, 255); }));
    EXPECT_EQ(screenPixel({300, 150}), m_picture.pixel(300, 150));

    // None of these paints covered more than the overlay's old and new places.
    EXPECT_GT(paints.paints, 0);
    EXPECT_LT(paints.largestArea, qint64(m_screenSize.width()) * m_screenSize.height() / 20);

    // Enter does nothing; Esc ends the window.
    keys(QStringLiteral("Return"));
    QTest::qWait(0);
    EXPECT_TRUE(m_window->isVisible());
    keys(QStringLiteral("Escape"));
    ASSERT_TRUE(waitFor([&] { return m_result != -1; }));
    EXPECT_EQ(m_result, CaptureWindow::IDOK);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(CaptureWindowTest, ADoubleClickOutsideTheSelectionEndsWithoutAPicture)
{
    openCapture();
    drag({400, 300}, {500, 380});
    ASSERT_TRUE(selectionIs(CaptureSelection::State::Fixed, {400, 300}, {500, 380}));
    doubleClickAt({700, 700});
    ASSERT_TRUE(waitFor([&] { return m_result != -1; }));
    EXPECT_EQ(m_result, CaptureWindow::IDCANCEL);
    EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull());
}

TEST_F(CaptureWindowTest, ConfirmedPictureGoesToTheClipboardAndCancelWritesNothing)
{
    openCapture();
    drag({10, 10}, {110, 60});
    ASSERT_TRUE(selectionIs(CaptureSelection::State::Fixed, {10, 10}, {110, 60}));
    bool asked = false;
    whenShown<SaveConfirmDialog>([&](SaveConfirmDialog* question) {
        asked = true;
        EXPECT_EQ(question->size(), SaveConfirmDialog::kWindowSize);
        clickAt(middleOf(question->cancelButton()));
    });
    doubleClickAt({60, 30});
    ASSERT_TRUE(waitFor([&] { return m_result != -1; }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(m_result, CaptureWindow::IDOK);
    const QImage copied =
        QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(copied.size(), QSize(99, 49));
    EXPECT_EQ(copied, m_picture.copy(11, 11, 99, 49));
    EXPECT_TRUE(QDir::home().entryList({QStringLiteral("*.bmp")}, QDir::Files).isEmpty());
}

TEST_F(CaptureWindowTest, SavedThroughTheDialogAsABitmapNamedAfterTheTime)
{
    openCapture();
    // Drawn up and left, past nothing: the picture is the same either way.
    drag({700, 400}, {500, 300});
    ASSERT_TRUE(selectionIs(CaptureSelection::State::Fixed, {700, 400}, {500, 300}));
    whenShown<SaveConfirmDialog>(
        [](SaveConfirmDialog* question) { clickAt(middleOf(question->okButton())); });
    QString proposed;
    const QString typed = QDir::homePath() + QStringLiteral("/my-shot");
    whenShown<QFileDialog>([&](QFileDialog* dialog) {
        proposed = dialog->selectedFiles().value(0);
        // The player types a name without extension over the proposed one.
        keys(QStringLiteral("ctrl+a"));
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), typed});
        keys(QStringLiteral("Return"));
    });
    doubleClickAt({600, 350});
    ASSERT_TRUE(waitFor([&] { return m_result != -1; }));
    EXPECT_EQ(m_result, CaptureWindow::IDOK);
    EXPECT_TRUE(QFileInfo(proposed).fileName().contains(
        QRegularExpression(QStringLiteral("^20\\d{6,12}\\.bmp$"))))
        << proposed.toStdString();

    const QString saved = typed + QStringLiteral(".bmp");
    ASSERT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(readAll(saved).startsWith("BM"));
    const QImage expected = m_picture.copy(501, 301, 199, 99);
    EXPECT_EQ(QImage(saved).convertToFormat(QImage::Format_RGB32), expected);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              expected);
}

// A full disk: the player replaces an earlier screenshot, is told that the
// new one could not be saved, gets the dialog again and gives up. The earlier
// file is still there byte for byte.
TEST_F(CaptureWindowTest, AFullDiskKeepsTheReplacedFileAndAsksAgain)
{
    const QString folder = QDir::homePath() + QStringLiteral("/shots");
    const PrivateTmpfs disk(folder, 1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const QString old = folder + QStringLiteral("/old.bmp");
    const QByteArray oldBytes = QByteArray("an earlier screenshot ").repeated(100);
    ASSERT_TRUE(writeAll(old, oldBytes));
    ASSERT_TRUE(disk.fill());

    openCapture();
    drag({10, 10}, {60, 40});
    ASSERT_TRUE(selectionIs(CaptureSelection::State::Fixed, {10, 10}, {60, 40}));
    whenShown<SaveConfirmDialog>(
        [](SaveConfirmDialog* question) { clickAt(middleOf(question->okButton())); });
    QString warning;
    bool askedAgain = false;
    whenShown<QFileDialog>([&](QFileDialog*) {
        whenShown<QMessageBox>([&](QMessageBox* overwrite) {
            whenShown<QMessageBox>(
                [&](QMessageBox* notSaved) {
                    warning = notSaved->text();
                    whenShown<QFileDialog>([&](QFileDialog*) {
                        askedAgain = true;
                        keys(QStringLiteral("Escape"));
                    });
                    clickChild(notSaved->button(QMessageBox::Ok));
                },
                // Not the overwrite question, which may still be on the screen.
                [](QMessageBox* box) { return box->button(QMessageBox::Ok) != nullptr; });
            clickChild(overwrite->button(QMessageBox::Yes));
        });
        keys(QStringLiteral("ctrl+a"));
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), old});
        keys(QStringLiteral("Return"));
    });
    doubleClickAt({30, 20});
    ASSERT_TRUE(waitFor([&] { return m_result != -1; }));
    EXPECT_EQ(m_result, CaptureWindow::IDOK);
    EXPECT_EQ(warning, QStringLiteral("截图未能保存到：\n%1\n磁盘空间不足").arg(old));
    EXPECT_TRUE(askedAgain);
    EXPECT_EQ(readAll(old), oldBytes);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("filler"), QStringLiteral("old.bmp")}));
}
