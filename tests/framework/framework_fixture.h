#pragma once
// A headless game for the message, sound and navigation tests: the first asset root is
// tests/framework/fixtures (small scenes and a message table of our own), then the real assets and the
// generated clips.
#include "behaviours/_BGM.h"
#include "framework/Base.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "platform/core/script_registry.h"
#include "platform/headless/headless_backends.h"
#include "support/game_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fwtest {

// A concrete Base whose start and frame work a test can fill in.
class Probe : public game::Base {
public:
    std::string label = "p";
    std::function<void(Probe&)> onStart2;
    std::function<void(Probe&)> onUpdate2;
    int updates = 0;

    void Start2() override {
        if (onStart2)
            onStart2(*this);
    }
    void Update2() override {
        ++updates;
        if (onUpdate2)
            onUpdate2(*this);
    }
};

inline std::string fixturesDir() {
    return std::string(BUGSLING_SOURCE_DIR) + "/tests/framework/fixtures";
}

// The shared headless game of tests/support with our fixture folder as its first asset root.
class FrameworkTest : public testsupport::GameTest {
protected:
    FrameworkTest() { game::_BGM::DontDestroyEnabled = true; }
    ~FrameworkTest() override { game::_BGM::DontDestroyEnabled = true; }
    // Scene files and delayed calls reach the probe by name.
    void SetUp() override {
        GameTest::SetUp();
        engine::ScriptRegistry::instance().add<Probe>("FrameworkTestProbe", [](auto& c) {
            c.template base<game::Base>();
            c.field("label", &Probe::label);
        });
    }

    virtual std::vector<std::filesystem::path> roots() {
        return {fixturesDir(), testsupport::testFixturesDir(), BUGSLING_ASSETS_DIR, BUGSLING_GENERATED_DIR};
    }
    engine::EngineConfig config() override {
        engine::EngineConfig c;
        c.assetRoots = roots();
        return c;
    }

    // A node anywhere, inactive ones included.
    engine::Node findAny(std::string_view name) const {
        for (const engine::Node& n : eng->allNodes())
            if (n && n->name() == name && !n->isTemplatePrototype())
                return n;
        return {};
    }
    Probe& probeOn(std::string_view name) const { return find(name)->requireScript<Probe>(); }
    Probe& addProbe(const std::string& name, std::function<void(Probe&)> onStart2 = {}) {
        engine::Node n = eng->createNode(name);
        Probe& p = n->addScript<Probe>();
        p.label = name;
        p.onStart2 = std::move(onStart2);
        return p;
    }
    std::vector<std::string> playedClips() {
        std::vector<std::string> out;
        for (const auto& s : audio().played())
            out.push_back(s.clipName);
        return out;
    }
};

} // namespace fwtest
