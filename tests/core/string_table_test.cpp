/*
 * Checks that loadString builds each address from a KESTRANE_HOST_* variable plus a fixed path,
 * that the composing helpers append their parameters, and that the defaults and fixed texts are in
 * place. ScopedEnv sets a variable for one test and restores or removes it in its destructor, so
 * no test leaves its hosts behind for the next.
 */
#include "core/string_table.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace {
// Restores an environment variable when the test ends.
class ScopedEnv
{
public:
    // Records whether the variable was set and its old value before overwriting it; both are
    // needed, because a variable that was unset is removed again rather than restored as empty.
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(StringTable, AddressesJoinTheHostAndTheFixedPath)
{
    ScopedEnv main("KESTRANE_HOST_MAIN_WEB", "http://main.example:81");
    ScopedEnv account("KESTRANE_HOST_ACCOUNT",
                      "http://pay.example/"); // a trailing slash is dropped
    ScopedEnv stats("KESTRANE_HOST_STATISTICS", "http://stat.example");
    ScopedEnv iface("KESTRANE_HOST_INTERFACE", "http://api.example");
    ScopedEnv content("KESTRANE_HOST_CLIENT_CONTENT", "http://cdn.example");
    ScopedEnv game("KESTRANE_HOST_GAME_WEB", "http://kt.example");

    const std::pair<int, const char*> cases[] = {
        {IDS_RECHARGE_BASE, "http://pay.example/pay/g/kt/s/"},
        {IDS_OFFICIAL_SITE, "http://kt.example/"},
        {IDS_LOGIN_PAGE, "http://main.example:81/client/version/2/gamecode/kt/"},
        {IDS_UNINSTALL_PAGE, "http://main.example:81/feedback/g/kt/type/unload/"},
        {IDS_STATISTICS_BASE, "http://stat.example/stat.htm?"},
        {IDS_VERSION_SERVICE, "http://api.example"},
        {IDS_SERVER_LIST_PAGE, "http://main.example:81/client/version/2/gamecode/kt/list/1/"},
        {IDS_SETTINGS_PAGE, "http://main.example:81/client_funset/version/2/gamecode/kt/"},
        {IDS_TIPS_PAGE, "http://cdn.example/sfloat/kt.htm"},
    };
    for (const auto& [id, address] : cases)
        EXPECT_EQ(loadString(id).toStdString(), address) << "string " << id;

    // The version text is appended after "clientversion.php?g=kt&v=" on the interface host.
    EXPECT_EQ(versionCheckAddress("1.0.1.1").toStdString(),
              "http://api.example/clientversion.php?g=kt&v=1.0.1.1");
    // r is printed with 15 decimals: 0.5 gives "0.500000000000000".
    EXPECT_EQ(statisticsAddress(200000, 0.5).toStdString(),
              "http://stat.example/stat.htm?app=client200000&from=kt&r=0.500000000000000");
    // The server id and the user id each become a path part followed by "/".
    EXPECT_EQ(rechargeAddress("kt12", "9001").toStdString(),
              "http://pay.example/pay/g/kt/s/kt12/u/9001/");
}

TEST(StringTable, DefaultsPointAtTheDemoPlatformAndTextsAreFixed)
{
    qunsetenv("KESTRANE_HOST_MAIN_WEB");
    EXPECT_EQ(loadString(IDS_LOGIN_PAGE).toStdString(),
              "http://127.0.0.1:18790/client/version/2/gamecode/kt/");
    EXPECT_EQ(loadString(IDS_GAME_NAME), "Kestrane");
    EXPECT_EQ(loadString(IDS_LAUNCHER_NAME), QString::fromUtf8("Kestrane极速登录器"));
    EXPECT_EQ(loadString(IDS_CACHE_CLEANING), QString::fromUtf8("缓存清理中，请稍后……"));
    EXPECT_EQ(loadString(IDS_UNINSTALL_NAME), QString::fromUtf8("卸载-Kestrane"));
    EXPECT_EQ(loadString(IDS_GAME_CODE), "kt");
    // The double slash is part of the stored value.
    EXPECT_EQ(loadString(IDS_SETTINGS_FILE), "res//systemset.ini");
    EXPECT_EQ(loadString(IDS_VERSION_PAGE), "clientversion.php?g=kt&v=");
    // An id outside the table, 0 included, gives an empty string.
    EXPECT_TRUE(loadString(194).isEmpty()); // not in the table
    EXPECT_TRUE(loadString(0).isEmpty());
}
