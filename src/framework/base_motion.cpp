// Angles, facing, forces, blinking, frame swaps, materials and the picture download. A helper handed a
// missing node, or a node without what it acts on, leaves everything as it is and answers the zero value
// of its result: battle code calls these on enemies that a hit may have removed in the same frame.
#include "framework/Base.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "data/conversions.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resource_store.h"
#include "platform/render/render_list.h"
#include "platform/services/http_client.h"

namespace game {

namespace {

// The game's own constants for degrees and radians; kept as written so angles match to the last bit.
constexpr float kRad2Deg = 57.29578f;
constexpr float kDeg2Rad = 0.017453292f;

float directionAngle(glm::vec2 from, glm::vec2 to) {
    return std::atan2(to.y - from.y, to.x - from.x) * kRad2Deg;
}

// The difference as a unit vector; zero for points closer than the game treats as one place.
glm::vec3 normalisedDifference(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 d = to - from;
    const float len = glm::length(d);
    return len > 0.00001f ? d / len : glm::vec3(0.f);
}

// atan2(0, 0) is 0, so points at one place (or differing only in depth) face angle 0.
float normalisedAngle(glm::vec3 from, glm::vec3 to) {
    const glm::vec3 n = normalisedDifference(from, to);
    return std::atan2(n.y, n.x) * kRad2Deg;
}

glm::quat aboutZ(float degrees) {
    return glm::angleAxis(degrees * kDeg2Rad, glm::vec3(0.f, 0.f, 1.f));
}

// Turns the node's up axis (+y) toward a direction angle.
glm::quat facing(float angle) {
    return aboutZ(angle - 90.f);
}

glm::vec2 heading(float degrees) {
    const float t = degrees * kDeg2Rad;
    return {std::cos(t), std::sin(t)};
}

engine::Rigidbody2D* bodyOf(const engine::Node& n) {
    return n ? n->get<engine::Rigidbody2D>() : nullptr;
}

std::string numberText(float v) {
    return data::FormatFloat(v, data::NumberCulture::Current());
}

} // namespace

// --- angles and facing ---------------------------------------------------------------------------------

void Base::SetVelocity(float direction, float speed) {
    engine::Rigidbody2D* body = RigidBody.get();
    if (!body)
        return;
    body->velocity = heading(direction) * speed;
}

float Base::Get角度(glm::vec2 p1, glm::vec2 p2) const {
    return directionAngle(p1, p2);
}

float Base::Get角度(float x, float y) const {
    return directionAngle(_Zzero, glm::vec2(x, y));
}

float Base::GetAngle(Node start, Node target) const {
    if (!start || !target)
        return 0.f;
    const glm::vec3 a = start->position();
    const glm::vec3 b = target->position();
    return directionAngle(glm::vec2(a), glm::vec2(b));
}

float Base::GetAngle(glm::vec2 start, glm::vec2 target) const {
    return directionAngle(start, target);
}

glm::quat Base::getRotation(Node kiten, Node syuten) const {
    if (!kiten || !syuten)
        return glm::quat(1.f, 0.f, 0.f, 0.f);
    return facing(normalisedAngle(kiten->position(), syuten->position()));
}

glm::quat Base::getRotation2(Node kiten, Node syuten) const {
    return getRotation(kiten, syuten);
}

glm::quat Base::getRotation3(Node kiten, Node syuten) const {
    return getRotation(kiten, syuten);
}

void Base::target向き(Node my, Node trg) {
    if (!my || !trg)
        return;
    my->setLocalRotation(getRotation(my, trg));
}

void Base::target向き(Node my, glm::vec3 vec) {
    if (!my)
        return;
    my->setLocalRotation(target向きRotation(my, vec));
}

void Base::target向き(Node my, glm::vec3 vec, float add) {
    if (!my)
        return;
    my->setLocalRotation(aboutZ(normalisedAngle(my->position(), vec) - add));
}

// Scaled by the frame time: the turn is meant as a small per-frame amount, not a facing.
void Base::target向きDt(Node my, glm::vec3 vec) {
    if (!my)
        return;
    const float a = normalisedAngle(my->position(), vec);
    my->setLocalRotation(aboutZ((a - 90.f) * engine().deltaTime()));
}

void Base::target向きFloatJoyStick(Node my, float x, float y) {
    if (!my)
        return;
    my->setLocalRotation(facing(normalisedAngle(zv, glm::vec3(x, y, 0.f))));
}

void Base::target向きFloatJoyStick２(Node my, float x, float y) {
    if (!my)
        return;
    const float a = normalisedAngle(zv, glm::vec3(x, y, 0.f));
    my->setLocalRotation(facing(a));
    engine::Log::info(numberText(x) + ":" + numberText(y) + " = ang:" + numberText(a - 90.f));
}

void Base::set回転固定() {
    self().setLocalEulerAngles(zv2);
}

glm::quat Base::target向きRotation(Node my, glm::vec3 vec) const {
    if (!my)
        return glm::quat(1.f, 0.f, 0.f, 0.f);
    return facing(normalisedAngle(my->position(), vec));
}

// --- blink and frame swap ------------------------------------------------------------------------------

void Base::点滅(Node gm) {
    if (!gm)
        return;
    auto* sr = gm->get<engine::SpriteRenderer>();
    auto* img = gm->get<engine::Image>();
    if (!sr && !img)
        return;
    auto [it, added] = _altmt.try_emplace(gm, 0.1f);
    // One accumulator per script: blinking two nodes in one frame counts the frame twice.
    _2tmt += engine().deltaTime();
    if (!(_2tmt > _2tm))
        return;
    const float c = sr ? sr->color.a : img->color.a;
    float& step = it->second;
    // The step turns only once the alpha has reached the end, so it may overshoot by one step.
    if (c >= 1.f && step > 0.f)
        step = -step;
    if (c <= 0.f && step < 0.f)
        step = -step;
    SetAlpha(gm, c + step);
    _2tmt = 0.f;
}

void Base::切り替え(Node gm, const std::string& img) {
    if (!gm)
        return;
    auto* sr = gm->get<engine::SpriteRenderer>();
    if (!sr)
        return;
    auto [it, added] = imgtbl.try_emplace(gm, 0);
    _22tmt += engine().deltaTime();
    if (!(_22tmt > _22tm))
        return;
    const int n = it->second % 2 + 1;
    char frame[8];
    std::snprintf(frame, sizeof frame, "%03d", n);
    sr->sprite = LoadSprite("btls/" + img + "_" + frame);
    ++it->second;
    _22tmt = 0.f;
}

// --- materials and colours -----------------------------------------------------------------------------

Base::Material Base::MaterialGet(Node g) const {
    if (!g)
        return nullptr;
    if (auto* sr = g->get<engine::SpriteRenderer>()) {
        sr->editMaterial(); // a renderer without its own material gets one, as callers change it
        return sr->material;
    }
    if (auto* img = g->get<engine::Image>())
        return img->material;
    return nullptr;
}

void Base::MaterialSet(Node g, const std::string& m) {
    if (!g)
        return;
    engine::MaterialPtr loaded = engine().resources().loadMaterial(m);
    if (!loaded)
        return;
    MaterialSet(g, std::make_shared<engine::Material>(*loaded));
}

void Base::MaterialSet(Node g, const Material& m) {
    if (!g)
        return;
    auto* sr = g->get<engine::SpriteRenderer>();
    auto* img = g->get<engine::Image>();
    if (!sr && !img)
        return;
    // Only the first swap remembers: a second swap must not make the swapped-in material the default.
    if (!defMaterTbl.contains(g)) {
        Material cur = MaterialGet(g);
        defMaterTbl.emplace(g, cur ? std::make_shared<engine::Material>(*cur) : nullptr);
    }
    if (sr)
        sr->material = m;
    else
        img->material = m;
}

void Base::MaterialReset(Node g) {
    if (!g)
        return;
    auto it = defMaterTbl.find(g);
    if (it == defMaterTbl.end())
        return;
    // A copy goes back, so later changes to the node's material leave the remembered one intact.
    Material restored = it->second ? std::make_shared<engine::Material>(*it->second) : nullptr;
    if (auto* sr = g->get<engine::SpriteRenderer>())
        sr->material = restored;
    else if (auto* img = g->get<engine::Image>())
        img->material = restored;
}

engine::Color Base::ColorAdd(Node obj, float cf) {
    if (!obj)
        return engine::Color::clear();
    engine::Color* c = nullptr;
    if (auto* img = obj->get<engine::Image>())
        c = &img->color;
    else if (auto* sr = obj->get<engine::SpriteRenderer>())
        c = &sr->color;
    else if (auto* txt = obj->get<engine::Text>())
        c = &txt->color;
    if (!c)
        return engine::Color::clear();
    *c = engine::Color(c->r + cf, c->g + cf, c->b + cf, 1.f);
    return *c;
}

void Base::ColorSet(Node obj, const Color& c) {
    if (!obj)
        return;
    if (auto* img = obj->get<engine::Image>())
        img->color = c;
    else if (auto* sr = obj->get<engine::SpriteRenderer>())
        sr->color = c;
    else if (auto* txt = obj->get<engine::Text>())
        txt->color = c;
}

// --- forces and points ---------------------------------------------------------------------------------

glm::vec3 Base::AddForceDasyu(Node g, Node trg, float power) const {
    if (!g || !trg)
        return glm::vec3(0.f);
    const glm::vec3 n = normalisedDifference(g->position(), trg->position());
    const float s = std::abs(n.x) + std::abs(n.y);
    // Two nodes at one x and y have no direction to dash in: no dash.
    if (s <= 0.f)
        return glm::vec3(0.f);
    float x = std::abs(n.x) / s * power;
    float y = std::abs(n.y) / s * power;
    if (n.x < 0.f)
        x = -x;
    if (n.y < 0.f)
        y = -y;
    return {x, y, 0.f};
}

void Base::go吹っ飛ばす(Node my, Node trg, float stop) {
    if (!my)
        return;
    engine::Rigidbody2D* body = bodyOf(trg);
    if (!body)
        return;
    const glm::vec3 n = normalisedDifference(my->position(), trg->position());
    body->addForce(glm::vec2(n.x, n.y) * impulseMagnitude, engine::ForceMode2D::Impulse);
    if (stop != 0.f)
        AddTimerAction(
            [trg] {
                if (engine::Rigidbody2D* b = bodyOf(trg))
                    b->velocity = glm::vec2(0.f);
            },
            stop);
}

void Base::go吹っ飛ばす(Node my, Node trg, float power, float stop) {
    // Checked before the flag is raised: a knock-back that cannot happen has no stop to lower it again.
    if (!my)
        return;
    if (!bodyOf(trg))
        return;
    bl吹っ飛ばし = true;
    const glm::vec3 n = normalisedDifference(my->position(), trg->position());
    bodyOf(trg)->addForce(glm::vec2(n.x, n.y) * power, engine::ForceMode2D::Impulse);
    if (stop != 0.f)
        AddTimerAction(
            [this, trg] {
                if (engine::Rigidbody2D* b = bodyOf(trg)) {
                    b->velocity = glm::vec2(0.f);
                    bl吹っ飛ばし = false;
                }
            },
            stop);
}

glm::vec3 Base::toMove先(Node my, float Angle, float distance) const {
    if (!my)
        return glm::vec3(0.f);
    const glm::vec3 p = my->position();
    const glm::vec2 h = heading(Angle + 90.f) * distance;
    return {p.x + h.x, p.y + h.y, p.z};
}

glm::vec3 Base::Get吹っ飛び先(Node my, Node trg, float power) const {
    if (!my || !trg)
        return glm::vec3(0.f);
    return normalisedDifference(my->position(), trg->position()) * power;
}

glm::vec3 Base::Get吹っ飛び先2(Node target1, Node target2, float distance) const {
    if (!target1 || !target2)
        return glm::vec3(0.f);
    const glm::vec3 p = target1->position();
    const float a = directionAngle(glm::vec2(p), glm::vec2(target2->position()));
    const glm::vec2 h = heading(a) * distance;
    return p + glm::vec3(h.x, h.y, 0.f);
}

void Base::bullet発射(Node bull, float Angle, float power) {
    engine::Rigidbody2D* body = bodyOf(bull);
    if (!body)
        return;
    body->addForce(heading(Angle + 90.f) * power, engine::ForceMode2D::Impulse);
}

void Base::ColliderAllClear(Node gm) {
    for (const Node& n : GetMyChild(gm))
        if (auto* c = n->get<engine::CircleCollider2D>())
            c->enabled = false;
}

glm::vec3 Base::CalculateCenterOfMass(const std::vector<Node>& objects) const {
    glm::vec3 sum(0.f);
    int count = 0;
    // Nodes removed since the list was made take no part.
    for (const Node& n : objects) {
        if (!n)
            continue;
        sum += n->position();
        ++count;
    }
    if (count == 0) {
        engine::Log::error("No objects provided for center of mass calculation.");
        return glm::vec3(0.f);
    }
    return sum / static_cast<float>(count);
}

void Base::JoyStickMoving(float x, float y, float speed) {
    if (x == 0.f && y == 0.f)
        return;
    const float s = std::abs(x) + std::abs(y);
    const float dt = engine().deltaTime();
    float dx = std::abs(x) / s * speed * dt;
    float dy = std::abs(y) / s * speed * dt;
    if (x < 0.f)
        dx = -dx;
    if (y < 0.f)
        dy = -dy;
    self().setPosition(self().position() + glm::vec3(dx, dy, 0.f));
}

// --- picture download ----------------------------------------------------------------------------------

void Base::LoadSpriteWWW(engine::RawImage* img, const std::string& url) {
    if (!img)
        return;
    struct Download {
        bool done = false;
        engine::HttpResponse response;
    };
    auto state = std::make_shared<Download>();
    // The raw image is reached again through its node when the answer is in: it may be gone by then.
    Node target = img->node();
    engine().http().get(url, [state](const engine::HttpResponse& r) {
        state->response = r;
        state->done = true;
    });
    startRoutine([state, target, url]() -> bool {
        if (!state->done)
            return false;
        const engine::HttpResponse& r = state->response;
        if (!r.ok()) {
            engine::Log::info(r.error);
            return true;
        }
        const std::vector<std::uint8_t> bytes(r.body.begin(), r.body.end());
        engine::TexturePtr tex = engine::decodeImage(bytes, url);
        if (!tex) {
            engine::Log::info("the picture at " + url + " could not be decoded");
            return true;
        }
        if (engine::SceneNode* n = target.get())
            if (auto* raw = n->get<engine::RawImage>())
                raw->texture = tex;
        return true;
    });
}

} // namespace game
