/*
 * Serves the platform's HTML pages, login service, report endpoint and embedded static files over
 * httplib. registerRoutes binds each path to a member handler. Most handlers fill a PageValues,
 * render an embedded template through servePage and add one "page" record; bad input goes to
 * rejectRequest, and a missing server or session gets a notice page. Login state is shared through
 * SessionStore: loginSubmit opens a session and sets the cookie, sessionAccount reads it back on
 * later requests, and game stores the chosen server so serverSelect and serverList can mark it as
 * last played.
 */
#include "page_site.h"

#include "demo_accounts.h"
#include "embedded_files.h"
#include "http_util.h"
#include "json.h"
#include "page_template.h"
#include "platform_paths.h"
#include "request_records.h"
#include "session_store.h"

#include <httplib.h>

#include <charconv>
#include <optional>
#include <string>

namespace demo {
namespace {

// Limits are in bytes, not characters; loginSubmit rejects a longer account or password before any
// account lookup.
constexpr std::size_t kMaxAccountBytes = 64;
constexpr std::size_t kMaxPasswordBytes = 128;
// Applies to each of the three externalReport values, so oversized input never reaches the
// records.
constexpr std::size_t kMaxReportValueBytes = 64;

// tips shows these one at a time, in turn, starting again from the first after the last.
constexpr std::string_view kTips[] = {
    "每周三 10:00 至 12:00 例行维护，维护期间无法进入游戏。",
    "按 F11 可以全屏游戏，再按一次退出全屏。",
    "截图快捷键默认为 Ctrl+Shift+A，可在设置中修改。",
    "游戏卡顿时，可以在“更多”菜单里清理缓存后重新进入。",
    "老板键默认为 F10：一键隐藏游戏窗口，再按一次恢复。",
};

// Already markup, so serverSelect puts it in with PageValues::markup rather than text.
constexpr std::string_view kNoCharacters =
    "<li class=\"empty\">还没有角色，从下面选一个服务器开始吧。</li>";

// Server id as it appears in addresses, e.g. 12 -> "kt12"; parseServerId reads it back.
std::string serverIdOf(int number)
{
    return std::string(paths::kGameCode) + std::to_string(number);
}

// e.g. 12 -> /play_gamecode/kt/clientsid/kt12/. The trailing slash is part of kGamePattern, so the
// route does not match without it.
std::string gameAddress(int number)
{
    return "/play_gamecode/" + std::string(paths::kGameCode) + "/clientsid/" + serverIdOf(number) +
           '/';
}

std::string serverTitle(const GameServer& server)
{
    return std::to_string(server.number) + "服 · " + std::string(server.name);
}

// "kt12" -> 12. Only the game code followed by 1 to 4 digits counts.
std::optional<int> parseServerId(std::string_view id)
{
    const std::string_view code = paths::kGameCode;
    if (id.substr(0, code.size()) != code)
        return std::nullopt;
    const std::string_view digits = id.substr(code.size());
    // The four-digit cap keeps the value well inside int, so from_chars needs no result check. For
    // example, "kt0012" gives 12, while "kt" and "kt12345" give nothing.
    if (digits.empty() || digits.size() > 4 || !isPlainToken(digits) ||
        digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int number = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), number);
    return number;
}

// Unknown numbers are skipped, and only the item equal to lastServer gets the last-login mark. The
// title and address are escaped; the data-server id is built only from the code and digits.
std::string serverLinks(const std::vector<int>& numbers, int lastServer)
{
    std::string markup;
    for (const int number : numbers) {
        const GameServer* server = findGameServer(number);
        if (!server)
            continue;
        markup += "<li><a class=\"server\" href=\"" + htmlEscape(gameAddress(number)) +
                  "\" data-server=\"" + serverIdOf(number) + "\">" +
                  htmlEscape(serverTitle(*server));
        if (number == lastServer)
            markup += " <em>上次登录</em>";
        markup += "</a></li>\n";
    }
    return markup;
}

// Every configured server's number, in the order gameServers() lists them.
std::vector<int> allServerNumbers()
{
    std::vector<int> numbers;
    for (const GameServer& server : gameServers())
        numbers.push_back(server.number);
    return numbers;
}

// Chosen by suffix; anything other than .css, .js or .svg goes out as generic bytes.
std::string_view contentTypeOf(std::string_view name)
{
    const auto endsWith = [&](std::string_view suffix) {
        return name.size() >= suffix.size() && name.substr(name.size() - suffix.size()) == suffix;
    };
    if (endsWith(".css"))
        return "text/css; charset=utf-8";
    if (endsWith(".js"))
        return "text/javascript; charset=utf-8";
    if (endsWith(".svg"))
        return "image/svg+xml";
    return "application/octet-stream";
}

} // namespace

