#pragma once

#include "framework/Base.h"

#include <string>

namespace game {

// The title: fades its own picture in and out, starts the promotion feed and moves on to the scene
// that the title scene names, five seconds later and without any input.
class TopControl : public Base {
public:
    std::string nxtScene; // set on the scene

private:
    // Starts below 0 so that the title stays invisible for the first second; it passes full alpha
    // at 2 and lingers above 1 before falling back to 0 at about 5 s, when Next runs.
    float alf = -1.f;
    float add = 1.f;

public:
    void Start2() override;
    void Update2() override;
    void Next();
};

} // namespace game
