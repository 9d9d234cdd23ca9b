#pragma once
// A fresh engine per test over the source tree's assets, with the log captured and kept quiet.
#include "platform/compose/components.h"
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/headless/headless_backends.h"
#include "platform/core/log.h"
#include "platform/core/script_registry.h"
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
        for (int i = 0; i < n; ++i) eng->step(dt);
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

} // namespace testsupport
