#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

namespace ui_detail {

// The surface a CMemDC draws on; a base of its own so that it exists before
// the painter starts on it and after the painter has ended.
struct MemDcSurface
{
    MemDcSurface(QPainter* target, const QRect& rect);
    QPainter* m_target;
    QRect m_rect;
    QImage m_surface;
};

} // namespace ui_detail

// An off-screen surface that ends up on `target`: draw on it with the
// target's coordinates, and when it goes out of scope the covered rectangle
// is copied to the target in one operation, so the window never shows a half
// composed picture. An empty rectangle covers the target's clip box (the whole
// device when it has no clipping). What is not drawn leaves the target as it was.
class CMemDC : private ui_detail::MemDcSurface, public QPainter
{
public:
    CMemDC(QPainter* target, const QRect& rect = QRect());
    ~CMemDC();
    CMemDC(const CMemDC&) = delete;
    CMemDC& operator=(const CMemDC&) = delete;

    // The rectangle of the target this surface covers, in target coordinates.
    QRect rect() const { return m_rect; }
};