// Both stores are held by reference, so they must outlive this object and the routes it registers.
PageSite::PageSite(SessionStore& sessions, RequestRecords& records, int gamePace)
    : m_sessions(sessions), m_records(records), m_gamePace(gamePace)
{
}

void PageSite::registerRoutes(httplib::Server& server)
{
    // Turns a member handler into the callback httplib expects. The callback captures this, so the
    // PageSite must stay alive while the server runs.
    const auto bind = [this](auto member) {
        return [this, member](const httplib::Request& request, httplib::Response& response) {
            (this->*member)(request, response);
        };
    };
    server.Get(paths::kOfficialSite, bind(&PageSite::officialSite));
    server.Get(paths::kLoginPage, bind(&PageSite::loginPage));
    server.Post(paths::kLoginService, bind(&PageSite::loginSubmit));
    server.Get(paths::kServerSelect, bind(&PageSite::serverSelect));
    server.Get(paths::kServerList, bind(&PageSite::serverList));
    server.Get(paths::kSettingsPage, bind(&PageSite::settings));
    server.Get(paths::kTipsPage, bind(&PageSite::tips));
    server.Get(paths::kUninstallPage, bind(&PageSite::uninstall));
    server.Get(paths::kRechargePattern, bind(&PageSite::recharge));
    server.Get(paths::kGamePattern, bind(&PageSite::gameByPath));
    server.Get(paths::kWebGame, bind(&PageSite::gameByQuery));
    server.Post(paths::kExternalReport, bind(&PageSite::externalReport));
    // Only names made of letters, digits, '_', '.' and '-' reach staticFile, so a name with a '/'
    // can never be looked up.
    server.Get(std::string(paths::kStatic) + "([A-Za-z0-9_.-]+)", bind(&PageSite::staticFile));
    // Browsers ask for it on every page; an empty answer keeps it out of the records.
    server.Get("/favicon.ico",
               [](const httplib::Request&, httplib::Response& response) { response.status = 204; });
}

// Null when the request has no session cookie or its token is not known to the store.
const DemoAccount* PageSite::sessionAccount(const httplib::Request& request) const
{
    const auto token = cookieValue(request, SessionStore::kCookieName);
    return token ? m_sessions.find(*token) : nullptr;
}

void PageSite::servePage(const httplib::Request& request, httplib::Response& response, int status,
                         std::string_view page, std::string_view templateName,
                         const PageValues& values, const JsonObject& fields)
{
    setHtml(response, status, renderPage(templateName, values));
    // The record's fields are the page name followed by the caller's extra fields.
    m_records.add(request, status, "page", JsonObject().text("page", page).merge(fields));
}

// Renders notice.html with the title, the message and a link back to the login page, recorded like
// any other page.
void PageSite::serveNotice(const httplib::Request& request, httplib::Response& response, int status,
                           std::string_view page, std::string_view title, std::string_view message,
                           const JsonObject& fields)
{
    PageValues values;
    values.text("title", title).text("message", message).text("login", paths::kLoginPage);
    servePage(request, response, status, page, "notice.html", values, fields);
}

