/*
 * A button that draws one of three cached faces: pressed while it is down or held pressed, hover
 * while the pointer is over it, normal otherwise. Each face is a snapshot of the parent's own
 * drawing under the button with a picture painted over it. Faces are built at the first paint that
 * finds all three picture objects, and reused after that. A tooltip shows on entry and on tooltip
 * events, but only while it is active and has text.
 */
#include "ui/touch_button.h"

#include "ui/color_matrix.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

CTouchButton::CTouchButton(QWidget* parent) : QAbstractButton(parent)
{
    // NoFocus: clicking the button does not take keyboard focus from other widgets.
    setFocusPolicy(Qt::NoFocus);
}

CTouchButton::~CTouchButton() = default;

bool CTouchButton::SetImages(int normal, int hover, int pressed)
{
    m_hoverPicture = std::make_unique<CGdiPlusBitmapResource>();
    m_normalPicture = std::make_unique<CGdiPlusBitmapResource>();
    m_pressedPicture = std::make_unique<CGdiPlusBitmapResource>();
    const bool hoverLoaded = m_hoverPicture->Load(hover);
    m_normalPicture->Load(normal);
    m_pressedPicture->Load(pressed);
    return hoverLoaded;
}

void CTouchButton::SetToolTipText(const QString& text, bool activate)
{
    // Empty text changes nothing; the previous text and its active state stay.
    if (text.isEmpty())
        return;
    m_toolTipText = text;
    m_toolTipActive = activate;
    // Switching the tooltip off hides one that is currently showing for this button.
    if (!activate && QToolTip::isVisible() && underMouse())
        QToolTip::hideText();
}

void CTouchButton::SetHeldPressed(bool held)
{
    // Setting the same state again skips the repaint.
    if (m_heldPressed == held)
        return;
    m_heldPressed = held;
    update();
}

CTouchButton::Face CTouchButton::ChosenFace() const
{
    // The pressed face takes precedence over hover.
    if (isDown() || m_heldPressed)
        return Face::Pressed;
    if (m_hovered)
        return Face::Hover;
    return Face::Normal;
}

QSize CTouchButton::sizeHint() const
{
    // The button asks to be the size of its normal picture; without one it asks for at least 22 x
    // 22.
    if (m_normalPicture && !m_normalPicture->IsEmpty())
        return m_normalPicture->Bitmap().size();
    return QAbstractButton::sizeHint().expandedTo(QSize(22, 22));
}

void CTouchButton::paintEvent(QPaintEvent*)
{
    // Faces are built at paint time, when the button has its geometry and the parent can be
    // rendered; later paints use the cached pixmaps.
    BuildFaces();
    if (!m_facesBuilt)
        return;
    const QPixmap* face = &m_normalFace;
    switch (ChosenFace()) {
    case Face::Pressed:
        face = &m_pressedFace;
        break;
    case Face::Hover:
        face = &m_hoverFace;
        break;
    case Face::Normal:
        break;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, *face);
}

void CTouchButton::BuildFaces()
{
    if (m_facesBuilt || !m_hoverPicture || !m_normalPicture || !m_pressedPicture)
        return;
    const qreal ratio = devicePixelRatioF();
    if (m_background.isNull()) {
        // The snapshot has device pixels (a 30 x 20 button at ratio 1.5 gives 45 x 30) and carries
        // the ratio, so it draws at the button's own size.
        m_background = QPixmap(size() * ratio);
        m_background.setDevicePixelRatio(ratio);
        // Transparent fill: parts the parent does not paint stay clear.
        m_background.fill(Qt::transparent);
        // Only the parent's own drawing: its background and what it paints
        // itself, never its other children.
        if (QWidget* parent = parentWidget())
            parent->render(&m_background, QPoint(), QRegion(geometry()),
                           QWidget::RenderFlags(QWidget::DrawWindowBackground));
    }
    m_normalFace = ComposeFace(m_normalPicture->Bitmap());
    m_pressedFace = ComposeFace(m_pressedPicture->Bitmap());
    // The hover face uses the hover picture recoloured with ApplyColorMatrix and HoverColorMatrix
    // before it is composed.
    m_hoverFace = ComposeFace(ApplyColorMatrix(m_hoverPicture->Bitmap(), HoverColorMatrix()));
    m_facesBuilt = true;
}

QPixmap CTouchButton::ComposeFace(const QImage& picture) const
{
    QPixmap face = m_background;
    // The face gets its own pixel data before painting, so m_background and the other faces stay
    // as they were.
    face.detach();
    if (!picture.isNull()) {
        // At the picture's own size from the top-left corner: a larger button
        // shows the background beyond it, a smaller one cuts it.
        QPainter painter(&face);
        painter.drawImage(QPoint(0, 0), picture);
    }
    return face;
}

void CTouchButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    // The tooltip appears on entry instead of waiting for the delayed tooltip event.
    ShowToolTip(event->globalPosition().toPoint());
    QAbstractButton::enterEvent(event);
}

void CTouchButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void CTouchButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click is a click of its own, not a double click.
    mousePressEvent(event);
}

bool CTouchButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        ShowToolTip(static_cast<QHelpEvent*>(event)->globalPos());
        // The tooltip event is consumed even when nothing is shown, so QAbstractButton does not
        // show a tooltip of its own.
        return true;
    }
    return QAbstractButton::event(event);
}

void CTouchButton::ShowToolTip(const QPoint& globalPos)
{
    if (!m_toolTipActive || m_toolTipText.isEmpty())
        return;
    // Passing rect() keeps the tip up only while the pointer stays inside the button.
    QToolTip::showText(globalPos, m_toolTipText, this, rect(), kToolTipShowTimeMs);
}
