#pragma once

#include "json.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>

namespace httplib {
struct Request;
}

namespace demo {

// What the platform received, kept in memory so that tests and operators can
// read it back through the control interface. Every record carries a
// sequence number, a time stamp, the request's method, path, raw query and
// user agent, the answer's status, and the fields of its kind.
class RequestRecords
{
public:
    explicit RequestRecords(std::size_t capacity = 100000);

    void add(const httplib::Request& request, int status, std::string_view kind,
             const JsonObject& fields = {});

    // {"records": [...], "next_seq": n}: records of `kind` (all when empty)
    // with a sequence number of at least `since`, oldest first.
    std::string toJson(std::string_view kind, std::uint64_t since) const;
    void clear();

private:
    struct Entry
    {
        std::uint64_t seq;
        std::string kind;
        std::string json;
    };

    const std::size_t m_capacity; // oldest records go first once it is reached
    mutable std::mutex m_mutex;
    std::deque<Entry> m_entries;
    std::uint64_t m_nextSeq = 1;
};

} // namespace demo
