#pragma once

#include <atomic>
#include <string_view>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace demo {

class JsonObject;
class PageValues;
class RequestRecords;
class SessionStore;
struct DemoAccount;
struct GameServer;

// The platform's pages: official site, login and the page after it, server
// list, settings, tips, uninstall feedback, recharge and the game page, with
// the login service behind the login page and the static files they share.
class PageSite
{
public:
    // `gamePace`: game steps per animation frame on the game page (above 1 it plays itself).
    PageSite(SessionStore& sessions, RequestRecords& records, int gamePace = 1);

    void registerRoutes(httplib::Server& server);

    // The not-found page, recorded as such; also the answer for paths no route takes.
    void notFound(const httplib::Request& request, httplib::Response& response);

private:
    void officialSite(const httplib::Request& request, httplib::Response& response);
    void loginPage(const httplib::Request& request, httplib::Response& response);
    void loginSubmit(const httplib::Request& request, httplib::Response& response);
    void serverSelect(const httplib::Request& request, httplib::Response& response);
    void serverList(const httplib::Request& request, httplib::Response& response);
    void settings(const httplib::Request& request, httplib::Response& response);
    void tips(const httplib::Request& request, httplib::Response& response);
    void uninstall(const httplib::Request& request, httplib::Response& response);
    void recharge(const httplib::Request& request, httplib::Response& response);
    void gameByPath(const httplib::Request& request, httplib::Response& response);
    void gameByQuery(const httplib::Request& request, httplib::Response& response);
    void externalReport(const httplib::Request& request, httplib::Response& response);
    void staticFile(const httplib::Request& request, httplib::Response& response);

    void game(const httplib::Request& request, httplib::Response& response,
              std::string_view serverId);
    const DemoAccount* sessionAccount(const httplib::Request& request) const;
    // Answers with a rendered page and records the page load.
    void servePage(const httplib::Request& request, httplib::Response& response, int status,
                   std::string_view page, std::string_view templateName, const PageValues& values,
                   const JsonObject& fields);
    void serveNotice(const httplib::Request& request, httplib::Response& response, int status,
                     std::string_view page, std::string_view title, std::string_view message,
                     const JsonObject& fields);

    SessionStore& m_sessions;
    RequestRecords& m_records;
    int m_gamePace;
    std::atomic<unsigned> m_tipsServed{0};
};

} // namespace demo
