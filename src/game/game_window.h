#pragma once

#include "game/game_placement.h"
#include "game/hotkey_registry.h"
#include "game/tips_window.h"
#include "game/title_band.h"
#include "settings/settings_values.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class CacheCleaner;
class CleaningOverlay;
class GameCommands;
class GameTrayIcon;
class GameView;
class ImageButton;
class MorePopup;
class PlacementApplier;
class QEventLoop;
class SkinnedWindowLook;
class Toolbar;
class WindowDrag;

// What the login hands to the game window: the game address (empty when no
// game was reached) and the player data it shows.
struct LoginOutcome
{
    QString gameUrl;
    QString userCode;
    QString userId;
    QString balance = QStringLiteral("0.00");
};

// The main window of the launcher: the game page under a 31-pixel title band
// with ten image buttons, the game's name with the server number, the
// player's user code and balance; the tray icon, the three system-wide
// hotkeys and every command of the launcher. It runs from the login to the
// confirmed quit. It coordinates its parts: the commands (one action each,
// shared by button, tray item and shortcut), the toolbar, the placement
// applier, the tray icon and the game view, which tell it by signals.
class GameWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kRestoredSize{1000, 700};
    static constexpr int kBandHeight = TitleBand::kHeight;

    // What the window needs from outside: the start of the update process
    // on the quit (nothing when empty).
    struct Services
    {
        std::function<void()> startUpdateProcess;
    };

    explicit GameWindow(Services services = {});
    ~GameWindow() override;

    // The start-up, once: the window shows with what the login caught.
    void start(const LoginOutcome& login);
    // The whole run after the login: start-up unless it was done already,
    // then the window's life until the confirmed quit. Returns the run's
    // status, 0.
    int exec(const LoginOutcome& login);

    // The start-up with what the login caught, up to the work-area layout.
    bool onInitDialog(const LoginOutcome& login);

    // Every command of the title band, the tray menu and the accelerator.
    void onCommand(int id);
    // A system-wide hotkey: 2 boss key, 3 full screen, 4 screenshot.
    void onHotKey(int id);
    // A document of the game page finished loading.
    void onDocumentComplete(const QString& url);

    // The tray icon: a left press / a right release at `cursor`.
    void onTrayIconPressed();
    void onTrayMenuRequested(const QPoint& cursor);

    // Routines the popup, the tray and the hotkeys share.
    void hideMorePopup();
    void openRecharge();
    void openOfficialSite();
    void openScreenshot();
    void openSettings();
    void startCacheClean();
    void updateServerNumber(const QString& address);

    // Asks whether to quit; on Yes removes the tray icon, starts the update
    // process and ends the run. Returns whether the player said Yes.
    bool quitConfirmation();

    // Every 15 minutes: a new floating tips window in place of the last.
    void onTipsTimer();

    // State, as the window's parts and its tests see it.
    const GamePlacement& placement() const;
    GameView* gameView() const { return m_gameView; }
    ImageButton* button(int command) const;
    GameCommands& commands() const { return *m_commands; }
    GameTrayIcon* trayIcon() const { return m_trayIcon; }
    MorePopup* morePopup() const { return m_morePopup; }
    CleaningOverlay* cleaningOverlay() const { return m_overlay; }
    TipsWindow* tipsWindow() const { return m_tips.get(); }
    HotKeyRegistry& hotKeys() { return *m_hotKeys; }
    QString serverNumber() const { return m_serverNumber; }
    QString pendingGameUrl() const { return m_pendingGameUrl; }
    QString userCode() const { return m_userCode; }
    QString balance() const { return m_balance; }
    QRect restoredGeometry() const;
    bool isUserCodeTipActive() const { return m_userCodeTipActive; }
    bool isInForeground() const;

signals:
    // The run has ended (confirmed quit, or the quit from server selection).
    void runEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void carry(const PlacementStep& step);
    void selectServer();
    void openMorePopup();
    void refresh();
    void onCleaningDone();
    void endRun();

    Services m_services;
    GameCommands* m_commands = nullptr;
    Toolbar* m_toolbar = nullptr;
    PlacementApplier* m_placement = nullptr;
    GameView* m_gameView = nullptr;
    GameTrayIcon* m_trayIcon = nullptr;
    MorePopup* m_morePopup = nullptr;
    CleaningOverlay* m_overlay = nullptr;
    CacheCleaner* m_cacheCleaner = nullptr;
    std::unique_ptr<GrabbingHotKeyTarget> m_hotKeyGrabs;
    std::unique_ptr<HotKeyRegistry> m_hotKeys;
    SkinnedWindowLook* m_look = nullptr;
    WindowDrag* m_drag = nullptr;
    TitleBand::Pictures m_bandPictures;
    QTimer m_tipsTimer;
    TipsReadiness m_tipsReadiness;
    std::unique_ptr<TipsWindow> m_tips;

    QString m_serverNumber;
    QString m_pendingGameUrl;
    QString m_balance = QStringLiteral("0");
    QString m_userId;
    QString m_userCode;
    bool m_userCodeTipActive = false;
    bool m_screenshotBusy = false;
    // The settings window's hotkey field, kept from one window to the next.
    CaptureTarget m_captureTarget = CaptureTarget::None;

    QEventLoop* m_runLoop = nullptr;
    bool m_runEnded = false;
    bool m_started = false;
};
