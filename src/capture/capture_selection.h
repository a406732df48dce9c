#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// What the player does with the mouse on the frozen screen, without a window:
// a rectangle drawn by a drag, moved by a drag that starts inside it, confirmed
// by a double click inside it. Points are the screen's device pixels, counted
// from its top left corner, so that a rectangle names exactly the pixels the
// player gets at any scale. The corners stay in the order the player drew them:
// only a rectangle drawn down and to the right gets its size label.
class CaptureSelection
{
public:
    enum class State
    {
        Idle,
        Drawing,
        Fixed,
        Moving
    };

    // The info box follows the cursor, 5 right and 25 below it; near the work
    // area's right or bottom edge it jumps to the other side.
    static constexpr QSize kInfoBoxSize{111, 120};
    static constexpr QPoint kInfoBoxOffset{5, 25};
    static constexpr int kInfoBoxFlipLeft = 152;
    static constexpr int kInfoBoxFlipUp = 180;
    // The size label sits this far above the start corner.
    static constexpr int kLabelRise = 16;

    // `scale` is the screen's device pixels per scaled pixel: the info box's
    // size and offsets and the label's rise above are scaled pixels, so they
    // keep their size to the eye.
    explicit CaptureSelection(qreal scale = 1.0);

    // Corners and moves stay within `bounds` (the screen): a drag past its
    // edge stops there and a moved rectangle does not leave it.
    void setBounds(const QRect& bounds) { m_bounds = bounds; }

    void press(const QPoint& at);
    void release();
    // Returns whether the cursor is over a finished rectangle (the four-way
    // arrow shows there).
    bool move(const QPoint& at, const QRect& workArea);
    // The rectangle to confirm when `at` is strictly inside it; nothing when
    // the double click ends the capture instead.
    std::optional<QRect> doubleClick(const QPoint& at) const;

    State state() const;
    QPoint startCorner() const { return m_start; }
    QPoint endCorner() const { return m_end; }
    QPoint cursor() const { return m_cursor; }
    bool isButtonDown() const { return m_buttonDown; }

    // The rectangle with its corners sorted; left()/top() and right()/bottom()
    // are the corners, both on the frame.
    QRect normalized() const;
    // Inside and not on the frame.
    bool isStrictlyInside(const QPoint& at) const;

    // What the scene shows. The info box (with the drawn size and the colour
    // under the cursor) until a rectangle is finished; the frame once one
    // was begun; the size label only over a rectangle drawn down-right.
    bool showsInfoBox() const { return !m_fixed; }
    QRect infoBox() const { return m_infoBox; }
    QString infoSizeText() const;
    bool showsFrame() const { return m_started || m_fixed; }
    QString labelText() const;
    std::optional<QPoint> labelPosition() const;

private:
    QSize drawnSize() const;
    int scaled(int length) const;
    QPoint kept(const QPoint& at) const;

    qreal m_scale = 1.0;
    QRect m_bounds;
    QPoint m_anchor;
    bool m_buttonDown = false;
    bool m_started = false;
    QPoint m_start;
    QPoint m_end;
    bool m_fixed = false;
    QPoint m_cursor;
    QRect m_infoBox;
};
