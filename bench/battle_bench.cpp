// The battle scene, measured side by side in one run: one frame of a full wave (seven enemies, a boss
// and five settled items) while the player's shot is flying (the scripts, the engine's physics sync,
// the Box2D step and the contacts), a bare Box2D step of the same bodies under the same layer rules,
// the scene drawn by the software renderer at 540 x 960, and the preparation scene's hand-over to
// the first frame of the battle.
#include "battle/bEnemy.h"
#include "battle/bItem.h"
#include "battle/bMain.h"
#include "data/dData.h"
#include "framework/Base.h"
#include "game/game_engine.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/physics/physics_components.h"
#include "platform/sdl/sdl_renderer.h"
#include "support/test_assets.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 0.02f; // one frame = one fixed step

void freshProcess() {
    game::Base::ResetProcessState();
    game::dData::_LoadGObj.reset();
    game::bMain::mb.reset();
    game::bMain::StopTime = 0.f;
    game::bMain::StageCategory = 0;
    game::bMain::StageIdx = 10; // stages 6 to 15 at rank 4: seven enemies, and stage 10 its boss
    game::bMain::StRank = 4;
}

struct Battle {
    std::unique_ptr<engine::Engine> e;
    engine::Node player;
    std::vector<engine::Node> spots;
    int launches = 0;

    Battle() {
        engine::Log::setStderrEnabled(false);
        freshProcess();
        e = game::makeGameEngine(testsupport::testEngineConfig());
        e->scenes().load("SampleScene");
        for (int i = 0; i < 200; ++i)
            e->step(kStep); // the wave in place, the first ef4 gone
        player = e->find("player");
        for (const engine::Node& s : e->find("itemArea")->children())
            spots.push_back(s);
        auto& main = e->find("Main")->requireScript<game::bMain>();
        // Nobody falls, so the wave stays full however often the shot hits.
        for (const engine::Node& n : main.enemys)
            n->requireScript<game::bEnemy>().life = 1e9f;
        refill();
    }
    ~Battle() {
        e.reset();
        freshProcess();
        engine::Log::setStderrEnabled(true);
    }
    game::bMain& main() { return e->find("Main")->requireScript<game::bMain>(); }
    int itemsOnField() {
        int k = 0;
        for (const char* name : {"itemAtck", "itemBogy", "itemKaihk"})
            for (const engine::Node& n : e->allNodes())
                k += n && !n->isTemplatePrototype() && !n->destroyQueued() && n->name().rfind(name, 0) == 0;
        return k;
    }
    // Settled items on the drop spots, as five turns would have left them.
    void refill() {
        static const char* kinds[] = {"Prefab/itemAtck", "Prefab/itemBogy", "Prefab/itemKaihk"};
        for (int i = itemsOnField(); i < 5; ++i) {
            engine::Node it = e->instantiate(e->resources().loadTemplate(kinds[i % 3]), {},
                                             spots[i % spots.size()]->position());
            auto& bi = it->requireScript<game::bItem>();
            bi.step = 2;
            it->require<engine::Rigidbody2D>().gravityScale = 0;
            it->require<engine::CircleCollider2D>().isTrigger = false;
        }
    }
    // A full shot: the player's state and a full-gauge speed in a turning direction.
    void launch() {
        game::bMain::atackMode = game::bMain::PlayerShot;
        game::bMain::StopTime = 0.f;
        const float a = 0.7f + 1.3f * static_cast<float>(launches++);
        player->require<engine::Rigidbody2D>().velocity = {59.f * std::cos(a), 59.f * std::sin(a)};
    }
};

void BM_BattleFrameDuringShot(benchmark::State& state) {
    Battle b;
    b.launch();
    int frames = 0;
    for (auto _ : state) {
        b.e->step(kStep);
        if (++frames % 100 == 0) {
            state.PauseTiming();
            b.refill();
            b.launch();
            state.ResumeTiming();
        }
    }
    state.counters["enemies"] = static_cast<double>(b.main().enemys.size());
    state.counters["items"] = b.itemsOnField();
}
BENCHMARK(BM_BattleFrameDuringShot)->Unit(benchmark::kMicrosecond);

