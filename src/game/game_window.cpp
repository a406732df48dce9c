#include "game/game_window.h"

#include "capture/capture_window.h"
#include "core/string_table.h"
#include "game/cache_cleaner.h"
#include "game/cleaning_overlay.h"
#include "game/command_ids.h"
#include "game/game_commands.h"
#include "game/game_drawing_pause.h"
#include "game/game_logging.h"
#include "game/game_tray_icon.h"
#include "game/game_view.h"
#include "game/more_popup.h"
#include "game/placement_applier.h"
#include "game/server_page_form.h"
#include "game/server_window.h"
#include "game/system_browser.h"
#include "game/tips_schedule.h"
#include "game/title_band.h"
#include "game/toolbar.h"
#include "game/toolbar_layout.h"
#include "settings/settings_page_form.h"
#include "settings/settings_window.h"
#include "ui/image_button.h"
#include "ui/quit_question.h"
#include "ui/skinned_window.h"
#include "ui/window_drag.h"
#include "web/browser_page.h"
#include "web/keyboard_on_show.h"
#include "web/page_preparer.h"
#include "web/web_profile.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QWindowStateChangeEvent>

#include <utility>

GameWindow::GameWindow(Services services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint),
      m_services(std::move(services)), m_hotkeys(new GameHotkeys(this))
{
    setObjectName(QStringLiteral("GameWindow"));
    // The band and the view cover the whole window.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Shown after the login and by the boss key: the player plays at once.
    new KeyboardOnShow(this);
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    resize(kRestoredSize);
    m_look = new SkinnedWindowLook(this);
    m_drag = new WindowDrag(this);
    m_band = new TitleBand(this);
    m_commands = new GameCommands(this);
    m_toolbar = new Toolbar(this, *m_commands);
    m_placement = new PlacementApplier(this, m_look, m_toolbar, TitleBand::kHeight);
    m_placement->setHideWay([this] {
        return hideWay(m_hotkeys->bossKeyReachesEverywhere(),
                       QSystemTrayIcon::isSystemTrayAvailable());
    });
    m_trayIcon = new GameTrayIcon(m_commands->trayActions(), this);
    m_morePopup = new MorePopup(this, *m_commands);
    m_overlay = new CleaningOverlay(this);
    m_cacheCleaner = new CacheCleaner(this);
    // The window exists, unseen, while the login runs: the tips clock runs from here.
    m_tips = new TipsSchedule(this);
    m_serverPage = new PagePreparer(this);

    connectCommands();
    connect(m_commands, &GameCommands::popupHideWanted, this, &GameWindow::hideMorePopup);
    connect(m_placement, &PlacementApplier::popupHideWanted, this, &GameWindow::hideMorePopup);
    // The popup closes as the pointer moves over the band (the popup itself
    // is another window and sees its own moves).
    connect(m_band, &TitleBand::pointerMoved, this, &GameWindow::hideMorePopup);
    connect(m_trayIcon, &GameTrayIcon::iconPressed, m_placement,
            &PlacementApplier::trayIconPressed);
    connect(m_cacheCleaner, &CacheCleaner::finished, this, &GameWindow::onCleaningDone);
    connect(m_hotkeys, &GameHotkeys::bossKeyPressed, m_placement, &PlacementApplier::bossKey);
    connect(m_hotkeys, &GameHotkeys::fullScreenPressed, m_placement,
            &PlacementApplier::fullScreenHotkey);
    connect(m_hotkeys, &GameHotkeys::screenshotPressed,
            m_commands->popupAction(IDC_POPUP_SCREENSHOT), &QAction::trigger);
    // The tray names the boss key only while it is one.
    connect(m_hotkeys, &GameHotkeys::bossKeyChanged, m_trayIcon, &GameTrayIcon::showBossKey);
}

GameWindow::~GameWindow()
{
    // The popup and the overlay go with this window, the cache cleaner after
    // its worker; the tray icon goes unless the quit took it already.
    if (m_trayIcon->isAdded())
        m_trayIcon->remove();
}

