/*
 * Keeps the process-wide table of script classes and turns JSON values and loosely typed call
 * arguments into the C++ types of script members. A class description is stored once by name,
 * which owns it, and indexed by C++ type, which is how base classes are found. Field lookups lead
 * to readers that end in the readFieldValue overloads here; these report unusable input through
 * the FieldContext and in general leave the target as it was. Method calls go through
 * convertMethodArg, which has no context to report to and falls back to false, zero, empty text or
 * an empty node.
 */
#include "platform/core/script_registry.h"

#include "platform/core/log.h"
#include "platform/core/resource_store.h"
#include "platform/core/scene_script.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <set>
#include <sstream>

namespace engine {

// --- registry -----------------------------------------------------------------------------------------

ScriptRegistry& ScriptRegistry::instance() {
    static ScriptRegistry registry;
    return registry;
}

void ScriptRegistry::add(std::unique_ptr<ScriptClassInfo> info) {
    // A taken name is only noted in duplicates_; the new description is destroyed on return and
    // the first one stays in force.
    if (byName_.count(info->name())) {
        duplicates_.push_back(info->name());
        return;
    }
    // The raw pointer stays valid after the move below because ownership passes to byName_ without
    // relocating the object. If the type is already indexed under another name, emplace keeps that
    // earlier entry.
    const ScriptClassInfo* raw = info.get();
    byType_.emplace(raw->type(), raw);
    byName_.emplace(raw->name(), std::move(info));
}

const ScriptClassInfo* ScriptRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const ScriptClassInfo* ScriptRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

ScriptClassInfo& ScriptRegistry::mutableInfo(std::type_index type) {
    // byType_ holds pointers to const, so the writable object is fetched from its owner, byName_,
    // through the name.
    if (const ScriptClassInfo* info = find(type))
        return *byName_.at(info->name());
    throw ScriptRegistryError(std::string("no script class is registered for the type ") + type.name());
}

const ScriptClassInfo& ScriptRegistry::require(std::string_view name) const {
    if (const ScriptClassInfo* info = find(name))
        return *info;
    throw ScriptRegistryError("no script class is registered as \"" + std::string(name) + "\"");
}

std::vector<const ScriptClassInfo*> ScriptRegistry::classes() const {
    std::vector<const ScriptClassInfo*> out;
    // The map is ordered, so the result is sorted by class name.
    for (const auto& [name, info] : byName_)
        out.push_back(info.get());
    return out;
}

std::unique_ptr<SceneScript> ScriptClassInfo::create() const {
    // create_ is also empty for a concrete class that has no default constructor, so the same
    // error covers that case.
    if (!create_)
        throw ScriptRegistryError("script class \"" + name_ + "\" is abstract and cannot be created");
    return create_();
}

std::vector<const ScriptClassInfo*> ScriptClassInfo::bases() const {
    std::vector<const ScriptClassInfo*> out;
    // Bases are kept as type indexes and looked up on every call, so a base may be registered
    // after its derived class. One still missing is skipped with a warning, and its fields and
    // methods are simply not found.
    for (const auto& t : baseTypes_) {
        if (const ScriptClassInfo* b = ScriptRegistry::instance().find(t))
            out.push_back(b);
        else
            Log::warning("script class " + name_ + " names a base class that is not registered");
    }
    return out;
}

const FieldInfo* ScriptClassInfo::field(std::string_view name) const {
    // The returned pointer refers into fields_, so adding a field to this class later may
    // invalidate it.
    for (const auto& f : fields_)
        if (f.name == name)
            return &f;
    // Depth-first in the order the bases were declared: the first base is searched with all its
    // ancestors before the second.
    for (const ScriptClassInfo* b : bases())
        if (const FieldInfo* f = b->field(name))
            return f;
    return nullptr;
}

const MethodInfo* ScriptClassInfo::method(std::string_view name) const {
    if (auto it = methods_.find(name); it != methods_.end())
        return &it->second;
    for (const ScriptClassInfo* b : bases())
        if (const MethodInfo* m = b->method(name))
            return m;
    return nullptr;
}

std::vector<const FieldInfo*> ScriptClassInfo::allFields() const {
    std::vector<const FieldInfo*> out;
    std::set<std::string, std::less<>> seen;
    // Own names go in first so that a base's entry of the same name is skipped. With own fields a,
    // b and base fields b, c the result is c, a, b. If two bases share a name, the earlier base
    // wins.
    for (const auto& f : fields_)
        seen.insert(f.name);
    for (const ScriptClassInfo* b : bases())
        for (const FieldInfo* f : b->allFields())
            if (seen.insert(f->name).second)
                out.push_back(f);
    for (const auto& f : fields_)
        out.push_back(&f);
    return out;
}

// --- JSON helpers ---------------------------------------------------------------------------------------

float narrowToFloat(double d) {
    // A plain cast of a double beyond the float range is undefined.
    constexpr double kMax = std::numeric_limits<float>::max();
    // 1e39 becomes infinity here. NaN fails both comparisons and passes through the cast as NaN.
    if (d > kMax)
        return std::numeric_limits<float>::infinity();
    if (d < -kMax)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}
float jsonFloat(const Json& j) {
    return narrowToFloat(j.get<double>());
}

bool jsonIsArray(const Json& j) {
    return j.is_array();
}
std::size_t jsonSize(const Json& j) {
    return j.size();
}
const Json& jsonAt(const Json& j, std::size_t i) {
    return j.at(i);
}

namespace {
std::string typeNameOf(const Json& j) {
    return j.type_name();
}

// Writes out only when it returns true. Callers pass an uninitialised double, so they must test
// the result before using it.
bool number(const Json& j, FieldContext& ctx, double& out, const char* what) {
    if (j.is_number()) {
        out = j.get<double>();
        return true;
    }
    if (j.is_boolean()) {
        out = j.get<bool>() ? 1 : 0;
        return true;
    }
    ctx.warn(std::string("expected ") + what + ", got " + typeNameOf(j));
    return false;
}

// Reads up to n components, where n is at most 4 because keys has four names. Components the JSON
// does not give keep the value the caller put in out. A failure may come after some were written,
// so callers pass a scratch array and copy it only on success.
bool floats(const Json& j, FieldContext& ctx, float* out, std::size_t n, const char* what) {
    // The length is not compared with n: [1, 2] read into a 3D vector keeps its old z, and [1, 2,
    // 3] read into a 2D one drops the 3.
    if (j.is_array() && j.size() >= 2 && j.size() <= 4) {
        for (std::size_t i = 0; i < n && i < j.size(); ++i) {
            if (!j[i].is_number()) {
                ctx.warn(std::string("expected ") + what);
                return false;
            }
            out[i] = jsonFloat(j[i]);
        }
        return true;
    }
    if (j.is_object()) {
        static const char* keys[] = {"x", "y", "z", "w"};
        // Missing or non-numeric keys are passed over without a warning, so {"y": 5} changes y
        // alone.
        for (std::size_t i = 0; i < n; ++i)
            if (j.contains(keys[i]) && j[keys[i]].is_number())
                out[i] = jsonFloat(j[keys[i]]);
        return true;
    }
    ctx.warn(std::string("expected ") + what + ", got " + typeNameOf(j));
    return false;
}

// An empty result means there is nothing to load; a warning has been given unless the JSON was
// null or held an empty path.
std::string assetPath(const Json& j, FieldContext& ctx) {
    if (j.is_string())
        return j.get<std::string>();
    if (j.is_object() && j.contains("path") && j["path"].is_string())
        return j["path"].get<std::string>();
    if (!j.is_null())
        ctx.warn("expected a resource path, got " + typeNameOf(j));
    return {};
}

template <class P, class F>
void loadAsset(const Json& j, FieldContext& ctx, P& out, const char* kind, F&& load) {
    // An explicit null clears the asset, whereas an unusable path below leaves the earlier one in
    // place.
    if (j.is_null()) {
        out = nullptr;
        return;
    }
    std::string path = assetPath(j, ctx);
    if (path.empty())
        return;
    try {
        // A loader that returns null clears out and is warned about; one that throws never reaches
        // the assignment, so out keeps its earlier asset.
        out = load(path);
        if (!out)
            ctx.warn(std::string("no ") + kind + " at \"" + path + "\"");
    } catch (const std::exception& e) {
        ctx.warn(e.what());
    }
}
} // namespace

void readFieldValue(const Json& j, FieldContext& ctx, bool& out) {
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number())
        out = j.get<double>() != 0;
    else
        ctx.warn("expected a bool, got " + typeNameOf(j));
}
void readFieldValue(const Json& j, FieldContext& ctx, int& out) {
    double d;
    // llround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
    if (number(j, ctx, d, "a whole number"))
        out = static_cast<int>(std::llround(d));
}
void readFieldValue(const Json& j, FieldContext& ctx, std::int64_t& out) {
    // Integers are read directly because a double cannot hold every value above 2^53 exactly. Enum
    // fields come through here too.
    if (j.is_number_integer())
        out = j.get<std::int64_t>();
    else if (double d; number(j, ctx, d, "a whole number"))
        out = static_cast<std::int64_t>(std::llround(d));
}
void readFieldValue(const Json& j, FieldContext& ctx, float& out) {
    double d;
    if (number(j, ctx, d, "a number"))
        out = narrowToFloat(d);
}
void readFieldValue(const Json& j, FieldContext& ctx, double& out) {
    double d;
    if (number(j, ctx, d, "a number"))
        out = d;
}
void readFieldValue(const Json& j, FieldContext& ctx, std::string& out) {
    if (j.is_string())
        out = j.get<std::string>();
    else if (j.is_null())
        out.clear();
    else if (j.is_number() || j.is_boolean())
        out = j.dump();
    else
        ctx.warn("expected a text, got " + typeNameOf(j));
}
void readFieldValue(const Json& j, FieldContext& ctx, glm::vec2& out) {
    // Seeded with the current value so that components missing from the JSON survive.
    float v[2] = {out.x, out.y};
    if (floats(j, ctx, v, 2, "a 2D vector"))
        out = {v[0], v[1]};
}
void readFieldValue(const Json& j, FieldContext& ctx, glm::vec3& out) {
    float v[3] = {out.x, out.y, out.z};
    if (floats(j, ctx, v, 3, "a 3D vector"))
        out = {v[0], v[1], v[2]};
}
void readFieldValue(const Json& j, FieldContext& ctx, Color& out) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        if (s.size() == 7 || s.size() == 9) {
            if (s[0] == '#') {
                // Six digits are shifted up and given full alpha, so both forms unpack alike:
                // "#ff8000" becomes 0xff8000ff, which is red 1, green 128/255, blue 0, alpha 1. If
                // stoul throws, control falls through to the warning and out is unchanged.
                try {
                    unsigned long v = std::stoul(s.substr(1), nullptr, 16);
                    if (s.size() == 7)
                        v = (v << 8) | 0xff;
                    out = {((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f,
                           ((v >> 8) & 0xff) / 255.0f, (v & 0xff) / 255.0f};
                    return;
                } catch (const std::exception&) {
                }
            }
        }
        ctx.warn("expected a colour \"#rrggbb\", got \"" + s + "\"");
        return;
    }
    if (j.is_object()) {
        // Channels are written in place, so one that is absent, alpha included, keeps its value.
        for (auto [k, p] : {std::pair{"r", &out.r}, {"g", &out.g}, {"b", &out.b}, {"a", &out.a}})
            if (j.contains(k) && j[k].is_number())
                *p = jsonFloat(j[k]);
        return;
    }
    // Unlike the object form, a list shorter than four resets alpha to 1.
    float v[4] = {out.r, out.g, out.b, 1.0f};
    if (floats(j, ctx, v, 4, "a colour"))
        out = {v[0], v[1], v[2], j.size() >= 4 ? v[3] : 1.0f};
}
void readFieldValue(const Json& j, FieldContext& ctx, Node& out) {
    // The node is assigned through this pointer when the reference is resolved, possibly after
    // this call returns, so the object holding out must not move or be destroyed before then.
    Node* slot = &out;
    ctx.resolveNode(j, [slot](Node n) { *slot = std::move(n); });
}
void readFieldValue(const Json& j, FieldContext& ctx, SpritePtr& out) {
    loadAsset(j, ctx, out, "sprite", [&](const std::string& p) -> SpritePtr {
        // A slice can only be named in the object form, {"path": ..., "slice": ...}; a plain
        // string loads the whole sprite.
        if (j.is_object() && j.contains("slice") && j["slice"].is_string())
            return ctx.resources().loadSlice(p, j["slice"].get<std::string>());
        return ctx.resources().loadSprite(p);
    });
}
void readFieldValue(const Json& j, FieldContext& ctx, AudioClipPtr& out) {
    loadAsset(j, ctx, out, "audio clip",
              [&](const std::string& p) { return ctx.resources().loadAudioClip(p); });
}
void readFieldValue(const Json& j, FieldContext& ctx, FontPtr& out) {
    loadAsset(j, ctx, out, "font", [&](const std::string& p) { return ctx.resources().loadFont(p); });
}
void readFieldValue(const Json& j, FieldContext& ctx, MaterialPtr& out) {
    loadAsset(j, ctx, out, "material", [&](const std::string& p) { return ctx.resources().loadMaterial(p); });
}
void readFieldValue(const Json& j, FieldContext& ctx, TexturePtr& out) {
    loadAsset(j, ctx, out, "texture", [&](const std::string& p) -> TexturePtr {
        // Textures are reached through the sprite at the path. A null sprite yields a null
        // texture, which loadAsset then reports.
        SpritePtr s = ctx.resources().loadSprite(p);
        return s ? s->texture : nullptr;
    });
}
void readFieldValue(const Json& j, FieldContext& ctx, NodeTemplatePtr& out) {
    loadAsset(j, ctx, out, "node template",
              [&](const std::string& p) { return ctx.resources().loadTemplate(p); });
}

