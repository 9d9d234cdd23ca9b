#pragma once

#include "framework/Base.h"

#include <vector>

namespace game {

// Keeps the size of the camera's view in world units, measured again once per period.
class CameraControl : public Base {
private:
    std::vector<Node> bilLst;
    glm::vec3 camSiz{0.f};

public:
    void Start2() override;
    void Update2() override;
    void TimeUpdate() override;

    // Read-only views for whoever lays pieces out against the camera.
    const std::vector<Node>& billboards() const { return bilLst; }
    const glm::vec3& viewSize() const { return camSiz; }

private:
    void measure();
};

} // namespace game
