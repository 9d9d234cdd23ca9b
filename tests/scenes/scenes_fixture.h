#pragma once
// A headless game for the menu scene tests: the real scenes and templates under assets/, with
// tests/scenes/fixtures first (a scene that places the options panel), a fixed local clock, short
// advert loads and a one-second reward countdown, and the advert, map and battle statics back at their
// start values.
#include "behaviours/_BGM.h"
#include "data/dData.h"
#include "framework/Base.h"
#include "platform/ads/ads_service.h"
#include "platform/compose/components.h"
#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/prefs_store.h"
#include "services/VantuBannerControl.h"
#include "services/ads_fixture.h"
#include "services/game_server_posts.h"
#include "support/game_fixture.h"
#include "support/https_test_server.h"
#include "support/stage_statics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace scenetest {

class MenuSceneTest : public testsupport::GameTest {
protected:
    static engine::LocalDateTime noon() { return testsupport::newYearNoon(); }

    MenuSceneTest() { resetStatics(); }
    ~MenuSceneTest() override { resetStatics(); }
    static void resetStatics() {
        game::VantuBannerControl::ResetProcessState();
        testsupport::resetAdStatics();
        testsupport::resetStageStatics();
        // The music keeper's door is process-wide: every test starts with it open.
        game::_BGM::DontDestroyEnabled = true;
    }

    engine::EngineConfig config() override {
        return testsupport::testEngineConfig(std::filesystem::path(BUGSLING_SOURCE_DIR) /
                                             "tests/scenes/fixtures");
    }
    void SetUp() override {
        GameTest::SetUp();
        eng->prefs().setString("AdsLoadDelay", "0.2");
        eng->prefs().setString("AdsRewardSeconds", "1");
        eng->device().setFixedNow(noon());
        eng->device().setLanguage("en");
        // The title starts the promotion feed; here its reads find nobody listening, on loopback only.
        const std::string nobody = "127.0.0.1:" + std::to_string(testsupport::closedLoopbackPort());
        eng->prefs().setString(game::posts::GameServerUrlKey, "https://" + nobody);
        eng->prefs().setString("PromoWebUrl", "http://" + nobody);
    }

    // The save object every script of the scene will read: the stored one, cached.
    std::shared_ptr<game::dData> save() { return game::dData::MyLoad(); }

    // A node anywhere, inactive ones included (template prototypes left out).
    engine::Node findAny(std::string_view name) const {
        for (const engine::Node& n : eng->allNodes())
            if (n && n->name() == name && !n->isTemplatePrototype())
                return n;
        return {};
    }
    std::vector<engine::Node> allNamed(std::string_view name) const {
        std::vector<engine::Node> out;
        for (const engine::Node& n : eng->allNodes())
            if (n && n->name() == name && !n->isTemplatePrototype() && !n->destroyQueued())
                out.push_back(n);
        return out;
    }
    std::string text(std::string_view name) const { return find(name)->require<engine::Text>().text; }
    void click(std::string_view name) { find(name)->require<engine::Button>().click(); }
    bool loggedLine(engine::LogLevel level, const std::string& line) const {
        for (const auto& l : log.lines())
            if (l.level == level && l.text == line)
                return true;
        return false;
    }
    bool logged(engine::LogLevel level, const std::string& part) const {
        for (const auto& l : log.lines())
            if (l.level == level && l.text.find(part) != std::string::npos)
                return true;
        return false;
    }
};

} // namespace scenetest
