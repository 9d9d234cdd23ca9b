#pragma once
// A headless battle on a small field of the battle's node names (tests/battle/fixtures): bodies
// without colliders, so a test drives contacts and velocities itself. The real bug master is used;
// the controller's statics are back at their start values around every test.
#include "battle/bEnemy.h"
#include "battle/bItem.h"
#include "battle/bMain.h"
#include "battle/bPlayer.h"
#include "battle/hit_rules.h"
#include "platform/core/audio_source.h"
#include "platform/physics/physics_components.h"
#include "services/ads_fixture.h"
#include "support/game_fixture.h"
#include "support/stage_statics.h"

#include <memory>
#include <string>
#include <vector>

namespace battletest {

class BattleTest : public testsupport::GameTest {
protected:
    BattleTest() { resetStatics(); }
    ~BattleTest() override { resetStatics(); }

    static void resetStatics() {
        testsupport::resetAdStatics();
        testsupport::resetStageStatics();
    }

    engine::EngineConfig config() override {
        engine::EngineConfig c;
        c.assetRoots = {std::string(BUGSLING_SOURCE_DIR) + "/tests/battle/fixtures", BUGSLING_ASSETS_DIR,
                        BUGSLING_GENERATED_DIR};
        return c;
    }
    void SetUp() override {
        GameTest::SetUp();
        eng->device().setLanguage("en");
        eng->device().seed(7);
    }

    // Hands a battle over the way the map does and runs its first frame.
    void start(int stage, int category, int rank, std::string scene = "battle_field") {
        game::bMain::StageIdx = stage;
        game::bMain::StageCategory = category;
        game::bMain::StRank = rank;
        loadScene(scene);
        step();
    }
    void step(float dt = kDt) { eng->step(dt); }
    // Frames of kDt for about `seconds`.
    void run(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds / kDt + 0.5f); ++k)
            step();
    }

    game::bMain& ctrl() const { return scriptOn<game::bMain>("Main"); }
    game::bPlayer& fighter() const { return *ctrl().player->script<game::bPlayer>(); }
    game::bEnemy& enemy(std::size_t i) const { return *ctrl().enemys.at(i)->script<game::bEnemy>(); }
    engine::Rigidbody2D& body(const engine::Node& n) const { return n->require<engine::Rigidbody2D>(); }

    // A node anywhere, inactive ones included (template prototypes left out).
    engine::Node findAny(std::string_view name) const {
        for (const engine::Node& n : eng->allNodes())
            if (n && n->name() == name && !n->isTemplatePrototype() && !n->destroyQueued())
                return n;
        return {};
    }
    bool shown(std::string_view name) const {
        engine::Node n = findAny(name);
        return n && n->activeSelf();
    }
    // Live nodes whose names begin with `prefix`.
    std::vector<engine::Node> named(const std::string& prefix) const {
        std::vector<engine::Node> out;
        for (const engine::Node& n : eng->allNodes())
            if (n && !n->isTemplatePrototype() && !n->destroyQueued() && n->name().rfind(prefix, 0) == 0)
                out.push_back(n);
        return out;
    }

    // Every enemy of the field down by one hit each of a player's shot; answers the wave as it was.
    std::vector<engine::Node> knockOutWave() {
        game::bMain::atackMode = game::bMain::PlayerShot;
        fighter().atack = 100000;
        const std::vector<engine::Node> wave = ctrl().enemys;
        for (const engine::Node& e : wave)
            e->script<game::bEnemy>()->onCollisionEnter2D(ctrl().player);
        return wave;
    }

    static std::shared_ptr<game::BugInfo> bug(const char* type, const char* rare = "1") {
        auto b = std::make_shared<game::BugInfo>();
        b->IMG = "btl111";
        b->BTL_TYPE = std::string(type);
        b->RARE = std::string(rare);
        b->BASE_OFFE = "10";
        b->BASE_STMN = "100";
        return b;
    }

    static constexpr float kDt = 0.05f;
};

} // namespace battletest
