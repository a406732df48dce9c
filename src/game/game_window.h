#pragma once

#include "game/game_hotkeys.h"
#include "settings/settings_values.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class CacheCleaner;
class CleaningOverlay;
class GameCommands;
class GamePlacement;
class GameTrayIcon;
class GameView;
class ImageButton;
class MorePopup;
class PagePreparer;
class PlacementApplier;
class SkinnedWindowLook;
class TipsSchedule;
class TitleBand;
class Toolbar;
class WindowDrag;

// What the game window starts with: the game address (empty when no game
// was reached) and the player data its title band shows.
struct GameEntry
{
    QString gameUrl;
    QString userCode;
    QString userId;
    QString balance;
};

// The main window of the launcher: the game page under the title band and
// its ten image buttons; the tray icon, the three system-wide hotkeys and
// every command of the launcher. It coordinates its parts, which tell it by
// signals: the commands (one action each, shared by button, tray item, popup
// button and shortcut, each connected to its slot here), the toolbar, the
// title band, the placement applier, the tray icon, the popup, the tips
// schedule and the game view. Whoever runs it ends the run on quitConfirmed.
class GameWindow : public QWidget
{
    Q_OBJECT
public:
    static constexpr QSize kRestoredSize{1000, 700};

    // What the window needs from outside: the start of the update process
    // on the quit (nothing when empty).
    struct Services
    {
        std::function<void()> startUpdateProcess;
    };

    explicit GameWindow(Services services = {});
    ~GameWindow() override;

    // The start-up, once: the window shows with what the login caught; a
    // later call does nothing.
    void start(const GameEntry& entry);
    // Shows the window again the way a press on the tray icon does, even
    // when the boss key hid it or it was minimised: a second start of the
    // launcher asks for it.
    void bringBack();

    // State, as the window's parts and its tests see it.
    const GamePlacement& placement() const;
    GameView* gameView() const { return m_gameView; }
    ImageButton* button(int command) const;
    GameCommands& commands() const { return *m_commands; }
    TitleBand* titleBand() const { return m_band; }
    GameTrayIcon* trayIcon() const { return m_trayIcon; }
    MorePopup* morePopup() const { return m_morePopup; }
    CleaningOverlay* cleaningOverlay() const { return m_overlay; }
    TipsSchedule& tips() const { return *m_tips; }
    HotkeyRegistry& hotkeys() { return m_hotkeys->registry(); }
    QString pendingGameUrl() const { return m_pendingGameUrl; }
    QRect restoredGeometry() const;

signals:
    // The player confirmed the quit (the close button, the tray, the window
    // system's close, or the server window's own question): the run ends.
    void quitConfirmed();

private slots:
    // The commands, one slot each (the placement commands' slots are the
    // placement applier's).
    void confirmQuit();
    void selectServer();
    void openMorePopup();
    void openRecharge();
    void refresh();
    void startCacheClean();
    void openOfficialSite();
    void openScreenshot();
    void openSettings();

    void hideMorePopup();
    void onDocumentComplete();
    void onCleaningDone();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void connectCommands();

    Services m_services;
    GameHotkeys* m_hotkeys;
    SkinnedWindowLook* m_look;
    WindowDrag* m_drag;
    GameCommands* m_commands;
    TitleBand* m_band;
    Toolbar* m_toolbar;
    PlacementApplier* m_placement;
    GameTrayIcon* m_trayIcon;
    MorePopup* m_morePopup;
    CleaningOverlay* m_overlay;
    CacheCleaner* m_cacheCleaner;
    TipsSchedule* m_tips;
    GameView* m_gameView = nullptr;
    // The server list's page, made while the player plays, not after the click.
    PagePreparer* m_serverPage;

    QString m_pendingGameUrl;
    QString m_userId;
    // The settings window's hotkey field, kept from one window to the next.
    CaptureTarget m_captureTarget = CaptureTarget::None;
    bool m_started = false;
    bool m_quitConfirmed = false;
};
