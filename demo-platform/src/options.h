#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace demo {

struct Options
{
    int port = 18790;
    std::string keyFile;   // hex Ed25519 secret key that offered files are signed with
    std::string offerFile; // a file to offer from the start, if any
    std::size_t maxUploadBytes = 512u * 1024 * 1024;
    int gamePace = 1; // game steps per animation frame; above 1 the game plays itself
    bool help = false;
};

// The TEST key's file, which the build puts beside the server's executable:
// <folder of the executable>/test-keys/update-test.key.hex.
std::string defaultKeyFile();

// Parses the command line; nothing, with `error` set, when it is not usable.
std::optional<Options> parseOptions(int argc, char** argv, std::string& error);

std::string usageText(const char* program);

} // namespace demo
