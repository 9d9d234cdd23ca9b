/*
 * Looks up, spawns and dresses battle nodes for the scripts, and answers null where something is
 * missing. The lookups, spawns and sounds report through Warn, which shares one set of already
 * told lines with Play until ForgetWarnings empties it. Dress builds on NeedChild and the type
 * mark rule, and SetText on TextNode's search. The velocity helpers work on a store the caller
 * owns: Freeze fills it, Restore empties it, and Same decides whether it holds anything.
 */
#include "battle/battle_nodes.h"

#include "battle/bMain.h"
#include "battle/bug_stats.h"
#include "behaviours/_Animation.h"
#include "platform/compose/components.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resource_store.h"
#include "platform/physics/physics_components.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <unordered_set>

namespace game::battle {

namespace {
// Built on the first call, so no start-up order matters. The whole line is the key: two warnings
// that differ in one node name are both written.
std::unordered_set<std::string>& told() {
    static std::unordered_set<std::string> lines;
    return lines;
}
} // namespace

void Warn(const std::string& line) {
    if (told().insert(line).second)
        engine::Log::warning(line);
}

void ForgetWarnings() {
    told().clear();
}

void Play(Base& b, const std::string& clip) {
    // The warning text doubles as the marker that this clip was looked up, so a clip costs one
    // lookup whether it was found or not.
    const std::string key = "battle: no clip \"Audio/" + clip + "\"";
    if (!told().contains(key)) {
        engine::AudioClipPtr found;
        // A load that throws leaves `found` null and is reported like a missing clip. The sound
        // call below runs in either case.
        try {
            found = b.engine().resources().loadAudioClip("Audio/" + clip);
        } catch (const std::exception&) {
        }
        if (!found)
            Warn(key);
        else
            told().insert(key); // there: never looked up again, and never told
    }
    b.SoundOn2(clip);
}

engine::Node Spawn(Base& b, const std::string& path, engine::Node parent) {
    try {
        engine::Node n = parent ? b.Copy(path, parent) : b.Copy(path);
        if (!n)
            Warn("battle: template \"" + path + "\" made nothing");
        return n;
    } catch (const std::exception& e) {
        Warn("battle: no template \"" + path + "\" (" + e.what() + ")");
        return {};
    }
}

engine::Node SpawnAt(Base& b, const std::string& path, glm::vec3 worldPos) {
    engine::Node n = Spawn(b, path);
    if (n)
        n->setPosition(worldPos);
    return n;
}

glm::vec2 FieldBox::keep(glm::vec2 p, float inset) const {
    glm::vec2 out = p;
    for (int k = 0; k < 2; ++k) {
        // std::clamp needs its lower bound not above its upper one, hence the test for a thin box.
        // From 0 to 10, an inset of 2 moves 11 to 8; an inset of 6 gives the bounds 6 and 4, so
        // the answer is 5.
        const float a = lo[k] + inset;
        const float z = hi[k] - inset;
        out[k] = a > z ? (lo[k] + hi[k]) * 0.5f : std::clamp(p[k], a, z);
    }
    return out;
}

std::optional<FieldBox> FieldInside(Base& b) {
    const engine::Node walls = b.GO("walls");
    if (!walls)
        return std::nullopt;
    auto box = [&](const char* name) -> const engine::BoxCollider2D* {
        const engine::Node w = walls->findChild(name);
        return w ? w->get<engine::BoxCollider2D>() : nullptr;
    };
    const auto *l = box("wallL"), *r = box("wallR"), *t = box("wallT"), *d = box("wallB");
    if (!l || !r || !t || !d)
        return std::nullopt;
    FieldBox f;
    // Each side is the wall's centre moved half its size towards the field: a left wall centred at
    // -5 and 2 wide gives -4. The abs keeps that direction when a size comes out negative.
    f.lo = glm::vec2(l->worldCenter().x + std::abs(l->worldSize().x) * 0.5f,
                     d->worldCenter().y + std::abs(d->worldSize().y) * 0.5f);
    f.hi = glm::vec2(r->worldCenter().x - std::abs(r->worldSize().x) * 0.5f,
                     t->worldCenter().y - std::abs(t->worldSize().y) * 0.5f);
    return f;
}

engine::Node Need(Base& b, const std::string& name) {
    engine::Node n = b.GO(name);
    if (!n)
        Warn("battle: no node \"" + name + "\"");
    return n;
}

namespace {
std::string joined(const std::vector<std::string>& path) {
    std::string s;
    for (const std::string& p : path)
        s += (s.empty() ? "" : "/") + p;
    return s;
}
} // namespace

engine::Node Need(Base& b, const std::vector<std::string>& path) {
    engine::Node n = b.GO(path);
    if (!n)
        Warn("battle: no node \"" + joined(path) + "\"");
    return n;
}

engine::Node NeedChild(const engine::Node& n, const std::vector<std::string>& path) {
    engine::Node cur = n;
    for (const std::string& name : path) {
        // The walk ends at the first missing name, but the warning gives the whole path, so any
        // name in it may be the missing one.
        if (!cur)
            break;
        cur = cur->findChild(name);
    }
    if (!cur)
        Warn("battle: no node \"" + (n ? n->name() + "/" : std::string()) + joined(path) + "\"");
    return cur;
}

void SetActive(const engine::Node& n, bool active) {
    if (n)
        n->setActive(active);
}

engine::Node TextNode(const engine::Node& n) {
    if (!n)
        return {};
    if (n->get<engine::Text>())
        return n;
    // Depth first: a text deep under the first child wins over one directly on the second child.
    for (const engine::Node& c : n->children())
        if (engine::Node t = TextNode(c))
            return t;
    return {};
}

void SetText(const engine::Node& n, const std::string& text) {
    if (engine::Node t = TextNode(n))
        t->get<engine::Text>()->text = text;
}

bMain* Controller(Base& b) {
    engine::Node m = b.GO("Main");
    return m ? m->script<bMain>() : nullptr;
}

void HideHelps(Base& b) {
    for (const engine::Node& n : b.engine().findByTag("help"))
        if (n)
            n->setActive(false);
}

void Dress(Base& b, const engine::Node& fighter, const BugInfo& bug) {
    const std::string image = bug.IMG.value_or("");
    if (engine::Node img = NeedChild(fighter, {"img"})) {
        Base::Sprite f1 = b.LoadSprite("cAmin/" + image + "_001");
        Base::Sprite f2 = b.LoadSprite("cAmin/" + image + "_002");
        if (auto* sr = img->get<engine::SpriteRenderer>())
            sr->sprite = f1;
        if (auto* anim = img->script<_Animation>()) {
            // Makes indexes 0 and 1 valid. A longer list is not shortened, and its further frames
            // stay.
            if (anim->sprites.size() < 2)
                anim->sprites.resize(2);
            anim->sprites[0] = f1;
            anim->sprites[1] = f2;
        }
    }
    if (auto slice = TypeMarkSlice(bug.BTL_TYPE)) {
        if (engine::Node mark = NeedChild(fighter, {"gutyokipa"}))
            if (auto* sr = mark->get<engine::SpriteRenderer>())
                sr->sprite = b.LoadSprite(TypeMarkSheet, *slice);
    }
}

glm::vec3 LifeBarScale(float life, float full, glm::vec2 bar) {
    // A full life of 0 is sorted out before the division. With life 25 of 100 and a bar.x of 0.8
    // the x scale is 0.2; y keeps its full scale.
    const float ratio = full > 0.f ? std::max(0.f, std::max(0.f, life) / full) : 0.f;
    return glm::vec3(ratio * bar.x, bar.y, 0.f);
}

bool Begins(const std::string& name, const std::string& prefix) {
    // A name shorter than the prefix compares unequal without an error, and an empty prefix
    // matches every name.
    return name.compare(0, prefix.size(), prefix) == 0;
}

void Freeze(engine::Rigidbody2D& body, glm::vec2& saved, glm::vec2 nothing) {
    // A second freeze during the hold would otherwise save the zero velocity of the stopped body,
    // and Restore would lose the real one.
    if (Same(saved, nothing))
        saved = body.velocity;
    body.velocity = glm::vec2(0.f);
}

void Restore(engine::Rigidbody2D& body, glm::vec2& saved, glm::vec2 nothing) {
    if (!Same(saved, nothing)) {
        body.velocity = saved;
        saved = nothing;
    }
}

bool DampToRest(engine::Rigidbody2D& body) {
    // The loss is per call, so the rate of calls sets how soon a body rests: from 10 on one axis
    // it takes about 228 calls to fall below 0.1.
    body.velocity *= 0.98f;
    if (std::fabs(body.velocity.x) < 0.1f && std::fabs(body.velocity.y) < 0.1f) {
        body.velocity = glm::vec2(0.f);
        return true;
    }
    return false;
}

bool Same(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    // Compares squared lengths, which saves the root: 1e-10 is 1e-5 squared.
    return d.x * d.x + d.y * d.y < 1e-10f;
}

glm::quat ZRotation(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0.f, 0.f, 1.f));
}

std::string FloatText(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no terminating zero, so the end of the text comes from res.ptr.
    return std::string(buf, res.ptr);
}

std::string VecText(glm::vec2 v) {
    char buf[64];
    // snprintf cuts a text too long for the buffer instead of writing past it.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
    return buf;
}

} // namespace game::battle
