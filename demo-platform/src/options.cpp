/*
 * Reads the command line into Options, starting from its defaults and replacing a field for each
 * option and value pair, and supplies the default key path and the usage text. Every option except
 * --help takes the next argument as its value. A bad or unknown option stops parsing, leaves its
 * message in `error` and gives nothing back.
 */
#include "options.h"

#include <charconv>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace demo {
namespace {

template <typename Number> bool parseNumber(std::string_view text, Number& value)
{
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // Refuses empty text, parse failures such as overflow, and trailing characters: "8080x", " 80"
    // and "+1" all fail, since from_chars takes no leading spaces or plus sign.
    return !text.empty() && parsed.ec == std::errc() && parsed.ptr == text.data() + text.size();
}

} // namespace

std::string defaultKeyFile()
{
    // Beside the server's own executable, where the build puts the test key:
    // the server runs from a build folder or a copy of one, never needing
    // the source tree it came from.
    std::error_code error;
    // /proc/self/exe exists on Linux; when it cannot be read, the relative fallback is resolved
    // against the working directory.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return "test-keys/update-test.key.hex";
    return (self.parent_path() / "test-keys" / "update-test.key.hex").string();
}

std::optional<Options> parseOptions(int argc, char** argv, std::string& error)
{
    Options options;
    options.keyFile = defaultKeyFile();
    // A later repeat of an option replaces the earlier value, and --help does not stop the loop,
    // so a bad option after it still fails.
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--help" || option == "-h") {
            options.help = true;
            continue;
        }
        // This check comes before the name is matched, so an unknown option given last gets this
        // message too.
        if (i + 1 >= argc) {
            error = "unknown option or missing value: " + std::string(option);
            return std::nullopt;
        }
        // The next argument is taken as the value whatever it looks like: "--key --port" sets the
        // key file to "--port".
        const std::string_view value = argv[++i];
        if (option == "--port") {
            // The value is parsed first and range-checked afterwards, so "-1" parses and then
            // fails the range check.
            if (!parseNumber(value, options.port) || options.port < 0 || options.port > 65535) {
                error = "--port needs a number from 0 to 65535 (0: any free port)";
                return std::nullopt;
            }
        } else if (option == "--game-pace") {
            if (!parseNumber(value, options.gamePace) || options.gamePace < 1 ||
                options.gamePace > 1000) {
                error = "--game-pace needs a number from 1 to 1000";
                return std::nullopt;
            }
        } else if (option == "--key") {
            // The file names are not checked here; they are read only when used.
            options.keyFile = value;
        } else if (option == "--offer") {
            options.offerFile = value;
        } else if (option == "--max-upload") {
            // Zero is refused, and no upper bound is applied here.
            if (!parseNumber(value, options.maxUploadBytes) || options.maxUploadBytes == 0) {
                error = "--max-upload needs a number of bytes";
                return std::nullopt;
            }
        } else {
            error = "unknown option: " + std::string(option);
            return std::nullopt;
        }
    }
    return options;
}

std::string usageText(const char* program)
{
    // The text is fixed apart from the program name given by the caller.
    return std::string("Usage: ") + program + R"( [options]
Serves the Kestrane demo platform on 127.0.0.1.

  --port N          port to listen on (default 18790; 0 picks a free one)
  --key FILE        hex Ed25519 secret key that signs offered updates
                    (default: test-keys/update-test.key.hex beside this
                    program, the TEST key the build puts there)
  --offer FILE      offer FILE as an update from the start
  --max-upload N    largest file the control interface accepts, in bytes
                    (default 536870912)
  --game-pace N     the game page runs N steps per frame and plays by
                    itself when N > 1: an hour of play in 1/N of the time,
                    for long-running measurements (default 1)

The address is printed once the port is open. SIGINT or SIGTERM stop it.
See docs/demo-platform.md for the pages, services and control interface.
)";
}

} // namespace demo
