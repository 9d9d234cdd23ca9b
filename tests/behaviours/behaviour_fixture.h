#pragma once
// A headless scene with a camera and a canvas, for the behaviour scripts: a test makes a node, puts a
// script on it (its fields set before its start, as a template would) and steps frames.
#include "support/game_fixture.h"

#include <cmath>
#include <functional>
#include <string>

namespace behaviourtest {

class BehaviourTest : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadScene("test_base_min");
        frames(1);
    }
    // A script on a fresh node; `setup` plays the template's part, before the script starts.
    template <class T>
    T& make(const std::string& name, const std::function<void(T&)>& setup = {}, engine::Node parent = {}) {
        engine::Node n = eng->createNode(name, parent);
        T& s = n->addScript<T>();
        if (setup)
            setup(s);
        return s;
    }
    engine::Node spriteNode(const std::string& name, engine::Color c = engine::Color::white()) {
        engine::Node n = eng->createNode(name);
        n->add<engine::SpriteRenderer>().color = c;
        return n;
    }
    // Steps frames of dt until `done` holds or `limit` frames have run; answers the frames stepped.
    int stepUntil(const std::function<bool()>& done, float dt, int limit = 10000) {
        int k = 0;
        while (!done() && k < limit) {
            eng->step(dt);
            ++k;
        }
        return k;
    }
    static float zDegrees(glm::quat q) {
        const glm::vec3 x = q * glm::vec3(1.f, 0.f, 0.f);
        return glm::degrees(std::atan2(x.y, x.x));
    }
};

} // namespace behaviourtest
