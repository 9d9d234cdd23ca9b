// Templates, tree walkers, activation by tag, sprites, colours and layers. A helper handed a missing
// node does nothing (or answers an empty list / the zero colour): the scenes call them on nodes that a
// destroyed panel may already have taken along.
#include "framework/Base.h"

#include <array>
#include <cctype>
#include <optional>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resource_store.h"

namespace game {

// --- templates -----------------------------------------------------------------------------------------

engine::NodeTemplatePtr Base::cachedTemplate(const std::string& path) {
    if (auto it = prefTbl.find(path); it != prefTbl.end())
        return it->second;
    // An asset of another kind throws here, before anything is cached, so it fails at every call;
    // nothing at the path is cached as none and fails at instantiation from now on.
    NodeTemplate t = engine().resources().loadTemplate(path);
    prefTbl.emplace(path, t);
    return t;
}

engine::Node Base::Copy(const std::string& name) {
    return engine().instantiate(cachedTemplate(name), Node{}, glm::vec3(0.f));
}

engine::Node Base::Copy(const std::string& name, Node parent) {
    return engine().instantiate(cachedTemplate(name), parent, glm::vec3(0.f));
}

engine::Node Base::Copy(const std::string& name, Node parent, glm::vec3 vec) {
    return engine().instantiate(cachedTemplate(name), parent, glm::vec3(vec.x, vec.y, 0.f));
}

engine::NodeTemplatePtr Base::GetPrefab(const NodeTemplate& pref, const std::string& name) {
    if (pref)
        return pref;
    try {
        return engine::Engine::current().resources().loadTemplate("Prefabs/" + name);
    } catch (const engine::AssetTypeError&) {
        return nullptr;
    }
}

std::vector<engine::Node> Base::ParticleStart(const std::string& pref, int count, Node pg) {
    std::vector<Node> out;
    for (int k = 0; k < count; ++k) {
        Node n = Copy(pref);
        n->setPosition(pg->position());
        out.push_back(n);
    }
    return out;
}

std::vector<engine::Node> Base::ParticleStart(const std::string& pref, int count, glm::vec3 vec) {
    std::vector<Node> out;
    for (int k = 0; k < count; ++k) {
        Node n = Copy(pref);
        n->setPosition(vec);
        out.push_back(n);
    }
    return out;
}

std::vector<engine::Node> Base::ParticleStart2(const std::string& pref, int count, Node pg) {
    std::vector<Node> out;
    for (int k = 0; k < count; ++k) {
        Node n = Copy(pref, pg);
        n->setLocalPosition(glm::vec3(0.f));
        out.push_back(n);
    }
    return out;
}

// --- trees ---------------------------------------------------------------------------------------------

std::vector<engine::Node> Base::GetMyChildOnly(Node gm) {
    if (!gm)
        return {};
    return gm->children();
}

std::vector<engine::Node> Base::GetAllChild(Node gm) {
    std::vector<Node> lst;
    GetAllChild(gm, lst);
    return lst;
}

void Base::GetAllChild(Node gm, std::vector<Node>& lst) {
    if (!gm)
        return;
    for (const Node& c : gm->children()) {
        lst.push_back(c);
        GetAllChild(c, lst);
    }
}

std::vector<engine::Node> Base::GetMyChild(Node gm) {
    if (!gm)
        return {};
    std::vector<Node> lst = GetAllChild(gm);
    lst.push_back(gm);
    return lst;
}

void Base::DeleteChild(Node gm) {
    if (!gm)
        return;
    for (const Node& c : std::vector<Node>(gm->children()))
        c->destroy();
}

void Base::DeleteChild(const std::string& s) {
    DeleteChild(engine().find(s));
}

void Base::Setレイヤー(Node gm, int layer) {
    if (!gm)
        return;
    gm->setLayer(layer);
    for (const Node& c : gm->children())
        Setレイヤー(c, layer);
}

void Base::SetSortingAll(Node gm, const std::optional<std::string>& sLayer, int sOrder) {
    for (const Node& n : GetMyChild(gm)) {
        auto* sr = n->get<engine::SpriteRenderer>();
        if (!sr)
            continue;
        if (sLayer)
            sr->sortingLayerName = *sLayer;
        if (sOrder != 0)
            sr->sortingOrder = sOrder;
    }
}

int Base::LayerNameToLayer(const std::string& layname) const {
    return engine().layerNameToIndex(layname);
}

int Base::GetLayerMast(const std::vector<std::string>& masks) const {
    return static_cast<int>(engine().layerMask(masks));
}

// --- activation by tag ---------------------------------------------------------------------------------

void Base::Active4T(const std::string& tag, bool act) {
    // The first call remembers what it found, so later calls reach those nodes even while inactive
    // (find by tag sees active nodes only) and never pick up nodes tagged since.
    if (auto it = _ActTtbl.find(tag); it != _ActTtbl.end()) {
        for (const Node& n : it->second)
            if (n)
                n->setActive(act);
        return;
    }
    std::vector<Node> found;
    for (const Node& n : engine().findByTag(tag)) {
        found.push_back(n);
        n->setActive(act);
    }
    _ActTtbl.emplace(tag, std::move(found));
}

// --- sprites -------------------------------------------------------------------------------------------

namespace {

// A path that holds another kind of asset has no sprite either: it answers none like a missing one
// (only templates turn that case into an error).
engine::SpritePtr spriteOrNone(engine::ResourceStore& rs, const std::string& path) {
    try {
        return rs.loadSprite(path);
    } catch (const engine::AssetTypeError&) {
        return nullptr;
    }
}

std::vector<engine::SpritePtr> slicesOrNone(engine::ResourceStore& rs, const std::string& path) {
    try {
        return rs.loadSlices(path);
    } catch (const engine::AssetTypeError&) {
        return {};
    }
}

} // namespace

engine::SpritePtr Base::LoadSprite(const std::string& name) {
    if (auto it = _tblSprite.find(name); it != _tblSprite.end())
        return it->second;
    Sprite s = spriteOrNone(engine().resources(), name);
    _tblSprite.emplace(name, s);
    return s;
}

engine::SpritePtr Base::LoadSprite(const std::string& fileName, const std::string& spriteName) {
    // The same map as the single sprites: "sheet_slice" answers both forms, whichever came first.
    const std::string key = fileName + "_" + spriteName;
    if (auto it = _tblSprite.find(key); it != _tblSprite.end())
        return it->second;
    Sprite found;
    for (const Sprite& s : slicesOrNone(engine().resources(), fileName)) {
        if (s && s->name == spriteName) {
            found = s;
            break;
        }
    }
    _tblSprite.emplace(key, found);
    return found;
}

std::vector<engine::SpritePtr> Base::SplitSprite(const std::string& fileName) {
    return slicesOrNone(engine().resources(), fileName);
}

// --- colours -------------------------------------------------------------------------------------------

namespace {

std::optional<int> hexDigit(char ch) {
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return std::nullopt;
}

// "#RGB", "#RGBA", "#RRGGBB" and "#RRGGBBAA" (the alpha is read but the caller drops it), and the
// usual colour names of rich-text mark-up.
std::optional<engine::Color> parseHtmlColor(const std::string& c) {
    if (!c.empty() && c[0] == '#') {
        const std::size_t n = c.size() - 1;
        if (n != 3 && n != 4 && n != 6 && n != 8)
            return std::nullopt;
        std::array<int, 8> d{};
        for (std::size_t k = 0; k < n; ++k) {
            auto v = hexDigit(c[k + 1]);
            if (!v)
                return std::nullopt;
            d[k] = *v;
        }
        auto channel = [&](int idx) -> float {
            if (n <= 4)
                return static_cast<float>(d[idx] * 17) / 255.f;
            return static_cast<float>(d[2 * idx] * 16 + d[2 * idx + 1]) / 255.f;
        };
        return engine::Color(channel(0), channel(1), channel(2), 1.f);
    }
    struct Named {
        const char* name;
        engine::Color color;
    };
    static const Named named[] = {
        {"red", {1, 0, 0, 1}},
        {"cyan", {0, 1, 1, 1}},
        {"aqua", {0, 1, 1, 1}},
        {"blue", {0, 0, 1, 1}},
        {"darkblue", {0, 0, 160 / 255.f, 1}},
        {"lightblue", {173 / 255.f, 216 / 255.f, 230 / 255.f, 1}},
        {"purple", {128 / 255.f, 0, 128 / 255.f, 1}},
        {"yellow", {1, 1, 0, 1}},
        {"lime", {0, 1, 0, 1}},
        {"fuchsia", {1, 0, 1, 1}},
        {"magenta", {1, 0, 1, 1}},
        {"white", {1, 1, 1, 1}},
        {"silver", {192 / 255.f, 192 / 255.f, 192 / 255.f, 1}},
        {"grey", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
        {"gray", {128 / 255.f, 128 / 255.f, 128 / 255.f, 1}},
        {"black", {0, 0, 0, 1}},
        {"orange", {1, 165 / 255.f, 0, 1}},
        {"brown", {165 / 255.f, 42 / 255.f, 42 / 255.f, 1}},
        {"maroon", {128 / 255.f, 0, 0, 1}},
        {"green", {0, 128 / 255.f, 0, 1}},
        {"olive", {128 / 255.f, 128 / 255.f, 0, 1}},
        {"navy", {0, 0, 128 / 255.f, 1}},
        {"teal", {0, 128 / 255.f, 128 / 255.f, 1}},
    };
    std::string lower;
    for (char ch : c)
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    for (const Named& e : named)
        if (lower == e.name)
            return e.color;
    return std::nullopt;
}

} // namespace

engine::Color Base::toColor(const std::string& c, float alh) const {
    if (auto parsed = parseHtmlColor(c))
        return parsed->withAlpha(alh);
    engine::Log::warning("Unknown color code... " + c);
    return engine::Color(0.f, 0.f, 0.f, alh);
}

void Base::SetColor(Node obj, const std::string& color, float alh) {
    if (!obj)
        return;
    // Only the first colourable component, and the text is parsed only when there is one.
    if (auto* img = obj->get<engine::Image>())
        img->color = toColor(color, alh);
    else if (auto* sr = obj->get<engine::SpriteRenderer>())
        sr->color = toColor(color, alh);
    else if (auto* txt = obj->get<engine::Text>())
        txt->color = toColor(color, alh);
    else if (auto* raw = obj->get<engine::RawImage>())
        raw->color = toColor(color, alh);
}

void Base::SetColorAll(Node obj, const std::string& color, float alh) {
    for (const Node& n : GetMyChild(obj))
        SetColor(n, color, alh);
}

void Base::ChangeColor(Node obj, const std::string& yescolor, const std::string& nocolor, bool bl) {
    SetColor(obj, bl ? yescolor : nocolor, 1.f);
}

engine::Color Base::GetColor(Node obj) const {
    if (!obj)
        return engine::Color::clear();
    if (auto* img = obj->get<engine::Image>())
        return img->color;
    if (auto* sr = obj->get<engine::SpriteRenderer>())
        return sr->color;
    if (auto* txt = obj->get<engine::Text>())
        return txt->color;
    return engine::Color::clear();
}

void Base::SetAlpha(Node obj, float alh) {
    if (!obj)
        return;
    // Raw images are left alone here, unlike SetColor.
    if (auto* img = obj->get<engine::Image>())
        img->color.a = alh;
    else if (auto* sr = obj->get<engine::SpriteRenderer>())
        sr->color.a = alh;
    else if (auto* txt = obj->get<engine::Text>())
        txt->color.a = alh;
}

void Base::SetAlphaAll(Node obj, float alh) {
    if (!obj)
        return;
    // Each subtree before its parent.
    for (const Node& c : std::vector<Node>(obj->children()))
        SetAlphaAll(c, alh);
    SetAlpha(obj, alh);
}

} // namespace game
