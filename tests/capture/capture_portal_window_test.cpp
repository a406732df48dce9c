// The capture window of a Wayland session under Xvfb, against a stand-in for
// the desktop's screenshot portal on the test's private session bus: the X
// screen shows one picture, the portal serves another, and the player's
// pointer, clicks and keys go through the X server. The frozen screen, the
// clipboard and the saved file must be the portal's picture; every way the
// portal can fail must be told, with nothing copied and no save question.
#include "capture_test_support.h"

#include "capture/capture_failure.h"
#include "capture/capture_window.h"
#include "capture/save_confirm_dialog.h"
#include "capture/screen_grab.h"
#include "ui/image_button.h"

#include "temp_home.h"
#include "xdotool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace playerActions;

constexpr int kWaitMs = 20000;

bool waitFor(const std::function<bool()>& condition)
{
    return QTest::qWaitFor(condition, kWaitMs);
}

// The stand-in portal, running until the object goes.
class FakePortal
{
public:
    explicit FakePortal(const QStringList& arguments)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(KESTRANE_FAKE_SCREENSHOT_PORTAL), arguments);
        m_ready = waitFor([&] { return output().contains(QStringLiteral("ready\n")); });
    }
    ~FakePortal()
    {
        m_process.kill();
        m_process.waitForFinished(kWaitMs);
    }
    bool isReady() const { return m_ready; }
    // Everything it printed so far.
    QString output()
    {
        m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        return m_output;
    }

private:
    QProcess m_process;
    QString m_output;
    bool m_ready = false;
};

class CapturePortalWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A Wayland session, whatever the platform plugin: the X root window
        // is not to be read.
        qputenv("XDG_SESSION_TYPE", "wayland");
        QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_TRUE(screen);
        m_screenSize = screen->geometry().size();
        // The X screen shows the negative of what the portal serves.
        m_served = knownPicture(m_screenSize);
        QImage negative = m_served;
        negative.invertPixels();
        m_backdrop.setPixmap(QPixmap::fromImage(negative));
        m_backdrop.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        m_backdrop.setGeometry(screen->geometry());
        m_backdrop.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_backdrop));
        m_servedFile =
            QDir::tempPath() + QStringLiteral("/served-%1.png").arg(qApp->applicationPid());
        ASSERT_TRUE(m_served.save(m_servedFile));
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        QFile::remove(m_servedFile);
        qunsetenv("XDG_SESSION_TYPE");
    }

    QString picturesFolder() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    }

    bool selectionIs(CaptureWindow& window, QPoint start, QPoint end)
    {
        return waitFor([&] {
            const CaptureSelection& s = window.selection();
            return s.state() == CaptureSelection::State::Fixed && s.startCorner() == start &&
                   s.endCorner() == end;
        });
    }

    QSize m_screenSize;
    QImage m_served;
    QString m_servedFile;
    QLabel m_backdrop;
};

} // namespace

TEST_F(CapturePortalWindowTest, ThePortalsPictureIsFrozenCopiedAndSavedAndItsFileRemoved)
{
    // KDE's portal fails without the Pictures folder; a fresh HOME has none.
    ASSERT_FALSE(QDir(picturesFolder()).exists());
    FakePortal portal({QStringLiteral("--picture"), m_servedFile});
    ASSERT_TRUE(portal.isReady());

    CaptureWindow window;
    int result = -1;
    QObject::connect(&window, &QDialog::finished, [&](int r) { result = r; });
    window.open();
    ASSERT_TRUE(waitFor([&] { return window.isVisible(); }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frozenImage().convertToFormat(QImage::Format_RGB32), m_served);
    const QString out = portal.output();
    EXPECT_TRUE(out.contains(QStringLiteral("request interactive=false token=kestrane")))
        << out.toStdString();
    ASSERT_TRUE(out.contains(QStringLiteral("wrote "))) << out.toStdString();
    const QString written = out.section(QStringLiteral("wrote "), 1).section(u'\n', 0, 0);
    EXPECT_FALSE(QFile::exists(written)) << written.toStdString();
    // What the window shows is the portal's picture, not the X screen's.
    ASSERT_TRUE(waitFor([&] {
        return grabScreenRect(QRect(QPoint(799, 599), QPoint(810, 610))) ==
               m_served.copy(800, 600, 10, 10);
    }));

    pointerTo({200, 150});
    button("mousedown");
    pointerTo({300, 200});
    pointerTo({520, 410});
    button("mouseup");
    ASSERT_TRUE(selectionIs(window, {200, 150}, {520, 410}));
    whenShown<SaveConfirmDialog>(
        [](SaveConfirmDialog* question) { clickAt(middleOf(question->okButton())); });
    const QString saved = QDir::homePath() + QStringLiteral("/shot.bmp");
    whenShown<QFileDialog>([&](QFileDialog*) {
        keys(QStringLiteral("ctrl+a"));
        xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), saved});
        keys(QStringLiteral("Return"));
    });
    doubleClickAt({300, 300});
    ASSERT_TRUE(waitFor([&] { return result != -1; }));
    EXPECT_EQ(result, CaptureWindow::IDOK);
    const QImage expected = m_served.copy(201, 151, 319, 259);
    EXPECT_EQ(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32),
              expected);
    EXPECT_EQ(QImage(saved).convertToFormat(QImage::Format_RGB32), expected);
}

