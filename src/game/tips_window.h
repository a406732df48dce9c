#pragma once

#include "ui/page_dialog.h"

#include <QObject>
#include <QRegion>
#include <QTimer>

class QScreen;
class QVariantAnimation;
class TipsPageForm;

// Whether a tips page with its "content" has completed in this run. The
// tips schedule keeps it for every tips window it makes: once one page has
// shown it works, each later window slides in at once.
class TipsReadiness : public QObject
{
    Q_OBJECT
public:
    bool isReady() const { return m_ready; }
    void markReady();

signals:
    void ready();

private:
    bool m_ready = false;
};

// The floating tips: a small skinned 278 x 262 window in the bottom-right
// corner of the game monitor's work area, showing the platform's tips
// page. Hidden until the tips are ready; then it slides up from the bottom
// over 300 ms and, 300 ms later, shows its page and close button. It never
// takes the keyboard from the game: it shows without activation, and when
// activated other than by a click into it, it asks for the game window to
// be brought back. Its close button (or the window system's close) hides it
// for good.
class TipsWindow : public PageDialog
{
    Q_OBJECT
public:
    static constexpr QSize kSize{278, 262};
    static constexpr int kSlideMs = 300;
    static constexpr int kContentDelayMs = 300;

    enum class State
    {
        Waiting,
        Sliding,
        Shown,
        Closed
    };
    Q_ENUM(State)

    // Placed at the bottom right of `monitor`'s work area (the game window's
    // monitor; the primary one when none is given).
    explicit TipsWindow(TipsReadiness& readiness, QScreen* monitor = nullptr);
    ~TipsWindow() override;

    State state() const { return m_state; }
    TipsPageForm* form() const { return m_form; }

    void reject() override;

signals:
    void stateChanged(TipsWindow::State state);
    // Activated other than by a click: the game window should have the focus.
    void focusHandBackWanted();

protected:
    void changeEvent(QEvent* event) override;

private:
    void slideIn();
    void showContents();
    void setState(State state);

    TipsPageForm* m_form;
    QVariantAnimation* m_slide;
    QTimer m_contentTimer;
    QRegion m_fullRegion;
    State m_state = State::Waiting;
};