void PageSite::notFound(const httplib::Request& request, httplib::Response& response)
{
    PageValues values;
    values.text("title", "页面不存在")
        .text("message", "找不到这个地址：" + request.path)
        .text("login", paths::kLoginPage);
    // The path is passed through text(), so it is escaped in the page. The record has kind
    // "not_found" and no page field.
    setHtml(response, 404, renderPage("notice.html", values));
    m_records.add(request, 404, "not_found");
}

void PageSite::officialSite(const httplib::Request& request, httplib::Response& response)
{
    PageValues values;
    values.text("login", paths::kLoginPage).text("servers", paths::kServerList);
    servePage(request, response, 200, "official_site", "official.html", values, {});
}

// Lists each demo account together with its password, both escaped, as ready-made list items.
void PageSite::loginPage(const httplib::Request& request, httplib::Response& response)
{
    PageValues values;
    values.text("service", paths::kLoginService);
    std::string accounts;
    for (const DemoAccount& account : demoAccounts())
        accounts += "<li><code>" + htmlEscape(account.code) + "</code> / <code>" +
                    htmlEscape(account.password) + "</code></li>";
    values.markup("accounts", accounts);
    servePage(request, response, 200, "login", "login.html", values, {});
}

// A missing or oversized field is rejected outright. After that, the checks run in this order:
// empty account, empty password, unknown account, wrong password. Each failure is a 401 whose JSON
// names the failing field. Success opens a session, sets the cookie and points to the
// server-select page.
void PageSite::loginSubmit(const httplib::Request& request, httplib::Response& response)
{
    if (!request.has_param("code") || !request.has_param("password")) {
        rejectRequest(m_records, request, response, "login needs the fields code and password");
        return;
    }
    const std::string code = request.get_param_value("code");
    const std::string password = request.get_param_value("password");
    if (code.size() > kMaxAccountBytes || password.size() > kMaxPasswordBytes) {
        rejectRequest(m_records, request, response, "account or password too long");
        return;
    }
    // Only the value "1" counts. The flag is recorded but does not change the cookie.
    const bool remember = request.get_param_value("rempwd") == "1";

    // Every outcome goes through here, so each attempt gets one JSON answer and one "login" record
    // holding the typed account and a result code.
    const auto answer = [&](int status, std::string_view result, std::string_view field,
                            std::string_view message) {
        JsonObject body;
        body.flag("ok", status == 200);
        if (!field.empty())
            body.text("field", field);
        if (!message.empty())
            body.text("message", message);
        if (status == 200)
            body.text("next", paths::kServerSelect);
        setJson(response, status, body.str());
        m_records.add(
            request, status, "login",
            JsonObject().text("account", code).text("result", result).flag("remember", remember));
    };

    if (code.empty())
        return answer(401, "empty_account", "code", "请输入账号");
    if (password.empty())
        return answer(401, "empty_password", "password", "请输入密码");
    const DemoAccount* account = findDemoAccount(code);
    if (!account)
        return answer(401, "unknown_account", "code", "账号不存在");
    if (account->password != password)
        return answer(401, "wrong_password", "password", "密码错误");

    // The cookie has no Max-Age or Expires, so it lasts for the browser session, and HttpOnly
    // keeps page scripts from reading it.
    const std::string token = m_sessions.open(*account);
    response.set_header("Set-Cookie", std::string(SessionStore::kCookieName) + '=' + token +
                                          "; Path=/; HttpOnly; SameSite=Lax");
    answer(200, "ok", {}, {});
}

