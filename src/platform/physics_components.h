#pragma once
// 2D body and collider data. The physics backend (stepped in the fixed step) owns the simulation and
// writes velocities and positions back; without one, the core's simple integrator moves bodies.
#include "component.h"
#include "math_types.h"

namespace engine {

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode2D { Force, Impulse };

struct Rigidbody2D : ComponentOf<Rigidbody2D> {
    static constexpr const char* kTypeName = "Rigidbody2D";

    BodyType bodyType = BodyType::Dynamic;
    float mass = 1.0f;
    glm::vec2 velocity{0.0f};
    float angularVelocity = 0.0f; // degrees per second
    float gravityScale = 1.0f;
    float drag = 0.0f;            // linear damping
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool simulated = true;

    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    // Force: applied over the next fixed step; Impulse: changes the velocity at once by impulse / mass.
    void addForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
};

struct CircleCollider2D : ComponentOf<CircleCollider2D> {
    static constexpr const char* kTypeName = "CircleCollider2D";

    float radius = 0.5f;
    glm::vec2 offset{0.0f};
    bool isTrigger = false;
    bool enabled = true;
    float density = 1.0f;
    float friction = 0.4f;
    float bounciness = 0.0f;

    // Centre in world space and radius scaled by the node's largest x / y scale.
    glm::vec2 worldCenter() const;
    float worldRadius() const;
};

} // namespace engine
