/*
 * Holds the launcher's string table in two arrays that loadString searches in order: fixed texts,
 * and addresses made of a host kind plus a path. A host comes from its environment variable when
 * that is set and non-empty, else from the build-time default, with trailing slashes cut. The
 * composition functions join these results with their own parts.
 */
#include "core/string_table.h"

#include "build_config.h"

#include <QByteArray>
#include <QtGlobal>

namespace {

struct TextEntry
{
    int id;
    const char* text; // UTF-8
};

constexpr TextEntry kTexts[] = {
    {IDS_GAME_NAME, "Kestrane"},
    {IDS_COMPANY_NAME, "Velkar Interactive"},
    {IDS_LAUNCHER_NAME, "Kestrane极速登录器"},
    {IDS_PLATFORM_NAME, "Velkar"},
    {IDS_CACHE_CLEANING, "缓存清理中，请稍后……"},
    {IDS_GAME_CODE, "kt"},
    // File names are relative paths; on Linux they use "/" where Windows used "\".
    {IDS_DOWNLOAD_FILE, "/qytmp20.exe"},
    {IDS_INSTALL_SUBFOLDER, "/Velkar/kt/"},
    {IDS_REMOVAL_COPY, "/cache/qytmpu20.exe"},
    {IDS_VERSION_PAGE, "clientversion.php?g=kt&v="},
    {IDS_UNINSTALL_NAME, "卸载-Kestrane"},
    {IDS_SETTINGS_FILE, "res//systemset.ini"},
};

struct AddressEntry
{
    int id;
    HostKind host;
    const char* path; // appended to the host as it stands
};

// Every path starts with / or is empty, which fits the hosts that hostAddress returns without a
// trailing slash.
constexpr AddressEntry kAddresses[] = {
    {IDS_RECHARGE_BASE, HostKind::AccountPayment, "/pay/g/kt/s/"},
    {IDS_FEEDBACK_AGREE, HostKind::MainWeb, "/feedback/g/kt/type/agree/"},
    {IDS_OFFICIAL_SITE, HostKind::GameWeb, "/"},
    {IDS_LOGIN_PAGE, HostKind::MainWeb, "/client/version/2/gamecode/kt/"},
    {IDS_UNINSTALL_PAGE, HostKind::MainWeb, "/feedback/g/kt/type/unload/"},
    {IDS_GIFT_PAGE, HostKind::MainWeb, "/zorbigift/"},
    {IDS_STATISTICS_BASE, HostKind::Statistics, "/stat.htm?"},
    {IDS_VERSION_SERVICE, HostKind::InterfaceService, ""},
    {IDS_SERVER_LIST_PAGE, HostKind::MainWeb, "/client/version/2/gamecode/kt/list/1/"},
    {IDS_SETTINGS_PAGE, HostKind::MainWeb, "/client_funset/version/2/gamecode/kt/"},
    {IDS_TIPS_PAGE, HostKind::ClientContent, "/sfloat/kt.htm"},
};

const char* defaultHost(HostKind kind)
{
    switch (kind) {
    case HostKind::MainWeb:
        return KESTRANE_DEFAULT_HOST_MAIN_WEB;
    case HostKind::AccountPayment:
        return KESTRANE_DEFAULT_HOST_ACCOUNT;
    case HostKind::Statistics:
        return KESTRANE_DEFAULT_HOST_STATISTICS;
    case HostKind::InterfaceService:
        return KESTRANE_DEFAULT_HOST_INTERFACE;
    case HostKind::ClientContent:
        return KESTRANE_DEFAULT_HOST_CLIENT_CONTENT;
    case HostKind::GameWeb:
        return KESTRANE_DEFAULT_HOST_GAME_WEB;
    }
    // Reached only for a value outside the enum, which gets an empty host.
    return "";
}

} // namespace

const char* hostEnvironmentVariable(HostKind kind)
{
    switch (kind) {
    case HostKind::MainWeb:
        return "KESTRANE_HOST_MAIN_WEB";
    case HostKind::AccountPayment:
        return "KESTRANE_HOST_ACCOUNT";
    case HostKind::Statistics:
        return "KESTRANE_HOST_STATISTICS";
    case HostKind::InterfaceService:
        return "KESTRANE_HOST_INTERFACE";
    case HostKind::ClientContent:
        return "KESTRANE_HOST_CLIENT_CONTENT";
    case HostKind::GameWeb:
        return "KESTRANE_HOST_GAME_WEB";
    }
    return "";
}

QString hostAddress(HostKind kind)
{
    // An empty variable counts as unset, so it cannot blank a host.
    QString host = qEnvironmentVariable(hostEnvironmentVariable(kind));
    if (host.isEmpty())
        host = QString::fromUtf8(defaultHost(kind));
    // Example: a host ending in // loses both slashes, so joining it with /stat.htm? leaves one
    // slash between them.
    while (host.endsWith(u'/'))
        host.chop(1);
    return host;
}

QString loadString(int id)
{
    // Texts are searched before addresses, and an id found in neither array falls through to an
    // empty text.
    for (const auto& entry : kTexts) {
        if (entry.id == id)
            return QString::fromUtf8(entry.text);
    }
    for (const auto& entry : kAddresses) {
        if (entry.id == id)
            return hostAddress(entry.host) + QString::fromUtf8(entry.path);
    }
    return {};
}

QString versionCheckAddress(const QString& versionText)
{
    // The version service's path is empty, so the first part is the bare host; the page text
    // already ends in v=, so versionText 2.1 gives <host>/clientversion.php?g=kt&v=2.1.
    return QStringLiteral("%1/%2%3").arg(loadString(IDS_VERSION_SERVICE),
                                         loadString(IDS_VERSION_PAGE), versionText);
}

QString statisticsAddress(int eventCode, double r)
{
    // r is printed in fixed notation with 15 decimals, so 0.5 becomes 0.500000000000000; code
    // 200012 gives app=client200012, and from is the game code text.
    return loadString(IDS_STATISTICS_BASE) + QStringLiteral("app=client%1&from=%2&r=%3")
                                                 .arg(eventCode)
                                                 .arg(loadString(IDS_GAME_CODE))
                                                 .arg(r, 0, 'f', 15);
}

QString rechargeAddress(const QString& serverPart, const QString& userId)
{
    // The base ends in /s/, so serverPart 12 and userId 34 append 12/u/34/.
    return loadString(IDS_RECHARGE_BASE) + serverPart + QStringLiteral("/u/") + userId + u'/';
}
