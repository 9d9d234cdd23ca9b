#pragma once
// 2D body and collider data. The physics backend (stepped in the fixed step) owns the simulation and
// writes velocities and positions back; without one, the core's simple integrator moves bodies.
#include "platform/core/component.h"
#include "platform/core/math_types.h"

#include <vector>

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
    float drag = 0.0f; // linear damping
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool simulated = true;

    bool isKinematic() const { return bodyType == BodyType::Kinematic; }
    // Force: applied over the next fixed step; Impulse: changes the velocity at once by impulse / mass.
    void addForce(glm::vec2 force, ForceMode2D mode = ForceMode2D::Force);
    // Its touches begin again at the next step, as begun where it moves into the other body (a
    // fresh launch from rest against another body is a new contact).
    void freshTouches();
};

// What every collider shares: a trigger only reports overlaps, a solid one also pushes bodies apart.
// A collider hangs on the nearest Rigidbody2D at or above its node; without one it is static.
struct Collider2D {
    glm::vec2 offset{0.0f}; // in the node's own units, scaled with it
    bool isTrigger = false;
    bool enabled = true;
    float density = 1.0f;
    float friction = 0.4f;
    float bounciness = 0.0f;
};

struct CircleCollider2D : ComponentOf<CircleCollider2D>, Collider2D {
    static constexpr const char* kTypeName = "CircleCollider2D";

    float radius = 0.5f;

    // Centre in world space and radius scaled by the node's largest x / y scale.
    glm::vec2 worldCenter() const;
    float worldRadius() const;
};

// A rectangle centred on the offset, turned with its node.
struct BoxCollider2D : ComponentOf<BoxCollider2D>, Collider2D {
    static constexpr const char* kTypeName = "BoxCollider2D";

    glm::vec2 size{1.0f, 1.0f};

    glm::vec2 worldCenter() const;
    glm::vec2 worldSize() const; // size times the node's x / y scale
};

// An open line through the points (node units, the offset added), solid from both sides; two points
// make one segment, more make a chain. Consecutive points closer than about 5 mm of world space are
// merged, and a line left with fewer than two points has no body part.
struct EdgeCollider2D : ComponentOf<EdgeCollider2D>, Collider2D {
    static constexpr const char* kTypeName = "EdgeCollider2D";

    std::vector<glm::vec2> points{{-0.5f, 0.0f}, {0.5f, 0.0f}};

    std::vector<glm::vec2> worldPoints() const;
};

// How far from the origin a body, a collider's centre or an edge point may lie, and how large a
// collider may be, in world units. Box2D works in floats and asserts on values it cannot handle;
// a file that goes beyond this is refused when it is built, and a body or collider moved beyond it
// while the game runs takes no part in the simulation until it comes back.
constexpr float kPhysicsExtent = 1.0e6f;

class ComponentTypes;
// The physics types for scene files: Rigidbody2D and the colliders.
void registerPhysicsComponents(ComponentTypes& types);

} // namespace engine
