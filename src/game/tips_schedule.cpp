#include "game/tips_schedule.h"

TipsSchedule::TipsSchedule(QWidget* gameWindow) : QObject(gameWindow), m_gameWindow(gameWindow)
{
    m_timer.setInterval(kPeriodMs);
    connect(&m_timer, &QTimer::timeout, this, &TipsSchedule::showNext);
    m_timer.start();
}

TipsSchedule::~TipsSchedule() = default;

void TipsSchedule::showNext()
{
    // The last window goes first: two tips never show at once.
    m_current.reset();
    // On the game's monitor, at the bottom-right of its work area.
    m_current = std::make_unique<TipsWindow>(m_readiness, m_gameWindow->screen());
    connect(m_current.get(), &TipsWindow::focusHandBackWanted, this, [this] {
        if (!m_gameWindow->isVisible())
            return;
        m_gameWindow->raise();
        m_gameWindow->activateWindow();
    });
}
