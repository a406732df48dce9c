#include "capture/capture_window.h"

#include "capture/capture_logging.h"
#include "capture/capture_output.h"
#include "capture/save_confirm_dialog.h"
#include "capture/screen_grab.h"
#include "core/string_table.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

CaptureWindow::CaptureWindow(QWidget* parent)
    : QDialog(parent), m_screen(QGuiApplication::primaryScreen()),
      m_scene(grabWholeScreen(m_screen))
{
    setObjectName(QStringLiteral("captureWindow"));
    setWindowTitle(QStringLiteral("%1截图").arg(loadString(IDS_GAME_NAME)));
    setWindowIcon(loadIconResource(IDI_PROGRAM));
    // Above panels and docks: full screen for a window manager, and at the
    // screen's origin with its size where there is none.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
    if (m_screen) {
        setScreen(m_screen);
        setGeometry(m_screen->geometry());
    }
    setWindowState(Qt::WindowFullScreen);

    // Before the first move: the idle info box at the pointer, telling the colour under it.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    m_selection.move(pointer, workArea());
    const QImage& frozen = m_scene.frozenImage();
    m_colourUnderCursor = frozen.valid(pointer) ? frozen.pixel(pointer) : qRgb(0, 0, 0);
    m_shown = CaptureOverlay::of(m_selection, m_colourUnderCursor);
    qCDebug(lcCapture) << "screen frozen:" << frozen.size();
}

CaptureWindow::~CaptureWindow() = default;

QRect CaptureWindow::workArea() const
{
    if (!m_screen)
        return rect();
    return m_screen->availableGeometry().translated(-m_screen->geometry().topLeft());
}

void CaptureWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void CaptureWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    m_scene.paint(painter, m_shown, event->region());
}

void CaptureWindow::showOverlay()
{
    const CaptureOverlay next = CaptureOverlay::of(m_selection, m_colourUnderCursor);
    if (next == m_shown)
        return;
    // Only the old and the new overlay's pixels change.
    update(m_scene.overlayArea(m_shown) + m_scene.overlayArea(next));
    m_shown = next;
}

void CaptureWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_selection.press(event->position().toPoint());
        showOverlay();
    }
    QDialog::mousePressEvent(event);
}

void CaptureWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_selection.release();
        showOverlay();
    }
    QDialog::mouseReleaseEvent(event);
}

void CaptureWindow::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The colour as the scene shows it now, overlay included.
    m_colourUnderCursor = m_scene.pixelAt(m_shown, at);
    const bool overSelection = m_selection.move(at, workArea());
    setCursor(overSelection ? Qt::SizeAllCursor : Qt::ArrowCursor);
    showOverlay();
    QDialog::mouseMoveEvent(event);
}

void CaptureWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (const std::optional<QRect> chosen = m_selection.doubleClick(event->position().toPoint()))
        confirm(*chosen);
    else
        done(IDCANCEL);
}

void CaptureWindow::confirm(const QRect& selection)
{
    // The picture is what the screen shows: the scene as last drawn.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
    const QImage picture = grabScreenRect(selection, m_screen);
    if (!picture.isNull()) {
        putOnClipboard(picture);
        emit pictureTaken(picture);
    }
    SaveConfirmDialog question(this);
    if (question.exec() != SaveConfirmDialog::IDOK || picture.isNull()) {
        done(IDOK);
        return;
    }
    // The save dialog belongs on the desktop, not under the frozen screen.
    hide();
    saveScreenshotAs(picture);
    done(IDOK);
}

void CaptureWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        done(IDOK);
        return;
    }
    // Enter, and every other key, does nothing.
    event->accept();
}

void CaptureWindow::reject()
{
    // A cancel command does nothing; only Esc and a double click end the window.
}

void CaptureWindow::closeEvent(QCloseEvent* event)
{
    // The window system's close ends the capture as Esc does.
    event->accept();
    done(IDOK);
}
