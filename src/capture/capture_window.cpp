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
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {
// The monitor the player points at: the capture is meant for what they look at.
QScreen* screenUnderPointer()
{
    if (QScreen* under = QGuiApplication::screenAt(QCursor::pos()))
        return under;
    return QGuiApplication::primaryScreen();
}

qreal scaleOf(const QScreen* screen)
{
    return screen ? screen->devicePixelRatio() : 1.0;
}
} // namespace

CaptureWindow::CaptureWindow(QWidget* parent)
    : QDialog(parent), m_source(currentScreenSource()), m_screen(screenUnderPointer()),
      m_scale(scaleOf(m_screen)), m_scene(QImage(), m_scale), m_selection(m_scale)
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

    grabWholeScreen(m_screen, m_source, this,
                    [this](const ScreenGrabResult& grab) { onScreenGrabbed(grab); });
}

CaptureWindow::~CaptureWindow() = default;

void CaptureWindow::onScreenGrabbed(const ScreenGrabResult& grab)
{
    if (grab.failure || grab.picture.isNull()) {
        m_grabFailure = grab.failure.value_or(CaptureFailure::EmptyPicture);
        m_frozen = Frozen::Failed;
        // After open() the window tells it from the event loop, as it would have shown.
        if (m_openWhenFrozen)
            QMetaObject::invokeMethod(
                this, [this] { endWithFailure(*m_grabFailure); }, Qt::QueuedConnection);
    } else {
        freeze(grab.picture);
        m_frozen = Frozen::Ready;
        if (m_openWhenFrozen)
            QDialog::open();
    }
    emit grabEnded();
}

void CaptureWindow::freeze(const QImage& frozen)
{
    m_scene = CaptureScene(frozen, m_scale);
    m_selection.setBounds(QRect(QPoint(0, 0), frozen.size()));
    // Before the first move: the idle info box at the pointer, telling the colour under it.
    const QPoint pointer = devicePoint(QPointF(QCursor::pos() - geometry().topLeft()));
    m_selection.move(pointer, workArea());
    m_colourUnderCursor = frozen.valid(pointer) ? frozen.pixel(pointer) : qRgb(0, 0, 0);
    m_shown = CaptureOverlay::of(m_selection, m_colourUnderCursor);
    qCDebug(lcCapture) << "screen frozen:" << frozen.size();
}

int CaptureWindow::exec()
{
    if (m_frozen == Frozen::Waiting) {
        QEventLoop waiting;
        connect(this, &CaptureWindow::grabEnded, &waiting, &QEventLoop::quit);
        waiting.exec();
    }
    if (m_frozen == Frozen::Failed) {
        endWithFailure(*m_grabFailure);
        return IDCANCEL;
    }
    return QDialog::exec();
}

void CaptureWindow::open()
{
    switch (m_frozen) {
    case Frozen::Ready:
        QDialog::open();
        break;
    case Frozen::Waiting:
        m_openWhenFrozen = true;
        break;
    case Frozen::Failed:
        m_openWhenFrozen = true;
        QMetaObject::invokeMethod(
            this, [this] { endWithFailure(*m_grabFailure); }, Qt::QueuedConnection);
        break;
    }
}

void CaptureWindow::endWithFailure(CaptureFailure failure)
{
    qCWarning(lcCapture).noquote() << "screenshot failed:" << captureFailureText(failure);
    // The message belongs on the desktop, not under the frozen screen.
    hide();
    QMessageBox box(QMessageBox::Warning, loadString(IDS_LAUNCHER_NAME),
                    captureFailureText(failure), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("captureFailedBox"));
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
    done(IDCANCEL);
}

QRect CaptureWindow::workArea() const
{
    const QRect frozen(QPoint(0, 0), m_scene.frozenImage().size());
    if (!m_screen)
        return frozen;
    const QRect work = m_screen->availableGeometry().translated(-m_screen->geometry().topLeft());
    return QRectF(work.x() * m_scale, work.y() * m_scale, work.width() * m_scale,
                  work.height() * m_scale)
        .toRect()
        .intersected(frozen);
}

