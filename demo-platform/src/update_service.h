#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace demo {

class RequestRecords;
class ShutdownSignal;
class UpdateSigner;

// What the version service answers: nothing, the offered file's address, or
// a text given by the operator (for example "-1").
enum class AnswerMode
{
    None,
    Offer,
    Text
};
enum class VersionFault
{
    None,
    NotFound,
    ServerError,
    Slow,
    Truncated,
    Trickle
};
enum class DownloadFault
{
    None,
    NotFound,
    ServerError,
    NoContentLength,
    Truncated,
    Slow,
    Redirect,
    Huge
};
enum class SignatureMode
{
    Good,
    Wrong,
    Missing
};

struct UpdateSettings
{
    AnswerMode answer = AnswerMode::None;
    std::string text;
    VersionFault versionFault = VersionFault::None;
    DownloadFault downloadFault = DownloadFault::None;
    SignatureMode signature = SignatureMode::Good;
    int slowMs = 10000;
};

// The version service (/clientversion.php?g=kt&v=<version>) and the offered
// update file with its detached signature (<address>.sig), both under the
// control of the operator: answer, file and fault modes.
class UpdateService
{
public:
    UpdateService(const UpdateSigner& signer, RequestRecords& records,
                  const ShutdownSignal& shutdown);

    // Scheme, host and port that offered addresses start with; set once the port is known.
    void setBaseUrl(std::string baseUrl);
    void registerRoutes(httplib::Server& server);

    // Changes the settings named in `values` (control names: answer, text,
    // version_fault, download_fault, signature, slow_ms). All or nothing:
    // returns what was wrong, or an empty text.
    std::string applySettings(const std::multimap<std::string, std::string>& values);
    // Keeps `bytes` as the offered file `name`, signs it and makes the
    // version service answer with its address. Returns what was wrong, or an empty text.
    std::string offer(const std::string& name, std::string bytes);
    void withdraw();
    // Lets every answer that the slow fault holds back go at once, so a test
    // decides when a held client goes on.
    void releaseHeldAnswers();
    void reset();

    // Settings, the offered file and the answer the version service gives now.
    std::string stateJson() const;

    static bool isValidFileName(std::string_view name);

private:
    struct OfferedFile
    {
        std::string name;
        std::shared_ptr<const std::string> bytes;
        std::string signature; // 64 raw bytes
        std::string sha256Hex;
    };

    void versionCheck(const httplib::Request& request, httplib::Response& response);
    void download(const httplib::Request& request, httplib::Response& response);
    // Waits `milliseconds` before answering; false when the server is stopping.
    bool holdBack(const httplib::Request& request, int milliseconds) const;
    void versionAnswerFault(httplib::Response& response, const std::string& answer,
                            const UpdateSettings& settings) const;
    std::string address(std::string_view prefix, std::string_view name) const;
    std::string currentAnswer(const UpdateSettings& settings,
                              const std::optional<OfferedFile>& offer) const;

    const UpdateSigner& m_signer;
    RequestRecords& m_records;
    const ShutdownSignal& m_shutdown;
    std::atomic<std::uint64_t> m_releases{0};
    std::string m_baseUrl;

    mutable std::mutex m_mutex;
    UpdateSettings m_settings;
    std::optional<OfferedFile> m_offer;
};

} // namespace demo
