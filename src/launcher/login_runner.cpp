/*
 * Runs the modal login window with its own state and player data, and builds the outcome from
 * both.
 */
#include "launcher/login_runner.h"

#include "login/login_outcome.h"
#include "login/login_state.h"
#include "login/login_window.h"
#include "login/player_data.h"

namespace {

LoginOutcome outcomeOf(const LoginWindow& login, const PlayerData& player)
{
    LoginOutcome outcome;
    outcome.gameUrl = login.gameUrl();
    outcome.userCode = player.userCode;
    outcome.userId = player.userId;
    outcome.balance = player.balance;
    return outcome;
}

} // namespace

LoginOutcome runLoginWindow(const std::function<void(const LoginOutcome&)>& gameReached)
{
    LoginState state;
    PlayerData player;
    LoginWindow login(state, player);
    // The login window is the context, so the connection ends with it; the callback gets the
    // outcome as it stands when the game is reached.
    QObject::connect(&login, &LoginWindow::gameReached, &login, [&] {
        reportLoginOutcome(login.gameUrl(), player);
        if (gameReached)
            gameReached(outcomeOf(login, player));
    });
    // Without a game address the game view simply stays blank.
    login.exec();
    // Read again after the window closes, so the returned outcome reflects any later changes.
    return outcomeOf(login, player);
}
