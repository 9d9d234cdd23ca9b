#pragma once
// A fresh engine per test over the source tree's assets, with the log captured and kept quiet.
#include "platform/compose/components.h"
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/script_registry.h"
#include "platform/headless/headless_backends.h"
#include "support/test_assets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() {
        engine::Log::setStderrEnabled(false);
        eng = engine::makeEngine(testEngineConfig());
    }
    ~EngineTest() override {
        eng.reset();
        engine::Log::setStderrEnabled(true);
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            eng->step(dt);
    }
    engine::HeadlessAudio& audio() { return static_cast<engine::HeadlessAudio&>(eng->audio()); }

    engine::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
};

// Every hook appends "<label>.<hook>" to one shared list, so tests can compare whole sequences.
inline std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Records each hook with its label into the shared journal.
class Recorder : public engine::SceneScript {
public:
    std::string label = "r";
    int number = 0;
    bool recordFixed = false;
    void log(const std::string& hook) { journal().push_back(label + "." + hook); }
    void start() override { log("start" + (number ? ":" + std::to_string(number) : std::string())); }
    void update() override { log("update"); }
    void lateUpdate() override { log("late"); }
    void fixedUpdate() override {
        if (recordFixed)
            log("fixed");
    }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }
    void onBecameVisible() override { log("visible"); }
    void onBecameInvisible() override { log("invisible"); }
    void onApplicationPause(bool paused) override { log(paused ? "pause" : "resume"); }
    void Ping() { log("Ping"); }
    void Say(std::string what) { log("Say:" + what); }
};

// A base with fields of its own, as game scripts inherit theirs from one base class.
class TestBase : public engine::SceneScript {
public:
    virtual void Start2() = 0;
    void start() override { Start2(); }
    std::string NScene;
    int hop = 0;
};

// The script of the test template scenes/test_enemy.
class TestEnemy : public TestBase {
public:
    int life = 1;
    float speed = 0;
    engine::Node bar;
    engine::Node self;
    engine::Node target;
    std::vector<std::string> names;
    bool started2 = false;
    void Start2() override { started2 = true; }
};

// Registers the script classes the test scenes and templates name, before a test loads one.
inline void registerFixtureScripts() {
    engine::ScriptRegistry& registry = engine::ScriptRegistry::instance();
    registry.add<Recorder>("TestRecorder", [](auto& c) {
        c.field("label", &Recorder::label);
        c.field("number", &Recorder::number);
        c.method("Ping", &Recorder::Ping);
        c.method("Say", &Recorder::Say);
    });
    registry.add<TestBase>("TestBase", [](auto& c) { c.field("hop", &TestBase::hop); });
    registry.add<TestEnemy>("TestEnemy", [](auto& c) {
        c.base(typeid(TestBase));
        c.field("life", &TestEnemy::life);
        c.field("speed", &TestEnemy::speed);
        c.field("bar", &TestEnemy::bar);
        c.field("self", &TestEnemy::self);
        c.field("target", &TestEnemy::target);
        c.field("names", &TestEnemy::names);
        c.field("NScene", &TestEnemy::NScene); // a member of the base, registered on the derived class
    });
}

} // namespace testsupport
