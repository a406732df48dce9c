#pragma once

// Paths and queries of the platform's addresses, exactly as the launcher's
// string table builds them. Every host kind is served on one address, so
// the paths alone tell the pages and services apart.
namespace demo::paths {

inline constexpr const char* kGameCode = "kt";

inline constexpr const char* kOfficialSite = "/";                           // 108
inline constexpr const char* kLoginPage = "/client/version/2/gamecode/kt/"; // 109
inline constexpr const char* kLoginService = "/client/version/2/gamecode/kt/login/";
inline constexpr const char* kServerSelect = "/client_server/version/2/gamecode/kt/"; // after login
inline constexpr const char* kServerList = "/client/version/2/gamecode/kt/list/1/";   // 193
inline constexpr const char* kSettingsPage = "/client_funset/version/2/gamecode/kt/"; // 196
inline constexpr const char* kTipsPage = "/sfloat/kt.htm";                            // 198
inline constexpr const char* kUninstallPage = "/feedback/g/kt/type/unload/";          // 110
inline constexpr const char* kRechargePattern =
    R"(/pay/g/kt/s/([^/]*)/u/([^/]*)/)"; // 106 + "%s/u/%s/"
inline constexpr const char* kGamePattern = R"(/play_gamecode/([^/]+)/clientsid/([^/]+)/)";
inline constexpr const char* kWebGame = "/webgame/kt/"; // the server list's "client=pc" entry
inline constexpr const char* kExternalReport = "/game_api/kt/external";
inline constexpr const char* kStatistics = "/stat.htm";              // 117
inline constexpr const char* kVersionService = "/clientversion.php"; // 191 + "/" + 192
inline constexpr const char* kDownloads = "/download/kt/";
inline constexpr const char* kMovedDownloads = "/download/kt/moved/";
inline constexpr const char* kStatic = "/static/kt/";
inline constexpr const char* kControl = "/_demo/";

} // namespace demo::paths
