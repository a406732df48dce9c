/*
 * Double buffers painting. MemDcSurface sizes a transparent premultiplied image to the covered
 * rectangle. CMemDC paints on that image in the target's coordinates, and its destructor draws the
 * image onto the target in one step.
 */
#include "ui/mem_dc.h"

#include <QPaintDevice>

namespace ui_detail {

namespace {

QRect coveredRect(QPainter* target, const QRect& rect)
{
    if (!rect.isEmpty())
        return rect;
    const QPaintDevice* device = target->device();
    const QRect deviceRect(0, 0, device->width(), device->height());
    // For example, a clip of (10.5, 0, 20, 20) on a 100 x 50 device is rounded outward to (10, 0,
    // 21, 20).
    return target->hasClipping() ? target->clipBoundingRect().toAlignedRect() & deviceRect
                                 : deviceRect;
}

} // namespace

MemDcSurface::MemDcSurface(QPainter* target, const QRect& rect)
    : m_target(target), m_rect(coveredRect(target, rect))
{
    const qreal ratio = target->device()->devicePixelRatioF();
    // For example, a 100 x 50 rectangle at ratio 2 gives a 200 x 100 pixel image.
    m_surface = QImage(m_rect.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    m_surface.setDevicePixelRatio(ratio);
    m_surface.fill(Qt::transparent);
}

} // namespace ui_detail

CMemDC::CMemDC(QPainter* target, const QRect& rect)
    : MemDcSurface(target, rect), QPainter(&m_surface)
{
    // After this shift, the rectangle's top-left point lands on the image's origin.
    translate(-m_rect.topLeft());
}

CMemDC::~CMemDC()
{
    // The painter must end before the image is drawn; the surface base still exists at this point.
    end();
    m_target->drawImage(m_rect.topLeft(), m_surface);
}
