#pragma once

#include <string_view>
#include <vector>

namespace demo {

// The game's servers, addressed as "kt" followed by their number.
struct GameServer
{
    int number;
    std::string_view name;
};

// A demo player. The five player values are what the page after the login
// hands to the launcher; the texts are shown exactly as stored.
struct DemoAccount
{
    std::string_view code; // the account name typed on the login page
    std::string_view password;
    std::string_view userId;
    std::string_view zorbiLevel;
    std::string_view balance;
    std::string_view isMobile;
    std::vector<int> servers; // servers the player has characters on, most recent first
};

const std::vector<GameServer>& gameServers();
const GameServer* findGameServer(int number);

const std::vector<DemoAccount>& demoAccounts();
const DemoAccount* findDemoAccount(std::string_view code);

} // namespace demo
