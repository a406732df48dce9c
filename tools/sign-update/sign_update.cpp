// Signs update files for the launcher: for each file, writes <file>.sig with
// the 64 raw bytes of its detached Ed25519 signature. The key file holds the
// libsodium secret key (64 bytes) as hex; keep it off any shared machine.
//
//   kestrane-sign-update --key update.key.hex kestrane-1.0.1.2 [more files...]
//   kestrane-sign-update --new-key update.key.hex   (prints the public key)

#include <sodium.h>

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

bool readFile(const std::filesystem::path& path, Bytes& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes through a temporary file and a rename, so a signature file is never half written.
bool writeFileAtomically(const std::filesystem::path& path, const unsigned char* data, size_t size)
{
    std::filesystem::path temp = path;
    temp += ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temp, path, error);
    return !error;
}

// The secret key from its hex text. A libsodium secret key is the seed followed
// by the public key; a key whose halves disagree is refused, since it would
// sign with one key and claim another.
bool loadSecretKey(const std::filesystem::path& path,
                   unsigned char (&secretKey)[crypto_sign_SECRETKEYBYTES])
{
    Bytes text;
    if (!readFile(path, text)) {
        std::cerr << "cannot read key file " << path << "\n";
        return false;
    }
    while (!text.empty() && std::isspace(text.back()))
        text.pop_back();
    size_t length = 0;
    if (sodium_hex2bin(secretKey, sizeof secretKey, reinterpret_cast<const char*>(text.data()),
                       text.size(), " \t\r\n", &length, nullptr) != 0 ||
        length != sizeof secretKey) {
        std::cerr << "key file " << path << " does not hold a 64-byte secret key as hex\n";
        return false;
    }
    unsigned char seed[crypto_sign_SEEDBYTES];
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char derived[crypto_sign_SECRETKEYBYTES];
    crypto_sign_ed25519_sk_to_seed(seed, secretKey);
    crypto_sign_seed_keypair(publicKey, derived, seed);
    const bool consistent = sodium_memcmp(derived, secretKey, sizeof derived) == 0;
    sodium_memzero(seed, sizeof seed);
    sodium_memzero(derived, sizeof derived);
    if (!consistent) {
        std::cerr << "key file " << path
                  << " is damaged: its public half does not belong to its seed\n";
        return false;
    }
    return true;
}

std::string publicKeyHex(const unsigned char (&secretKey)[crypto_sign_SECRETKEYBYTES])
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    crypto_sign_ed25519_sk_to_pk(publicKey, secretKey);
    char hex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(hex, sizeof hex, publicKey, sizeof publicKey);
    return hex;
}

// Makes a new key pair. The secret key file is created readable by its
// owner only, and never over an existing file.
int newKey(const std::filesystem::path& path)
{
    unsigned char publicKey[crypto_sign_PUBLICKEYBYTES];
    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    crypto_sign_keypair(publicKey, secretKey);
    char hex[2 * crypto_sign_SECRETKEYBYTES + 2];
    sodium_bin2hex(hex, sizeof hex, secretKey, sizeof secretKey);
    sodium_memzero(secretKey, sizeof secretKey);
    const size_t length = std::strlen(hex);
    hex[length] = '\n';
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    const bool written =
        fd >= 0 && ::write(fd, hex, length + 1) == ssize_t(length + 1) && ::fsync(fd) == 0;
    if (fd >= 0)
        ::close(fd);
    sodium_memzero(hex, sizeof hex);
    if (!written) {
        std::cerr << "cannot create " << path << " (it must not exist yet)\n";
        return 1;
    }
    char publicHex[2 * crypto_sign_PUBLICKEYBYTES + 1];
    sodium_bin2hex(publicHex, sizeof publicHex, publicKey, sizeof publicKey);
    std::cout << "public key " << publicHex << "\n";
    return 0;
}

int usage()
{
    std::cerr << "usage: kestrane-sign-update --key <secret-key.hex> <file>...\n"
                 "       kestrane-sign-update --new-key <secret-key.hex>\n"
                 "Writes <file>.sig (64-byte detached Ed25519 signature) next to each file;\n"
                 "--new-key makes a key pair and prints its public key.\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::filesystem::path keyPath;
    std::filesystem::path newKeyPath;
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--key" && i + 1 < argc)
            keyPath = argv[++i];
        else if (argument == "--new-key" && i + 1 < argc)
            newKeyPath = argv[++i];
        else if (argument == "-h" || argument == "--help")
            return usage();
        else
            files.emplace_back(argument);
    }
    const bool signing = !keyPath.empty() && !files.empty();
    const bool makingKey = !newKeyPath.empty();
    if (signing == makingKey)
        return usage();
    if (sodium_init() < 0) {
        std::cerr << "libsodium could not start\n";
        return 1;
    }
    if (!newKeyPath.empty())
        return newKey(newKeyPath);

    unsigned char secretKey[crypto_sign_SECRETKEYBYTES];
    if (!loadSecretKey(keyPath, secretKey))
        return 1;
    std::cout << "public key " << publicKeyHex(secretKey) << "\n";

    int status = 0;
    for (const auto& file : files) {
        Bytes content;
        if (!readFile(file, content)) {
            std::cerr << "cannot read " << file << "\n";
            status = 1;
            continue;
        }
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, content.data(), content.size(), secretKey);
        std::filesystem::path sigPath = file;
        sigPath += ".sig";
        if (!writeFileAtomically(sigPath, signature, sizeof signature)) {
            std::cerr << "cannot write " << sigPath << "\n";
            status = 1;
            continue;
        }
        std::cout << "signed " << file.string() << " -> " << sigPath.string() << "\n";
    }
    sodium_memzero(secretKey, sizeof secretKey);
    return status;
}