void GameWindow::connectCommands()
{
    const std::pair<int, void (PlacementApplier::*)()> placementSlots[] = {
        {IDCMD_CANCEL, &PlacementApplier::leaveFullScreen},
        {IDC_BTN_RESTORE, &PlacementApplier::restore},
        {IDC_BTN_MAXIMIZE, &PlacementApplier::maximize},
        {IDC_BTN_MINIMIZE, &PlacementApplier::minimizeByButton},
        {IDC_BTN_FULL_SCREEN, &PlacementApplier::enterFullScreen},
        {IDC_BTN_HIDE_GAME, &PlacementApplier::hideGame},
        {ID_TRAY_TOGGLE_VISIBILITY, &PlacementApplier::toggleVisibility},
    };
    for (const auto& [command, slot] : placementSlots)
        connect(m_commands->action(command), &QAction::triggered, m_placement, slot);
    const std::pair<int, void (GameWindow::*)()> windowSlots[] = {
        {IDC_BTN_CLOSE, &GameWindow::confirmQuit},
        {IDC_BTN_SELECT_SERVER, &GameWindow::selectServer},
        {IDC_BTN_MORE, &GameWindow::openMorePopup},
        {IDC_BTN_CHARGE, &GameWindow::openRecharge},
        {IDC_BTN_REFRESH, &GameWindow::refresh},
        {ID_TRAY_CLEAN_CACHE, &GameWindow::startCacheClean},
        {ID_TRAY_QUIT, &GameWindow::confirmQuit},
        {ID_ACCEL_REFRESH, &GameWindow::refresh},
    };
    for (const auto& [command, slot] : windowSlots)
        connect(m_commands->action(command), &QAction::triggered, this, slot);
    const std::pair<int, void (GameWindow::*)()> popupSlots[] = {
        {IDC_POPUP_OFFICIAL_SITE, &GameWindow::openOfficialSite},
        {IDC_POPUP_SCREENSHOT, &GameWindow::openScreenshot},
        {IDC_POPUP_CLEAN_CACHE, &GameWindow::startCacheClean},
        {IDC_POPUP_SETTINGS, &GameWindow::openSettings},
    };
    for (const auto& [command, slot] : popupSlots)
        connect(m_commands->popupAction(command), &QAction::triggered, this, slot);
}

void GameWindow::start(const GameEntry& entry)
{
    if (std::exchange(m_started, true))
        return;
    m_userId = entry.userId;
    m_band->setPlayer(entry.userCode, entry.balance);
    m_trayIcon->add();
    m_toolbar->loadPictures();
    m_band->loadPictures();
    m_hotkeys->registerAll();

    m_gameView = new GameView(this);
    m_gameView->setGeometry(0, TitleBand::kHeight, kRestoredSize.width(),
                            kRestoredSize.height() - TitleBand::kHeight);
    connect(m_gameView, &GameView::documentComplete, this, &GameWindow::onDocumentComplete);
    if (const QColor backdrop = m_band->backdropColour(); backdrop.isValid())
        m_gameView->showBackdropUntilLoaded(backdrop);
    m_placement->setView(m_gameView);
    // The buttons stay above the view, whatever the layout.
    m_toolbar->raise();
    if (!entry.gameUrl.isEmpty()) {
        m_band->showServerOf(entry.gameUrl);
        m_gameView->navigate2(entry.gameUrl);
    }

    // Centred on the player's monitor: this is the restored placement for
    // the rest of the run, and the monitor the game starts on.
    QRect restored(QPoint(0, 0), kRestoredSize);
    if (QScreen* screen = playersMonitor()) {
        setScreen(screen);
        restored.moveCenter(screen->availableGeometry().center());
    }
    m_placement->startUp(restored);
    show();
    activateWindow();
    m_gameView->setFocus();

    // From here on a press in the page closes the popup.
    connect(m_gameView, &GameView::leftPressed, this, [this] {
        if (isVisible())
            hideMorePopup();
    });
    m_commands->enableShortcuts();
}

ImageButton* GameWindow::button(int command) const
{
    return m_toolbar->button(command);
}

const GamePlacement& GameWindow::placement() const
{
    return m_placement->placement();
}

QRect GameWindow::restoredGeometry() const
{
    return m_placement->restoredGeometry();
}

void GameWindow::hideMorePopup()
{
    m_toolbar->button(IDC_BTN_MORE)->setHeldPressed(false);
    if (m_morePopup->isVisible()) {
        m_morePopup->hide();
        // At once, where it covered the band.
        repaint();
    }
}

void GameWindow::openMorePopup()
{
    ImageButton* more = m_toolbar->button(IDC_BTN_MORE);
    more->setHeldPressed(true);
    more->repaint();
    const QRect buttonOnScreen(more->mapToGlobal(QPoint(0, 0)), more->size());
    const QRect popupGeometry = morePopupGeometry(buttonOnScreen);
    qCDebug(lcGame) << "more popup at" << popupGeometry;
    m_morePopup->popUp(popupGeometry);
}

