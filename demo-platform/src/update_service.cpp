/*
 * Serves the version check and the download of one offered update file with its detached
 * signature, all shaped by operator settings. applySettings, offer, withdraw and reset change
 * m_settings and m_offer under m_mutex; every request copies both once under that lock and works
 * on the copy, so a change arriving mid-request does not affect it. Fault modes make a route fail
 * with a status, stall, cut its body short or announce a false length. The slow fault waits in
 * holdBack until its time runs out, releaseHeldAnswers is called or shutdown is triggered.
 */
#include "update_service.h"

#include "http_util.h"
#include "json.h"
#include "log.h"
#include "platform_paths.h"
#include "request_records.h"
#include "shutdown_signal.h"
#include "update_signer.h"

#include <httplib.h>
#include <sodium.h>

#include <algorithm>
#include <charconv>
#include <chrono>

namespace demo {
namespace {
// Content length announced by the huge fault; its provider keeps writing zeros until this many
// bytes have gone or the client stops reading.
constexpr std::size_t kHugeDownloadBytes = 100000000000;

constexpr std::size_t kMaxVersionBytes = 64;
constexpr std::size_t kMaxAnswerBytes = 4096;
// Upper bound for slow_ms, ten minutes.
constexpr int kMaxSlowMs = 600000;
constexpr std::string_view kSignatureSuffix = ".sig";

// Pairs an enum value with the name the operator uses in settings and that stateJson reports; each
// table below lists every value of its enum once.
template <typename Enum> struct NamedValue
{
    Enum value;
    std::string_view name;
};

constexpr NamedValue<AnswerMode> kAnswerNames[] = {
    {AnswerMode::None, "none"}, {AnswerMode::Offer, "offer"}, {AnswerMode::Text, "text"}};
constexpr NamedValue<VersionFault> kVersionFaultNames[] = {
    {VersionFault::None, "none"},           {VersionFault::NotFound, "404"},
    {VersionFault::ServerError, "500"},     {VersionFault::Slow, "slow"},
    {VersionFault::Truncated, "truncated"}, {VersionFault::Trickle, "trickle"}};
constexpr NamedValue<DownloadFault> kDownloadFaultNames[] = {
    {DownloadFault::None, "none"},           {DownloadFault::NotFound, "404"},
    {DownloadFault::ServerError, "500"},     {DownloadFault::NoContentLength, "no_length"},
    {DownloadFault::Truncated, "truncated"}, {DownloadFault::Slow, "slow"},
    {DownloadFault::Redirect, "redirect"},   {DownloadFault::Huge, "huge"}};
constexpr NamedValue<SignatureMode> kSignatureNames[] = {{SignatureMode::Good, "good"},
                                                         {SignatureMode::Wrong, "wrong"},
                                                         {SignatureMode::Missing, "missing"}};

// Linear search by value; "?" comes back only for a value missing from the table.
template <typename Enum, std::size_t N>
std::string_view nameOf(const NamedValue<Enum> (&names)[N], Enum value)
{
    for (const auto& entry : names) {
        if (entry.value == value)
            return entry.name;
    }
    return "?";
}

// Exact, case-sensitive match on the name, so "Offer" or " offer" gives nullopt and applySettings
// rejects it.
template <typename Enum, std::size_t N>
std::optional<Enum> valueOf(const NamedValue<Enum> (&names)[N], std::string_view name)
{
    for (const auto& entry : names) {
        if (entry.name == name)
            return entry.value;
    }
    return std::nullopt;
}

// Joins the names in table order for error texts, e.g. "none, offer, text" for the answer table.
template <typename Enum, std::size_t N> std::string choices(const NamedValue<Enum> (&names)[N])
{
    std::string text;
    for (const auto& entry : names)
        text += (text.empty() ? "" : ", ") + std::string(entry.name);
    return text;
}

// The part of a body of `size` bytes that a Range header asks for. One range
// only; a list of ranges is answered with the whole body, as HTTP allows.
struct RangeAnswer
{
    // Whole sends the body unchanged with 200, Part sends length bytes from first with 206,
    // Unsatisfiable answers 416.
    enum class Kind
    {
        Whole,
        Part,
        Unsatisfiable
    } kind = Kind::Whole;
    std::size_t first = 0;
    std::size_t length = 0;
};

// Anything not understood (no bytes= unit, no dash, a comma, a non-number, an end before the
// start) falls back to Whole rather than an error. Traced for a 1000-byte body: "bytes=-100" gives
// Part at 900 of length 100, "bytes=500-" gives Part at 500 of length 500, "bytes=0-5000" is
// clamped to Part at 0 of length 1000, and "bytes=1000-" is Unsatisfiable.
RangeAnswer resolveRange(std::string_view header, std::size_t size)
{
    using Kind = RangeAnswer::Kind;
    constexpr std::string_view unit = "bytes=";
    if (header.substr(0, unit.size()) != unit)
        return {};
    const std::string_view spec = header.substr(unit.size());
    const std::size_t dash = spec.find('-');
    if (dash == std::string_view::npos || spec.find(',') != std::string_view::npos)
        return {};
    // Accepts only a non-empty run of decimal digits that parses in full without overflow.
    const auto number = [](std::string_view text, std::size_t& value) {
        const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
        return !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
    };
    const std::string_view firstText = spec.substr(0, dash);
    const std::string_view lastText = spec.substr(dash + 1);
    std::size_t first = 0;
    std::size_t last = 0;
    if (firstText.empty()) { // the last n bytes
        if (!number(lastText, last))
            return {};
        // A suffix of zero bytes, or any suffix of an empty body, cannot be satisfied.
        if (last == 0 || size == 0)
            return {Kind::Unsatisfiable};
        // A suffix longer than the body yields the whole body, still as a 206 Part.
        const std::size_t length = std::min(last, size);
        return {Kind::Part, size - length, length};
    }
    if (!number(firstText, first))
        return {};
    // With no end the range runs to the last byte; for an empty body last stays 0 and the first >=
    // size test below answers Unsatisfiable.
    if (lastText.empty())
        last = size == 0 ? 0 : size - 1;
    else if (!number(lastText, last) || last < first)
        return {};
    if (first >= size)
        return {Kind::Unsatisfiable};
    last = std::min(last, size - 1); // an end past the body means "to the end"
    return {Kind::Part, first, last - first + 1};
}

// SHA-256 digest as text: 32 bytes become 64 lowercase hex digits plus the terminator that
// sodium_bin2hex writes.
std::string sha256Hex(std::string_view bytes)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    char hex[2 * sizeof digest + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

} // namespace

UpdateService::UpdateService(const UpdateSigner& signer, RequestRecords& records,
                             const ShutdownSignal& shutdown)
    : m_signer(signer), m_records(records), m_shutdown(shutdown)
{
}

void UpdateService::setBaseUrl(std::string baseUrl)
{
    m_baseUrl = std::move(baseUrl);
}

void UpdateService::registerRoutes(httplib::Server& server)
{
    server.Get(paths::kVersionService,
               [this](const httplib::Request& request, httplib::Response& response) {
                   versionCheck(request, response);
               });
    // Group 1 marks a request under the moved/ prefix that the redirect fault points to, group 2
    // is the file name as requested, including any .sig ending; download reads both from
    // request.matches.
    server.Get(std::string(paths::kDownloads) + "(moved/)?([A-Za-z0-9._-]+)",
               [this](const httplib::Request& request, httplib::Response& response) {
                   download(request, response);
               });
}

// Refuses a leading dot, the name moved, which the download route uses as its redirect prefix, and
// any .sig ending, because download strips .sig to find the signature of the file with the
// remaining name.
bool UpdateService::isValidFileName(std::string_view name)
{
    return !name.empty() && name.size() <= 64 && name.front() != '.' && name != "moved" &&
           isPlainToken(name, "._-") &&
           !(name.size() >= kSignatureSuffix.size() &&
             name.substr(name.size() - kSignatureSuffix.size()) == kSignatureSuffix);
}

// Plain concatenation of base URL, route prefix and name; with no base URL set the result is a
// path only.
std::string UpdateService::address(std::string_view prefix, std::string_view name) const
{
    return m_baseUrl + std::string(prefix) + std::string(name);
}

// Works only on the copies it is given, so callers pass snapshots taken under m_mutex; an Offer
// answer with no offered file is empty, the same as None.
std::string UpdateService::currentAnswer(const UpdateSettings& settings,
                                         const std::optional<OfferedFile>& offer) const
{
    switch (settings.answer) {
    case AnswerMode::None:
        return {};
    case AnswerMode::Text:
        return settings.text;
    case AnswerMode::Offer:
        return offer ? address(paths::kDownloads, offer->name) : std::string();
    }
    return {};
}

// Validates every pair against a copy of the current settings and stores the copy only after the
// last pair passed, so a single bad value leaves the settings as they were. The lock is not held
// during validation; it is taken once to copy and once to store. For a repeated key each value is
// applied in the map's order and the last one wins.
std::string UpdateService::applySettings(const std::multimap<std::string, std::string>& values)
{
    UpdateSettings next;
    {
        const std::lock_guard lock(m_mutex);
        next = m_settings;
    }
    bool answerGiven = false;
    bool textGiven = false;
    for (const auto& [key, value] : values) {
        if (key == "answer") {
            const auto mode = valueOf(kAnswerNames, value);
            if (!mode)
                return "answer must be one of: " + choices(kAnswerNames);
            next.answer = *mode;
            answerGiven = true;
        } else if (key == "text") {
            if (value.size() > kMaxAnswerBytes)
                return "text is longer than " + std::to_string(kMaxAnswerBytes) + " bytes";
            next.text = value;
            textGiven = true;
        } else if (key == "version_fault") {
            const auto fault = valueOf(kVersionFaultNames, value);
            if (!fault)
                return "version_fault must be one of: " + choices(kVersionFaultNames);
            next.versionFault = *fault;
        } else if (key == "download_fault") {
            const auto fault = valueOf(kDownloadFaultNames, value);
            if (!fault)
                return "download_fault must be one of: " + choices(kDownloadFaultNames);
            next.downloadFault = *fault;
        } else if (key == "signature") {
            const auto mode = valueOf(kSignatureNames, value);
            if (!mode)
                return "signature must be one of: " + choices(kSignatureNames);
            next.signature = *mode;
        } else if (key == "slow_ms") {
            // from_chars for int rejects a plus sign, leading spaces and decimals, and flags
            // values past int range, so "1.5", " 10" and "99999999999" all fail.
            int ms = -1;
            const auto parsed = std::from_chars(value.data(), value.data() + value.size(), ms);
            if (parsed.ec != std::errc() || parsed.ptr != value.data() + value.size() || ms < 0 ||
                ms > kMaxSlowMs)
                return "slow_ms must be a whole number of milliseconds from 0 to " +
                       std::to_string(kMaxSlowMs);
            next.slowMs = ms;
        } else {
            return "unknown setting '" + key + "'";
        }
    }
    // Giving a text is asking for it to be the answer.
    if (textGiven && !answerGiven)
        next.answer = AnswerMode::Text;

    // Replaces all settings at once, so readers never see a half-applied change.
    const std::lock_guard lock(m_mutex);
    m_settings = next;
    return {};
}

// Signing and hashing run before the lock is taken, so that work does not block requests. The
// bytes move into a shared pointer that each download copies, keeping the contents alive for a
// response still streaming after withdraw, reset or a newer offer replaces the file. An offer
// always switches the answer to Offer, overriding a Text answer.
std::string UpdateService::offer(const std::string& name, std::string bytes)
{
    if (!isValidFileName(name))
        return "file name must be 1 to 64 letters, digits, '.', '_' or '-', not start with '.' and "
               "not end in .sig";
    OfferedFile file;
    file.name = name;
    file.signature = m_signer.sign(bytes);
    file.sha256Hex = sha256Hex(bytes);
    file.bytes = std::make_shared<const std::string>(std::move(bytes));

    const std::lock_guard lock(m_mutex);
    m_offer = std::move(file);
    m_settings.answer = AnswerMode::Offer;
    return {};
}

// Only an Offer answer falls back to None; a Text answer the operator set stays.
void UpdateService::withdraw()
{
    const std::lock_guard lock(m_mutex);
    m_offer.reset();
    if (m_settings.answer == AnswerMode::Offer)
        m_settings.answer = AnswerMode::None;
}

// Takes no lock: holdBack compares the counter with the value it read when it began, so an
// increment releases every hold already under way, while holds that start later wait their full
// time.
void UpdateService::releaseHeldAnswers()
{
    ++m_releases;
}

// Restores default settings and drops the offer; the release counter is left as it is, since
// holdBack only compares it with its own starting value.
void UpdateService::reset()
{
    const std::lock_guard lock(m_mutex);
    m_offer.reset();
    m_settings = UpdateSettings();
}

// Built entirely under m_mutex, so the settings, the derived answer and the offer describe one
// moment. Each enum is reported by its table name, and offer is JSON null when no file is offered.
std::string UpdateService::stateJson() const
{
    const std::lock_guard lock(m_mutex);
    JsonObject state;
    state.text("answer", nameOf(kAnswerNames, m_settings.answer))
        .text("text", m_settings.text)
        .text("version_fault", nameOf(kVersionFaultNames, m_settings.versionFault))
        .text("download_fault", nameOf(kDownloadFaultNames, m_settings.downloadFault))
        .text("signature", nameOf(kSignatureNames, m_settings.signature))
        .number("slow_ms", m_settings.slowMs)
        .text("version_answer", currentAnswer(m_settings, m_offer))
        .text("public_key", m_signer.publicKeyHex());
    if (m_offer) {
        state.raw("offer",
                  JsonObject()
                      .text("name", m_offer->name)
                      .text("url", address(paths::kDownloads, m_offer->name))
                      .text("signature_url", address(paths::kDownloads, m_offer->name + ".sig"))
                      .number("size", static_cast<std::int64_t>(m_offer->bytes->size()))
                      .text("sha256", m_offer->sha256Hex)
                      .str());
    } else {
        state.null("offer");
    }
    return state.str();
}

// Checks run in order: both g and v present, g equal to the one known game code, v no longer than
// 64 bytes; the first failure is rejected and nothing else happens. The game echoed in the error
// is cut to 32 characters.
void UpdateService::versionCheck(const httplib::Request& request, httplib::Response& response)
{
    const std::string game = request.get_param_value("g");
    const std::string version = request.get_param_value("v");
    if (game.empty() || version.empty()) {
        rejectRequest(m_records, request, response, "version check needs g=<game> and v=<version>");
        return;
    }
    if (game != paths::kGameCode) {
        rejectRequest(m_records, request, response,
                      "unknown game code '" + game.substr(0, 32) + "'");
        return;
    }
    if (version.size() > kMaxVersionBytes) {
        rejectRequest(m_records, request, response, "version text too long");
        return;
    }

    // One snapshot under the lock; the rest of the request, including any wait, uses these copies.
    UpdateSettings settings;
    std::optional<OfferedFile> offer;
    {
        const std::lock_guard lock(m_mutex);
        settings = m_settings;
        offer = m_offer;
    }
    JsonObject fields;
    fields.text("game", game)
        .text("version", version)
        .text("fault", nameOf(kVersionFaultNames, settings.versionFault));

    // The 404 and 500 faults answer and record at once; the other modes fall through to build the
    // real answer.
    switch (settings.versionFault) {
    case VersionFault::NotFound:
        setText(response, 404, "404 Not Found\n");
        m_records.add(request, 404, "version", fields);
        return;
    case VersionFault::ServerError:
        setText(response, 500, "500 Internal Server Error\n");
        m_records.add(request, 500, "version", fields);
        return;
    case VersionFault::Slow:
    case VersionFault::Truncated:
    case VersionFault::Trickle:
    case VersionFault::None:
        break;
    }
    const std::string answer = currentAnswer(settings, offer);
    // These two modes are recorded as a 200 with the full answer, even though the client does not
    // get a complete body.
    if (settings.versionFault == VersionFault::Truncated ||
        settings.versionFault == VersionFault::Trickle) {
        m_records.add(request, 200, "version", fields.text("answer", answer));
        versionAnswerFault(response, answer, settings);
        return;
    }
    // Recorded before any holding back, so that a client that gives up still shows.
    m_records.add(request, 200, "version", fields.text("answer", answer));
    // A hold cut short by shutdown answers 503; the record already made stays a 200.
    if (settings.versionFault == VersionFault::Slow && !holdBack(request, settings.slowMs)) {
        setText(response, 503, "shutting down\n");
        return;
    }
    // With answer none, or an Offer answer after the file was withdrawn, the body is empty but the
    // status is still 200.
    setText(response, 200, answer);
}

// Serves either the offered file or, for a name ending in .sig, its signature, both from one
// snapshot of settings and offer. Requests under moved/ are not redirected again and get no
// download fault, so they receive the real file, while the signature modes still apply to them.
void UpdateService::download(const httplib::Request& request, httplib::Response& response)
{
    const bool moved = request.matches[1].matched;
    std::string name = request.matches[2];
    // A name that is exactly ".sig" is not treated as a signature; it keeps its name and, since no
    // valid file can be called that, ends in the not-offered 404.
    const bool isSignature = name.size() > kSignatureSuffix.size() &&
                             name.substr(name.size() - kSignatureSuffix.size()) == kSignatureSuffix;
    if (isSignature)
        name.resize(name.size() - kSignatureSuffix.size());

    UpdateSettings settings;
    std::optional<OfferedFile> offer;
    {
        const std::lock_guard lock(m_mutex);
        settings = m_settings;
        offer = m_offer;
    }
    const std::string_view kind = isSignature ? "signature" : "download";
    JsonObject fields;
    fields.text("file", name).flag("moved", moved);
    if (request.has_header("Range"))
        fields.text("range", request.get_header_value("Range"));

    // Compared after the .sig ending is removed, so "patch.zip.sig" is served only when
    // "patch.zip" is offered.
    if (!offer || offer->name != name) {
        setText(response, 404, "404 no file of this name is offered\n");
        m_records.add(request, 404, kind, fields.text("fault", "not_offered"));
        return;
    }
    // A redirect moves both the file and its signature, as a moved file would.
    if (!moved && settings.downloadFault == DownloadFault::Redirect) {
        // Uses the name as requested, with any .sig ending, so the moved address names the same
        // resource.
        response.set_redirect(address(paths::kMovedDownloads, request.matches[2].str()), 302);
        m_records.add(request, 302, kind, fields.text("fault", "redirect"));
        return;
    }

    if (isSignature) {
        fields.text("mode", nameOf(kSignatureNames, settings.signature));
        if (settings.signature == SignatureMode::Missing) {
            setText(response, 404, "404 Not Found\n");
            m_records.add(request, 404, kind, fields);
            return;
        }
        std::string signature = offer->signature;
        // Flipping the lowest bit of the first byte keeps the 64-byte length but makes the
        // signature no longer match the file.
        if (settings.signature == SignatureMode::Wrong)
            signature[0] = static_cast<char>(signature[0] ^ 0x01);
        response.status = 200;
        response.set_content(signature, "application/octet-stream");
        m_records.add(request, 200, kind, fields);
        return;
    }

    const std::shared_ptr<const std::string> bytes = offer->bytes;
    // A moved request always gets the plain file, and the fault recorded for it is then none.
    const DownloadFault fault = moved ? DownloadFault::None : settings.downloadFault;
    fields.text("fault", nameOf(kDownloadFaultNames, fault))
        .number("size", static_cast<std::int64_t>(bytes->size()));
    switch (fault) {
    case DownloadFault::NotFound:
        setText(response, 404, "404 Not Found\n");
        m_records.add(request, 404, kind, fields);
        return;
    case DownloadFault::ServerError:
        setText(response, 500, "500 Internal Server Error\n");
        m_records.add(request, 500, kind, fields);
        return;
    case DownloadFault::NoContentLength:
        // Chunked: the body arrives whole, but no Content-Length announces it.
        response.status = 200;
        // The provider is called with the running offset and sends at most 64 KiB each time; once
        // the offset reaches the size it closes the stream with done().
        response.set_chunked_content_provider(
            "application/octet-stream", [bytes](std::size_t offset, httplib::DataSink& sink) {
                if (offset < bytes->size()) {
                    const std::size_t chunk =
                        std::min<std::size_t>(bytes->size() - offset, 64 * 1024);
                    return sink.write(bytes->data() + offset, chunk);
                }
                sink.done();
                return true;
            });
        m_records.add(request, 200, kind, fields);
        return;
    case DownloadFault::Truncated: {
        // The full length is announced, half the body is sent, then the connection drops.
        const std::size_t cut = bytes->size() / 2;
        response.status = 200;
        response.set_content_provider(
            bytes->size(), "application/octet-stream",
            [bytes, cut](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                if (offset >= cut)
                    return false;
                return sink.write(bytes->data() + offset, cut - offset);
            });
        m_records.add(request, 200, kind, fields.number("sent", static_cast<std::int64_t>(cut)));
        return;
    }
    case DownloadFault::Slow:
        // Recorded on arrival, so that a client that gives up still shows in the records.
        m_records.add(request, 200, kind, fields);
        if (!holdBack(request, settings.slowMs)) {
            setText(response, 503, "shutting down\n");
            return;
        }
        // After the wait the request goes on to the normal range handling below, where the final
        // record is skipped because this one was already made.
        break;
    case DownloadFault::Huge: {
        // A lying length far past any launcher, then zeros for as long as the client reads.
        response.status = 200;
        response.set_content_provider(
            kHugeDownloadBytes, "application/octet-stream",
            [](std::size_t offset, std::size_t size, httplib::DataSink& sink) {
                // One shared buffer of zeros serves every huge response; each write is capped by
                // the size asked for, the buffer and the bytes left of the announced length.
                static const std::string zeros(64 * 1024, '\0');
                return sink.write(zeros.data(),
                                  std::min({size, zeros.size(), kHugeDownloadBytes - offset}));
            });
        m_records.add(request, 200, kind, fields);
        return;
    }
    case DownloadFault::Redirect:
    case DownloadFault::None:
        break;
    }
    // Only fault none or slow reaches this point, since every other mode has answered already and
    // the redirect fault returned earlier.
    const RangeAnswer range = resolveRange(request.get_header_value("Range"), bytes->size());
    if (range.kind == RangeAnswer::Kind::Unsatisfiable) {
        response.set_header("Content-Range", "bytes */" + std::to_string(bytes->size()));
        setText(response, 416, "416 the range lies outside the file\n");
        m_records.add(request, 416, kind, fields);
        return;
    }
    std::size_t first = 0;
    std::size_t length = bytes->size();
    response.status = 200;
    if (range.kind == RangeAnswer::Kind::Part) {
        first = range.first;
        length = range.length;
        response.status = 206;
        // Example: a Part at 900 of length 100 in a 1000-byte file gives "bytes 900-999/1000" with
        // status 206.
        response.set_header("Content-Range", "bytes " + std::to_string(first) + '-' +
                                                 std::to_string(first + length - 1) + '/' +
                                                 std::to_string(bytes->size()));
    }
    response.set_header("Accept-Ranges", "bytes");
    // The provider's offset counts from the start of the part, so first is added to reach the
    // right bytes in the file.
    response.set_content_provider(
        length, "application/octet-stream",
        [bytes, first](std::size_t offset, std::size_t size, httplib::DataSink& sink) {
            return sink.write(bytes->data() + first + offset, size);
        });
    if (fault != DownloadFault::Slow)
        m_records.add(request, response.status, kind, fields);
}

// Announces twice the answer's length; "truncated" sends the answer and drops
// the connection, "trickle" sends one byte every slow_ms for as long as the
// client stays.
void UpdateService::versionAnswerFault(httplib::Response& response, const std::string& answer,
                                       const UpdateSettings& settings) const
{
    // Appends answer length plus one slashes, so the announced length always exceeds the answer,
    // even an empty one: "-1" gives "-1///", announced as 5 bytes.
    const std::string body = answer + std::string(answer.size() + 1, '/');
    const bool trickle = settings.versionFault == VersionFault::Trickle;
    const std::size_t cut = answer.size();
    // The lambda keeps a reference to the shutdown signal, so that signal has to outlive every
    // response still trickling.
    const ShutdownSignal& shutdown = m_shutdown;
    const int intervalMs = settings.slowMs;
    response.status = 200;
    response.set_content_provider(
        body.size(), "text/plain",
        [body, trickle, cut, &shutdown, intervalMs](std::size_t offset, std::size_t,
                                                    httplib::DataSink& sink) {
            // Truncated sends the answer at once and returns false when called again, ending the
            // response before the announced length.
            if (!trickle) {
                if (offset >= cut)
                    return false;
                return sink.write(body.data() + offset, cut - offset);
            }
            // Trickle sends the first byte at once and waits intervalMs before each later one; a
            // shutdown during a wait stops the stream.
            if (offset > 0 && !shutdown.waitFor(std::chrono::milliseconds(intervalMs)))
                return false;
            return sink.write(body.data() + offset, 1);
        });
}

// Waits in steps so that both shutdown and releaseHeldAnswers end it early: false only for
// shutdown, true when the time ran out or a release came. With 0 ms the loop never runs and the
// answer goes at once.
bool UpdateService::holdBack(const httplib::Request& request, int milliseconds) const
{
    logLine("holding back the answer to " + request.target + " for " +
            std::to_string(milliseconds) + " ms");
    // In short steps, so that a release is noticed while the shutdown is awaited.
    const std::uint64_t releases = m_releases.load();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (auto now = std::chrono::steady_clock::now(); now < end;
         now = std::chrono::steady_clock::now()) {
        // Each wait is at most 20 ms; the extra millisecond keeps a remainder below 1 ms from
        // being cast down to a zero-length wait, so the loop always makes progress.
        const auto step =
            std::min<std::chrono::steady_clock::duration>(end - now, std::chrono::milliseconds(20));
        if (!m_shutdown.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(step) +
                                std::chrono::milliseconds(1)))
            return false;
        // A changed counter means a release came after this hold began.
        if (m_releases.load() != releases)
            return true;
    }
    return true;
}

} // namespace demo
