#include "game/game_window.h"

#include "core/statistics.h"
#include "core/string_table.h"
#include "core/update_log.h"
#include "game/command_ids.h"
#include "game/game_logging.h"
#include "game/game_tray_icon.h"
#include "game/game_view.h"
#include "game/server_number.h"
#include "game/server_window.h"
#include "game/toolbar_layout.h"
#include "os/global_hotkeys.h"
#include "ui/image_button.h"
#include "ui/quit_question.h"
#include "ui/skinned_window.h"
#include "ui/window_drag.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDialog>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {

constexpr int kRoundCorner = 16;

QScreen* primaryScreen()
{
    return QGuiApplication::primaryScreen();
}

// The place of the more-functions popup under the more button (screen
// coordinates): centred 53 pixels left of the button's middle, 3 pixels up
// into it, 82 x 96.
QRect morePopupGeometry(const QRect& moreButton)
{
    return QRect(moreButton.left() + moreButton.width() / 2 - 53, moreButton.top() + moreButton.height() - 3, 82, 96);
}

} // namespace

// The system-wide grabs, as the hotkey registry registers them; presses
// arrive as the game window's hotkeys.
class GameWindow::HotKeyGrabs : public HotKeyTarget
{
public:
    explicit HotKeyGrabs(GameWindow* window)
    {
        QObject::connect(&m_grabs, &GlobalHotkeys::activated, window, &GameWindow::onHotKey);
    }
    void unregisterHotKey(int id) override { m_grabs.unregisterHotKey(id); }
    void registerHotKey(int id, std::uint32_t modifiers, std::uint32_t keyCode) override
    {
        const bool granted = m_grabs.registerHotKey(id, modifiers, keyCode);
        qCDebug(lcGame) << "hotkey" << id << (granted ? "registered" : "not available");
    }

private:
    GlobalHotkeys m_grabs;
};

