#pragma once

#include "framework/Base.h"

namespace game {

// Carrier of the review button: the button calls ReviewStart, which every Base script offers.
class ReviewCont : public Base {
public:
    void Start2() override {}
    void Update2() override {}
};

} // namespace game
