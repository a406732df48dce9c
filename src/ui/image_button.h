#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QPixmap>
#include <QString>

// The push button of the skinned windows: its whole face is a picture drawn
// over a copy of what the parent shows behind the button, in three looks
// (normal, hover, pressed). The faces are composed once, when the button is
// first drawn; a picture that is missing leaves its face showing only the
// background. Clicks arrive as the ordinary clicked() signal.
class ImageButton : public QAbstractButton
{
    Q_OBJECT
public:
    // Tooltip timing: the automatic delay sets the others, as a tooltip
    // control's automatic setting does (shown for ten times the delay).
    static constexpr int kToolTipAutomaticDelayMs = 2000;
    static constexpr int kToolTipShowTimeMs = 10 * kToolTipAutomaticDelayMs;

    enum class Face
    {
        Normal,
        Hover,
        Pressed
    };

    explicit ImageButton(QWidget* parent = nullptr);
    ~ImageButton() override;

    // The three PNG picture numbers; loaded in the order hover, normal,
    // pressed. Returns whether the hover picture loaded. The faces take the
    // pictures at the screen's resolution when first drawn.
    bool setImages(int normal, int hover, int pressed);

    // Sets the tooltip and whether it shows; an empty text changes nothing.
    void setToolTipText(const QString& text, bool activate);
    QString toolTipText() const { return m_toolTipText; }
    bool isToolTipActive() const { return m_toolTipActive; }

    // A button that sits over something other than its parent's own drawing
    // (a page) draws only its pictures: their transparent parts show
    // whatever is behind the button at the time, not a copy of the parent.
    void setShowsWhatIsBehind(bool shows);

    // While held, the button shows its pressed face whatever the mouse does
    // (the more button stays pressed while its popup is open).
    void setHeldPressed(bool held);
    bool isHeldPressed() const { return m_heldPressed; }

    // The face the button shows now, from its state.
    Face chosenFace() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildFaces();
    QPixmap composeFace(const QImage& picture) const;
    void showToolTip(const QPoint& globalPos);

    bool m_imagesSet = false;
    int m_normalId = 0;
    int m_hoverId = 0;
    int m_pressedId = 0;
    QImage m_hoverPicture;
    QImage m_normalPicture;
    QImage m_pressedPicture;
    QString m_toolTipText;
    bool m_toolTipActive = false;
    bool m_facesBuilt = false;
    bool m_hovered = false;
    bool m_heldPressed = false;
    bool m_showsWhatIsBehind = false;
    QPixmap m_background;
    QPixmap m_normalFace;
    QPixmap m_pressedFace;
    QPixmap m_hoverFace;
};
