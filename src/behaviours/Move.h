#pragma once

#include "framework/Base.h"

namespace game {

// A short random scatter from a given node's position; the node hides again after 0.2 s.
class Move : public Base {
public:
    glm::vec3 vec{0.f};

    void Start2() override;
    void Update2() override;
    void StartSet(Node g);
};

} // namespace game
