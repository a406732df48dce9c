#include "launcher/login_runner.h"

#include "login/login_outcome.h"
#include "login/login_state.h"
#include "login/login_window.h"
#include "login/player_data.h"

LoginOutcome runLoginWindow()
{
    LoginState state;
    PlayerData player;
    LoginOutcome outcome;
    {
        LoginWindow login(state, player);
        // Without a game address the game view simply stays blank.
        const bool reachedGame = login.exec() == QDialog::Accepted;
        outcome.gameUrl = login.getGameUrl();
        if (reachedGame)
            reportLoginOutcome(outcome.gameUrl, player);
    }
    outcome.userCode = player.userCode;
    outcome.userId = player.userId;
    outcome.balance = player.balance;
    return outcome;
}
