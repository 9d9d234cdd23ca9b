#pragma once

#include "framework/Base.h"

namespace game {

// Travels from trg1 to trg2 at 5 units per second, again and again, starting 0.5 s after start.
class toMove : public Base {
public:
    Node trg1;
    Node trg2;

private:
    Node trg;

public:
    void Start2() override;
    void Update2() override;
};

} // namespace game
