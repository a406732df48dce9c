/*
 * Draws a skinned push button whose faces are composed lazily. setImages stores three picture
 * numbers and their images. The first paint captures the parent's drawing behind the button and
 * lays each picture over a copy of it. paintEvent then picks one face from the pressed, held and
 * hover state. Enter, leave and tooltip events keep the hover flag and the tooltip in step.
 */
#include "ui/image_button.h"

#include "ui/color_matrix.h"
#include "ui/resource_pictures.h"

#include <QEnterEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

ImageButton::ImageButton(QWidget* parent) : QAbstractButton(parent)
{
    // Clicking the button does not move the keyboard focus away from the page or the other
    // widgets.
    setFocusPolicy(Qt::NoFocus);
}

ImageButton::~ImageButton() = default;

bool ImageButton::setImages(int normal, int hover, int pressed)
{
    m_imagesSet = true;
    m_normalId = normal;
    m_hoverId = hover;
    m_pressedId = pressed;
    m_hoverPicture = loadPngImage(hover);
    m_normalPicture = loadPngImage(normal);
    m_pressedPicture = loadPngImage(pressed);
    // These images are at the picture's own size. buildFaces reloads each by number at the
    // screen's ratio and uses these only to know which pictures exist.
    return !m_hoverPicture.isNull();
}

void ImageButton::setToolTipText(const QString& text, bool activate)
{
    if (text.isEmpty())
        return;
    m_toolTipText = text;
    m_toolTipActive = activate;
    // Turning the tooltip off hides a shown tip at once, but only while the mouse is over this
    // button.
    if (!activate && QToolTip::isVisible() && underMouse())
        QToolTip::hideText();
}

void ImageButton::setShowsWhatIsBehind(bool shows)
{
    if (m_showsWhatIsBehind == shows)
        return;
    m_showsWhatIsBehind = shows;
    // Dropping the captured background and the faces makes the next paint capture again, or stay
    // transparent, under the new setting.
    m_background = QPixmap();
    m_facesBuilt = false;
    update();
}

void ImageButton::setHeldPressed(bool held)
{
    if (m_heldPressed == held)
        return;
    m_heldPressed = held;
    update();
}

ImageButton::Face ImageButton::chosenFace() const
{
    // The held state wins over hover, so a held button shows its pressed face even with the mouse
    // over it.
    if (isDown() || m_heldPressed)
        return Face::Pressed;
    if (m_hovered)
        return Face::Hover;
    return Face::Normal;
}

QSize ImageButton::sizeHint() const
{
    if (!m_normalPicture.isNull())
        return m_normalPicture.size();
    // Without a normal picture the base class hint is used, grown to at least 22 x 22.
    return QAbstractButton::sizeHint().expandedTo(QSize(22, 22));
}

void ImageButton::paintEvent(QPaintEvent*)
{
    buildFaces();
    // Before setImages the button paints nothing at all.
    if (!m_facesBuilt)
        return;
    const QPixmap* face = &m_normalFace;
    switch (chosenFace()) {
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

void ImageButton::buildFaces()
{
    if (m_facesBuilt || !m_imagesSet)
        return;
    const qreal ratio = devicePixelRatioF();
    // The background is kept across rebuilds and sized in device pixels; for example, a 22 x 22
    // button at ratio 1.5 gets a 33 x 33 pixmap.
    if (m_background.isNull()) {
        m_background = QPixmap(size() * ratio);
        m_background.setDevicePixelRatio(ratio);
        m_background.fill(Qt::transparent);
        // Only the parent's own drawing: its background and what it paints
        // itself, never its other children.
        QWidget* parent = parentWidget();
        // geometry() is in the parent's coordinates, so the region picks out just the part of the
        // parent under the button and draws it at the pixmap's origin.
        if (parent && !m_showsWhatIsBehind)
            parent->render(&m_background, QPoint(), QRegion(geometry()),
                           QWidget::RenderFlags(QWidget::DrawWindowBackground));
    }
    // At the screen's resolution: high-resolution variants where there are
    // some, never a smoothed scale.
    const auto atRatio = [ratio](const QImage& picture, int id) {
        // A picture that failed to load in setImages stays null rather than being tried again.
        return picture.isNull() ? picture : loadPngImageAt(id, ratio);
    };
    m_normalFace = composeFace(atRatio(m_normalPicture, m_normalId));
    m_pressedFace = composeFace(atRatio(m_pressedPicture, m_pressedId));
    // The brightening is applied to the picture only, before composing, so the background under
    // the hover face keeps its own colours.
    m_hoverFace =
        composeFace(applyColorMatrix(atRatio(m_hoverPicture, m_hoverId), hoverColorMatrix()));
    m_facesBuilt = true;
}

QPixmap ImageButton::composeFace(const QImage& picture) const
{
    QPixmap face = m_background;
    // The face gets its own pixel data, so painting the picture on it leaves m_background and the
    // other faces unchanged.
    face.detach();
    if (!picture.isNull()) {
        // At the picture's own size from the top-left corner: a larger button
        // shows the background beyond it, a smaller one cuts it.
        QPainter painter(&face);
        painter.drawImage(QPoint(0, 0), picture);
    }
    return face;
}

void ImageButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    // Entering shows the tooltip at once, without waiting for the tooltip delay.
    showToolTip(event->globalPosition().toPoint());
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ImageButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A quick second click is a click of its own, not a double click.
    mousePressEvent(event);
}

bool ImageButton::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        showToolTip(static_cast<QHelpEvent*>(event)->globalPos());
        // The event is always accepted, so only m_toolTipText is ever shown, and only while it is
        // active.
        return true;
    }
    return QAbstractButton::event(event);
}

void ImageButton::showToolTip(const QPoint& globalPos)
{
    if (!m_toolTipActive || m_toolTipText.isEmpty())
        return;
    // The tip is tied to the button's rectangle and stays up to 20000 ms.
    QToolTip::showText(globalPos, m_toolTipText, this, rect(), kToolTipShowTimeMs);
}
