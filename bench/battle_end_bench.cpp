// The clear of a battle against the bare work it cannot avoid. GameClear reads the stored save object
// afresh (307 master rows), pays the battle, stores the object once and runs the records check (the
// first win earns record 7: one store of the records object and a banner). The bare pair is one
// MyLoadNew and one MySave of the same object. Both run on an engine of their own (one engine at a time
// in a process) with the settings in memory, as MySave hands its text to the settings store and the
// file is written at the frame's end.
#include "battle/bMain.h"
#include "data/dData.h"
#include "data/rRankData.h"
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "support/test_assets.h"

#include <benchmark/benchmark.h>

namespace {

using game::bMain;
using game::dData;

struct ClearField {
    std::unique_ptr<engine::Engine> owned;
    engine::Engine& eng;
    bMain* main = nullptr;
    std::string savedText;
    std::string recordsText;

    static engine::EngineConfig config() {
        engine::EngineConfig c = testsupport::testEngineConfig();
        c.assetRoots.insert(c.assetRoots.begin(),
                            std::string(BUGSLING_SOURCE_DIR) + "/tests/battle/fixtures");
        return c;
    }

    ClearField() : owned(game::makeGameEngine(config())), eng(*owned) {
        engine::Log::setStderrEnabled(false);
        game::Base::ResetProcessState();
        dData::_LoadGObj.reset();
        game::rRankData::_LoadGObj.reset();
        // A save as the map leaves it: stage 1 of every map open, fifteen stages of rank flags.
        auto d = dData::MyLoad();
        for (auto* l :
             {&d->stageLst1, &d->stageLst2, &d->stageLst3, &d->stageLst4, &d->stageLst5, &d->stageLst6})
            l->assign(1, std::make_shared<game::StageInf>());
        d->ClierList.assign(15, std::vector<int>(6, 0));
        d->MySave();
        game::rRankData::MyLoad()->MySave();
        savedText = eng.prefs().getString("dData");
        recordsText = eng.prefs().getString("rRankData");

        bMain::StageCategory = 0;
        bMain::StageIdx = 1;
        bMain::StRank = 1;
        eng.scenes().load("battle_end");
        main = &eng.find("Main")->requireScript<bMain>();
        main->coin = 120;
        main->SmashCount = 2;
        auto master = dData::MyLoad();
        main->getBugs = {master->Master.at(1), master->Master.at(2)};
        // The clear fires at the first frame, but its pay-out waits 2 s: the benchmark calls it itself.
        eng.step(0.05f);
    }
    ~ClearField() {
        bMain::mb = nullptr;
        game::Base::ResetProcessState();
        engine::Log::setStderrEnabled(true);
    }

    // Back to the stored state before the clear; the banners of earlier rounds go.
    void reset() {
        eng.prefs().setString("dData", savedText);
        eng.prefs().setString("rRankData", recordsText);
        dData::_LoadGObj.reset();
        game::rRankData::_LoadGObj.reset();
        for (const engine::Node& n : eng.allNodes())
            if (n && n->name().rfind("JissekiAlert", 0) == 0 && !n->isTemplatePrototype())
                n->destroy();
        eng.step(0.f);
    }
};

void BM_GameClear(benchmark::State& state) {
    ClearField f;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        f.main->GameClear();
    }
    state.SetLabel("307 rows, store and records check (first win)");
}
BENCHMARK(BM_GameClear)->Unit(benchmark::kMillisecond);

void BM_BareLoadAndSave(benchmark::State& state) {
    ClearField f;
    for (auto _ : state) {
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
        auto d = dData::MyLoadNew();
        d->coin += 120;
        d->MySave();
    }
    state.SetLabel("MyLoadNew + MySave, 307 rows");
}
BENCHMARK(BM_BareLoadAndSave)->Unit(benchmark::kMillisecond);

} // namespace
