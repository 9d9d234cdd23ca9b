// Engine core costs: one frame of 1,000 active nodes with an empty script each (beside a bare loop
// of 1,000 virtual calls, the floor any script loop pays), loading a 500-node scene file, and a
// find by name over 1,000 nodes.
#include "platform/compose/components.h"
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/script_registry.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

// A script with nothing in it, and one whose frame hooks are there but empty (as every script
// derived from the game's script base has them).
class Empty : public engine::SceneScript {};
class EmptyHooks : public engine::SceneScript {
public:
    void update() override {}
    void lateUpdate() override {}
    void fixedUpdate() override {}
};
void registerBenchScripts() {
    engine::ScriptRegistry::instance().add<Empty>("BenchEmpty");
    engine::ScriptRegistry::instance().add<EmptyHooks>("BenchEmptyHooks");
}

// The bare loop: 1,000 objects behind a base pointer, one virtual call each.
struct Hook {
    virtual ~Hook() = default;
    virtual void update() {}
};
struct HookImpl : Hook {
    void update() override {}
};

struct OtherHookImpl : Hook {
    void update() override {}
};

void BareVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Hook>> hooks;
    // Two classes mixed, and the pointer hidden from the optimiser, so each call stays virtual.
    for (int i = 0; i < 1000; ++i) {
        if (i % 2)
            hooks.push_back(std::make_unique<HookImpl>());
        else
            hooks.push_back(std::make_unique<OtherHookImpl>());
    }
    for (auto _ : state) {
        for (auto& h : hooks) {
            Hook* p = h.get();
            benchmark::DoNotOptimize(p);
            p->update();
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BareVirtualCalls);

template <class S> void FrameOf1000Scripts(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    registerBenchScripts();
    engine::Engine eng;
    engine::composeEngine(eng);
    engine::Node cam = eng.createNode("Main Camera");
    cam->setPosition({0, 0, -10});
    cam->add<engine::Camera>();
    for (int i = 0; i < 1000; ++i) {
        std::string name = "n";
        name += std::to_string(i);
        eng.createNode(name)->addScript<S>();
    }
    eng.step(1.0f / 60.0f); // start pass
    for (auto _ : state)
        eng.step(1.0f / 60.0f);
}
BENCHMARK(FrameOf1000Scripts<Empty>)->Unit(benchmark::kMicrosecond);
BENCHMARK(FrameOf1000Scripts<EmptyHooks>)->Unit(benchmark::kMicrosecond);

// A scene file of 500 nodes: 50 groups of 10, each with a transform, a sprite renderer or a text, and
// a script with two fields.
std::filesystem::path writeScene(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream out(dir / "scenes/bench500.scene.json");
    out << R"({"nodes": [{"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]})";
    int count = 1;
    for (int g = 0; count < 500; ++g) {
        out << R"(, {"name": "group)" << g << R"(", "position": [)" << g << R"(, 0, 0], "children": [)";
        for (int k = 0; k < 9 && count + 1 < 500 + 1; ++k, ++count) {
            if (k)
                out << ",";
            out << R"({"name": "item)" << k << R"(", "position": [0, )" << k
                << R"(, 0], "scale": [1, 1, 1], "tag": "bench",)"
                << R"("components": [{"type": "SpriteRenderer", "color": [1, 0.5, 0.5, 1], "sortingOrder": )"
                << k
                << R"(}, {"type": "CircleCollider2D", "radius": 0.5}], "scripts": [{"class": "BenchEmpty"}]})";
        }
        out << "]}";
        ++count;
    }
    out << "]}\n";
    return dir;
}

void LoadSceneOf500Nodes(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    registerBenchScripts();
    auto dir = std::filesystem::temp_directory_path() / "bugsling-bench-scene";
    writeScene(dir);
    engine::EngineConfig cfg;
    cfg.assetRoots = {dir};
    engine::Engine eng(std::move(cfg));
    engine::composeEngine(eng);
    for (auto _ : state)
        eng.scenes().load("bench500");
    state.counters["nodes"] = static_cast<double>(eng.allNodes().size());
    std::filesystem::remove_all(dir);
}
BENCHMARK(LoadSceneOf500Nodes)->Unit(benchmark::kMillisecond);

void FindByNameOver1000Nodes(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    engine::Engine eng;
    engine::composeEngine(eng);
    // 100 roots of 10 children; the name asked for is the very last node, so the whole tree is walked.
    for (int r = 0; r < 100; ++r) {
        engine::Node root = eng.createNode("root" + std::to_string(r));
        for (int c = 0; c < 9; ++c)
            eng.createNode("child" + std::to_string(r) + "_" + std::to_string(c), root);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(eng.find("child99_8"));
}
BENCHMARK(FindByNameOver1000Nodes)->Unit(benchmark::kMicrosecond);

} // namespace
