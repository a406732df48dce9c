#include "game/game_window.h"

#include "capture/capture_window.h"
#include "core/statistics.h"
#include "core/string_table.h"
#include "game/cache_cleaner.h"
#include "game/cleaning_overlay.h"
#include "game/command_ids.h"
#include "game/game_commands.h"
#include "game/game_logging.h"
#include "game/game_tray_icon.h"
#include "game/game_view.h"
#include "game/more_popup.h"
#include "game/placement_applier.h"
#include "game/server_number.h"
#include "game/server_window.h"
#include "game/system_browser.h"
#include "game/toolbar.h"
#include "game/toolbar_layout.h"
#include "os/global_hotkeys.h"
#include "settings/settings_window.h"
#include "ui/image_button.h"
#include "ui/quit_question.h"
#include "ui/skinned_window.h"
#include "ui/window_drag.h"
#include "web/keyboard_on_show.h"
#include "web/web_profile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QWindowStateChangeEvent>

#include <utility>

GameWindow::GameWindow(Services services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint),
      m_services(std::move(services)), m_hotKeyGrabs(std::make_unique<GrabbingHotKeyTarget>()),
      m_hotKeys(std::make_unique<HotKeyRegistry>(*m_hotKeyGrabs))
{
    connect(&m_hotKeyGrabs->grabs(), &GlobalHotkeys::activated, this, &GameWindow::onHotKey);
    setObjectName(QStringLiteral("GameWindow"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Shown after the login and by the boss key: the player plays at once.
    new KeyboardOnShow(this);
    // The window exists, unseen, while the login runs: the tips clock runs from here.
    setWindowTitle(loadString(IDS_LAUNCHER_NAME));
    resize(kRestoredSize);
    m_look = new SkinnedWindowLook(this);
    m_drag = new WindowDrag(this);
    m_commands = new GameCommands(this);
    connect(m_commands, &GameCommands::triggered, this, &GameWindow::onCommand);
    m_toolbar = new Toolbar(this, *m_commands);
    m_placement = new PlacementApplier(this, m_look, m_toolbar, kBandHeight);
    connect(m_placement, &PlacementApplier::popupHideWanted, this, &GameWindow::hideMorePopup);
    m_trayIcon = new GameTrayIcon(m_commands->trayActions(), this);
    connect(m_trayIcon, &GameTrayIcon::iconPressed, this, &GameWindow::onTrayIconPressed);
    connect(m_trayIcon, &GameTrayIcon::menuRequested, this, &GameWindow::onTrayMenuRequested);

    m_tipsTimer.setInterval(kTipsTimerPeriodMs);
    connect(&m_tipsTimer, &QTimer::timeout, this, &GameWindow::onTipsTimer);
    m_tipsTimer.start();

    m_cacheCleaner = new CacheCleaner(this);
    connect(m_cacheCleaner, &CacheCleaner::finished, this,
            [this] { onCommand(IDCMD_CLEANING_DONE); });
}

GameWindow::~GameWindow()
{
    // The popup and the overlay go with this window, the tips window with its
    // member, the cache cleaner after its worker; the tray icon goes unless
    // the quit took it already.
    if (m_trayIcon->isAdded())
        m_trayIcon->remove();
}

void GameWindow::start(const LoginOutcome& login)
{
    if (std::exchange(m_started, true))
        return;
    onInitDialog(login);
}

int GameWindow::exec(const LoginOutcome& login)
{
    start(login);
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
    m_toolbar->loadPictures();
    m_bandPictures = TitleBand::Pictures::load();
    m_hotKeys->registerHotKeys();

    m_gameView = new GameView(this);
    m_gameView->setGeometry(0, kBandHeight, kRestoredSize.width(),
                            kRestoredSize.height() - kBandHeight);
    connect(m_gameView, &GameView::documentComplete, this, &GameWindow::onDocumentComplete);
    const QImage& band = m_bandPictures.fill;
    if (!band.isNull())
        m_gameView->showBackdropUntilLoaded(band.pixelColor(band.width() / 2, band.height() - 1));
    m_placement->setView(m_gameView);
    // The buttons stay above the view, whatever the layout.
    m_toolbar->raise();
    if (!gameUrl.isEmpty()) {
        updateServerNumber(gameUrl);
        m_gameView->navigate2(gameUrl);
    }

    // Centred: this is the restored placement for the rest of the run.
    QRect restored(QPoint(0, 0), kRestoredSize);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        restored.moveCenter(screen->availableGeometry().center());
    m_placement->startUp(restored);
    show();
    activateWindow();
    m_gameView->setFocus();

    m_morePopup = new MorePopup(this);
    connect(m_morePopup, &MorePopup::officialSiteChosen, this, &GameWindow::openOfficialSite);
    connect(m_morePopup, &MorePopup::screenshotChosen, this, &GameWindow::openScreenshot);
    connect(m_morePopup, &MorePopup::cleanCacheChosen, this, [this] {
        hideMorePopup();
        startCacheClean();
    });
    connect(m_morePopup, &MorePopup::settingsChosen, this, &GameWindow::openSettings);
    m_overlay = new CleaningOverlay(this);

    m_userCodeTipActive = false;
    // From here on a press in the page closes the popup.
    connect(m_gameView, &GameView::leftPressed, this, [this] {
        if (isVisible())
            hideMorePopup();
    });
    m_commands->enableShortcuts();
    return true;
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

void GameWindow::onCommand(int id)
{
    qCDebug(lcGame) << "command:" << id;
    GamePlacement& placement = m_placement->placement();
    switch (id) {
    case IDCMD_CANCEL:
        return carry(placement.cancel());
    case IDC_BTN_RESTORE:
        return carry(placement.restore());
    case IDC_BTN_MINIMIZE:
        return carry(placement.minimizeButton());
    case IDC_BTN_FULL_SCREEN:
        return carry(placement.enterFullScreen(true));
    case IDC_BTN_HIDE_GAME:
        return carry(placement.hideGame());
    case ID_TRAY_TOGGLE_VISIBILITY:
        return carry(placement.toggleVisibility(isVisible()));
    case IDC_BTN_MAXIMIZE:
        carry(placement.maximize());
        setFocus();
        return update();
    case IDC_BTN_CLOSE:
        hideMorePopup();
        quitConfirmation();
        return;
    case IDC_BTN_SELECT_SERVER:
        return selectServer();
    case IDC_BTN_MORE:
        return openMorePopup();
    case IDC_BTN_CHARGE:
        return openRecharge();
    case IDC_BTN_REFRESH:
    case ID_ACCEL_REFRESH:
        hideMorePopup();
        sendStatistic(STAT_REFRESH);
        refresh();
        if (id == ID_ACCEL_REFRESH)
            repaint();
        return;
    case IDCMD_CLEANING_DONE:
        return onCleaningDone();
    case ID_TRAY_CLEAN_CACHE:
        hideMorePopup();
        return startCacheClean();
    case ID_TRAY_QUIT:
        sendStatistic(STAT_QUIT);
        quitConfirmation();
        return;
    default:
        return;
    }
}

void GameWindow::onHotKey(int id)
{
    qCDebug(lcGame) << "hotkey pressed:" << id;
    GamePlacement& placement = m_placement->placement();
    switch (id) {
    case HOTKEY_BOSS_KEY:
        return carry(placement.bossKey(isVisible()));
    case HOTKEY_FULL_SCREEN:
        return carry(placement.fullScreenHotKey(isInForeground()));
    case HOTKEY_SCREENSHOT:
        return openScreenshot();
    default:
        return;
    }
}

bool GameWindow::isInForeground() const
{
    // This window, or the window of its own that was active last.
    for (const QWidget* window = QApplication::activeWindow(); window;
         window = window->parentWidget()) {
        if (window == this)
            return true;
    }
    return false;
}

void GameWindow::carry(const PlacementStep& step)
{
    m_placement->carry(step);
}

void GameWindow::hideMorePopup()
{
    m_toolbar->button(IDC_BTN_MORE)->setHeldPressed(false);
    if (m_morePopup && m_morePopup->isVisible()) {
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
    sendStatistic(STAT_MORE);
    const QRect popupGeometry = morePopupGeometry(buttonOnScreen);
    qCDebug(lcGame) << "more popup at" << popupGeometry;
    if (m_morePopup)
        m_morePopup->popUp(popupGeometry);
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
    openInSystemBrowser(rechargeAddress(m_serverNumber, m_userId),
                        QStringLiteral("Try OnBnClickedBtnCharge"));
}

void GameWindow::openOfficialSite()
{
    hideMorePopup();
    sendStatistic(STAT_OFFICIAL_SITE);
    openInSystemBrowser(loadString(IDS_OFFICIAL_SITE),
                        QStringLiteral("Try OnBnClickedBtnOpenOfficeNet"));
}

void GameWindow::openScreenshot()
{
    if (m_screenshotBusy)
        return;
    m_screenshotBusy = true;
    hideMorePopup();
    sendStatistic(STAT_SCREENSHOT);
    qCDebug(lcGame) << "screenshot started";
    {
        // Its result is not used; it goes when the run ends.
        CaptureWindow capture(this);
        capture.exec();
    }
    qCDebug(lcGame) << "screenshot ended";
    m_screenshotBusy = false;
}

void GameWindow::openSettings()
{
    hideMorePopup();
    sendStatistic(STAT_SETTINGS);
    m_hotKeys->snapshotHotKeys();
    int result = QDialog::Rejected;
    {
        SettingsWindow settings(m_captureTarget, this);
        result = settings.exec();
    }
    qCDebug(lcGame) << "settings window ended:" << result;
    // Only the hotkeys whose texts changed are grabbed again.
    if (result == QDialog::Accepted)
        m_hotKeys->registerHotKeys();
}

void GameWindow::startCacheClean()
{
    sendStatistic(STAT_CLEAN_CACHE);
    // A request while a cleaning runs is only counted: the overlay already
    // covers the window, and a second worker would race the first over the
    // same files.
    if (m_cacheCleaner->isRunning())
        return;
    if (m_overlay)
        m_overlay->showOver(frameGeometry());
    m_cacheCleaner->start(webProfileCachePath());
}

void GameWindow::onCleaningDone()
{
    if (m_overlay)
        m_overlay->stop();
}

void GameWindow::onTipsTimer()
{
    m_tips.reset();
    m_tips = std::make_unique<TipsWindow>(m_tipsReadiness, screen());
    connect(m_tips.get(), &TipsWindow::focusHandBackWanted, this, [this] {
        if (!isVisible())
            return;
        raise();
        activateWindow();
    });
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
    const std::optional<QString> number =
        serverNumberFromAddress(address, loadString(IDS_GAME_CODE));
    if (!number)
        return;
    m_serverNumber = *number;
    qCDebug(lcGame).noquote() << "server number:" << m_serverNumber;
    update(TitleBand::kTitleTextArea);
}

void GameWindow::onTrayIconPressed()
{
    carry(m_placement->placement().trayIconPressed());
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
    if (m_placement->placement().fullScreenFlag())
        return;
    QPainter painter(this);
    TitleBand::paint(
        painter, width(), m_bandPictures,
        TitleBand::layTexts(TitleBand::titleText(loadString(IDS_GAME_NAME), m_serverNumber),
                            m_userCode, m_balance));
}

void GameWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window system may size the window itself; the band and the view follow.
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

void GameWindow::mouseMoveEvent(QMouseEvent* event)
{
    // The popup closes as the pointer moves over the band (the popup itself
    // is another window and sees its own moves).
    hideMorePopup();
    const bool overUserCode = TitleBand::kUserCodeArea.contains(event->position().toPoint());
    if (overUserCode)
        QToolTip::showText(event->globalPosition().toPoint(), m_userCode, this,
                           TitleBand::kUserCodeArea);
    else if (m_userCodeTipActive)
        QToolTip::hideText();
    m_userCodeTipActive = overUserCode;
    QWidget::mouseMoveEvent(event);
}

void GameWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_drag->end();
        carry(m_placement->placement().doubleClickBand(m_placement->isZoomed()));
        update();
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
    if (m_runEnded)
        return;
    quitConfirmation();
    onCommand(IDCMD_CANCEL);
}