// Needs a logged-in session; without one it answers 401 with a notice rather than redirecting.
void PageSite::serverSelect(const httplib::Request& request, httplib::Response& response)
{
    const DemoAccount* account = sessionAccount(request);
    if (!account) {
        serveNotice(request, response, 401, "server_select", "登录已失效",
                    "请重新登录后再选择服务器。", {});
        return;
    }
    // Falls back to the account's first server when none has been played. When the number has no
    // GameServer, the last-played shortcut is left out of the page.
    const int last = m_sessions.lastServer(*account);
    const GameServer* lastServer = findGameServer(last);

    PageValues values;
    values.text("usercode", account->code)
        .text("zorbilevel", account->zorbiLevel)
        .text("balance", account->balance)
        .text("ismobile", account->isMobile)
        .text("userid", account->userId)
        .text("login", paths::kLoginPage)
        .markup("my_servers", account->servers.empty() ? std::string(kNoCharacters)
                                                       : serverLinks(account->servers, last))
        .markup("all_servers", serverLinks(allServerNumbers(), last));
    if (lastServer)
        values.text("last_href", gameAddress(last)).text("last_title", serverTitle(*lastServer));
    servePage(request, response, 200, "server_select", "client_server.html", values,
              JsonObject().text("account", account->code));
}

void PageSite::serverList(const httplib::Request& request, httplib::Response& response)
{
    const DemoAccount* account = sessionAccount(request);
    // Also works logged out: there is then no personal list, last is 0 so no link is marked, and a
    // placeholder name is shown.
    const int last = account ? m_sessions.lastServer(*account) : 0;
    // The web client entry uses the last entry of gameServers(); with number 20 it becomes
    // /webgame/kt/?client=pc&clientsid=kt20/.
    const int newest = gameServers().back().number;

    PageValues values;
    values.text("usercode", account ? account->code : std::string_view("未登录"))
        .markup("my_servers", account ? serverLinks(account->servers, last) : std::string())
        .markup("all_servers", serverLinks(allServerNumbers(), last))
        .text("web_client",
              std::string(paths::kWebGame) + "?client=pc&clientsid=" + serverIdOf(newest) + '/')
        .text("web_client_title", serverTitle(gameServers().back()));
    JsonObject fields;
    if (account)
        fields.text("account", account->code);
    servePage(request, response, 200, "server_list", "server_list.html", values, fields);
}

void PageSite::settings(const httplib::Request& request, httplib::Response& response)
{
    servePage(request, response, 200, "settings", "settings.html", PageValues(), {});
}

void PageSite::tips(const httplib::Request& request, httplib::Response& response)
{
    // The atomic increment gives concurrent requests distinct counts, and the modulo cycles
    // through the five tips. For example, the seventh request (count 6) shows tips[1].
    const std::size_t index = m_tipsServed++ % std::size(kTips);
    PageValues values;
    values.text("tip", kTips[index]);
    servePage(request, response, 200, "tips", "tips.html", values, {});
}

void PageSite::uninstall(const httplib::Request& request, httplib::Response& response)
{
    servePage(request, response, 200, "uninstall", "uninstall.html", PageValues(), {});
}

// The pattern allows either part to be empty, and an empty part is shown as a placeholder. A
// non-empty part must be a plain token of at most 16 bytes for the server or 32 bytes for the user
// id.
void PageSite::recharge(const httplib::Request& request, httplib::Response& response)
{
    const std::string server = request.matches[1];
    const std::string userId = request.matches[2];
    if (server.size() > 16 || userId.size() > 32 || !isPlainToken(server) ||
        !isPlainToken(userId)) {
        rejectRequest(m_records, request, response,
                      "recharge address needs a plain server and user id");
        return;
    }
    PageValues values;
    values.text("server", server.empty() ? std::string("未选择") : server + "服")
        .text("userid", userId.empty() ? std::string("未知") : userId);
    servePage(request, response, 200, "recharge", "recharge.html", values,
              JsonObject().text("server", server).text("user_id", userId));
}

// Only the game code kt has a game; any other code gets a 404 notice that records it. The server
// part goes on to game unchecked.
void PageSite::gameByPath(const httplib::Request& request, httplib::Response& response)
{
    if (request.matches[1] != paths::kGameCode) {
        serveNotice(request, response, 404, "game", "没有这个游戏", "这个平台上只有 Kestrane。",
                    JsonObject().text("game", request.matches[1].str()));
        return;
    }
    game(request, response, request.matches[2].str());
}

