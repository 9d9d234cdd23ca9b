// bugsling_gameserver: the game's server for local play and tests, on loopback only.
#include "gameserver/game_server.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <thread>

int main(int argc, char** argv) {
    gameserver::ServerOptions options;
    try {
        options = gameserver::parseCommandLine(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bugsling_gameserver: %s\n"
                             "usage: bugsling_gameserver --port N --data-dir DIR --cert FILE --key FILE"
                             " [--plain] [--quiet]\n",
                     e.what());
        return 2;
    }
    // Block the stop signals in every thread, then wait for one on the main thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    gameserver::GameServer server(options);
    try {
        server.start();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bugsling_gameserver: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "bugsling_gameserver listening on %s\n", server.baseUrl().c_str());
    int sig = 0;
    sigwait(&stopSignals, &sig);
    server.stop();
    return 0;
}
