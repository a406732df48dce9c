#pragma once

#include "game/tips_window.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <memory>

// The floating tips of one run: every 15 minutes a new tips window takes
// the place of the last. The clock runs from the schedule's creation, so the
// first tips come a whole period after the launcher started, whatever the
// login took. Once one tips page has shown its content, later windows slide
// in at once. A tips window activated other than by a click hands the
// keyboard back to the game window.
class TipsSchedule : public QObject
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 15 * 60 * 1000;

    explicit TipsSchedule(QWidget* gameWindow);
    ~TipsSchedule() override;

    // The next turn now: the current tips window goes, a new one comes.
    void showNext();

    TipsWindow* current() const { return m_current.get(); }

private:
    QWidget* m_gameWindow;
    QTimer m_timer;
    TipsReadiness m_readiness;
    std::unique_ptr<TipsWindow> m_current;
};
