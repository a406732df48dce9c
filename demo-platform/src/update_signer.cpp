/*
 * Loads an Ed25519 secret key from a hex file, keeps it for the life of the signer and uses it to
 * make detached signatures and report the public key as hex. fromKeyFile builds a signer: it
 * reports failures through the error text and a null result, and returns a signer only when its
 * key passed a consistency check. The destructor wipes the key.
 */
#include "update_signer.h"

#include <fstream>
#include <iterator>

namespace demo {

std::unique_ptr<UpdateSigner> UpdateSigner::fromKeyFile(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file) {
        error = "cannot read the key file " + path;
        return nullptr;
    }
    // Reads the whole file; trailing newlines, carriage returns and spaces are dropped so a key
    // saved with a final newline still loads, but leading or inner whitespace makes it fail.
    std::string hex((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' '))
        hex.pop_back();

    std::unique_ptr<UpdateSigner> signer(new UpdateSigner);
    std::size_t length = 0;
    // Requires exactly 128 characters, all hex digits; any other character makes sodium_hex2bin
    // fail, and the length check confirms all 64 bytes were filled.
    if (hex.size() != 2 * crypto_sign_SECRETKEYBYTES ||
        sodium_hex2bin(signer->m_secretKey.data(), signer->m_secretKey.size(), hex.data(),
                       hex.size(), nullptr, &length, nullptr) != 0 ||
        length != crypto_sign_SECRETKEYBYTES) {
        error = path + " holds no Ed25519 secret key (128 hex digits expected)";
        return nullptr;
    }
    // A libsodium secret key carries its public half; a mismatch means a damaged file.
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char expected[crypto_sign_SECRETKEYBYTES];
    // Rebuilds the key pair from the seed in the first half and compares it with the loaded key
    // using sodium_memcmp, which runs in constant time; the seed and rebuilt key are wiped before
    // any return.
    crypto_sign_ed25519_sk_to_seed(seed, signer->m_secretKey.data());
    crypto_sign_seed_keypair(publicKey, expected, seed);
    const bool consistent =
        sodium_memcmp(expected, signer->m_secretKey.data(), sizeof expected) == 0;
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(expected, sizeof expected);
    if (!consistent) {
        error = path + " holds an inconsistent Ed25519 key pair";
        return nullptr;
    }
    return signer;
}

UpdateSigner::~UpdateSigner()
{
    sodium_memzero(m_secretKey.data(), m_secretKey.size());
}

// Returns the 64-byte raw signature, not hex; UpdateService serves it as is for the .sig file.
std::string UpdateSigner::sign(std::string_view message) const
{
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                         m_secretKey.data());
    return signature;
}

// Reads the public half stored in the secret key and returns it as 64 hex digits.
std::string UpdateSigner::publicKeyHex() const
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(publicKey, m_secretKey.data());
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
    return hex;
}

} // namespace demo
