/*
 * Runs the login dialog, keeps its game address and reports it only when the dialog was accepted,
 * then collects the player's code, id and balance into one outcome.
 */
#include "game/game_window.h"

#include "login/login_window.h"
#include "login/login_outcome.h"
#include "login/player_data.h"

LoginOutcome runLoginWindow()
{
    LoginOutcome outcome;
    {
        LoginWindow login;
        // Without a game address the game view simply stays blank.
        const bool reachedGame = login.exec() == QDialog::Accepted;
        outcome.gameUrl = login.getGameUrl();
        if (reachedGame)
            reportLoginOutcome(outcome.gameUrl);
    }
    // Read only once the dialog object has been destroyed at the end of the block above.
    outcome.userCode = getUserCode();
    outcome.userId = getUserId();
    outcome.balance = getBalance();
    return outcome;
}
