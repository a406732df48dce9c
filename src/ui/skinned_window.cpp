#include "ui/skinned_window.h"

#include "ui/resource_pictures.h"
#include "ui/skin_regions.h"

#include <QBrush>
#include <QEvent>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

SkinnedWindowLook::SkinnedWindowLook(QWidget* window) : QObject(window), m_window(window)
{
    window->installEventFilter(this);
}

bool SkinnedWindowLook::setBackgroundBitmap(int bitmapId)
{
    const QImage bitmap = loadBitmapResource(bitmapId);
    if (bitmap.isNull())
        return false;
    setBackgroundImage(bitmap);
    return true;
}

void SkinnedWindowLook::setBackgroundImage(const QImage& background)
{
    m_background = background;
    if (!m_window)
        return;
    updateBrush();
    m_window->setAutoFillBackground(true);
    updateMask();
}

void SkinnedWindowLook::updateBrush()
{
    if (!m_window || m_background.isNull())
        return;
    // A texture brush in the palette is tiled from the widget's own origin.
    // Above 100 % it is the whole window at the screen's resolution: a tile
    // of a fractional device size would drift from the mask's repeat, and a
    // scale by Qt would blur it and blend the key colour into the edges.
    const qreal ratio = m_window->devicePixelRatioF();
    const QImage brush =
        ratio > 1.0 ? tiledAtRatio(m_background, m_window->size(), ratio) : m_background;
    QPalette palette = m_window->palette();
    palette.setBrush(QPalette::Window, QBrush(QPixmap::fromImage(brush)));
    m_window->setPalette(palette);
}

void SkinnedWindowLook::setLayered(bool colourKey, int alpha)
{
    m_colourKey = colourKey;
    if (m_window)
        m_window->setWindowOpacity(qBound(0, alpha, 255) / 255.0);
    updateMask();
}

void SkinnedWindowLook::setRoundCorners(int ellipseWidth, int ellipseHeight)
{
    m_rounded = true;
    m_ellipseWidth = ellipseWidth;
    m_ellipseHeight = ellipseHeight;
    updateMask();
}

QRegion SkinnedWindowLook::visibleRegion() const
{
    if (!m_window)
        return {};
    const QRegion mask = m_window->mask();
    return mask.isEmpty() ? QRegion(m_window->rect()) : mask;
}

bool SkinnedWindowLook::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Resize) {
        if (m_window->devicePixelRatioF() > 1.0)
            updateBrush();
        updateMask();
    }
    // Another screen may have another scale.
    if (watched == m_window && event->type() == QEvent::ScreenChangeInternal)
        updateBrush();
    return QObject::eventFilter(watched, event);
}

void SkinnedWindowLook::updateMask()
{
    if (!m_window)
        return;
    const QSize size = m_window->size();
    QRegion visible(QRect(QPoint(0, 0), size));
    if (m_rounded)
        visible = roundRectRegion(size, m_ellipseWidth, m_ellipseHeight);
    if (m_colourKey && !m_background.isNull())
        visible &= colourKeyRegion(m_background, size);
    if (visible == QRegion(QRect(QPoint(0, 0), size)))
        m_window->clearMask();
    else
        m_window->setMask(visible);
}
