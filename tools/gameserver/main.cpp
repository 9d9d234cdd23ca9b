// bugsling_gameserver: the game's server for local play and tests, on loopback only.
#include "gameserver/game_server.h"

#include <csignal>
#include <cstdio>
#include <exception>
#include <pthread.h>
#include <sys/resource.h>

int main(int argc, char** argv) {
    gameserver::ServerOptions options;
    try {
        options = gameserver::parseCommandLine(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bugsling_gameserver: %s\n%s", e.what(), gameserver::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(gameserver::usage().c_str(), stdout);
        return 0;
    }
    // Block the stop signals in every thread, then wait for one on the main thread.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    // Many idle or slow clients at once must not run the process out of descriptors before the
    // server's own connection limit is reached.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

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
