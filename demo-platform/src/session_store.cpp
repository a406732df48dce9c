/*
 * Keeps session tokens and last-played servers in two maps behind one mutex. Sessions hold
 * pointers to accounts, so the accounts must outlive the store.
 */
#include "session_store.h"

#include "demo_accounts.h"

#include <sodium.h>

namespace demo {

std::string SessionStore::open(const DemoAccount& account)
{
    // The 16 random bytes from libsodium become 32 hex characters plus the terminator.
    unsigned char random[16];
    randombytes_buf(random, sizeof random);
    char token[2 * sizeof random + 1];
    sodium_bin2hex(token, sizeof token, random, sizeof random);

    const std::lock_guard lock(m_mutex);
    m_sessions[token] = &account;
    return token;
}

const DemoAccount* SessionStore::find(std::string_view token) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_sessions.find(token);
    return it == m_sessions.end() ? nullptr : it->second;
}

int SessionStore::lastServer(const DemoAccount& account) const
{
    const std::lock_guard lock(m_mutex);
    const auto it = m_lastServers.find(account.code);
    if (it != m_lastServers.end())
        return it->second;
    // Used before any game has been played: the account's first server, or 0 when the account has
    // none.
    return account.servers.empty() ? 0 : account.servers.front();
}

void SessionStore::setLastServer(const DemoAccount& account, int server)
{
    const std::lock_guard lock(m_mutex);
    m_lastServers[std::string(account.code)] = server;
}

void SessionStore::clear()
{
    const std::lock_guard lock(m_mutex);
    m_sessions.clear();
    m_lastServers.clear();
}

} // namespace demo
