/*
 * Paints the cleaning overlay: a white fill under a tiled picture, one of four spinner frames and
 * the elided cleaning text, all placed from the window's centre. showOver starts a QBasicTimer
 * whose ticks reach advance every kFrameIntervalMs. advance repaints only the spinner's rectangle
 * and reports the frame's picture number. stop halts the timer and hides, but m_frameIndex keeps
 * its value, so the next showing goes on from that frame.
 */
#include "game/cleaning_overlay.h"

#include "core/string_table.h"
#include "ui/resource_ids.h"
#include "ui/resource_pictures.h"
#include "ui/skin_font.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>

namespace {

constexpr int kFrameSide = 23;
constexpr int kSpinnerLift = 40;
constexpr QSize kTextBox{200, 31};
constexpr int kFontPixels = 14;
constexpr QRgb kTextColour = 0xFFFFF5D3;
constexpr std::array<int, 4> kFramePictures{IDP_SPINNER_1, IDP_SPINNER_2, IDP_SPINNER_3,
                                            IDP_SPINNER_4};

} // namespace

CleaningOverlay::CleaningOverlay(QWidget* gameWindow)
    : QWidget(gameWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint),
      m_currentFrame(kFramePictures[0])
{
    setObjectName(QStringLiteral("CleaningOverlay"));
    setWindowTitle(gameWindow ? gameWindow->windowTitle() : QString());
    m_tile = loadPngImage(IDP_OVERLAY_TILE);
    for (std::size_t i = 0; i < kFramePictures.size(); ++i)
        m_frames[i] = loadPngImage(kFramePictures[i]);
    // 229 of 255 is about 0.9 opacity, applied to the whole window, text included.
    setWindowOpacity(kOpacity / 255.0);
    // Every pixel is painted, so nothing needs erasing first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hide();
}

void CleaningOverlay::showOver(const QRect& screenRect)
{
    setGeometry(screenRect);
    m_timer.start(kFrameIntervalMs, this);
    show();
}

void CleaningOverlay::stop()
{
    m_timer.stop();
    hide();
}

QRect CleaningOverlay::frameRect() const
{
    // Example: on an 800 by 600 window the frame sits at (388, 248), since (800-23)/2 is 388 and
    // (600-23)/2 - 40 is 248.
    return {(width() - kFrameSide) / 2, (height() - kFrameSide) / 2 - kSpinnerLift, kFrameSide,
            kFrameSide};
}

QRect CleaningOverlay::textRect() const
{
    return {(width() - kTextBox.width()) / 2, (height() - kTextBox.height()) / 2, kTextBox.width(),
            kTextBox.height()};
}

void CleaningOverlay::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (!m_tile.isNull())
        painter.drawTiledPixmap(rect(), QPixmap::fromImage(m_tile));
    // Turns the picture number back into its slot in m_frames by its distance from the first
    // spinner picture number.
    const QImage& frame = m_frames[std::size_t(m_currentFrame - kFramePictures[0])];
    if (!frame.isNull())
        painter.drawImage(frameRect().topLeft(), frame);
    painter.setFont(arialFont(kFontPixels));
    painter.setPen(QColor::fromRgba(kTextColour));
    const QRect box = textRect();
    const QString text = painter.fontMetrics().elidedText(loadString(IDS_CACHE_CLEANING),
                                                          Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, text);
}

void CleaningOverlay::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        advance();
}

void CleaningOverlay::advance()
{
    // m_frameIndex runs from 1 to 4. After the fourth frame it is 5, so the next tick resets it to
    // 1 and shows the first picture again.
    if (m_frameIndex < 1 || m_frameIndex > int(kFramePictures.size()))
        m_frameIndex = 1;
    m_currentFrame = kFramePictures[std::size_t(m_frameIndex - 1)];
    // Only the spinner changes: the rest of the window is left as painted.
    repaint(frameRect());
    ++m_frameIndex;
    emit frameShown(m_currentFrame);
}
