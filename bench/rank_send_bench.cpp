// The game's own rank post end to end: RankSendControl.RankSend on the frame thread, the exchange on
// a worker of the engine's pool over a fresh loopback HTTPS connection to the local game server, the
// answer handed back through the frame queue. Frames are stepped as soon as a hand-back is waiting, so
// the figures are the client's cost over the bare exchange (see http_bench.cpp), not a frame rate.
// Run by hand: cmake --preset bench && cmake --build --preset bench &&
// build/bench/bugsling_bench --benchmark_filter=GameRankSend
#include "game/game_engine.h"
#include "gameserver/game_server.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/tasks.h"
#include "records/rRankingControl.h"
#include "services/game_server_posts.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using RankSendControl = game::rRankingControl::RankSendControl;

struct SendBench {
    std::filesystem::path dir;
    std::unique_ptr<gameserver::GameServer> server;
    std::unique_ptr<engine::Engine> eng;

    SendBench() {
        engine::Log::setStderrEnabled(false);
        dir = std::filesystem::temp_directory_path() / ("bugsling-send-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::string cmd = "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2"
                          " -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1 -keyout '" +
                          (dir / "server.key").string() + "' -out '" + (dir / "server.crt").string() +
                          "' 2>/dev/null";
        if (std::system(cmd.c_str()) != 0)
            throw std::runtime_error("openssl could not make a certificate");
        gameserver::ServerOptions o;
        o.dataDir = dir / "data";
        o.certFile = dir / "server.crt";
        o.keyFile = dir / "server.key";
        o.logRequests = false;
        server = std::make_unique<gameserver::GameServer>(o);
        server->start();
        engine::EngineConfig config;
        config.workerThreads = 8;
        eng = game::makeGameEngine(config);
        eng->prefs().setString(game::posts::GameServerUrlKey, server->baseUrl());
        eng->prefs().setString(game::posts::GameServerCaFileKey, (dir / "server.crt").string());
    }
    ~SendBench() {
        eng.reset();
        server.reset();
        std::filesystem::remove_all(dir);
    }

    // Starts `count` posts, at most `inFlight` at a time, and answers each one's time from the send to
    // its callback, in milliseconds.
    std::vector<double> run(int count, int inFlight, int& failures) {
        std::vector<double> latencies;
        latencies.reserve(static_cast<std::size_t>(count));
        int started = 0, answered = 0;
        auto startOne = [&] {
            int i = started++;
            auto t0 = Clock::now();
            RankSendControl post;
            post._wcCallBack = [&, t0](const std::string& txt) {
                latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
                if (txt.empty())
                    ++failures;
                ++answered;
            };
            post.RankSend("com.bugsling.game", "user" + std::to_string(i % 300), "bench", 1000 + i, "26_3");
        };
        while (answered < count) {
            while (started < count && started - answered < inFlight)
                startOne();
            eng->frameQueue().waitForPost(std::chrono::seconds(1));
            eng->step(0.f);
        }
        return latencies;
    }
};

void report(benchmark::State& state, std::vector<double> latencies, int failures) {
    std::sort(latencies.begin(), latencies.end());
    state.counters["median_ms"] = latencies[latencies.size() / 2];
    state.counters["p90_ms"] = latencies[latencies.size() * 9 / 10];
    state.counters["max_ms"] = latencies.back();
    state.counters["failures"] = failures;
}

// Each benchmark has a server and an engine of its own: a process runs one engine at a time.
void GameRankSend1000With8InFlight(benchmark::State& state) {
    SendBench s;
    std::vector<double> latencies;
    int failures = 0;
    for (auto _ : state)
        latencies = s.run(1000, 8, failures);
    report(state, latencies, failures);
}
BENCHMARK(GameRankSend1000With8InFlight)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void GameRankSendAlone(benchmark::State& state) {
    SendBench s;
    std::vector<double> latencies;
    int failures = 0;
    for (auto _ : state) {
        auto one = s.run(1, 1, failures);
        latencies.push_back(one[0]);
    }
    report(state, latencies, failures);
}
BENCHMARK(GameRankSendAlone)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace
