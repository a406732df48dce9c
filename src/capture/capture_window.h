#pragma once

#include "capture/capture_failure.h"
#include "capture/capture_scene.h"
#include "capture/capture_selection.h"
#include "capture/screen_grab.h"

#include <QDialog>
#include <QPointF>
#include <QRect>
#include <QRegion>

#include <optional>

class QMouseEvent;
class QScreen;

// The screenshot tool's full-screen window. On creation it asks for the frozen
// image of the monitor under the pointer (in its device pixels: from the X
// server at once, from the desktop's portal on Wayland a moment later), and
// once it has it, covers exactly that monitor with it; the player drags a
// rectangle, may move it, and confirms it with a double click
// inside it: the picture goes to the clipboard and may be saved as a bitmap
// file. Esc ends the window (IDOK), a double click outside the rectangle too
// (IDCANCEL); Enter does nothing. Until the pointer first moves the window
// shows the frozen image with the idle info box at the pointer. A screen that
// cannot be had, or a picture that does not reach the clipboard, is told of
// and ends the window (IDCANCEL).
class CaptureWindow : public QDialog
{
    Q_OBJECT
public:
    enum Result : int
    {
        IDOK = 1,
        IDCANCEL = 2,
    };

    explicit CaptureWindow(QWidget* parent = nullptr);
    ~CaptureWindow() override;

    // Both show the window only once the screen is frozen.
    int exec() override;
    void open() override;

    const CaptureSelection& selection() const { return m_selection; }
    const QImage& frozenImage() const { return m_scene.frozenImage(); }
    // What the window shows over the frozen image now.
    const CaptureOverlay& overlay() const { return m_shown; }

    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A confirmed selection's picture, just put on the clipboard.
    void pictureTaken(const QImage& picture);
    // The frozen image has come, or will not.
    void grabEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The monitor's work area, in device pixels from its corner.
    QRect workArea() const;
    // A point of the window (scaled pixels) as the device pixel under it, on the screen.
    QPoint devicePoint(const QPointF& scaled) const;
    QPoint devicePointOf(const QMouseEvent* event) const;
    QRegion toDevice(const QRegion& scaled) const;
    // The scaled pixels that cover `device` wholly.
    QRegion toScaled(const QRegion& device) const;
    void showOverlay();
    void confirm(const QRect& selection);
    void onScreenGrabbed(const ScreenGrabResult& grab);
    void freeze(const QImage& frozen);
    // The pixels of the confirmed selection as the window shows them.
    QImage takeSelection(const QRect& selection);
    void endWithFailure(CaptureFailure failure);

    enum class Frozen
    {
        Waiting,
        Ready,
        Failed,
    };

    ScreenSource m_source = ScreenSource::XServer;
    Frozen m_frozen = Frozen::Waiting;
    std::optional<CaptureFailure> m_grabFailure;
    bool m_openWhenFrozen = false;
    QScreen* m_screen = nullptr;
    qreal m_scale = 1.0;
    CaptureScene m_scene;
    CaptureSelection m_selection;
    CaptureOverlay m_shown;
    QRgb m_colourUnderCursor = 0;
    std::optional<QPointF> m_precisePointer;
};
