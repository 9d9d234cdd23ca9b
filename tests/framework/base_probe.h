#pragma once
// A concrete script on Base for the tests of Base: each hook appends to a journal and runs an
// optional action, so a test can put work into Start2, Update2 or TimeUpdate and read the order.
#include "framework/Base.h"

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
        if (onPreUpdate) onPreUpdate(*this);
    }
    void Start2() override {
        if (onStart2) onStart2(*this);
    }
    void Update2() override {
        ++updates;
        if (onUpdate2) onUpdate2(*this);
    }
    void TimeUpdate() override {
        ++timeUpdates;
        if (onTimeUpdate) onTimeUpdate(*this);
    }
};

} // namespace basetest
