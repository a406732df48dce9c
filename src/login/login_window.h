#pragma once

#include <QDialog>
#include <QFuture>
#include <QString>
#include <QTimer>

#include <memory>

class CredentialStore;
class ImageButton;
class LoginKeyOrder;
class LoginPageForm;
class QLabel;
class SkinnedWindowLook;
class WindowDrag;
struct LoginState;
struct PlayerData;

// The login window: a skinned 640 x 414 window around the platform's login
// page. It ends, with Accepted, when the page heads for a game, and keeps
// that address as the game address; the player data the page left behind
// are then in the process's player data. The only other way out is the quit
// confirmation, which ends the whole process.
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    // Once the page has headed for a game, this long at most is given to the
    // reading of the player data and to the secret store before the window ends.
    static constexpr int kSettleLimitMs = 5000;

    // The login state and the player data belong to whoever runs the login:
    // they outlive the window.
    LoginWindow(LoginState& state, PlayerData& player, QWidget* parent = nullptr);
    ~LoginWindow() override;

    // The game address, empty until the page headed for a game.
    QString gameUrl() const;

    // What the page after the login told about the player.
    const PlayerData& playerData() const { return m_player; }

    LoginPageForm* form() const { return m_form.get(); }

    // The form's notice: the login page is about to navigate.
    void onLoginNavigation();
    // Asks whether to quit; Yes ends the process with status 0, No changes nothing.
    void runQuitConfirmation();

signals:
    // The game address and the player data are in place, and the window is
    // about to end: whoever shows the game does it now, so that the screen
    // never goes without a launcher window in between.
    void gameReached();
    // The installation's files are in place and its clip is starting.
    void installationPrepared();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    friend class LoginMessageFilter;

    void createButtons();
    void endWithGameAddress();
    void endWithGame();
    void endIfSettled();
    void showSecretStoreNotice();
    [[noreturn]] void quitProcess();

    // The message filter's part: presses that may drag the window.
    void pressSeen(QMouseEvent* event, bool onBackground);

    SkinnedWindowLook* m_look = nullptr;
    LoginState& m_state;
    PlayerData& m_player;
    CredentialStore* m_credentials = nullptr;
    QString m_gameUrl;
    std::unique_ptr<LoginPageForm> m_form;
    ImageButton* m_minimizeButton = nullptr;
    ImageButton* m_closeButton = nullptr;
    QLabel* m_notice = nullptr;
    QString m_versionText;

    // Tab and Enter reach the page as calls; typed keys and calls keep the
    // player's order.
    LoginKeyOrder* m_keyOrder = nullptr;

    QTimer m_settleLimit;
    bool m_ending = false;
    // The installation's preparation, on a worker thread while the page loads.
    QFuture<void> m_installPreparation;

    WindowDrag* m_drag = nullptr;
    quint64 m_dragPressTimestamp = 0; // the press that started the current drag
    bool m_hasDragPress = false;
};
