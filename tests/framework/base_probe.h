#pragma once
// A concrete script on Base for the tests of Base: each hook appends to a journal and runs an
// optional action, so a test can put work into Start2, Update2 or TimeUpdate and read the order. A
// fixture registers it with registerProbe before it adds one.
#include "framework/Base.h"
#include "platform/core/script_registry.h"

#include <functional>
#include <string>
#include <vector>

namespace basetest {

class Probe : public game::Base {
public:
    std::string label = "p";
    std::function<void(Probe&)> onStart2;
    std::function<void(Probe&)> onUpdate2;
    std::function<void(Probe&)> onTimeUpdate;
    std::function<void(Probe&)> onPreUpdate;
    int preUpdates = 0;
    int updates = 0;
    int timeUpdates = 0;

    void PreUpdate() override {
        ++preUpdates;
        if (onPreUpdate)
            onPreUpdate(*this);
    }
    void Start2() override {
        if (onStart2)
            onStart2(*this);
    }
    void Update2() override {
        ++updates;
        if (onUpdate2)
            onUpdate2(*this);
    }
    void TimeUpdate() override {
        ++timeUpdates;
        if (onTimeUpdate)
            onTimeUpdate(*this);
    }
};

// Scene files and delayed calls reach the probe by name.
inline void registerProbe() {
    engine::ScriptRegistry::instance().add<Probe>("TestBaseProbe", [](engine::ScriptClassBuilder<Probe>& c) {
        c.base<game::Base>();
        c.field("label", &Probe::label);
    });
}

} // namespace basetest
