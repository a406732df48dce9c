#pragma once

#include <QByteArray>

#include <mutex>
#include <thread>

// A loopback HTTP peer that answers every connection with the same raw bytes,
// whatever they are, then closes it. It runs on threads of its own so that a
// client waiting in its event loop on the fuzzer's thread can talk to it.
// It lives as long as the process: connection threads are never joined.
class RawResponseServer
{
public:
    RawResponseServer();
    ~RawResponseServer();
    RawResponseServer(const RawResponseServer&) = delete;
    RawResponseServer& operator=(const RawResponseServer&) = delete;

    int port() const { return m_port; }
    // The bytes every following connection gets.
    void setResponse(QByteArray bytes);

private:
    void serve();
    void answer(int connection);

    int m_listener = -1;
    int m_port = 0;
    std::mutex m_mutex;
    QByteArray m_response;
    std::thread m_thread;
};
