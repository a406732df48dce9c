#include "game/game_wnd.h"

#include "app/statistics.h"
#include "app/string_table.h"
#include "app/update_log.h"
#include "game/command_ids.h"
#include "game/game_logging.h"
#include "game/game_tray_icon.h"
#include "game/my_html_view.h"
#include "game/server_number.h"
#include "game/toolbar_layout.h"
#include "login/select_server.h"
#include "os/global_hotkeys.h"
#include "ui/mem_dc.h"
#include "ui/skinned_window.h"
#include "ui/touch_button.h"
#include "update/update_process.h"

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

QScreen* PrimaryScreen()
{
    return QGuiApplication::primaryScreen();
}

// The place of the more-functions popup under the more button (screen
// coordinates): centred 53 pixels left of the button's middle, 3 pixels up
// into it, 82 x 96.
QRect MorePopupGeometry(const QRect& moreButton)
{
    return QRect(moreButton.left() + moreButton.width() / 2 - 53, moreButton.top() + moreButton.height() - 3, 82, 96);
}

} // namespace

// The system-wide grabs, as the hotkey registry registers them; presses
// arrive as the game window's hotkeys.
class CGameWnd::HotKeyGrabs : public HotKeyTarget
{
public:
    explicit HotKeyGrabs(CGameWnd* window)
    {
        QObject::connect(&m_grabs, &GlobalHotkeys::activated, window, &CGameWnd::OnHotKey);
    }
    void UnregisterHotKey(int id) override { m_grabs.unregisterHotKey(id); }
    void RegisterHotKey(int id, std::uint32_t modifiers, std::uint32_t keyCode) override
    {
        const bool granted = m_grabs.registerHotKey(id, modifiers, keyCode);
        qCDebug(lcGame) << "hotkey" << id << (granted ? "registered" : "not available");
    }

private:
    GlobalHotkeys m_grabs;
};

CGameWnd::CGameWnd() : CGameWnd(Services{})
{
}

