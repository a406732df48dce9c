/*
 * Tells apart the page addresses that carry player data and the navigations that lead into a game.
 */
#include "login/login_state.h"

#include "web/game_address.h"
#include "web/page_contract.h"

bool isPlayerDataAddress(const QString& url)
{
    // Searching from index 1 ignores a marker at the first character.
    return url.indexOf(PageContract::Login::kPlayerDataMarker, 1) >= 0;
}

bool isGameAddress(const QString& url)
{
    return isWebAddressWith(url, PageContract::kGameAddressMarker);
}
