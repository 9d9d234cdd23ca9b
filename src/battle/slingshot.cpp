/*
 * Turns pointer positions into a slingshot's facing, strength and force, keeping no state between
 * calls: the caller holds the start position and the speed from Held until LaunchForce needs them.
 */
#include "battle/slingshot.h"

#include <algorithm>
#include <cmath>

namespace game::slingshot {

namespace {
constexpr float kRadToDeg = 57.29578f;
} // namespace

glm::vec2 Normalised(glm::vec2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len > 1e-5f)
        return v / len;
    return glm::vec2(0.f);
}

float FacingAngle(glm::vec2 dir) {
    // Right (1, 0) gives -90 and up (0, 1) gives 0.
    return std::atan2(dir.y, dir.x) * kRadToDeg - 90.f;
}

std::optional<float> MovingFacing(glm::vec2 velocity) {
    if (velocity.x * velocity.x + velocity.y * velocity.y < 1e-10f)
        return std::nullopt;
    return FacingAngle(Normalised(velocity));
}

float ReferencePixelScale(int screenHeight) {
    // The max prevents a division by zero; a height of 960 gives 2.
    return ReferenceScreenHeight / static_cast<float>(std::max(1, screenHeight));
}

Touch Classify(bool down, bool up, bool held, bool aiming) {
    if (down)
        return up && !held ? Touch::Tap : Touch::Press;
    if (aiming && up)
        return Touch::Release;
    return Touch::None;
}

Drag Held(glm::vec2 startPos, glm::vec2 pointer, float pixelScale) {
    Drag d;
    d.dir = Normalised(pointer - startPos);
    d.facing = FacingAngle(-d.dir);
    // At scale 2 a 300-pixel drag counts as 600, giving arrow length 1.8 and speed 1200.
    d.dist = std::min(glm::distance(startPos, pointer) * pixelScale, MaxDrag);
    d.arrow = glm::vec3(1.f, std::max(1.f, d.dist / MaxDrag * 3.f), 0.f);
    d.speed = 2.f * d.dist;
    return d;
}

glm::vec2 LaunchForce(glm::vec2 startPos, glm::vec2 pointer, float speed, float mass, float k) {
    const glm::vec2 d = Normalised(pointer - startPos);
    return -d * speed * mass * k;
}

} // namespace game::slingshot