// Query form of the game address. client must be pc, and clientsid is the server id with an
// optional trailing slash, e.g. clientsid=kt12/ -> kt12.
void PageSite::gameByQuery(const httplib::Request& request, httplib::Response& response)
{
    std::string serverId = request.get_param_value("clientsid");
    if (!serverId.empty() && serverId.back() == '/')
        serverId.pop_back();
    if (request.get_param_value("client") != "pc" || serverId.empty()) {
        rejectRequest(m_records, request, response,
                      "the web client needs client=pc and clientsid=<server>/");
        return;
    }
    game(request, response, serverId);
}

// The checks run in this order: a malformed id is rejected, a well-formed id with no server gets a
// 404 notice, and only then is a login required (403). The server is stored as last played before
// the page is built, so later server lists mark it.
void PageSite::game(const httplib::Request& request, httplib::Response& response,
                    std::string_view serverId)
{
    const auto number = parseServerId(serverId);
    if (!number) {
        rejectRequest(m_records, request, response, "server id must be kt followed by its number");
        return;
    }
    const GameServer* server = findGameServer(*number);
    if (!server) {
        serveNotice(request, response, 404, "game", "服务器不存在",
                    "没有编号为 " + std::to_string(*number) + " 的服务器。",
                    JsonObject().text("server", serverId));
        return;
    }
    const DemoAccount* account = sessionAccount(request);
    if (!account) {
        serveNotice(request, response, 403, "game", "请先登录", "进入游戏前请先在登录器中登录。",
                    JsonObject().text("server", serverId));
        return;
    }
    m_sessions.setLastServer(*account, *number);

    // The recharge link is built to match kRechargePattern with the bare number, e.g. server 12 ->
    // /pay/g/kt/s/12/u/<userId>/. The pace value hands m_gamePace to the page's script.
    PageValues values;
    values.text("usercode", account->code)
        .text("balance", account->balance)
        .text("server_id", serverIdOf(*number))
        .text("server_number", std::to_string(*number))
        .text("server_title", serverTitle(*server))
        .text("recharge",
              "/pay/g/kt/s/" + std::to_string(*number) + "/u/" + std::string(account->userId) + '/')
        .text("official", paths::kOfficialSite)
        .text("report", paths::kExternalReport)
        .text("pace", std::to_string(m_gamePace));
    servePage(request, response, 200, "game", "game.html", values,
              JsonObject().text("server", serverIdOf(*number)).text("account", account->code));
}

// A missing parameter reads as an empty string and is recorded as one. The answer is always 204
// with no body once the length check passes.
void PageSite::externalReport(const httplib::Request& request, httplib::Response& response)
{
    const std::string loginClient = request.get_param_value("is_user_login_client");
    const std::string version = request.get_param_value("version");
    const std::string server = request.get_param_value("server");
    if (loginClient.size() > kMaxReportValueBytes || version.size() > kMaxReportValueBytes ||
        server.size() > kMaxReportValueBytes) {
        rejectRequest(m_records, request, response, "report values too long");
        return;
    }
    response.status = 204;
    JsonObject fields;
    fields.text("is_user_login_client", loginClient)
        .text("version", version)
        .text("server", server);
    if (const DemoAccount* account = sessionAccount(request))
        fields.text("account", account->code);
    m_records.add(request, 204, "external", fields);
}

// The name is looked up as static/<name> among the embedded files. A file that is found is served
// without a record; a missing one goes through notFound and is recorded.
void PageSite::staticFile(const httplib::Request& request, httplib::Response& response)
{
    const std::string name = "static/" + request.matches[1].str();
    const auto file = findEmbeddedFile(name);
    if (!file) {
        notFound(request, response);
        return;
    }
    // no-cache keeps browsers from reusing a stored copy without asking the server again.
    response.set_header("Cache-Control", "no-cache");
    response.set_content(std::string(*file), std::string(contentTypeOf(name)));
}

} // namespace demo
