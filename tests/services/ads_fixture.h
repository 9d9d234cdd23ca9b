#pragma once
// A fresh engine per test on a small scene with "Main Camera" and "Canvas", a fixed local clock, short
// advert loads, the log captured, and every process-wide advert static back at its start value.
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/ads/ads_service.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "services/AdmobControl.h"
#include "services/AppOpenControl.h"
#include "services/InterstitialControl.h"
#include "services/RewordControl.h"
#include "services/_MobileAdsInitialize.h"
#include "support/test_assets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Noon on 1 January 2027, local: the fixed clock of the advert and menu scene tests.
inline engine::LocalDateTime newYearNoon() {
    engine::LocalDateTime t;
    t.year = 2027;
    t.month = 1;
    t.day = 1;
    t.hour = 12;
    return t;
}

// Tests choose the unit ids themselves, whatever the build's BUGSLING_ADMOB_DEBUG says.
inline void resetAdStatics() {
    game::AdmobControl::Debug = false;
    game::_MobileAdsInitialize::Starting = false;
    game::AdmobControl::_AdmobControl = nullptr;
    game::InterstitialControl::_InterstitialControl = nullptr;
    game::RewordControl::_RewordControl = nullptr;
    game::AppOpenControl::OAdmobTime = "0";
}

class AdsGameTest : public ::testing::Test {
protected:
    static engine::LocalDateTime noon() { return newYearNoon(); }

    AdsGameTest() {
        engine::Log::setStderrEnabled(false);
        game::Base::ResetProcessState();
        resetAdStatics();
        eng = game::makeGameEngine(testsupport::testEngineConfig());
        eng->prefs().setString("AdsLoadDelay", "0.2");
        eng->prefs().setString("AdsRewardSeconds", "1");
        eng->device().setFixedNow(noon());
        eng->scenes().load("test_ads_a");
    }
    ~AdsGameTest() override {
        eng.reset();
        resetAdStatics();
        engine::Log::setStderrEnabled(true);
    }

    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            eng->step(dt);
    }
    engine::Node make(const std::string& templatePath) {
        return eng->instantiate(eng->resources().loadTemplate(templatePath));
    }
    engine::AdService& ads() { return eng->ads(); }

    // The captured lines from index `from` on, texts only.
    std::vector<std::string> linesFrom(std::size_t from) const {
        auto all = log.texts();
        if (from > all.size())
            from = all.size();
        return {all.begin() + static_cast<long>(from), all.end()};
    }
    std::size_t mark() const { return log.texts().size(); }
    // Only the lines that contain one of the markers, in order.
    std::vector<std::string> linesWith(std::size_t from, const std::vector<std::string>& markers) const {
        std::vector<std::string> out;
        for (const auto& l : linesFrom(from))
            if (std::any_of(markers.begin(), markers.end(),
                            [&](const std::string& m) { return l.find(m) != std::string::npos; }))
                out.push_back(l);
        return out;
    }
    bool logged(engine::LogLevel level, const std::string& text) const {
        for (const auto& l : log.lines())
            if (l.level == level && l.text == text)
                return true;
        return false;
    }

    engine::LogCapture log;
    std::unique_ptr<engine::Engine> eng;
};

} // namespace testsupport
