// The demo platform's handling of whatever arrives on a connection: the
// library's request parsing, the guard every request passes, routing and
// each handler. The input is the raw bytes of one kept-alive connection.
#include "demo_server.h"
#include "update_signer.h"

#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {
// One connection's bytes in, the answers out.
class MemoryStream : public httplib::Stream
{
public:
    MemoryStream(const char* data, std::size_t size) : m_data(data), m_size(size) {}

    bool is_readable() const override { return true; }
    bool is_writable() const override { return true; }
    ssize_t read(char* ptr, std::size_t size) override
    {
        const std::size_t n = std::min(size, m_size - m_position);
        std::copy_n(m_data + m_position, n, ptr);
        m_position += n;
        return ssize_t(n);
    }
    ssize_t write(const char* ptr, std::size_t size) override
    {
        m_written.append(ptr, size);
        return ssize_t(size);
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 40000;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override
    {
        ip = "127.0.0.1";
        port = 18790;
    }
    socket_t socket() const override { return INVALID_SOCKET; }

    const std::string& written() const { return m_written; }

private:
    const char* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
    std::string m_written;
};

const demo::UpdateSigner* signer = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string error;
    signer = demo::UpdateSigner::fromKeyFile(KESTRANE_DEMO_TEST_KEY_FILE, error).release();
    if (!signer) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A fresh platform for every input, so a crash never depends on the inputs before it.
    demo::DemoServer server(*signer, 1024 * 1024);
    // Answers held back on purpose (the slow faults) give up at once.
    server.stop();
    MemoryStream stream(reinterpret_cast<const char*>(data), size);
    server.serveStream(stream);
    if (!stream.written().empty() && stream.written().rfind("HTTP/1.1 ", 0) != 0) {
        std::fprintf(stderr, "answer without a status line: %.200s\n", stream.written().c_str());
        std::abort();
    }
    return 0;
}
