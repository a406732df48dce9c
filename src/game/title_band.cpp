/*
 * Draws the top strip of the game window from five skinned pictures and four clipped texts, and
 * follows the pointer for the user code's tooltip. The static helpers work without a widget:
 * layPieces places the pictures for a width, layTexts fixes each text's rectangle, font and
 * colour, fittedText cuts a text to its rectangle, and paint draws both lists, so paintEvent only
 * feeds them the band's current strings. The pictures are empty until loadPictures runs; setPlayer
 * and showServerOf store strings and ask for a repaint.
 */
#include "game/title_band.h"

#include "core/string_table.h"
#include "game/game_logging.h"
#include "game/server_number.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skin_font.h"

#include <QBrush>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QToolTip>

TitleBand::TitleBand(QWidget* window) : QWidget(window)
{
    setObjectName(QStringLiteral("TitleBand"));
    // Mouse tracking delivers move events with no button held, so the tooltip follows the bare
    // pointer.
    setMouseTracking(true);
    // Tells Qt the band paints its whole rectangle, so its background is not erased before each
    // paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, window->width(), kHeight);
}

void TitleBand::loadPictures()
{
    // Loaded for the device pixel ratio the widget has at this call.
    m_pictures = Pictures::load(devicePixelRatioF());
    update();
}

QColor TitleBand::backdropColour() const
{
    const QImage& fill = m_pictures.fill;
    // The middle column of the bottom row; without a fill picture the result is an invalid QColor.
    return fill.isNull() ? QColor() : fill.pixelColor(fill.width() / 2, fill.height() - 1);
}

void TitleBand::setPlayer(const QString& userCode, const QString& balance)
{
    m_userCode = userCode;
    m_balance = balance;
    update();
}

void TitleBand::showServerOf(const QString& gameAddress)
{
    const std::optional<QString> number =
        serverNumberFromAddress(gameAddress, loadString(IDS_GAME_CODE));
    // An address without a number leaves the previous number shown and repaints nothing.
    if (!number)
        return;
    qCDebug(lcGame).noquote() << "server number:" << *number;
    m_serverNumber = *number;
    // Only the title's rectangle is invalidated; paintEvent still draws everything, clipped to
    // that area.
    update(kTitleTextArea);
}

void TitleBand::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The texts are laid out afresh on each paint from the stored strings and the game's name.
    paint(painter, width(), m_pictures,
          layTexts(titleText(loadString(IDS_GAME_NAME), m_serverNumber), m_userCode, m_balance));
}

void TitleBand::mouseMoveEvent(QMouseEvent* event)
{
    emit pointerMoved();
    const bool overUserCode = kUserCodeArea.contains(event->position().toPoint());
    // The tooltip is tied to kUserCodeArea, so Qt hides it by itself once the pointer leaves that
    // rectangle.
    if (overUserCode)
        QToolTip::showText(event->globalPosition().toPoint(), m_userCode, this, kUserCodeArea);
    else if (m_userCodeTipActive)
        QToolTip::hideText();
    // Remembering whether the tip is up lets a move off the area hide it once, instead of hiding
    // any tooltip on every move.
    m_userCodeTipActive = overUserCode;
    // The window drags by moves over the band too.
    event->ignore();
}

TitleBand::Pictures TitleBand::Pictures::load(qreal ratio)
{
    // The order must match the Pictures members: left, name, join, fill, right.
    return {loadPngImageAt(IDP_TITLE_LEFT, ratio), loadPngImageAt(IDP_TITLE_NAME, ratio),
            loadPngImageAt(IDP_TITLE_JOIN, ratio), loadPngImageAt(IDP_TITLE_FILL, ratio),
            loadPngImageAt(IDP_TITLE_RIGHT, ratio)};
}

namespace {

// A picture's size in scaled pixels, whatever its resolution.
QSize ownSize(const QImage& picture)
{
    // A 2x picture 100 pixels wide measures 50 here, so the layout uses the same numbers at every
    // ratio.
    return picture.deviceIndependentSize().toSize();
}

} // namespace

