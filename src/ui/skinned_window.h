#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRegion>

class QWidget;

// The skinned look of a top-level window: a background picture tiled from the
// client origin, pure green pixels of that picture cut out of the window, the
// rest drawn at a constant opacity, and optionally rounded corners. The look
// keeps the window's mask up to date whenever the window changes size. It is
// a child of the window and goes away with it.
class SkinnedWindowLook : public QObject
{
    Q_OBJECT
public:
    // Opacity of layered windows, out of 255.
    static constexpr int kLayeredAlpha = 250;

    explicit SkinnedWindowLook(QWidget* window);

    // Paints the window's background with bitmap resource `bitmapId`, tiled
    // from the client origin; child widgets without a background of their own
    // (image buttons) show it too. Returns false, leaving the background as
    // it was, when there is no such bitmap.
    bool setBackgroundBitmap(int bitmapId);
    void setBackgroundImage(const QImage& background);
    const QImage& backgroundImage() const { return m_background; }

    // The layered look: the whole window at `alpha` of 255; with `colourKey`,
    // the background's pure green pixels are not drawn at all.
    void setLayered(bool colourKey, int alpha = kLayeredAlpha);

    // Corners cut by quarter ellipses of ew x eh; 0 x 0 gives a plain rectangle.
    // Applied again on every size change.
    void setRoundCorners(int ellipseWidth, int ellipseHeight);

    // The region of the window that is drawn, as last applied.
    QRegion visibleRegion() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateMask();
    void updateBrush();

    QPointer<QWidget> m_window;
    QImage m_background;
    bool m_colourKey = false;
    bool m_rounded = false;
    int m_ellipseWidth = 0;
    int m_ellipseHeight = 0;
};
