// Angles, facing, forces, blinking, frame swaps and materials. Placeholders until this family is built:
// each does nothing and answers the zero value of its result.
#include "framework/Base.h"

namespace game {

void Base::SetVelocity(float, float) {}
float Base::Get角度(glm::vec2, glm::vec2) const { return 0.f; }
float Base::Get角度(float, float) const { return 0.f; }
float Base::GetAngle(Node, Node) const { return 0.f; }
float Base::GetAngle(glm::vec2, glm::vec2) const { return 0.f; }
glm::quat Base::getRotation(Node, Node) const { return glm::quat(1.f, 0.f, 0.f, 0.f); }
glm::quat Base::getRotation2(Node, Node) const { return glm::quat(1.f, 0.f, 0.f, 0.f); }
glm::quat Base::getRotation3(Node, Node) const { return glm::quat(1.f, 0.f, 0.f, 0.f); }
void Base::target向き(Node, Node) {}
void Base::target向き(Node, glm::vec3) {}
void Base::target向き(Node, glm::vec3, float) {}
void Base::target向きDt(Node, glm::vec3) {}
void Base::target向きFloatJoyStick(Node, float, float) {}
void Base::target向きFloatJoyStick２(Node, float, float) {}
void Base::set回転固定() {}
glm::quat Base::target向きRotation(Node, glm::vec3) const { return glm::quat(1.f, 0.f, 0.f, 0.f); }
void Base::点滅(Node) {}
void Base::切り替え(Node, const std::string&) {}
Base::Material Base::MaterialGet(Node) const { return nullptr; }
void Base::MaterialSet(Node, const std::string&) {}
void Base::MaterialSet(Node, const Material&) {}
void Base::MaterialReset(Node) {}
engine::Color Base::ColorAdd(Node, float) { return engine::Color::clear(); }
void Base::ColorSet(Node, const Color&) {}
glm::vec3 Base::AddForceDasyu(Node, Node, float) const { return glm::vec3(0.f); }
void Base::go吹っ飛ばす(Node, Node, float) {}
void Base::go吹っ飛ばす(Node, Node, float, float) {}
glm::vec3 Base::toMove先(Node, float, float) const { return glm::vec3(0.f); }
glm::vec3 Base::Get吹っ飛び先(Node, Node, float) const { return glm::vec3(0.f); }
glm::vec3 Base::Get吹っ飛び先2(Node, Node, float) const { return glm::vec3(0.f); }
void Base::bullet発射(Node, float, float) {}
void Base::ColliderAllClear(Node) {}
glm::vec3 Base::CalculateCenterOfMass(const std::vector<Node>&) const { return glm::vec3(0.f); }
void Base::JoyStickMoving(float, float, float) {}
void Base::LoadSpriteWWW(engine::RawImage*, const std::string&) {}

} // namespace game
