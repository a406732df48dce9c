#pragma once

#include <sodium.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace demo {

// Signs offered update files: a detached Ed25519 signature (64 raw bytes)
// made with a libsodium secret key read from a hex file.
class UpdateSigner
{
public:
    // Null, with `error` set, when the file cannot be read or holds no valid key.
    static std::unique_ptr<UpdateSigner> fromKeyFile(const std::string& path, std::string& error);
    ~UpdateSigner();
    UpdateSigner(const UpdateSigner&) = delete;
    UpdateSigner& operator=(const UpdateSigner&) = delete;

    std::string sign(std::string_view message) const;
    std::string publicKeyHex() const;

private:
    UpdateSigner() = default;

    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> m_secretKey{};
};

} // namespace demo
