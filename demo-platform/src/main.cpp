// kestrane-demo-platform: the local stand-in for the game platform's web
// services that the launcher runs against by default.
#include "demo_server.h"
#include "log.h"
#include "options.h"
#include "update_signer.h"

#include <sodium.h>

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

std::string fileName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool offerAtStart(demo::DemoServer& server, const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        demo::logLine("cannot read " + path);
        return false;
    }
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string error = server.updates().offer(fileName(path), std::move(bytes));
    if (!error.empty()) {
        demo::logLine("cannot offer " + path + ": " + error);
        return false;
    }
    demo::logLine("offering " + path);
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::string error;
    const auto options = demo::parseOptions(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "%s\n\n%s", error.c_str(), demo::usageText(argv[0]).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(demo::usageText(argv[0]).c_str(), stdout);
        return 0;
    }
    if (sodium_init() < 0) {
        std::fputs("libsodium could not be initialised\n", stderr);
        return 1;
    }
    const auto signer = demo::UpdateSigner::fromKeyFile(options->keyFile, error);
    if (!signer) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }

    // Stop signals are taken by one thread with sigwait, never by a handler,
    // so that stopping the server runs as ordinary code. Blocked here, before
    // any other thread exists, they stay blocked in every thread. A client
    // that hangs up must not kill the server.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    demo::DemoServer server(*signer, options->maxUploadBytes, options->gamePace);
    const int port = server.bind(options->port);
    if (port < 0) {
        std::fprintf(stderr, "cannot listen on %s:%d (in use?)\n", demo::DemoServer::kHost,
                     options->port);
        return 1;
    }
    if (!options->offerFile.empty() && !offerAtStart(server, options->offerFile))
        return 1;

    demo::logLine(
        "offered updates are signed with the key in " + options->keyFile + " (public key " +
        signer->publicKeyHex() + ")" +
        (options->keyFile == demo::defaultKeyFile() ? ": the TEST key, never for releases" : ""));
    std::printf("kestrane-demo-platform listening on %s\n", server.baseUrl().c_str());
    std::fflush(stdout);

    std::atomic<int> stopSignal{0};
    std::atomic<bool> finished{false};
    std::thread signalWaiter([&] {
        int signal = 0;
        sigwait(&stopSignals, &signal);
        stopSignal = signal;
        // A stop that comes before the server has begun to listen would be
        // lost, so it is repeated until serving has ended.
        while (!finished) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    const bool served = server.run();
    finished = true;
    if (stopSignal == 0) // serving ended on its own: wake the waiter so it can be joined
        pthread_kill(signalWaiter.native_handle(), SIGTERM);
    signalWaiter.join();

    demo::logLine(served
                      ? "stopped (" + std::string(stopSignal == SIGINT ? "SIGINT" : "SIGTERM") + ")"
                      : std::string("serving failed"));
    return served ? 0 : 1;
}
