#include "login/login_state.h"

#include "web/game_address.h"
#include "web/page_contract.h"

LoginState& TheLoginState()
{
    static LoginState state;
    return state;
}

bool IsPlayerDataAddress(const QString& url)
{
    return url.indexOf(PageContract::Login::kPlayerDataMarker, 1) >= 0;
}

bool IsGameAddress(const QString& url)
{
    return IsWebAddressWith(url, PageContract::kGameAddressMarker);
}