QPoint CaptureWindow::devicePoint(const QPointF& scaled) const
{
    const QPoint at(qRound(scaled.x() * m_scale), qRound(scaled.y() * m_scale));
    const QImage& frozen = m_scene.frozenImage();
    return {std::clamp(at.x(), 0, std::max(frozen.width() - 1, 0)),
            std::clamp(at.y(), 0, std::max(frozen.height() - 1, 0))};
}

QRegion CaptureWindow::toDevice(const QRegion& scaled) const
{
    QRegion device;
    for (const QRect& r : scaled)
        device +=
            QRectF(r.x() * m_scale, r.y() * m_scale, r.width() * m_scale, r.height() * m_scale)
                .toAlignedRect();
    return device;
}

QRegion CaptureWindow::toScaled(const QRegion& device) const
{
    QRegion scaled;
    for (const QRect& r : device)
        scaled +=
            QRectF(r.x() / m_scale, r.y() / m_scale, r.width() / m_scale, r.height() / m_scale)
                .toAlignedRect();
    return scaled;
}

void CaptureWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWindow* window = windowHandle())
        window->installEventFilter(this);
    raise();
    activateWindow();
}

void CaptureWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Drawn in device pixels, so the frozen screen and the frame are crisp at any scale.
    painter.setWorldTransform(QTransform::fromScale(1 / m_scale, 1 / m_scale));
    m_scene.paint(painter, m_shown, toDevice(event->region()));
}

void CaptureWindow::showOverlay()
{
    const CaptureOverlay next = CaptureOverlay::of(m_selection, m_colourUnderCursor);
    if (next == m_shown)
        return;
    // Only the old and the new overlay's pixels change.
    update(toScaled(m_scene.overlayArea(m_shown) + m_scene.overlayArea(next)));
    m_shown = next;
}

bool CaptureWindow::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        // The window's event still has the pointer between scaled pixels;
        // the widget gets it rounded, which at a fractional scale can name
        // the device pixel next to the one pointed at.
        m_precisePointer = static_cast<QMouseEvent*>(event)->position();
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

QPoint CaptureWindow::devicePointOf(const QMouseEvent* event) const
{
    const QPointF rounded = event->position();
    const bool same = m_precisePointer && std::abs(m_precisePointer->x() - rounded.x()) < 1 &&
                      std::abs(m_precisePointer->y() - rounded.y()) < 1;
    return devicePoint(same ? *m_precisePointer : rounded);
}

void CaptureWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_selection.press(devicePointOf(event));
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
    const QPoint at = devicePointOf(event);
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
    if (const std::optional<QRect> chosen = m_selection.doubleClick(devicePointOf(event)))
        confirm(*chosen);
    else
        done(IDCANCEL);
}

QImage CaptureWindow::takeSelection(const QRect& selection)
{
    if (m_source == ScreenSource::XServer) {
        // The picture is what the screen shows: the scene as last drawn.
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
        return grabScreenRect(selection, m_screen);
    }
    // A Wayland screen cannot be read at will: the scene is drawn once more,
    // as the window shows it.
    return m_scene.picture(m_shown, grabArea(selection, m_scene.frozenImage().size()));
}

void CaptureWindow::confirm(const QRect& selection)
{
    const QImage picture = takeSelection(selection);
    // The save question tells the player the picture is on the clipboard:
    // it is asked only when it is.
    if (picture.isNull()) {
        endWithFailure(CaptureFailure::EmptyPicture);
        return;
    }
    if (!putOnClipboard(picture)) {
        endWithFailure(CaptureFailure::NotCopied);
        return;
    }
    emit pictureTaken(picture);
    SaveConfirmDialog question(this);
    if (question.exec() != SaveConfirmDialog::IDOK) {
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
