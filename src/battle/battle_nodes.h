#pragma once

// Small tolerant steps shared by the battle's scripts. A battle must go on when a template, a node
// or a component it wants is missing: these helpers log one line naming what was missing and answer
// null, so the caller simply skips that step.

#include "data/BugInfo.h"
#include "framework/Base.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
struct Rigidbody2D;
}

namespace game {
class bMain;
}

namespace game::battle {

// A path of node names; spelled out so that two names never read as a string's iterator pair.
using Path = std::vector<std::string>;

// A warning that is written once per battle: a missing node or picture the battle asks for at every
// hit or turn is named once, not at every hit. A battle's start forgets what was told.
void Warn(const std::string& line);
void ForgetWarnings();

// Base::SoundOn2, and a warning naming a clip that is not there ("Audio/" + name).
void Play(Base& b, const std::string& clip);

// A node from a template at the world origin (or under `parent`); null and a warning when the
// template is missing or cannot be made.
engine::Node Spawn(Base& b, const std::string& path, engine::Node parent = {});
// Spawn and move to a world position.
engine::Node SpawnAt(Base& b, const std::string& path, glm::vec3 worldPos);

// GO lookups that warn when nothing is found.
engine::Node Need(Base& b, const std::string& name);
engine::Node Need(Base& b, const std::vector<std::string>& path);
// A direct or deeper child by a path of names under `n`; null (and a warning) when missing.
engine::Node NeedChild(const engine::Node& n, const std::vector<std::string>& path);

// Null-safe node steps.
void SetActive(const engine::Node& n, bool active);
void SetText(const engine::Node& n, const std::string& text);
// The node itself or its first descendant carrying a UI text.
engine::Node TextNode(const engine::Node& n);

// The battle controller on the node "Main"; null outside a battle (the egg draw uses the fighters too).
bMain* Controller(Base& b);

// Hides every active node tagged "help".
void HideHelps(Base& b);

// Picture, two-frame animation and type mark of a fighter from its bug.
void Dress(Base& b, const engine::Node& fighter, const BugInfo& bug);

// Life bar scale for life left `life` of `full`: the ratio clamped below at 0 (a full life of 0 or
// less shows an empty bar).
glm::vec3 LifeBarScale(float life, float full, glm::vec2 bar);

// Whether `name` begins with `prefix`: nodes made from a template bear its name and a suffix.
bool Begins(const std::string& name, const std::string& prefix);

// The hit-stop store of a fighter: Freeze saves the velocity once (unless something is saved
// already) and stops the body; Restore puts a saved velocity back and empties the store.
void Freeze(engine::Rigidbody2D& body, glm::vec2& saved, glm::vec2 nothing);
void Restore(engine::Rigidbody2D& body, glm::vec2& saved, glm::vec2 nothing);
// The fighters' own 2% damping on top of the engine's; a body slower than 0.1 on both axes is
// stopped dead, and the answer says so.
bool DampToRest(engine::Rigidbody2D& body);

// The hit-stop store's test: two velocities are the same when their difference is below 1e-5 long.
bool Same(glm::vec2 a, glm::vec2 b);

// The inside of the field that the walls close ("walls" with "wallL", "wallR", "wallT" and "wallB",
// each a box collider), in world units; none while a wall or its box is missing.
struct FieldBox {
    glm::vec2 lo{0.f};
    glm::vec2 hi{0.f};
    // `p` moved the least way to stand at least `inset` inside (the middle where the box is thinner).
    glm::vec2 keep(glm::vec2 p, float inset) const;
};
std::optional<FieldBox> FieldInside(Base& b);

// A rotation about z by `degrees`, as the pictures turn.
glm::quat ZRotation(float degrees);

// The shortest text that reads back as the same float, as the logs write numbers.
std::string FloatText(float v);

// "(x, y)" with two decimals, for the launch logs.
std::string VecText(glm::vec2 v);

} // namespace game::battle
