#include "game/tips_window.h"

#include "core/string_table.h"
#include "game/tips_page_form.h"
#include "ui/image_button.h"
#include "ui/resource_ids.h"
#include "ui/skinned_window.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QVariantAnimation>

#include <algorithm>

void TipsReadiness::markReady()
{
    if (m_ready)
        return;
    m_ready = true;
    emit ready();
}

TipsWindow::TipsWindow(TipsReadiness& readiness, QScreen* monitor)
    : PageDialog(IDB_TIPS_BACKGROUND, kSize, nullptr,
                 Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_form(adoptPage(std::make_unique<TipsPageForm>(this))), m_slide(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("TipsWindow"));
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    // The game keeps the keyboard while the tips come and go.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setEscapeKey(EscapeKey::Ignored);

    connect(m_form, &TipsPageForm::contentFound, &readiness, &TipsReadiness::markReady);
    m_form->open(loadString(IDS_TIPS_PAGE));

    // Shown with the page.
    addCloseButton(QRect(kSize.width() - 24, 5, 22, 22))->hide();

    if (QScreen* screen = monitor ? monitor : QGuiApplication::primaryScreen()) {
        setScreen(screen);
        const QRect work = screen->availableGeometry();
        move(work.right() + 1 - kSize.width(), work.bottom() + 1 - kSize.height());
    }

    // Revealed from the bottom edge upwards, in place.
    m_slide->setDuration(kSlideMs);
    m_slide->setStartValue(0);
    m_slide->setEndValue(kSize.height());
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int shown = std::max(1, value.toInt());
        setMask(m_fullRegion & QRegion(0, kSize.height() - shown, kSize.width(), shown));
    });
    connect(m_slide, &QVariantAnimation::finished, this, [this] {
        setMask(m_fullRegion);
        m_contentTimer.start();
    });
    m_contentTimer.setSingleShot(true);
    m_contentTimer.setInterval(kContentDelayMs);
    connect(&m_contentTimer, &QTimer::timeout, this, &TipsWindow::showContents);

    if (readiness.isReady())
        QTimer::singleShot(0, this, &TipsWindow::slideIn);
    else
        connect(&readiness, &TipsReadiness::ready, this, &TipsWindow::slideIn);
}

TipsWindow::~TipsWindow() = default;

void TipsWindow::reject()
{
    PageDialog::reject();
    setState(State::Closed);
}

void TipsWindow::slideIn()
{
    if (m_state != State::Waiting)
        return;
    show();
    // Showing gives the look its shape; the slide reveals that shape
    // from its bottom line upwards, before anything is drawn.
    m_fullRegion = look()->visibleRegion();
    setMask(m_fullRegion & QRegion(0, kSize.height() - 1, kSize.width(), 1));
    setState(State::Sliding);
    m_slide->start();
}

void TipsWindow::showContents()
{
    if (m_state != State::Sliding)
        return;
    closeButton()->show();
    closeButton()->raise();
    m_form->showPage();
    setState(State::Shown);
}

void TipsWindow::setState(State state)
{
    m_state = state;
    emit stateChanged(state);
}

void TipsWindow::changeEvent(QEvent* event)
{
    PageDialog::changeEvent(event);
    // Activated with the pointer elsewhere (the keyboard, the window
    // system): not the player's click, so the game gets the focus back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !isMinimized() &&
        !rect().contains(mapFromGlobal(QCursor::pos())))
        emit focusHandBackWanted();
}