CGameWnd::CGameWnd(Services services)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMinimizeButtonHint),
      m_services(std::move(services)), m_hotKeyGrabs(std::make_unique<HotKeyGrabs>(this)),
      m_hotKeys(std::make_unique<HotKeyRegistry>(*m_hotKeyGrabs))
{
    if (!m_services.runLogin)
        m_services.runLogin = RunLoginWindow;
    if (!m_services.startUpdateProcess)
        m_services.startUpdateProcess = StartUpdateProcess;
    setObjectName(QStringLiteral("CGameWnd"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_look = new SkinnedWindowLook(this);
    m_trayIcon = new GameTrayIcon(this);
    connect(m_trayIcon, &GameTrayIcon::command, this, &CGameWnd::OnCommand);
    connect(m_trayIcon, &GameTrayIcon::iconPressed, this, &CGameWnd::OnTrayIconPressed);
    connect(m_trayIcon, &GameTrayIcon::menuRequested, this, &CGameWnd::OnTrayMenuRequested);

    m_tipsTimer.setInterval(kTipsTimerPeriodMs);
    connect(&m_tipsTimer, &QTimer::timeout, this, &CGameWnd::OnTipsTimer);
    m_fitTimer.setInterval(kFitWorkAreaTimerPeriodMs);
    m_fitTimer.setSingleShot(true);
    connect(&m_fitTimer, &QTimer::timeout, this, &CGameWnd::FitToWorkArea);

    CreateButtons();
}

CGameWnd::~CGameWnd()
{
    // The popup, the overlay mask and the tips window go with this window
    // once they exist; the tray icon goes unless the quit took it already.
    if (m_trayIcon->IsAdded())
        m_trayIcon->Remove();
}

int CGameWnd::exec()
{
    OnInitDialog();
    if (m_runEnded)
        return 0;
    QEventLoop loop;
    m_runLoop = &loop;
    const int status = loop.exec();
    m_runLoop = nullptr;
    hide();
    return status;
}

bool CGameWnd::OnInitDialog()
{
    setWindowTitle(LoadString(IDS_LAUNCHER_NAME));
    resize(kRestoredSize);
    m_tipsTimer.start();

    const LoginOutcome login = m_services.runLogin();
    const QString gameUrl = login.gameUrl;
    m_userCode = login.userCode;
    m_userId = login.userId;
    m_balance = login.balance;

    m_trayIcon->Add();
    for (const ToolbarButtonSpec& spec : ToolbarButtons()) {
        CTouchButton* button = m_buttons.at(spec.command);
        button->SetImages(spec.normalPicture, spec.hoverPicture, spec.pressedPicture);
        if (spec.toolTip)
            button->SetToolTipText(QString::fromUtf16(spec.toolTip), true);
    }
    m_bandPictures = TitleBand::Pictures::Load();
    m_hotKeys->RegisterHotKeys();

    m_gameView = new CMyHtmlView(this);
    m_gameView->setGeometry(0, kBandHeight, kRestoredSize.width(), kRestoredSize.height() - kBandHeight);
    connect(m_gameView, &CMyHtmlView::documentComplete, this, &CGameWnd::OnDocumentComplete);
    // The buttons stay above the view, whatever the layout.
    for (const auto& [command, button] : m_buttons)
        button->raise();
    if (!gameUrl.isEmpty()) {
        UpdateServerNumber(gameUrl);
        m_gameView->Navigate2(gameUrl);
    }

    // Centred: this is the restored placement for the rest of the run.
    QRect restored(QPoint(0, 0), kRestoredSize);
    if (QScreen* screen = PrimaryScreen())
        restored.moveCenter(screen->availableGeometry().center());
    m_restoredGeometry = restored;
    setGeometry(restored);
    Carry(m_placement.StartUp());
    show();
    activateWindow();
    m_gameView->setFocus();

    // The more-functions popup and the overlay mask are created here, hidden,
    // with this window as their parent, once they exist.

    m_userCodeTipActive = false;
    m_gameView->SetGameWindow(this);
    CreateShortcuts();
    return true;
}

void CGameWnd::CreateButtons()
{
    for (const ToolbarButtonSpec& spec : ToolbarButtons()) {
        auto* button = new CTouchButton(this);
        button->setObjectName(QStringLiteral("button%1").arg(spec.command));
        button->setGeometry(ToolbarButtonRect(spec, kRestoredSize.width()));
        connect(button, &CTouchButton::clicked, this, [this, id = spec.command] { OnCommand(id); });
        m_buttons.emplace(spec.command, button);
    }
}

void CGameWnd::CreateShortcuts()
{
    // The accelerator: F5 reloads the game wherever the focus is in this window.
    auto* refresh = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refresh->setContext(Qt::WindowShortcut);
    connect(refresh, &QShortcut::activated, this, [this] { OnCommand(ID_ACCEL_REFRESH); });
    // Escape is the cancel command, which only ever leaves full screen.
    auto* cancel = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    cancel->setContext(Qt::WindowShortcut);
    connect(cancel, &QShortcut::activated, this, [this] { OnCommand(IDCMD_CANCEL); });
}

CTouchButton* CGameWnd::Button(int command) const
{
    const auto it = m_buttons.find(command);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CGameWnd::OnCommand(int id)
{
    qCDebug(lcGame) << "command:" << id;
    switch (id) {
    case IDCMD_CANCEL:
        Carry(m_placement.Cancel());
        break;
    case IDC_BTN_CLOSE:
        HideMorePopup();
        QuitConfirmation();
        break;
    case IDC_BTN_RESTORE:
        Carry(m_placement.Restore());
        break;
    case IDC_BTN_MINIMIZE:
        Carry(m_placement.MinimizeButton());
        break;
    case IDC_BTN_FULL_SCREEN:
        Carry(m_placement.EnterFullScreen(true));
        break;
    case IDC_BTN_HIDE_GAME:
        Carry(m_placement.HideGame());
        break;
    case IDC_BTN_SELECT_SERVER:
        SelectServer();
        break;
    case IDC_BTN_MAXIMIZE:
        Carry(m_placement.Maximize());
        setFocus();
        update();
        break;
    case IDC_BTN_MORE:
        OpenMorePopup();
        break;
    case IDC_BTN_CHARGE:
        OnBnClickedBtnCharge();
        break;
    case IDC_BTN_REFRESH:
        HideMorePopup();
        SendStatistic(STAT_REFRESH);
        Refresh();
        break;
    case IDCMD_CLEANING_DONE:
        OnCleaningDone();
        break;
    case ID_TRAY_TOGGLE_VISIBILITY:
        Carry(m_placement.ToggleVisibility(isVisible()));
        break;
    case ID_TRAY_CLEAN_CACHE:
        HideMorePopup();
        StartCacheClean();
        break;
    case ID_TRAY_QUIT:
        SendStatistic(STAT_QUIT);
        QuitConfirmation();
        break;
    case ID_ACCEL_REFRESH:
        HideMorePopup();
        SendStatistic(STAT_REFRESH);
        Refresh();
        repaint();
        break;
    default:
        break;
    }
}

void CGameWnd::OnHotKey(int id)
{
    qCDebug(lcGame) << "hotkey pressed:" << id;
    switch (id) {
    case HOTKEY_BOSS_KEY:
        Carry(m_placement.BossKey(isVisible()));
        break;
    case HOTKEY_FULL_SCREEN:
        Carry(m_placement.FullScreenHotKey(IsInForeground()));
        break;
    case HOTKEY_SCREENSHOT:
        OpenScreenshot();
        break;
    default:
        break;
    }
}

bool CGameWnd::IsInForeground() const
{
    // This window, or the window of its own that was active last.
    for (const QWidget* window = QApplication::activeWindow(); window; window = window->parentWidget()) {
        if (window == this)
            return true;
    }
    return false;
}

void CGameWnd::Carry(const PlacementStep& step)
{
    if (step.ignored)
        return;
    if (step.focusView && m_gameView)
        m_gameView->setFocus();
    if (step.hidePopup)
        HideMorePopup();
    if (step.ping)
        SendStatistic(step.ping);
    if (step.visibility == PlacementStep::Visibility::Show)
        show();
    if (step.layout)
        ApplyLayout(*step.layout);
    if (step.showAllButtons) {
        ShowAllButtons(*step.showAllButtons);
        if (*step.showAllButtons)
            ShowMaximizeButton(!m_placement.MaximizedFlag());
    }
    if (step.minimize) {
        if (m_gameView)
            m_gameView->setFocus();
        SetSystemState(windowState() | Qt::WindowMinimized);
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

void CGameWnd::SetSystemState(Qt::WindowStates state)
{
    ++m_ownStateChanges;
    setWindowState(state);
    --m_ownStateChanges;
}

void CGameWnd::ApplyLayout(GameLayout layout)
{
    ++m_ownStateChanges;
    m_appliedLayout = layout;
    switch (layout) {
    case GameLayout::WorkArea:
        m_look->SetRoundCorners(kRoundCorner, kRoundCorner);
        SetSystemState(Qt::WindowMaximized);
        FitToWorkArea();
        LayoutToolbar();
        ShowMaximizeButton(false);
        break;
    case GameLayout::Restored:
        m_look->SetRoundCorners(kRoundCorner, kRoundCorner);
        SetSystemState(Qt::WindowNoState);
        setGeometry(m_restoredGeometry);
        LayoutToolbar();
        PlaceGameView();
        ShowMaximizeButton(true);
        update(QRect(QPoint(0, 0), kRestoredSize));
        break;
    case GameLayout::FullScreen: {
        // The region is a plain rectangle while the view covers the screen.
        m_look->SetRoundCorners(0, 0);
        SetSystemState(Qt::WindowFullScreen);
        const QRect screen = PrimaryScreen() ? PrimaryScreen()->geometry() : QRect(QPoint(0, 0), kRestoredSize);
        setGeometry(QRect(QPoint(0, 0), screen.size()));
        PlaceGameView();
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

bool CGameWnd::IsZoomed() const
{
    // The layout last applied: a window manager may not report the state
    // back, and without one X keeps none.
    return m_appliedLayout != GameLayout::Restored;
}

void CGameWnd::PlaceGameView()
{
    if (!m_gameView)
        return;
    if (m_appliedLayout == GameLayout::FullScreen)
        m_gameView->setGeometry(rect());
    else
        m_gameView->setGeometry(0, kBandHeight, width(), qMax(0, height() - kBandHeight));
}

void CGameWnd::ShowMaximizeButton(bool maximize)
{
    m_buttons.at(IDC_BTN_MAXIMIZE)->setVisible(maximize);
    m_buttons.at(IDC_BTN_RESTORE)->setVisible(!maximize);
}

void CGameWnd::LayoutToolbar()
{
    const int clientWidth = width();
    for (const ToolbarButtonSpec& spec : ToolbarButtons())
        m_buttons.at(spec.command)->setGeometry(ToolbarButtonRect(spec, clientWidth));
}

void CGameWnd::ShowAllButtons(bool show)
{
    for (const int command : ToolbarShowOrder())
        m_buttons.at(command)->setVisible(show);
}

void CGameWnd::FitToWorkArea()
{
    QScreen* screen = PrimaryScreen();
    if (!screen)
        return;
    // At the screen's origin with the work area's size.
    const QRect workArea = screen->availableGeometry();
    setGeometry(QRect(QPoint(0, 0), workArea.size()));
    PlaceGameView();
    update();
}

void CGameWnd::HideMorePopup()
{
    m_buttons.at(IDC_BTN_MORE)->SetHeldPressed(false);
    // The more-functions popup, once it exists, is hidden here, and this
    // window repaints at once where it covered it.
}

void CGameWnd::OpenMorePopup()
{
    CTouchButton* more = m_buttons.at(IDC_BTN_MORE);
    more->SetHeldPressed(true);
    more->repaint();
    const QRect buttonOnScreen(more->mapToGlobal(QPoint(0, 0)), more->size());
    SendStatistic(STAT_MORE);
    const QRect popupGeometry = MorePopupGeometry(buttonOnScreen);
    // The more-functions popup is placed at popupGeometry and shown here once
    // it exists; it hides itself when it loses the focus.
    qCDebug(lcGame) << "more popup at" << popupGeometry;
}

void CGameWnd::SelectServer()
{
    HideMorePopup();
    SendStatistic(STAT_SELECT_SERVER);
    QString chosen;
    {
        CSelectServer selection(this);
        if (selection.exec() == CSelectServer::kQuitApplication) {
            EndRun();
            return;
        }
        chosen = selection.GetGameUrl();
    }
    if (chosen.isEmpty())
        return;
    // The title changes once the new page has completed.
    m_pendingGameUrl = chosen;
    qCDebug(lcGame).noquote() << "server chosen:" << chosen;
    if (m_gameView)
        m_gameView->Navigate2(chosen);
}

void CGameWnd::Refresh()
{
    if (m_gameView)
        m_gameView->Refresh();
}

void CGameWnd::OnBnClickedBtnCharge()
{
    HideMorePopup();
    SendStatistic(STAT_RECHARGE);
    OpenInSystemBrowser(RechargeAddress(m_serverNumber, m_userId), QStringLiteral("Try OnBnClickedBtnCharge"));
}

void CGameWnd::OnBnClickedBtnOpenOfficeNet()
{
    HideMorePopup();
    SendStatistic(STAT_OFFICIAL_SITE);
    OpenInSystemBrowser(LoadString(IDS_OFFICIAL_SITE), QStringLiteral("Try OnBnClickedBtnOpenOfficeNet"));
}

void CGameWnd::OpenInSystemBrowser(const QString& address, const QString& step)
{
    // Only web addresses go to the system's browser: the user id and server
    // number come from pages and must not turn the address into anything else.
    const QUrl url(address);
    const bool web = url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
    if (!web) {
        WriteExceptionToUpdateLog(step, QStringLiteral("not a web address: %1").arg(address));
        return;
    }
    qCDebug(lcGame).noquote() << "opening in the web browser:" << address;
    if (!QDesktopServices::openUrl(url))
        WriteExceptionToUpdateLog(step, QStringLiteral("no web browser could open %1").arg(address));
}

void CGameWnd::OpenScreenshot()
{
    if (m_screenshotBusy)
        return;
    m_screenshotBusy = true;
    HideMorePopup();
    SendStatistic(STAT_SCREENSHOT);
    // The capture window runs here, modally; its result is not used.
    m_screenshotBusy = false;
}

void CGameWnd::OpenSettings()
{
    HideMorePopup();
    SendStatistic(STAT_SETTINGS);
    m_hotKeys->SnapshotHotKeys();
    // The settings window runs here, modally, with this window as its parent;
    // when it ends with result 1, m_hotKeys->RegisterHotKeys() registers the
    // hotkeys whose texts changed.
}

void CGameWnd::StartCacheClean()
{
    SendStatistic(STAT_CLEAN_CACHE);
    // The cache cleaner starts here: the overlay mask shows and animates
    // until the worker sends IDCMD_CLEANING_DONE.
}

void CGameWnd::OnCleaningDone()
{
    // Stops the overlay mask's animation and hides it, once it exists.
}

void CGameWnd::OnTipsTimer()
{
    // Every 15 minutes the floating tips window is replaced here, once it exists.
}

void CGameWnd::OnDocumentComplete(const QString& url)
{
    Q_UNUSED(url);
    if (m_pendingGameUrl.isEmpty())
        return;
    const QString pending = std::exchange(m_pendingGameUrl, QString());
    UpdateServerNumber(pending);
}

void CGameWnd::UpdateServerNumber(const QString& address)
{
    const std::optional<QString> number = ServerNumberFromAddress(address, LoadString(IDS_GAME_CODE));
    if (!number)
        return;
    m_serverNumber = *number;
    qCDebug(lcGame).noquote() << "server number:" << m_serverNumber;
    update(TitleBand::kTitleTextArea);
}

void CGameWnd::OnTrayIconPressed()
{
    Carry(m_placement.TrayIconPressed());
}

void CGameWnd::OnTrayMenuRequested(const QPoint& cursor)
{
    raise();
    activateWindow();
    m_trayIcon->ShowMenuAt(cursor);
}

bool CGameWnd::QuitConfirmation()
{
    if (!ConfirmQuit(this))
        return false;
    if (m_trayIcon->IsAdded())
        m_trayIcon->Remove();
    m_services.startUpdateProcess();
    EndRun();
    return true;
}

void CGameWnd::EndRun()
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

void CGameWnd::paintEvent(QPaintEvent*)
{
    // Nothing of the band shows in full screen: the game view covers all.
    if (m_placement.FullScreenFlag())
        return;
    QPainter painter(this);
    CMemDC band(&painter, QRect(0, 0, width(), kBandHeight));
    TitleBand::Paint(band, width(), m_bandPictures,
                     TitleBand::LayTexts(TitleBand::TitleText(LoadString(IDS_GAME_NAME), m_serverNumber),
                                         m_userCode, m_balance));
}

void CGameWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The window system may size the window itself; the band and the view follow.
    LayoutToolbar();
    PlaceGameView();
}

void CGameWnd::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Where the player leaves the restored window is where it comes back.
    if (!m_ownStateChanges && m_appliedLayout == GameLayout::Restored && windowState() == Qt::WindowNoState)
        m_restoredGeometry.moveTopLeft(pos());
}

void CGameWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !IsZoomed()) {
        // The band drags the window; without a window manager to do it,
        // the window follows the pointer itself.
        const bool systemMove = windowHandle() && windowHandle()->startSystemMove();
        if (!systemMove) {
            m_dragging = true;
            m_dragOffset = event->globalPosition().toPoint() - pos();
        }
    }
    QWidget::mousePressEvent(event);
}

void CGameWnd::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    // The popup closes as the pointer moves over the band (the popup itself
    // is another window and sees its own moves).
    HideMorePopup();
    const bool overUserCode = TitleBand::kUserCodeArea.contains(event->position().toPoint());
    if (overUserCode)
        QToolTip::showText(event->globalPosition().toPoint(), m_userCode, this, TitleBand::kUserCodeArea);
    else if (m_userCodeTipActive)
        QToolTip::hideText();
    m_userCodeTipActive = overUserCode;
    QWidget::mouseMoveEvent(event);
}

void CGameWnd::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void CGameWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        Carry(m_placement.DoubleClickBand(IsZoomed()));
        update();
    }
    QWidget::mouseDoubleClickEvent(event);
}

void CGameWnd::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !m_ownStateChanges) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Restored by the window system (the taskbar): back into the work
        // area a moment later when that is the layout.
        if ((change->oldState() & Qt::WindowMinimized) && !(windowState() & Qt::WindowMinimized))
            Carry(m_placement.SystemRestore());
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_placement.FullScreenFlag()) {
        repaint();
    }
}

void CGameWnd::closeEvent(QCloseEvent* event)
{
    // The system close asks about quitting and then, like Escape, only
    // ever leaves full screen; the window itself never closes this way.
    event->ignore();
    if (m_runEnded)
        return;
    QuitConfirmation();
    OnCommand(IDCMD_CANCEL);
}
