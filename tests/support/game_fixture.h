#pragma once
// A headless game per test: a fresh engine over the source tree's assets, the process-wide state of the
// script base and the save-data caches cleared before and after, and the log captured and kept quiet.
// Tests load a scene, step frames of a frame time they choose and read nodes.
#include "data/dData.h"
#include "data/rRankData.h"
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/script_registry.h"
#include "platform/headless/headless_backends.h"
#include "support/test_assets.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace testsupport {

class GameTest : public ::testing::Test {
protected:
    GameTest() {
        engine::Log::setStderrEnabled(false);
        resetProcessState();
    }
    ~GameTest() override {
        eng.reset();
        resetProcessState();
        engine::Log::setStderrEnabled(true);
    }
    // A fixture that overrides SetUp calls this first.
    void SetUp() override { eng = game::makeGameEngine(config()); }

    // Override to add asset roots or a settings file.
    virtual engine::EngineConfig config() { return testsupport::testEngineConfig(); }

    // Loads at once (outside a frame); the scene's scripts start in the next frame.
    void loadScene(const std::string& name) { eng->scenes().load(name); }
    void frames(int n, float dt = 0.1f) {
        for (int k = 0; k < n; ++k)
            eng->step(dt);
    }
    engine::Node find(std::string_view name) const { return eng->find(name); }
    // The first script of class T on the active node `name`; fails the test when there is none.
    template <class T> T& scriptOn(std::string_view name) const {
        engine::Node n = eng->find(name);
        if (!n)
            throw std::runtime_error("no active node \"" + std::string(name) + "\"");
        return n->requireScript<T>();
    }
    engine::HeadlessAudio& audio() { return static_cast<engine::HeadlessAudio&>(eng->audio()); }
    // How many times the clip `clip` has started so far.
    int timesPlayed(const std::string& clip) {
        int k = 0;
        for (const auto& s : audio().played())
            if (s.clipName == clip)
                ++k;
        return k;
    }
    engine::Device& device() { return eng->device(); }
    engine::PrefsStore& prefs() { return eng->prefs(); }

    static void resetProcessState() {
        game::Base::ResetProcessState();
        game::dData::_LoadGObj.reset();
        game::rRankData::_LoadGObj.reset();
    }

    engine::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
};

} // namespace testsupport
