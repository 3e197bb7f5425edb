// vc_loopback_server: a game server on 127.0.0.1 that answers from a folder
// of fixture replies (see tests/fixtures/world/README.md).
//
//   vc_loopback_server --port N --key HEX64 --world DIR
//
// Port 0 picks a free port. The first line on standard output is
// "listening on 127.0.0.1:PORT"; every request is logged to standard error as
// "METHOD PATH QUERY". Runs until SIGINT or SIGTERM.

#include "support/CFixtureWorld.h"
#include "support/CLoopbackServer.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace {

void printUsage(FILE* out)
{
    std::fprintf(out, "usage: vc_loopback_server --port N --key HEX64 --world DIR\n"
                      "  --port N      port on 127.0.0.1 (0 picks a free one)\n"
                      "  --key HEX64   the codec key as 64 hex digits\n"
                      "  --world DIR   the folder of fixture replies\n");
}

bool parsePort(const std::string& text, int* port)
{
    if (text.empty() || text.size() > 5) {
        return false;
    }
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value > 65535) {
        return false;
    }
    *port = value;
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int port = -1;
    std::string keyHex;
    std::string worldFolder;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        if (option == "--help" || option == "-h") {
            printUsage(stdout);
            return 0;
        } else if (option == "--port" && hasValue) {
            if (!parsePort(argv[++i], &port)) {
                std::fprintf(stderr, "vc_loopback_server: bad port '%s'\n", argv[i]);
                return 2;
            }
        } else if (option == "--key" && hasValue) {
            keyHex = argv[++i];
        } else if (option == "--world" && hasValue) {
            worldFolder = argv[++i];
        } else {
            std::fprintf(stderr, "vc_loopback_server: unknown or incomplete option '%s'\n", option.c_str());
            printUsage(stderr);
            return 2;
        }
    }
    if (port < 0 || keyHex.empty() || worldFolder.empty()) {
        printUsage(stderr);
        return 2;
    }

    COpenSslCodec codec;
    if (!codec.setKeyHex(keyHex)) {
        std::fprintf(stderr, "vc_loopback_server: the key must be 64 hex digits\n");
        return 2;
    }
    CFixtureWorld world;
    if (!world.init(worldFolder)) {
        std::fprintf(stderr, "vc_loopback_server: no world folder at '%s'\n", worldFolder.c_str());
        return 2;
    }

    // Blocked before any thread starts, so that only the wait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A client that goes away mid-answer must not end the server.
    std::signal(SIGPIPE, SIG_IGN);

    CLoopbackServer server;
    server.setKey(codec.getKey());
    static std::mutex logMutex;
    server.setRequestListener([](const CLoopbackRequest& request) {
        std::lock_guard<std::mutex> lock(logMutex);
        const bool undecoded = request.m_Method == "POST" && !request.m_isDecoded;
        std::fprintf(stderr, "%s %s %s\n", request.m_Method.c_str(), request.m_Path.c_str(),
                     undecoded ? "(code does not decipher)" : request.m_Query.c_str());
        std::fflush(stderr);
    });
    if (!server.start(port)) {
        std::fprintf(stderr, "vc_loopback_server: cannot listen on 127.0.0.1:%d\n", port);
        return 1;
    }
    world.attach(&server);
    std::printf("listening on %s:%d\n", server.getHost().c_str(), server.getPort());
    std::fflush(stdout);

    int received = 0;
    sigwait(&stopSignals, &received);
    server.stop();
    return 0;
}