// The same bodies in a world of their own: walls, drop spots and cage static; fighters and items
// dynamic; the project's layer rules as Box2D filter bits.
void BM_BareBox2DBattleStep(benchmark::State& state) {
    enum : uint16 { kPlayer = 1, kEnemy = 2, kWall = 4, kItem = 8, kSpot = 16, kCage = 32 };
    auto filter = [](uint16 cat) {
        b2Filter f;
        f.categoryBits = cat;
        switch (cat) {
        case kPlayer:
            f.maskBits = kEnemy | kWall | kItem;
            break;
        case kEnemy:
            f.maskBits = kPlayer | kEnemy | kWall | kCage;
            break;
        case kWall:
            f.maskBits = kPlayer | kEnemy;
            break;
        case kItem:
            f.maskBits = kPlayer | kSpot;
            break;
        case kSpot:
            f.maskBits = kItem;
            break;
        default:
            f.maskBits = kEnemy;
            break;
        }
        return f;
    };
    b2World world(b2Vec2(0, -9.81f));
    auto circle = [&](b2BodyType type, b2Vec2 p, float r, uint16 cat, bool sensor, float damping) {
        b2BodyDef bd;
        bd.type = type;
        bd.position = p;
        bd.fixedRotation = true;
        bd.linearDamping = damping;
        bd.gravityScale = 0;
        b2Body* body = world.CreateBody(&bd);
        b2CircleShape s;
        s.m_radius = r;
        b2FixtureDef fd;
        fd.shape = &s;
        fd.density = 1;
        fd.restitution = 0.3f;
        fd.isSensor = sensor;
        fd.filter = filter(cat);
        body->CreateFixture(&fd);
        return body;
    };
    auto box = [&](b2Vec2 p, float hx, float hy) {
        b2BodyDef bd;
        bd.position = p;
        b2Body* body = world.CreateBody(&bd);
        b2PolygonShape s;
        s.SetAsBox(hx, hy);
        b2FixtureDef fd;
        fd.shape = &s;
        fd.restitution = 0.6f;
        fd.filter = filter(kWall);
        body->CreateFixture(&fd);
    };
    box({-3.3125f, 0}, 0.5f, 6);
    box({3.3125f, 0}, 0.5f, 6);
    box({0, 4.46f}, 3.8f, 0.5f);
    box({0, -3.78f}, 3.8f, 0.5f);
    const b2Vec2 spots[] = {{-1.85f, -1.35f}, {1.85f, -1.35f}, {0, -0.35f}, {-1.9f, 3.3f}, {1.9f, 2.2f}};
    for (b2Vec2 s : spots)
        circle(b2_staticBody, s, 0.3f, kSpot, true, 0);
    circle(b2_staticBody, {2.05f, 3.4f}, 0.36f, kCage, true, 0);
    const b2Vec2 enemies[] = {{-1.75f, 2.95f}, {0, 3.05f},  {1.75f, 2.95f}, {-0.95f, 2},
                              {0.95f, 2},      {-1.85f, 1}, {0, 0.9f}};
    for (b2Vec2 p : enemies)
        circle(b2_dynamicBody, p, 0.5f, kEnemy, false, 9);
    circle(b2_dynamicBody, {1.85f, 1}, 1.0f, kEnemy, false, 9); // the boss at double size
    for (b2Vec2 s : spots)
        circle(b2_dynamicBody, s, 0.34f, kItem, false, 0);
    b2Body* player = circle(b2_dynamicBody, {0, -2.28f}, 0.5f, kPlayer, false, 0.7f);
    int steps = 0, launches = 0;
    auto launch = [&] {
        const float a = 0.7f + 1.3f * static_cast<float>(launches++);
        player->SetLinearVelocity({59.f * std::cos(a), 59.f * std::sin(a)});
    };
    launch();
    for (auto _ : state) {
        world.Step(kStep, 8, 3);
        if (++steps % 100 == 0)
            launch();
    }
    state.counters["bodies"] = world.GetBodyCount();
}
BENCHMARK(BM_BareBox2DBattleStep)->Unit(benchmark::kMicrosecond);

void BM_BattleSceneSoftwareDraw540x960(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    freshProcess();
    {
        engine::Engine e(testsupport::testEngineConfig());
        game::composeGameEngine(e);
        e.device().setScreenSize(540, 960);
        auto surface = std::make_unique<engine::sdl::SurfaceRenderer>(540, 960);
        engine::sdl::SurfaceRenderer* r = surface.get();
        e.setRenderer(std::move(surface));
        e.scenes().load("SampleScene");
        for (int i = 0; i < 90; ++i)
            e.step(1.f / 60.f); // mid-battle: the wave, its appearance effects gone
        engine::Node player = e.find("player");
        int frames = 0;
        for (auto _ : state) {
            // The battle moves on between draws, as during a shot: the renderer skips a frame that
            // equals the last one, so the fighter moves a little each time.
            state.PauseTiming();
            e.step(1.f / 60.f);
            const glm::vec3 p = player->position();
            player->setPosition({p.x + ((frames++ & 1) ? 0.02f : -0.02f), p.y, p.z});
            state.ResumeTiming();
            r->draw(e);
            benchmark::ClobberMemory();
        }
        state.counters["commands"] = static_cast<double>(r->lastList().commands.size());
    }
    freshProcess();
    engine::Log::setStderrEnabled(true);
}
BENCHMARK(BM_BattleSceneSoftwareDraw540x960)->Unit(benchmark::kMillisecond);

// From the preparation scene's load of the battle to the battle's first frame: the old scene's
// unload, the battle scene built from its file, every start, the wave, and that frame.
void BM_JunbiToFirstBattleFrame(benchmark::State& state) {
    engine::Log::setStderrEnabled(false);
    freshProcess();
    {
        engine::Engine e(testsupport::testEngineConfig());
        game::composeGameEngine(e);
        for (auto _ : state) {
            state.PauseTiming();
            e.scenes().load("junbi");
            e.step(1.f / 60.f);
            state.ResumeTiming();
            e.scenes().loadAsync("SampleScene");
            e.step(1.f / 60.f);
            benchmark::DoNotOptimize(e.find("Main"));
        }
    }
    freshProcess();
    engine::Log::setStderrEnabled(true);
}
BENCHMARK(BM_JunbiToFirstBattleFrame)->Unit(benchmark::kMillisecond);

} // namespace
