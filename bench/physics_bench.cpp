// A fixed step of 30 bodies resting in contact: the engine's step (sync of the node data in and
// out, contacts queued) beside a bare Box2D step of the same world.
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_box2d.h"
#include "platform/physics/physics_components.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBodies = 30;

// A 6 x 5 pile of circles pressed into a bowl of static circles, so every body touches others.
glm::vec2 bodyPos(int i) {
    return {-1.5f + (i % 6) * 0.6f, 0.3f + (i / 6) * 0.6f};
}
std::vector<glm::vec2> bowl() {
    std::vector<glm::vec2> out;
    for (int i = -6; i <= 6; ++i)
        out.push_back({i * 0.5f, -0.5f});
    for (int j = 0; j < 8; ++j) {
        out.push_back({-3.0f, j * 0.5f});
        out.push_back({3.0f, j * 0.5f});
    }
    return out;
}

void BM_EngineStep30Bodies(benchmark::State& state) {
    engine::Engine e;
    engine::composeEngine(e);
    auto phys = std::make_unique<engine::Box2DPhysics>();
    engine::Box2DPhysics* p = phys.get();
    e.setPhysics(std::move(phys));
    for (int i = 0; i < kBodies; ++i) {
        engine::Node n = e.createNode("enemy" + std::to_string(i));
        n->setPosition({bodyPos(i), 0});
        n->add<engine::Rigidbody2D>().mass = 10;
        n->add<engine::CircleCollider2D>().radius = 0.3f;
    }
    for (glm::vec2 w : bowl()) {
        engine::Node n = e.createNode("wall");
        n->setPosition({w, 0});
        n->add<engine::CircleCollider2D>().radius = 0.25f;
    }
    std::vector<engine::ContactEvent> contacts;
    p->step(e, 0.02f, contacts);
    p->world()->SetAllowSleeping(false); // measure bodies at work, not asleep
    for (int i = 0; i < 200; ++i)
        p->step(e, 0.02f, contacts); // settle into resting contact
    for (auto _ : state) {
        contacts.clear();
        p->step(e, 0.02f, contacts);
        benchmark::DoNotOptimize(contacts.data());
    }
    state.counters["contacts"] = static_cast<double>(p->world()->GetContactCount());
}
BENCHMARK(BM_EngineStep30Bodies);

void BM_BareBox2DStep30Bodies(benchmark::State& state) {
    b2World world(b2Vec2(0, -9.81f));
    world.SetAllowSleeping(false);
    for (int i = 0; i < kBodies; ++i) {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(bodyPos(i).x, bodyPos(i).y);
        b2Body* b = world.CreateBody(&def);
        b2CircleShape c;
        c.m_radius = 0.3f;
        b2FixtureDef fd;
        fd.shape = &c;
        fd.density = 1;
        fd.friction = 0.4f;
        b->CreateFixture(&fd);
        b2MassData md;
        b->GetMassData(&md);
        md.I *= 10 / md.mass;
        md.mass = 10;
        b->SetMassData(&md);
    }
    for (glm::vec2 w : bowl()) {
        b2BodyDef def;
        def.position.Set(w.x, w.y);
        b2Body* b = world.CreateBody(&def);
        b2CircleShape c;
        c.m_radius = 0.25f;
        b->CreateFixture(&c, 0);
    }
    for (int i = 0; i < 200; ++i)
        world.Step(0.02f, 8, 3);
    for (auto _ : state) {
        world.Step(0.02f, 8, 3);
        benchmark::ClobberMemory();
    }
    state.counters["contacts"] = static_cast<double>(world.GetContactCount());
}
BENCHMARK(BM_BareBox2DStep30Bodies);

} // namespace
