/*
 * Tracks the capture's mouse gestures as a small state machine over m_buttonDown, m_started and
 * m_fixed. A press outside the rectangle starts a new one, a press strictly inside grabs it for
 * moving, and release fixes it. move also repositions the info box and reports whether the cursor
 * is over a fixed rectangle. The text and label getters derive what the scene shows from the same
 * flags.
 */
#include "capture/capture_selection.h"

#include "capture/capture_logging.h"

#include <QtMath>

#include <algorithm>
#include <cstdlib>

// The info box starts at (5,5) scaled pixels.
CaptureSelection::CaptureSelection(qreal scale)
    : m_scale(scale > 0 ? scale : 1.0),
      m_infoBox(QPoint(scaled(5), scaled(5)),
                QSize(scaled(kInfoBoxSize.width()), scaled(kInfoBoxSize.height())))
{
}

int CaptureSelection::scaled(int length) const
{
    return qRound(length * m_scale);
}

QPoint CaptureSelection::kept(const QPoint& at) const
{
    if (m_bounds.isEmpty())
        return at;
    return {std::clamp(at.x(), m_bounds.left(), m_bounds.right()),
            std::clamp(at.y(), m_bounds.top(), m_bounds.bottom())};
}

void CaptureSelection::press(const QPoint& pointer)
{
    const QPoint at = kept(pointer);
    qCDebug(lcCaptureTrace).noquote()
        << QStringLiteral("-----------------正在单击鼠标左键------------------");
    m_buttonDown = true;
    // A press clears m_fixed, and it is set again only when the press lands strictly inside; that
    // keeps the rectangle and records the grip point.
    m_fixed = false;
    if (isStrictlyInside(at)) {
        m_anchor = at;
        m_fixed = true;
        return;
    }
    // Any other press discards the old rectangle and starts a new one at a single point.
    m_started = true;
    m_start = at;
    m_end = at;
}

void CaptureSelection::release()
{
    qCDebug(lcCaptureTrace).noquote()
        << QStringLiteral("--------------正在释放鼠标左键-----------------");
    m_buttonDown = false;
    // Release fixes the rectangle even when none was drawn, which hides the info box.
    m_fixed = true;
}

bool CaptureSelection::move(const QPoint& pointer, const QRect& workArea)
{
    const QPoint at = kept(pointer);
    QRect box(at + QPoint(scaled(kInfoBoxOffset.x()), scaled(kInfoBoxOffset.y())),
              QSize(scaled(kInfoBoxSize.width()), scaled(kInfoBoxSize.height())));
    // Edges compared as the right and bottom just past the last pixel.
    if (box.x() + box.width() > workArea.x() + workArea.width())
        box.translate(-scaled(kInfoBoxFlipLeft), 0);
    if (box.y() + box.height() > workArea.y() + workArea.height())
        box.translate(0, -scaled(kInfoBoxFlipUp));
    m_infoBox = box;
    m_cursor = at;

    // While drawing, the end corner follows the cursor; the result is false because no fixed
    // rectangle is under it yet.
    if (!m_fixed) {
        m_end = at;
        return false;
    }
    if (!isStrictlyInside(at))
        return false;
    // A move follows the cursor only while it stays inside the rectangle.
    if (m_buttonDown) {
        QPoint shift = at - m_anchor;
        if (!m_bounds.isEmpty()) {
            // The whole rectangle stays on the screen; the cursor's grip on it slides.
            const QRect r = normalized();
            shift.setX(
                std::clamp(shift.x(), m_bounds.left() - r.left(), m_bounds.right() - r.right()));
            shift.setY(
                std::clamp(shift.y(), m_bounds.top() - r.top(), m_bounds.bottom() - r.bottom()));
        }
        m_start += shift;
        m_end += shift;
        m_anchor += shift;
    }
    return true;
}

std::optional<QRect> CaptureSelection::doubleClick(const QPoint& at) const
{
    qCDebug(lcCaptureTrace).noquote()
        << QStringLiteral("--------------正在双击鼠标左键-----------------");
    if (isStrictlyInside(at))
        return normalized();
    return std::nullopt;
}

CaptureSelection::State CaptureSelection::state() const
{
    if (m_fixed)
        return m_buttonDown ? State::Moving : State::Fixed;
    return m_started ? State::Drawing : State::Idle;
}

QRect CaptureSelection::normalized() const
{
    return QRect(QPoint(std::min(m_start.x(), m_end.x()), std::min(m_start.y(), m_end.y())),
                 QPoint(std::max(m_start.x(), m_end.x()), std::max(m_start.y(), m_end.y())));
}

bool CaptureSelection::isStrictlyInside(const QPoint& at) const
{
    const QRect r = normalized();
    // Points on the frame fail this test: with corners (10,10) and (20,20), only x and y from 11
    // to 19 count.
    return r.left() < at.x() && at.x() < r.right() && r.top() < at.y() && at.y() < r.bottom();
}

QSize CaptureSelection::drawnSize() const
{
    return {std::abs(m_end.x() - m_start.x()), std::abs(m_end.y() - m_start.y())};
}

QString CaptureSelection::infoSizeText() const
{
    // While the button is up the info box shows 0 x 0.
    const QSize size = m_buttonDown ? drawnSize() : QSize(0, 0);
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

QString CaptureSelection::labelText() const
{
    // While a rectangle is being drawn the info box tells its size instead.
    if (m_buttonDown && !m_fixed)
        return {};
    const QSize size = drawnSize();
    return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

std::optional<QPoint> CaptureSelection::labelPosition() const
{
    if (showsFrame() && m_end.x() > m_start.x() && m_end.y() > m_start.y() &&
        !labelText().isEmpty())
        return QPoint(m_start.x(), m_start.y() - scaled(kLabelRise));
    return std::nullopt;
}
