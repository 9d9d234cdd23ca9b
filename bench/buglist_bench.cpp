// The bug list with every bug of the table owned, headless: from the load call to the end of the first
// frame on a fresh engine (the resource store's caches empty, as at a first visit), and the slowest
// frame of the two seconds after it. Beside them, the same on the empty scene: what any load and frame
// cost without the list.
#include "data/dData.h"
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/test_assets.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// CPU time of this thread: what the figures are on a machine whose other cores are busy.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

void openScene(benchmark::State& state, const std::string& scene) {
    engine::Log::setStderrEnabled(false);
    double worstFrame = 0, worstFrameCpu = 0, firstCpu = 0;
    std::size_t owned = 0;
    for (auto _ : state) {
        game::Base::ResetProcessState();
        engine::Engine eng(testsupport::testEngineConfig());
        game::composeGameEngine(eng);
        auto d = game::dData::MyLoadNew();
        owned = 0;
        for (auto& b : d->Master) {
            b->FLG = true;
            ++owned;
        }
        d->MySave();
        const auto t0 = Clock::now();
        const double c0 = threadCpuMs();
        eng.scenes().load(scene);
        eng.step(1.0f / 60.0f);
        state.SetIterationTime(msSince(t0) / 1000.0);
        firstCpu += threadCpuMs() - c0;
        for (int i = 0; i < 120; ++i) {
            const auto f0 = Clock::now();
            const double fc = threadCpuMs();
            eng.step(1.0f / 60.0f);
            worstFrame = std::max(worstFrame, msSince(f0));
            worstFrameCpu = std::max(worstFrameCpu, threadCpuMs() - fc);
        }
    }
    state.counters["owned"] = static_cast<double>(owned);
    state.counters["first_cpu_ms"] = firstCpu / static_cast<double>(state.iterations());
    state.counters["worst_frame_ms"] = worstFrame;
    state.counters["worst_frame_cpu_ms"] = worstFrameCpu;
    game::Base::ResetProcessState();
}

void BugListAllOwnedFirstFrame(benchmark::State& state) {
    openScene(state, "charList");
}
void EmptySceneFirstFrame(benchmark::State& state) {
    openScene(state, "test_empty");
}

} // namespace

BENCHMARK(BugListAllOwnedFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
BENCHMARK(EmptySceneFirstFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
