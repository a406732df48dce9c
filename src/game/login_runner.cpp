#include "game/game_wnd.h"

#include "login/lander_mini_dlg.h"
#include "login/login_outcome.h"
#include "login/player_data.h"

LoginOutcome RunLoginWindow()
{
    LoginOutcome outcome;
    {
        CLander_miniDlg login;
        // Without a game address the game view simply stays blank.
        const bool reachedGame = login.exec() == QDialog::Accepted;
        outcome.gameUrl = login.GetGameUrl();
        if (reachedGame)
            ReportLoginOutcome(outcome.gameUrl);
    }
    outcome.userCode = GetUserCode();
    outcome.userId = GetUserId();
    outcome.balance = GetBalance();
    return outcome;
}
