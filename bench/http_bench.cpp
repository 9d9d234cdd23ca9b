// Rank posts against the local game server over loopback HTTPS, as the game sends them: each post on
// a fresh connection (new TLS handshake). Run by hand: cmake --preset bench && cmake --build --preset
// bench && build/bench/bugsling_bench --benchmark_filter=RankPost
#include "gameserver/game_server.h"
#include "platform/core/tasks.h"
#include "platform/services/http_client.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

struct BenchServer {
    std::filesystem::path dir;
    std::unique_ptr<gameserver::GameServer> server;

    BenchServer() {
        dir = std::filesystem::temp_directory_path() / ("bugsling-http-bench-" + std::to_string(::getpid()));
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
    }
    ~BenchServer() {
        server.reset();
        std::filesystem::remove_all(dir);
    }
};

BenchServer& benchServer() {
    static BenchServer s;
    return s;
}

void RankPost1000From8Clients(benchmark::State& state) {
    BenchServer& s = benchServer();
    engine::WorkerPool unused{1};
    engine::FrameQueue frame;
    engine::HttpClient client(unused, frame);
    client.setCaFile(s.dir / "server.crt");
    constexpr int kPosts = 1000;
    constexpr int kClients = 8;
    std::vector<double> latencies(kPosts);
    double median = 0, p90 = 0, worst = 0;
    std::atomic<int> failures{0};
    for (auto _ : state) {
        std::atomic<int> next{0};
        std::vector<std::thread> clients;
        for (int c = 0; c < kClients; ++c) {
            clients.emplace_back([&] {
                for (int i; (i = next.fetch_add(1)) < kPosts;) {
                    std::string url = s.server->baseUrl() + "/Info/Rank.aspx?p=" + std::to_string(1000 + i) +
                                      "&id=user" + std::to_string(i % 300) +
                                      "&appid=com.bugsling.game&un=bench&rn=26_1&";
                    auto t0 = std::chrono::steady_clock::now();
                    engine::HttpResponse r = client.postEmptyNow(url);
                    auto t1 = std::chrono::steady_clock::now();
                    if (!r.ok())
                        failures.fetch_add(1);
                    latencies[static_cast<std::size_t>(i)] =
                        std::chrono::duration<double, std::milli>(t1 - t0).count();
                }
            });
        }
        for (auto& t : clients)
            t.join();
        std::vector<double> sorted = latencies;
        std::sort(sorted.begin(), sorted.end());
        median = sorted[kPosts / 2];
        p90 = sorted[kPosts * 9 / 10];
        worst = sorted.back();
    }
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = p90;
    state.counters["max_ms"] = worst;
    state.counters["failures"] = failures.load();
}
BENCHMARK(RankPost1000From8Clients)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// One client alone: the handshake-and-post cost without any queueing.
void RankPostSingleClient(benchmark::State& state) {
    BenchServer& s = benchServer();
    engine::WorkerPool unused{1};
    engine::FrameQueue frame;
    engine::HttpClient client(unused, frame);
    client.setCaFile(s.dir / "server.crt");
    std::string url =
        s.server->baseUrl() + "/Info/Rank.aspx?p=5&id=solo&appid=com.bugsling.game&un=bench&rn=26_2&";
    for (auto _ : state) {
        engine::HttpResponse r = client.postEmptyNow(url);
        if (!r.ok())
            state.SkipWithError(r.error.c_str());
    }
}
BENCHMARK(RankPostSingleClient)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
