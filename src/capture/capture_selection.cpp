#include "capture/capture_selection.h"

#include "capture/capture_logging.h"

#include <cstdlib>

void CaptureSelection::press(const QPoint& at)
{
    qCDebug(lcCaptureTrace).noquote()
        << QStringLiteral("-----------------正在单击鼠标左键------------------");
    m_buttonDown = true;
    m_fixed = false;
    if (isStrictlyInside(at)) {
        m_anchor = at;
        m_fixed = true;
        return;
    }
    m_started = true;
    m_start = at;
    m_end = at;
}

void CaptureSelection::release()
{
    qCDebug(lcCaptureTrace).noquote()
        << QStringLiteral("--------------正在释放鼠标左键-----------------");
    m_buttonDown = false;
    m_fixed = true;
}

bool CaptureSelection::move(const QPoint& at, const QRect& workArea)
{
    QRect box(at + kInfoBoxOffset, kInfoBoxSize);
    // Edges compared as the right and bottom just past the last pixel.
    if (box.x() + box.width() > workArea.x() + workArea.width())
        box.translate(-kInfoBoxFlipLeft, 0);
    if (box.y() + box.height() > workArea.y() + workArea.height())
        box.translate(0, -kInfoBoxFlipUp);
    m_infoBox = box;
    m_cursor = at;

    if (!m_fixed) {
        m_end = at;
        return false;
    }
    if (!isStrictlyInside(at))
        return false;
    // A move follows the cursor only while it stays inside the rectangle.
    if (m_buttonDown) {
        const QPoint shift = at - m_anchor;
        m_start += shift;
        m_end += shift;
        m_anchor = at;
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
    return r.left() < at.x() && at.x() < r.right() && r.top() < at.y() && at.y() < r.bottom();
}

QSize CaptureSelection::drawnSize() const
{
    return {std::abs(m_end.x() - m_start.x()), std::abs(m_end.y() - m_start.y())};
}

QString CaptureSelection::infoSizeText() const
{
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
        return QPoint(m_start.x(), m_start.y() - kLabelRise);
    return std::nullopt;
}