// The tool runs as the game window runs it (exec); each failure ends it with
// its message, the frozen screen never shows, nothing reaches the clipboard.
TEST_F(CapturePortalWindowTest, EveryWayThePortalFailsIsToldAndNothingIsCopied)
{
    struct Case
    {
        const char* what;
        QStringList portal;
        CaptureFailure failure;
    };
    const std::vector<Case> cases{
        {"no screenshot portal",
         {QStringLiteral("--without-screenshot")},
         CaptureFailure::NoPortal},
        {"cancelled", {QStringLiteral("--response"), QStringLiteral("1")}, CaptureFailure::Refused},
        {"failed",
         {QStringLiteral("--response"), QStringLiteral("2")},
         CaptureFailure::PortalError},
        {"no uri", {QStringLiteral("--no-uri")}, CaptureFailure::NoFile},
        {"a file that is no picture",
         {QStringLiteral("--unreadable")},
         CaptureFailure::UnreadableFile},
        {"gone before answering",
         {QStringLiteral("--quit-before-answer")},
         CaptureFailure::PortalError},
    };
    // The Pictures folder is there: only the portal's answer differs.
    ASSERT_TRUE(QDir().mkpath(picturesFolder()));
    for (const Case& c : cases) {
        // The stand-in owns the portal's name in every case, so that the bus
        // never starts a real portal.
        FakePortal portal(c.portal + QStringList{QStringLiteral("--picture"), m_servedFile});
        ASSERT_TRUE(portal.isReady()) << c.what;
        bool frozenShown = false;
        bool asked = false;
        QString told;
        // A frozen screen or a save question would be wrong: note it and end it.
        whenShown<CaptureWindow>([&](CaptureWindow*) {
            frozenShown = true;
            keys(QStringLiteral("Escape"));
        });
        whenShown<SaveConfirmDialog>([&](SaveConfirmDialog*) { asked = true; });
        whenShown<QMessageBox>([&](QMessageBox* box) {
            told = box->text();
            clickChild(box->button(QMessageBox::Ok));
        });
        int result = -1;
        {
            CaptureWindow window;
            result = window.exec();
        }
        EXPECT_EQ(result, CaptureWindow::IDCANCEL) << c.what;
        EXPECT_EQ(told.toStdString(), captureFailureText(c.failure).toStdString()) << c.what;
        EXPECT_FALSE(frozenShown) << c.what;
        EXPECT_FALSE(asked) << c.what;
        EXPECT_TRUE(QGuiApplication::clipboard()->image().isNull()) << c.what;
        // A file the portal named is gone, even one that was no picture.
        const QString out = portal.output();
        if (c.failure == CaptureFailure::UnreadableFile) {
            const QString written = out.section(QStringLiteral("wrote "), 1).section(u'\n', 0, 0);
            EXPECT_FALSE(written.isEmpty() || QFile::exists(written))
                << c.what << out.toStdString();
        }
        for (const QString& left : QDir(picturesFolder()).entryList(QDir::Files))
            QFile::remove(picturesFolder() + u'/' + left);
        // The watchers still waiting go with this case.
        for (QTimer* poll : qApp->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
            poll->deleteLater();
    }
}
