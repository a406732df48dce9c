/*
 * Keeps fixed tables of game servers and demo players in function-local statics, built once on
 * first use and kept for the program's life, and finds an entry by a linear search of its table.
 */
#include "demo_accounts.h"

namespace demo {

const std::vector<GameServer>& gameServers()
{
    static const std::vector<GameServer> servers = {
        {1, "青石岭"}, {3, "落星湖"}, {5, "赤焰谷"}, {7, "云梦泽"}, {12, "碧落天"},
    };
    return servers;
}

// The pointer refers into the static table, so it stays valid for the whole run; with duplicate
// numbers the first entry wins, and an unknown number gives nullptr.
const GameServer* findGameServer(int number)
{
    for (const GameServer& server : gameServers()) {
        if (server.number == number)
            return &server;
    }
    return nullptr;
}

const std::vector<DemoAccount>& demoAccounts()
{
    // Public on purpose: these are listed in docs/demo-platform.md.
    static const std::vector<DemoAccount> accounts = {
        {"kestrane", "kt123456", "10001", "3", "128.50", "0", {12, 7, 3}},
        {"demo", "demo1234", "10002", "1", "0.00", "1", {1}},
        {"测试玩家", "ceshi888", "10003", "5", "6666.00", "0", {5, 12}},
        {"newbie", "newbie01", "10004", "1", "0.00", "0", {}},
    };
    return accounts;
}

// The name must match byte for byte, so case and surrounding spaces count; no match gives nullptr.
const DemoAccount* findDemoAccount(std::string_view code)
{
    for (const DemoAccount& account : demoAccounts()) {
        if (account.code == code)
            return &account;
    }
    return nullptr;
}

} // namespace demo
