/*
 * Keeps a bounded list of request records behind a mutex, each stored as finished JSON text plus
 * its kind for filtering. add builds the common fields outside the lock, then numbers the record
 * under the lock and drops the oldest records past capacity. toJson reads the records back,
 * filtered by kind and sequence number.
 */
#include "request_records.h"

#include "http_util.h"
#include "log.h"

#include <httplib.h>

#include <chrono>

namespace demo {

RequestRecords::RequestRecords(std::size_t capacity) : m_capacity(capacity) {}

void RequestRecords::add(const httplib::Request& request, int status, std::string_view kind,
                         const JsonObject& fields)
{
    const auto now = std::chrono::system_clock::now();
    JsonObject common;
    common.text("time", timeStampUtc(now))
        .number(
            "time_ms",
            std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count())
        .text("kind", kind)
        .text("method", request.method)
        .text("path", request.path)
        .text("query", queryOf(request))
        .text("user_agent", request.get_header_value("User-Agent"))
        .number("status", status);

    const std::lock_guard lock(m_mutex);
    // Numbers are handed out under the lock, so they rise in deque order and are never reused,
    // even after clear.
    const std::uint64_t seq = m_nextSeq++;
    std::string json = "{\"seq\":" + std::to_string(seq) + ',' + common.members();
    if (!fields.empty())
        json += ',' + fields.members();
    json += '}';
    m_entries.push_back({seq, std::string(kind), std::move(json)});
    // With a capacity of 0, each record is dropped at once, though its number is still used up.
    while (m_entries.size() > m_capacity)
        m_entries.pop_front();
}

std::string RequestRecords::toJson(std::string_view kind, std::uint64_t since) const
{
    const std::lock_guard lock(m_mutex);
    std::string json = "{\"records\":[";
    bool first = true;
    for (const Entry& entry : m_entries) {
        if (entry.seq < since || (!kind.empty() && entry.kind != kind))
            continue;
        if (!first)
            json += ',';
        json += entry.json;
        first = false;
    }
    // next_seq is the number the next record will get, so passing it back as since returns only
    // newer records.
    json += "],\"next_seq\":" + std::to_string(m_nextSeq) + '}';
    return json;
}

void RequestRecords::clear()
{
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
}

} // namespace demo