// --- method arguments -------------------------------------------------------------------------------------

namespace {
// Merges several lambdas into one callable for std::visit. Each alternative gets a handler of its
// exact type; bool, int and float convert to one another, so leaving one out could make the call
// ambiguous.
template <class... F> struct Overload : F... { using F::operator()...; };
template <class... F> Overload(F...) -> Overload<F...>;
} // namespace

void convertMethodArg(const MethodArg& a, bool& out) {
    std::visit(Overload{[&](std::monostate) { out = false; }, [&](bool v) { out = v; },
                        [&](int v) { out = v != 0; }, [&](float v) { out = v != 0; },
                        [&](const std::string& v) { out = v == "true" || v == "1"; },
                        [&](const Node& v) { out = static_cast<bool>(v); }},
               a);
}
void convertMethodArg(const MethodArg& a, int& out) {
    std::visit(Overload{[&](std::monostate) { out = 0; }, [&](bool v) { out = v; }, [&](int v) { out = v; },
                        [&](float v) { out = static_cast<int>(v); },
                        [&](const std::string& v) {
                            try {
                                // stoi stops at the first character that does not fit, so "12px"
                                // gives 12; text with no leading number, or one out of range,
                                // throws and gives 0.
                                out = std::stoi(v);
                            } catch (const std::exception&) {
                                out = 0;
                            }
                        },
                        [&](const Node&) { out = 0; }},
               a);
}
void convertMethodArg(const MethodArg& a, float& out) {
    std::visit(Overload{[&](std::monostate) { out = 0; }, [&](bool v) { out = v; },
                        [&](int v) { out = static_cast<float>(v); }, [&](float v) { out = v; },
                        [&](const std::string& v) {
                            try {
                                out = std::stof(v);
                            } catch (const std::exception&) {
                                out = 0;
                            }
                        },
                        [&](const Node&) { out = 0; }},
               a);
}
void convertMethodArg(const MethodArg& a, std::string& out) {
    std::visit(Overload{[&](std::monostate) { out.clear(); }, [&](bool v) { out = v ? "true" : "false"; },
                        [&](int v) { out = std::to_string(v); },
                        [&](float v) {
                            // A stream prints the short form, up to six significant digits: 0.5
                            // gives "0.5", where std::to_string would give "0.500000".
                            std::ostringstream s;
                            s << v;
                            out = s.str();
                        },
                        [&](const std::string& v) { out = v; },
                        [&](const Node& v) { out = v ? v->name() : std::string(); }},
               a);
}
void convertMethodArg(const MethodArg& a, Node& out) {
    // No lookup by name is done: a string argument gives an empty node just as a number does.
    if (auto* n = std::get_if<Node>(&a))
        out = *n;
    else
        out = Node();
}

} // namespace engine