GameWindow::GameWindow(Services services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint),
      m_services(std::move(services)), m_hotKeyGrabs(std::make_unique<HotKeyGrabs>(this)),
      m_hotKeys(std::make_unique<HotKeyRegistry>(*m_hotKeyGrabs))
{
    setObjectName(QStringLiteral("GameWindow"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_look = new SkinnedWindowLook(this);
    m_drag = new WindowDrag(this);
    m_trayIcon = new GameTrayIcon(this);
    connect(m_trayIcon, &GameTrayIcon::command, this, &GameWindow::onCommand);
    connect(m_trayIcon, &GameTrayIcon::iconPressed, this, &GameWindow::onTrayIconPressed);
    connect(m_trayIcon, &GameTrayIcon::menuRequested, this, &GameWindow::onTrayMenuRequested);

    m_tipsTimer.setInterval(kTipsTimerPeriodMs);
    connect(&m_tipsTimer, &QTimer::timeout, this, &GameWindow::onTipsTimer);
    m_fitTimer.setInterval(kFitWorkAreaTimerPeriodMs);
    m_fitTimer.setSingleShot(true);
    connect(&m_fitTimer, &QTimer::timeout, this, &GameWindow::fitToWorkArea);

    createButtons();
    // The window exists, unseen, while the login runs: the tips clock runs from here.
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    resize(kRestoredSize);
    m_tipsTimer.start();
}

GameWindow::~GameWindow()
{
    // The popup, the overlay mask and the tips window go with this window
    // once they exist; the tray icon goes unless the quit took it already.
    if (m_trayIcon->isAdded())
        m_trayIcon->remove();
}

int GameWindow::exec(const LoginOutcome& login)
{
    onInitDialog(login);
    if (m_runEnded)
        return 0;
    QEventLoop loop;
    m_runLoop = &loop;
    const int status = loop.exec();
    m_runLoop = nullptr;
    hide();
    return status;
}

bool GameWindow::onInitDialog(const LoginOutcome& login)
{
    const QString gameUrl = login.gameUrl;
    m_userCode = login.userCode;
    m_userId = login.userId;
    m_balance = login.balance;

    m_trayIcon->add();
    for (const ToolbarButtonSpec& spec : toolbarButtons()) {
        ImageButton* button = m_buttons.at(spec.command);
        button->setImages(spec.normalPicture, spec.hoverPicture, spec.pressedPicture);
        if (spec.toolTip)
            button->setToolTipText(QString::fromUtf16(spec.toolTip), true);
    }
    m_bandPictures = TitleBand::Pictures::load();
    m_hotKeys->registerHotKeys();

    m_gameView = new GameView(this);
    m_gameView->setGeometry(0, kBandHeight, kRestoredSize.width(), kRestoredSize.height() - kBandHeight);
    connect(m_gameView, &GameView::documentComplete, this, &GameWindow::onDocumentComplete);
    // The buttons stay above the view, whatever the layout.
    for (const auto& [command, button] : m_buttons)
        button->raise();
    if (!gameUrl.isEmpty()) {
        updateServerNumber(gameUrl);
        m_gameView->navigate2(gameUrl);
    }

    // Centred: this is the restored placement for the rest of the run.
    QRect restored(QPoint(0, 0), kRestoredSize);
    if (QScreen* screen = primaryScreen())
        restored.moveCenter(screen->availableGeometry().center());
    m_restoredGeometry = restored;
    setGeometry(restored);
    carry(m_placement.startUp());
    show();
    activateWindow();
    m_gameView->setFocus();

    // The more-functions popup and the overlay mask are created here, hidden,
    // with this window as their parent, once they exist.

    m_userCodeTipActive = false;
    m_gameView->setGameWindow(this);
    createShortcuts();
    return true;
}

void GameWindow::createButtons()
{
    for (const ToolbarButtonSpec& spec : toolbarButtons()) {
        auto* button = new ImageButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(spec.command));
        button->setGeometry(toolbarButtonRect(spec, kRestoredSize.width()));
        connect(button, &ImageButton::clicked, this, [this, id = spec.command] { onCommand(id); });
        m_buttons.emplace(spec.command, button);
    }
}

void GameWindow::createShortcuts()
{
    // The accelerator: F5 reloads the game wherever the focus is in this window.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refresh->setContext(Qt::WindowShortcut);
    connect(refresh, &QShortcut::activated, this, [this] { onCommand(ID_ACCEL_REFRESH); });
    // Escape is the cancel command, which only ever leaves full screen.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WindowShortcut);
    connect(cancel, &QShortcut::activated, this, [this] { onCommand(IDCMD_CANCEL); });
}

ImageButton* GameWindow::button(int command) const
{
    const auto it = m_buttons.find(command);
    return it == m_buttons.end() ? nullptr : it->second;
}

void GameWindow::onCommand(int id)
{
    qCDebug(lcGame) << "command:" << id;
    switch (id) {
    case IDCMD_CANCEL:
        carry(m_placement.cancel());
        break;
    case IDC_BTN_CLOSE:
        hideMorePopup();
        quitConfirmation();
        break;
    case IDC_BTN_RESTORE:
        carry(m_placement.restore());
        break;
    case IDC_BTN_MINIMIZE:
        carry(m_placement.minimizeButton());
        break;
    case IDC_BTN_FULL_SCREEN:
        carry(m_placement.enterFullScreen(true));
        break;
    case IDC_BTN_HIDE_GAME:
        carry(m_placement.hideGame());
        break;
    case IDC_BTN_SELECT_SERVER:
        selectServer();
        break;
    case IDC_BTN_MAXIMIZE:
        carry(m_placement.maximize());
        setFocus();
        update();
        break;
    case IDC_BTN_MORE:
        openMorePopup();
        break;
    case IDC_BTN_CHARGE:
        openRecharge();
        break;
    case IDC_BTN_REFRESH:
        hideMorePopup();
        sendStatistic(STAT_REFRESH);
        refresh();
        break;
    case IDCMD_CLEANING_DONE:
        onCleaningDone();
        break;
    case ID_TRAY_TOGGLE_VISIBILITY:
        carry(m_placement.toggleVisibility(isVisible()));
        break;
    case ID_TRAY_CLEAN_CACHE:
        hideMorePopup();
        startCacheClean();
        break;
    case ID_TRAY_QUIT:
        sendStatistic(STAT_QUIT);
        quitConfirmation();
        break;
    case ID_ACCEL_REFRESH:
        hideMorePopup();
        sendStatistic(STAT_REFRESH);
        refresh();
        repaint();
        break;
    default:
        break;
    }
}

void GameWindow::onHotKey(int id)
{
    qCDebug(lcGame) << "hotkey pressed:" << id;
    switch (id) {
    case HOTKEY_BOSS_KEY:
        carry(m_placement.bossKey(isVisible()));
        break;
    case HOTKEY_FULL_SCREEN:
        carry(m_placement.fullScreenHotKey(isInForeground()));
        break;
    case HOTKEY_SCREENSHOT:
        openScreenshot();
        break;
    default:
        break;
    }
}

bool GameWindow::isInForeground() const
{
    // This window, or the window of its own that was active last.
    for (const QWidget* window = QApplication::activeWindow(); window; window = window->parentWidget()) {
        if (window == this)
            return true;
    }
    return false;
}

void GameWindow::carry(const PlacementStep& step)
{
    if (step.ignored)
        return;
    if (step.focusView && m_gameView)
        m_gameView->setFocus();
    if (step.hidePopup)
        hideMorePopup();
    if (step.ping)
        sendStatistic(step.ping);
    if (step.visibility == PlacementStep::Visibility::Show)
        show();
    if (step.layout)
        applyLayout(*step.layout);
    if (step.showAllButtons) {
        showAllButtons(*step.showAllButtons);
        if (*step.showAllButtons)
            showMaximizeButton(!m_placement.maximizedFlag());
    }
    if (step.minimize) {
        if (m_gameView)
            m_gameView->setFocus();
        setSystemState(windowState() | Qt::WindowMinimized);
    }
    if (step.visibility == PlacementStep::Visibility::Hide)
        hide();
    if (step.bringToFront) {
        raise();
        activateWindow();
    }
    if (step.startFitTimer)
        m_fitTimer.start();
}

void GameWindow::setSystemState(Qt::WindowStates state)
{
    ++m_ownStateChanges;
    setWindowState(state);
    --m_ownStateChanges;
}

void GameWindow::applyLayout(GameLayout layout)
{
    ++m_ownStateChanges;
    m_appliedLayout = layout;
    switch (layout) {
    case GameLayout::WorkArea:
        m_look->setRoundCorners(kRoundCorner, kRoundCorner);
        setSystemState(Qt::WindowMaximized);
        fitToWorkArea();
        layoutToolbar();
        showMaximizeButton(false);
        break;
    case GameLayout::Restored:
        m_look->setRoundCorners(kRoundCorner, kRoundCorner);
        setSystemState(Qt::WindowNoState);
        setGeometry(m_restoredGeometry);
        layoutToolbar();
        placeGameView();
        showMaximizeButton(true);
        update(QRect(QPoint(0, 0), kRestoredSize));
        break;
    case GameLayout::FullScreen: {
        // The region is a plain rectangle while the view covers the screen.
        m_look->setRoundCorners(0, 0);
        setSystemState(Qt::WindowFullScreen);
        const QRect screen = primaryScreen() ? primaryScreen()->geometry() : QRect(QPoint(0, 0), kRestoredSize);
        setGeometry(QRect(QPoint(0, 0), screen.size()));
        placeGameView();
        repaint();
        break;
    }
    }
    --m_ownStateChanges;
    qCDebug(lcGame).noquote() << "layout:"
                              << (layout == GameLayout::WorkArea   ? "work area"
                                  : layout == GameLayout::Restored ? "restored"
                                                                   : "full screen")
                              << geometry();
}

bool GameWindow::isZoomed() const
{
    // The layout last applied: a window manager may not report the state
    // back, and without one X keeps none.
    return m_appliedLayout != GameLayout::Restored;
}

void GameWindow::placeGameView()
{
    if (!m_gameView)
        return;
    if (m_appliedLayout == GameLayout::FullScreen)
        m_gameView->setGeometry(rect());
    else
        m_gameView->setGeometry(0, kBandHeight, width(), qMax(0, height() - kBandHeight));
}

void GameWindow::showMaximizeButton(bool maximize)
{
    m_buttons.at(IDC_BTN_MAXIMIZE)->setVisible(maximize);
    m_buttons.at(IDC_BTN_RESTORE)->setVisible(!maximize);
}

void GameWindow::layoutToolbar()
{
    const int clientWidth = width();
    for (const ToolbarButtonSpec& spec : toolbarButtons())
        m_buttons.at(spec.command)->setGeometry(toolbarButtonRect(spec, clientWidth));
}

void GameWindow::showAllButtons(bool show)
{
    for (const int command : toolbarShowOrder())
        m_buttons.at(command)->setVisible(show);
}

void GameWindow::fitToWorkArea()
{
    QScreen* screen = primaryScreen();
    if (!screen)
        return;
    // At the screen's origin with the work area's size.
    const QRect workArea = screen->availableGeometry();
    setGeometry(QRect(QPoint(0, 0), workArea.size()));
    placeGameView();
    update();
}

void GameWindow::hideMorePopup()
{
    m_buttons.at(IDC_BTN_MORE)->setHeldPressed(false);
    // The more-functions popup, once it exists, is hidden here, and this
    // window repaints at once where it covered it.
}

void GameWindow::openMorePopup()
{
    ImageButton* more = m_buttons.at(IDC_BTN_MORE);
    more->setHeldPressed(true);
    more->repaint();
    const QRect buttonOnScreen(more->mapToGlobal(QPoint(0, 0)), more->size());
    sendStatistic(STAT_MORE);
    const QRect popupGeometry = morePopupGeometry(buttonOnScreen);
    // The more-functions popup is placed at popupGeometry and shown here once
    // it exists; it hides itself when it loses the focus.
    qCDebug(lcGame) << "more popup at" << popupGeometry;
}

void GameWindow::selectServer()
{
    hideMorePopup();
    sendStatistic(STAT_SELECT_SERVER);
    QString chosen;
    {
        ServerWindow selection(this);
        if (selection.exec() == ServerWindow::kQuitApplication) {
            endRun();
            return;
        }
        chosen = selection.getGameUrl();
    }
    if (chosen.isEmpty())
        return;
    // The title changes once the new page has completed.
    m_pendingGameUrl = chosen;
    qCDebug(lcGame).noquote() << "server chosen:" << chosen;
    if (m_gameView)
        m_gameView->navigate2(chosen);
}

void GameWindow::refresh()
{
    if (m_gameView)
        m_gameView->refresh();
}

void GameWindow::openRecharge()
{
    hideMorePopup();
    sendStatistic(STAT_RECHARGE);
    openInSystemBrowser(rechargeAddress(m_serverNumber, m_userId), QStringLiteral("Try OnBnClickedBtnCharge"));
}

void GameWindow::openOfficialSite()
{
    hideMorePopup();
    sendStatistic(STAT_OFFICIAL_SITE);
    openInSystemBrowser(loadString(IDS_OFFICIAL_SITE), QStringLiteral("Try OnBnClickedBtnOpenOfficeNet"));
}

void GameWindow::openInSystemBrowser(const QString& address, const QString& step)
{
    // Only web addresses go to the system's browser: the user id and server
    // number come from pages and must not turn the address into anything else.
    const QUrl url(address);
    const bool web = url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
    if (!web) {
        writeExceptionToUpdateLog(step, QStringLiteral("not a web address: %1").arg(address));
        return;
    }
    qCDebug(lcGame).noquote() << "opening in the web browser:" << address;
    if (!QDesktopServices::openUrl(url))
        writeExceptionToUpdateLog(step, QStringLiteral("no web browser could open %1").arg(address));
}

void GameWindow::openScreenshot()
{
    if (m_screenshotBusy)
        return;
    m_screenshotBusy = true;
    hideMorePopup();
    sendStatistic(STAT_SCREENSHOT);
    // The capture window runs here, modally; its result is not used.
    m_screenshotBusy = false;
}

void GameWindow::openSettings()
{
    hideMorePopup();
    sendStatistic(STAT_SETTINGS);
    m_hotKeys->snapshotHotKeys();
    // The settings window runs here, modally, with this window as its parent;
    // when it ends with result 1, m_hotKeys->registerHotKeys() registers the
    // hotkeys whose texts changed.
}

void GameWindow::startCacheClean()
{
    sendStatistic(STAT_CLEAN_CACHE);
    // The cache cleaner starts here: the overlay mask shows and animates
    // until the worker sends IDCMD_CLEANING_DONE.
}

void GameWindow::onCleaningDone()
{
    // Stops the overlay mask's animation and hides it, once it exists.
}

void GameWindow::onTipsTimer()
{
    // Every 15 minutes the floating tips window is replaced here, once it exists.
}

void GameWindow::onDocumentComplete(const QString& url)
{
    Q_UNUSED(url);
    if (m_pendingGameUrl.isEmpty())
        return;
    const QString pending = std::exchange(m_pendingGameUrl, QString());
    updateServerNumber(pending);
}

void GameWindow::updateServerNumber(const QString& address)
{
    const std::optional<QString> number = serverNumberFromAddress(address, loadString(IDS_GAME_CODE));
    if (!number)
        return;
    m_serverNumber = *number;
    qCDebug(lcGame).noquote() << "server number:" << m_serverNumber;
    update(TitleBand::kTitleTextArea);
}

void GameWindow::onTrayIconPressed()
{
    carry(m_placement.trayIconPressed());
}

void GameWindow::onTrayMenuRequested(const QPoint& cursor)
{
    raise();
    activateWindow();
    m_trayIcon->showMenuAt(cursor);
}

bool GameWindow::quitConfirmation()
{
    if (!askToQuit(this))
        return false;
    if (m_trayIcon->isAdded())
        m_trayIcon->remove();
    if (m_services.startUpdateProcess)
        m_services.startUpdateProcess();
    endRun();
    return true;
}

void GameWindow::endRun()
{
    if (m_runEnded)
        return;
    m_runEnded = true;
    qCDebug(lcGame) << "run ended";
    // A window still open over this one ends with the run.
    for (QDialog* dialog : findChildren<QDialog*>()) {
        if (dialog->isVisible())
            dialog->done(QDialog::Rejected);
    }
    if (m_runLoop)
        m_runLoop->exit(0);
    emit runEnded();
}

void GameWindow::paintEvent(QPaintEvent*)
{
    // Nothing of the band shows in full screen: the game view covers all.
    if (m_placement.fullScreenFlag())
        return;
    QPainter painter(this);
    TitleBand::paint(painter, width(), m_bandPictures,
                     TitleBand::layTexts(TitleBand::titleText(loadString(IDS_GAME_NAME), m_serverNumber),
                                         m_userCode, m_balance));
}

void GameWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window system may size the window itself; the band and the view follow.
    layoutToolbar();
    placeGameView();
}

void GameWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Where the player leaves the restored window is where it comes back.
    if (!m_ownStateChanges && m_appliedLayout == GameLayout::Restored && windowState() == Qt::WindowNoState)
        m_restoredGeometry.moveTopLeft(pos());
}

void GameWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !isZoomed()) {
        // The band drags the window.
        m_drag->begin(event->globalPosition().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void GameWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The popup closes as the pointer moves over the band (the popup itself
    // is another window and sees its own moves).
    hideMorePopup();
    const bool overUserCode = TitleBand::kUserCodeArea.contains(event->position().toPoint());
    if (overUserCode)
        QToolTip::showText(event->globalPosition().toPoint(), m_userCode, this, TitleBand::kUserCodeArea);
    else if (m_userCodeTipActive)
        QToolTip::hideText();
    m_userCodeTipActive = overUserCode;
    QWidget::mouseMoveEvent(event);
}

void GameWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag->end();
        carry(m_placement.doubleClickBand(isZoomed()));
        update();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void GameWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !m_ownStateChanges) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Restored by the window system (the taskbar): back into the work
        // area a moment later when that is the layout.
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
            carry(m_placement.systemRestore());
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_placement.fullScreenFlag()) {
        repaint();
    }
}

void GameWindow::closeEvent(QCloseEvent* event)
{
    // The system close asks about quitting and then, like Escape, only
    // ever leaves full screen; the window itself never closes this way.
    event->ignore();
    if (m_runEnded)
        return;
    quitConfirmation();
    onCommand(IDCMD_CANCEL);
}
