// The fighters' bodies on the game's own battle field: where a wave stands when its spots coincide,
// what an enemy's hit leaves behind, a shot flung from rest against an enemy, and a shot off the boss.
#include "battle/bEnemy.h"
#include "battle/bMain.h"
#include "battle/bPlayer.h"
#include "platform/core/camera.h"
#include "platform/physics/physics_components.h"
#include "services/ads_fixture.h"
#include "support/game_fixture.h"
#include "support/stage_statics.h"

#include <cmath>
#include <vector>

namespace {

using game::bMain;

class BattleBodies : public testsupport::GameTest {
protected:
    static constexpr float kDt = 0.02f; // one fixed step a frame

    BattleBodies() { resetStatics(); }
    ~BattleBodies() override { resetStatics(); }
    static void resetStatics() {
        testsupport::resetAdStatics();
        testsupport::resetStageStatics();
    }
    void SetUp() override {
        GameTest::SetUp();
        eng->device().seed(5);
    }

    void run(float seconds) {
        for (int k = 0; k < static_cast<int>(seconds / kDt + 0.5f); ++k)
            eng->step(kDt);
    }
    bMain& ctrl() const { return scriptOn<bMain>("Main"); }
    engine::Node fighter() const { return ctrl().player; }
    static float radius(const engine::Node& n) {
        return n->require<engine::CircleCollider2D>().worldRadius();
    }
    // The gap between two bodies' circles (below 0: they overlap).
    static float gap(const engine::Node& a, const engine::Node& b) {
        return glm::distance(glm::vec2(a->position()), glm::vec2(b->position())) - radius(a) - radius(b);
    }
    // Only the first enemy of the wave (or its last, the boss) stays, at `offset` from the fighter.
    engine::Node loneEnemyAt(glm::vec2 offset, bool last = false) {
        std::vector<engine::Node> wave = ctrl().enemys;
        const engine::Node e = last ? wave.back() : wave.front();
        for (const engine::Node& other : wave)
            if (other != e)
                other->destroy();
        e->setPosition(fighter()->position() + glm::vec3(offset, 0.f));
        run(0.5f);
        EXPECT_EQ(ctrl().enemys.size(), 1u);
        return e;
    }
    // A new engine with the battle of `stage` started, for one case of a table.
    void freshBattle(int stage) {
        eng.reset();
        resetProcessState();
        resetStatics();
        SetUp();
        bMain::StageIdx = stage;
        loadScene("SampleScene");
        eng->step(kDt);
    }
    // A full pull from the screen's middle `pull` pixels (y up), held a while, let go.
    void pullAndLetGo(glm::vec2 pull) {
        const glm::vec2 mid(eng->screenWidth() * 0.5f, eng->screenHeight() * 0.5f);
        eng->input().pointerDown(mid);
        eng->step(kDt);
        eng->input().pointerMove(mid + pull);
        run(0.3f);
        eng->input().pointerUp(mid + pull);
        eng->step(kDt);
    }
};

TEST_F(BattleBodies, AWaveDrawnOntoOneSpotStandsApartInViewAtOnce) {
    bMain::StageIdx = 5; // five enemies and the boss at double size
    loadScene("SampleScene");
    const glm::vec3 spot(0.f, 2.f, 0.f);
    for (const engine::Node& s : find("enemyArea")->children())
        s->setPosition(spot);
    eng->step(1.f / 60.f);
    const std::vector<engine::Node> wave = ctrl().enemys;
    ASSERT_EQ(wave.size(), 6u);
    EXPECT_EQ(wave.front()->position(), spot) << "the first enemy stands on the spot drawn";

    const auto& cam = find("Main Camera")->require<engine::Camera>();
    const float halfH = cam.orthographicSize, halfW = halfH * cam.aspect();
    for (float after : {0.f, 0.5f}) {
        run(after);
        SCOPED_TRACE(testing::Message() << after << " s after the wave appeared");
        for (std::size_t i = 0; i < wave.size(); ++i) {
            const glm::vec3 p = wave[i]->position();
            const float r = radius(wave[i]);
            EXPECT_LE(std::abs(p.x) + r, halfW) << "enemy " << i;
            EXPECT_LE(std::abs(p.y) + r, halfH) << "enemy " << i;
            EXPECT_GT(gap(wave[i], fighter()), 0.f) << "enemy " << i;
            for (std::size_t j = i + 1; j < wave.size(); ++j)
                EXPECT_GT(gap(wave[i], wave[j]), 0.f) << "enemies " << i << " and " << j;
        }
    }
}

// An enemy close by, and one near the far end of an enemy's reach from the fighter resting at the bottom.
class EnemyHit : public BattleBodies, public testing::WithParamInterface<glm::vec2> {};

TEST_P(EnemyHit, AnEnemyThatHitsTheFighterBouncesBackAndStaysOffIt) {
    loadScene("SampleScene");
    eng->step(kDt);
    auto& me = fighter()->requireScript<game::bPlayer>();
    const engine::Node e = loneEnemyAt(GetParam());
    ctrl().EnemyAtack(); // the fighter's shot has come to rest
    run(1.1f);           // the enemy fires at 1.1 s
    float hitAt = -1.f;
    for (float t = 0.f; t < 1.f && hitAt < 0.f; t += kDt) {
        eng->step(kDt);
        if (me.life < me.bslife)
            hitAt = t;
    }
    ASSERT_GE(hitAt, 0.f) << "the enemy reached the fighter";
    const float lifeAfterHit = me.life;
    const glm::vec2 struck(e->position()), away = glm::vec2(e->position()) - glm::vec2(fighter()->position());
    run(0.7f);
    EXPECT_GT(glm::dot(glm::vec2(e->position()) - struck, glm::normalize(away)), 0.04f)
        << "the enemy bounced back";
    EXPECT_GT(gap(e, fighter()), 0.02f) << "the two came apart";
    // Until the turn comes back the enemy neither stays on the fighter nor hits it again.
    for (int k = 0; k < 200 && bMain::atackMode != bMain::PlayerAim; ++k) {
        eng->step(kDt);
        EXPECT_GT(gap(e, fighter()), 0.f);
    }
    EXPECT_EQ(bMain::atackMode, bMain::PlayerAim);
    EXPECT_EQ(me.life, lifeAfterHit);
    EXPECT_GT(gap(e, fighter()), 0.02f);
}

INSTANTIATE_TEST_SUITE_P(BattleBodies, EnemyHit,
                         testing::Values(glm::vec2(0.4f, 1.5f), glm::vec2(-0.6f, 1.8f)));

TEST_F(BattleBodies, AShotFromRestAgainstAnEnemyHitsItWhenFlungIntoIt) {
    struct Case {
        const char* what;
        glm::vec2 pull; // screen pixels, y up; the fighter flies the other way
        bool hit;
    };
    const Case cases[] = {{"flung into the enemy", {0.f, -900.f}, true},
                          {"flung away from it", {0.f, 900.f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshBattle(1);
        // Resting against the fighter, straight above it: the touch began in the player's aim and
        // hurt nobody.
        const engine::Node e = loneEnemyAt({0.f, radius(fighter()) * 2.f});
        auto& enemy = e->requireScript<game::bEnemy>();
        ASSERT_EQ(enemy.life, enemy.bslife);
        pullAndLetGo(c.pull);
        ASSERT_EQ(bMain::atackMode, bMain::PlayerShot);
        eng->step(kDt); // the launch's first step
        EXPECT_EQ(enemy.life < enemy.bslife, c.hit);
        EXPECT_EQ(bMain::hitComb, c.hit ? 1 : 0);
    }
}

TEST_F(BattleBodies, AShotComesOffTheBossFasterThanItCameAndOffAnEnemyNoFaster) {
    struct Case {
        const char* what;
        int stage;
        bool boss;
        bool faster;
    };
    const Case cases[] = {{"the boss", 5, true, true}, {"an enemy", 1, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshBattle(c.stage);
        const engine::Node e = loneEnemyAt({0.f, 3.f}, c.boss);
        ASSERT_EQ(e->requireScript<game::bEnemy>().BossFlg, c.boss);
        pullAndLetGo({0.f, -900.f}); // straight up at it
        auto& body = fighter()->require<engine::Rigidbody2D>();
        float before = 0.f;
        for (int k = 0; k < 100 && bMain::hitComb == 0; ++k) {
            before = glm::length(body.velocity);
            eng->step(kDt);
        }
        ASSERT_EQ(bMain::hitComb, 1);
        // The hit-stop keeps what the touch left it with.
        const float after = glm::length(body.velocity);
        if (c.faster) {
            EXPECT_LT(body.velocity.y, 0.f) << "thrown back down";
            EXPECT_GT(after, before * 1.1f);
        } else
            EXPECT_LE(after, before * 1.01f);
    }
}

} // namespace
