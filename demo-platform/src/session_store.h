#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

struct DemoAccount;

// Logged-in players by session cookie, and the server each account played
// last. Lives in memory; a restart logs everybody out.
class SessionStore
{
public:
    static constexpr std::string_view kCookieName = "kt_session";

    // A new random session token for `account`.
    std::string open(const DemoAccount& account);
    const DemoAccount* find(std::string_view token) const;

    // The server the account played last, or 0.
    int lastServer(const DemoAccount& account) const;
    void setLastServer(const DemoAccount& account, int server);

    void clear();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, const DemoAccount*, std::less<>> m_sessions;
    std::map<std::string, int, std::less<>> m_lastServers;
};

} // namespace demo
