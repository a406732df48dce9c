#pragma once

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace demo {

class RequestRecords;

// The statistics service: one GET per player action,
// /stat.htm?app=client<code>&from=<game>&r=<random>. Each well-formed event
// is answered with 200 and recorded; anything else gets a 400 that says why.
class StatisticsService
{
public:
    explicit StatisticsService(RequestRecords& records);

    void registerRoutes(httplib::Server& server);

private:
    void handle(const httplib::Request& request, httplib::Response& response);

    RequestRecords& m_records;
};

} // namespace demo