void GameWindow::selectServer()
{
    QString chosen;
    {
        QElapsedTimer made;
        made.start();
        const bool prepared = m_serverPage->isReady();
        GameDrawingPause pause(m_gameView);
        ServerWindow selection(this, m_serverPage->take());
        connect(selection.form(), &PageForm::settled, &pause, &GameDrawingPause::resume);
        qCDebug(lcGame) << "server window made in" << made.elapsed() << "ms"
                        << (prepared ? "on a page prepared ahead" : "on a new page");
        if (selection.exec() == ServerWindow::kQuitApplication) {
            m_quitConfirmed = true;
            emit quitConfirmed();
            return;
        }
        chosen = selection.gameUrl();
    }
    m_serverPage->prepareSoon();
    if (chosen.isEmpty() || !m_gameView)
        return;
    // The title changes once the new page has completed.
    m_pendingGameUrl = chosen;
    qCDebug(lcGame).noquote() << "server chosen:" << chosen;
    m_gameView->navigate2(chosen);
}

void GameWindow::refresh()
{
    if (m_gameView)
        m_gameView->refresh();
}

void GameWindow::openRecharge()
{
    openInSystemBrowser(rechargeAddress(m_band->serverNumber(), m_userId),
                        QStringLiteral("opening the recharge page"));
}

void GameWindow::openOfficialSite()
{
    openInSystemBrowser(loadString(IDS_OFFICIAL_SITE), QStringLiteral("opening the official site"));
}

void GameWindow::openScreenshot()
{
    // One capture at a time: the hotkey pressed again while the screen is
    // frozen neither pings nor opens a second one.
    QAction* screenshot = m_commands->popupAction(IDC_POPUP_SCREENSHOT);
    screenshot->setEnabled(false);
    qCDebug(lcGame) << "screenshot started";
    {
        // Its result is not used; it goes when the run ends.
        CaptureWindow capture(this);
        capture.exec();
    }
    qCDebug(lcGame) << "screenshot ended";
    screenshot->setEnabled(true);
}

void GameWindow::openSettings()
{
    hotkeys().snapshotHotkeys();
    int result = QDialog::Rejected;
    {
        GameDrawingPause pause(m_gameView);
        SettingsWindow settings(m_captureTarget, this);
        connect(settings.form(), &PageForm::settled, &pause, &GameDrawingPause::resume);
        settings.setHotkeyCheck(
            [this](const SettingsValues& values) { return hotkeys().heldElsewhere(values); });
        result = settings.exec();
    }
    qCDebug(lcGame) << "settings window ended:" << result;
    // Only the hotkeys whose texts changed are grabbed again.
    if (result == QDialog::Accepted)
        m_hotkeys->registerAll();
}

void GameWindow::bringBack()
{
    m_placement->trayIconPressed();
}

void GameWindow::startCacheClean()
{
    // A request while a cleaning runs is only counted (its ping has left):
    // the overlay already covers the window, and a second worker would race
    // the first over the same files.
    if (m_cacheCleaner->isRunning())
        return;
    m_overlay->showOver(frameGeometry());
    m_cacheCleaner->start(webProfileCachePath());
}

void GameWindow::onCleaningDone()
{
    qCDebug(lcGame) << "cleaning done";
    m_overlay->stop();
    // Done while the boss key hid it: it stays hidden when the game comes back.
    m_placement->hider().forget(m_overlay);
}

void GameWindow::onDocumentComplete()
{
    // The game is up: the next server list's page is made now.
    m_serverPage->prepareSoon();
    if (m_pendingGameUrl.isEmpty())
        return;
    m_band->showServerOf(std::exchange(m_pendingGameUrl, QString()));
}

void GameWindow::confirmQuit()
{
    if (!askToQuit(this))
        return;
    if (m_trayIcon->isAdded())
        m_trayIcon->remove();
    if (m_services.startUpdateProcess)
        m_services.startUpdateProcess();
    m_quitConfirmed = true;
    emit quitConfirmed();
}

void GameWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window system may size the window itself; the band and the view follow.
    m_band->resize(width(), TitleBand::kHeight);
    m_toolbar->layOut(width());
    m_placement->placeView();
}

void GameWindow::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    m_placement->windowMoved();
}

void GameWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_placement->isZoomed()) {
        // The band drags the window.
        m_drag->begin(event->globalPosition().toPoint());
    }
    QWidget::mousePressEvent(event);
}

void GameWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag->end();
        m_placement->doubleClickBand();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void GameWindow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        m_placement->windowStateChanged(*static_cast<QWindowStateChangeEvent*>(event));
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow() &&
               m_placement->placement().fullScreenFlag()) {
        repaint();
    }
}

void GameWindow::closeEvent(QCloseEvent* event)
{
    // The system close asks about quitting and then, like Escape, only
    // ever leaves full screen; the window itself never closes this way.
    event->ignore();
    if (m_quitConfirmed)
        return;
    confirmQuit();
    m_commands->action(IDCMD_CANCEL)->trigger();
}
