#include "raw_response_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
// A client that stops sending is not waited for longer than this.
constexpr int kReadWaitMs = 2000;

// Reads until the blank line that ends the request head, the end of the
// stream or the wait running out; any request body is left unread.
void readRequestHead(int connection)
{
    QByteArray head;
    char chunk[4096];
    while (!head.contains("\r\n\r\n") && head.size() < 64 * 1024) {
        pollfd readable{connection, POLLIN, 0};
        if (::poll(&readable, 1, kReadWaitMs) <= 0)
            return;
        const ssize_t n = ::recv(connection, chunk, sizeof chunk, 0);
        if (n <= 0)
            return;
        head.append(chunk, n);
    }
}

} // namespace

RawResponseServer::RawResponseServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 ||
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("loopback server");
        std::exit(1);
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

RawResponseServer::~RawResponseServer()
{
    ::shutdown(m_listener, SHUT_RDWR);
    m_thread.join();
    ::close(m_listener);
}

void RawResponseServer::setResponse(QByteArray bytes)
{
    const std::lock_guard lock(m_mutex);
    m_response = std::move(bytes);
}

void RawResponseServer::serve()
{
    for (;;) {
        const int connection = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        // Each on its own thread: a connection the client opened and then
        // gave up must not hold back the next one while its wait runs out.
        std::thread([this, connection] {
            answer(connection);
            ::close(connection);
        }).detach();
    }
}

void RawResponseServer::answer(int connection)
{
    readRequestHead(connection);
    QByteArray response;
    {
        const std::lock_guard lock(m_mutex);
        response = m_response;
    }
    for (qsizetype sent = 0; sent < response.size();) {
        const ssize_t n = ::send(connection, response.constData() + sent,
                                 size_t(response.size() - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += n;
    }
    // The request head was read whole, so closing sends a plain end of
    // stream after the answer rather than a reset that could drop it.
    ::shutdown(connection, SHUT_WR);
}