std::array<TitleBand::Piece, 5> TitleBand::layPieces(const Pictures& pictures, int width)
{
    const int leftWidth = ownSize(pictures.left).width();
    const int joinWidth = ownSize(pictures.join).width();
    const int rightWidth = ownSize(pictures.right).width();
    const int joinX = leftWidth + kNamePieceWidth;
    const int fillX = joinX + joinWidth;
    // The fill runs on under the right-hand piece, which is drawn over it.
    const int fillWidth = width - rightWidth - leftWidth - kNamePieceWidth;
    return {{
        {&pictures.left, QRect(0, 0, leftWidth, ownSize(pictures.left).height())},
        {&pictures.name, QRect(leftWidth, 0, kNamePieceWidth, ownSize(pictures.name).height())},
        {&pictures.join, QRect(joinX, 0, joinWidth, ownSize(pictures.join).height())},
        {&pictures.fill, QRect(fillX, 0, qMax(0, fillWidth), ownSize(pictures.fill).height())},
        {&pictures.right,
         QRect(width - rightWidth, 0, rightWidth, ownSize(pictures.right).height())},
    }};
}

QString TitleBand::titleText(const QString& gameName, const QString& serverNumber)
{
    // The number is inserted as given; an empty number still leaves the separator and suffix.
    return QStringLiteral("%1 - %2服").arg(gameName, serverNumber);
}

std::array<TitleBand::Text, 4> TitleBand::layTexts(const QString& title, const QString& userCode,
                                                   const QString& balance)
{
    const QColor light = QColor::fromRgba(0xFFFFF5BE);
    const QColor brown = QColor::fromRgba(0xFF793B00);
    // The title's rectangle reaches below the 31-pixel band; kTitleTextArea is its part inside the
    // band.
    return {{
        {title, QRect(120, 7, 250, 31), 14, false, light},
        {userCode, QRect(325, 7, 110, 18), 14, false, brown},
        {QStringLiteral("Tasso:"), QRect(440, 7, 37, 31), 12, true, brown},
        {balance, QRect(480, 7, 50, 15), 12, true, brown},
    }};
}

QString TitleBand::fittedText(const Text& text)
{
    const QFontMetrics metrics(arialFont(text.pixelSize, text.bold));
    // Measured by what the glyphs cover, not by their advances: the advance
    // of a last character can run past its ink, as the colon's does, and
    // "Tasso:" in its 37 pixels would otherwise be cut to "Tas…".
    if (metrics.boundingRect(text.text).right() < text.rect.width())
        return text.text;
    return metrics.elidedText(text.text, Qt::ElideRight, text.rect.width());
}

void TitleBand::paint(QPainter& painter, int width, const Pictures& pictures,
                      const std::array<Text, 4>& texts)
{
    for (const Piece& piece : layPieces(pictures, width)) {
        // A missing picture or a zero-width piece (such as a clamped fill) is skipped.
        if (piece.picture->isNull() || piece.rect.isEmpty())
            continue;
        // The brush's origin at the piece's left edge starts the picture at
        // its own first column there.
        painter.setBrushOrigin(piece.rect.topLeft());
        // The pixmap brush tiles the picture, repeating it where the rectangle is wider than the
        // picture, as for the name and fill pieces.
        painter.fillRect(piece.rect, QBrush(QPixmap::fromImage(*piece.picture)));
    }
    // Reset so that later fills are not offset by the last piece's origin.
    painter.setBrushOrigin(0, 0);

    for (const Text& text : texts) {
        const QFont font = arialFont(text.pixelSize, text.bold);
        painter.setFont(font);
        painter.setPen(text.colour);
        // Save and restore scope the clip to this one text; the font and pen set above are simply
        // replaced by the next text.
        painter.save();
        painter.setClipRect(text.rect);
        // Single line, top-left and clipped, so a text taller than its rectangle is cut at the
        // bottom.
        painter.drawText(text.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         fittedText(text));
        painter.restore();
    }
}
