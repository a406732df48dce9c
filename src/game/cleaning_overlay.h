#pragma once

#include <QBasicTimer>
#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>

// The translucent dark window that covers the game window while the cache
// cleaner works: a four-frame spinner 40 pixels above the centre and the
// "cleaning" text under it. Being a window of its own over the game window's
// whole rectangle, it takes every click meant for the game. It does no work:
// the game window shows it over its rectangle and hides it when the cleaner
// is done. The spinner carries on where it stopped from one cleaning to the
// next.
class CleaningOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kOpacity = 229; // of 255, the whole window
    static constexpr int kFrameIntervalMs = 200;

    explicit CleaningOverlay(QWidget* gameWindow);

    // Covers exactly `screenRect` (the game window's rectangle in screen
    // coordinates), starts the spinner and shows.
    void showOver(const QRect& screenRect);
    // Stops the spinner and hides.
    void stop();

    bool isAnimating() const { return m_timer.isActive(); }
    // The picture number of the frame shown, and where it is drawn.
    int currentFrame() const { return m_currentFrame; }
    QRect frameRect() const;
    QRect textRect() const;

signals:
    // A spinner tick has put up the frame with that picture number.
    void frameShown(int pictureId);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void advance();

    QImage m_tile;
    std::array<QImage, 4> m_frames;
    int m_currentFrame;
    int m_frameIndex = 1;
    QBasicTimer m_timer;
};
