// The frame step of a Base script. Entries of the timed-action bags are never removed, so a script
// keeps paying for every action it ever added; this measures what 100 finished ones cost per frame.
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/test_assets.h"

#include <benchmark/benchmark.h>

namespace {

class Quiet : public game::Base {
public:
    int frames = 0;
    void Start2() override {}
    void Update2() override { ++frames; }
};

void frameStep(benchmark::State& state, int actions, bool repeating) {
    engine::Log::setStderrEnabled(false);
    game::Base::ResetProcessState();
    engine::Engine eng(testsupport::testEngineConfig());
    game::composeGameEngine(eng);
    eng.scenes().load("test_base_min");
    engine::Node n = eng.createNode("Bench");
    Quiet& s = n->addScript<Quiet>();
    for (int k = 0; k < actions; ++k) {
        if (repeating)
            s.AddTimerActionLoop([] { throw 1; }, 0.f); // fails once and is done for good
        else
            s.AddTimerAction([] {}, 0.f);
    }
    eng.step(1.f / 60.f); // starts the script and runs every action once
    for (auto _ : state) {
        s.update();
        benchmark::DoNotOptimize(s.frames);
    }
    state.SetLabel(std::to_string(actions) + (repeating ? " finished repeating" : " finished one-shot"));
    n->destroy();
    eng.step(0.f);
    game::Base::ResetProcessState();
}

void BM_BaseFrameStep_NoActions(benchmark::State& state) {
    frameStep(state, 0, false);
}
void BM_BaseFrameStep_100FinishedOneShots(benchmark::State& state) {
    frameStep(state, 100, false);
}
void BM_BaseFrameStep_100FinishedRepeating(benchmark::State& state) {
    frameStep(state, 100, true);
}

} // namespace

BENCHMARK(BM_BaseFrameStep_NoActions);
BENCHMARK(BM_BaseFrameStep_100FinishedOneShots);
BENCHMARK(BM_BaseFrameStep_100FinishedRepeating);
