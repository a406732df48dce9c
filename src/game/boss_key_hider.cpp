#include "game/boss_key_hider.h"

#include "game/game_logging.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace {

// Menus, drop-down lists and tooltips close instead of coming back.
bool isTransient(const QWidget* window)
{
    const Qt::WindowType type = window->windowType();
    return type == Qt::Popup || type == Qt::ToolTip;
}

// Not a window of the launcher's own: the tray icon where the tray embeds
// it (Qt gives it a window of its own that no window manager manages). It
// must stay: it is the way back.
bool isTrayIcon(const QWidget* window)
{
    return window->inherits("QSystemTrayIconSys") ||
           window->objectName() == QLatin1String("QSystemTrayIconSys") ||
           window->windowFlags().testFlag(Qt::BypassWindowManagerHint);
}

// QDialog's own setVisible(false) ends a running exec(); the plain widget's
// keeps the dialog's loop running while it is off the screen.
void setOnScreen(QWidget* window, bool shown)
{
    window->QWidget::setVisible(shown);
}

} // namespace

BossKeyHider::BossKeyHider(QWidget* gameWindow) : QObject(gameWindow), m_gameWindow(gameWindow) {}

BossKeyHider::~BossKeyHider()
{
    if (m_hiding)
        qApp->removeEventFilter(this);
}

void BossKeyHider::hideAll()
{
    if (m_hiding) {
        m_gameWindow->hide();
        return;
    }
    m_hiding = true;
    m_others.clear();
    m_modals.clear();
    m_keyboardWindow = QApplication::activeWindow();
    // The modal windows from the top of Qt's stack down: taking one off
    // the screen takes it off the stack, so the next one is on top.
    while (QWidget* modal = QApplication::activeModalWidget()) {
        if (!modal->isVisible())
            break;
        m_modals.prepend(modal);
        setOnScreen(modal, false);
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window == m_gameWindow || !window->isVisible() || isTrayIcon(window))
            continue;
        if (isTransient(window))
            window->hide();
        else
            takeOff(window);
    }
    m_gameWindow->hide();
    qApp->installEventFilter(this);
    qCDebug(lcGame) << "hidden with the game window:" << m_others.size() << "windows,"
                    << m_modals.size() << "modal";
}

void BossKeyHider::takeOff(QWidget* window)
{
    m_others.append(window);
    setOnScreen(window, false);
}

void BossKeyHider::showAll()
{
    if (!m_hiding) {
        m_gameWindow->show();
        return;
    }
    m_hiding = false;
    qApp->removeEventFilter(this);
    m_gameWindow->show();
    for (const QPointer<QWidget>& window : std::as_const(m_others)) {
        if (window)
            setOnScreen(window, true);
    }
    for (const QPointer<QWidget>& window : std::as_const(m_keptOff)) {
        if (!window)
            continue;
        // Mapped only by a showing without the attribute.
        const bool shown = window->isVisible();
        if (shown)
            setOnScreen(window, false);
        window->setAttribute(Qt::WA_DontShowOnScreen, false);
        if (shown)
            setOnScreen(window, true);
    }
    // Shown bottom first, each goes back on top of Qt's modal stack.
    for (const QPointer<QWidget>& modal : std::as_const(m_modals)) {
        if (modal)
            setOnScreen(modal, true);
    }
    m_others.clear();
    m_modals.clear();
    m_keptOff.clear();
    // After the game window's own bid for the keyboard on its showing.
    QTimer::singleShot(0, this, &BossKeyHider::giveKeyboardBack);
}

void BossKeyHider::giveKeyboardBack()
{
    if (m_hiding)
        return;
    QWidget* target = QApplication::activeModalWidget();
    if (!target && m_keyboardWindow && m_keyboardWindow->isVisible())
        target = m_keyboardWindow;
    if (!target)
        target = m_gameWindow;
    m_keyboardWindow.clear();
    if (!target->isVisible())
        return;
    target->raise();
    target->activateWindow();
}

void BossKeyHider::forget(QWidget* window)
{
    m_others.removeAll(window);
    m_modals.removeAll(window);
    if (m_keptOff.removeAll(window))
        window->setAttribute(Qt::WA_DontShowOnScreen, false);
}

bool BossKeyHider::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !m_hiding)
        return false;
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || !window->isWindow() || window == m_gameWindow || isTransient(window) ||
        isTrayIcon(window) || window->isModal() || m_others.contains(window) ||
        m_keptOff.contains(window))
        return false;
    // The showing is under way and maps the window next: with this it stays
    // unmapped until the game comes back.
    window->setAttribute(Qt::WA_DontShowOnScreen, true);
    m_keptOff.append(window);
    return false;
}
