/*
 * Turns parsed scene and template JSON into node trees. Each build uses one short-lived builder:
 * buildNode() walks the JSON depth first, placeTemplate() clones a prototype where an entry names
 * a template, and finish() runs once at the end. References to other nodes may point forward in
 * the file, so they wait in a queue until the whole tree exists. Along the way the builder tracks
 * the file's root nodes, the scripts it attached, the path being read and the enclosing template
 * instance. Scenes end with their scripts awakened, while prototypes stop before that.
 */
#include "platform/core/scene_builder.h"

#include "platform/core/component_types.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"

#include <functional>

namespace engine {

using nlohmann::json;

SceneBuilder::SceneBuilder(Engine& engine, SceneContainer* container, bool prototype, std::string label)
    : engine_(engine), container_(container), prototype_(prototype), label_(std::move(label)) {}

ResourceStore& SceneBuilder::resources() {
    return engine_.resources();
}

void SceneBuilder::warn(const std::string& message) {
    Log::warning(label_ + (where_.empty() ? "" : " (" + where_ + ")") + ": " + message);
}

// Copies the current context root and path with the request: both will have changed by the time
// finish() works through the queue.
void SceneBuilder::resolveNode(const Json& ref, std::function<void(Node)> assign) {
    deferred_.push_back({ref, std::move(assign), contextRoot_, where_});
}

Node SceneBuilder::buildTemplate(Engine& engine, const Json& file, const std::string& path) {
    SceneBuilder b(engine, &engine.templateContainer(), true, "template \"" + path + "\"");
    if (!file.is_object())
        throw AssetFormatError(b.label_ + " must hold one node object");
    // A copy, because the input is const and may need a name. For "cAmin/btl111_001" the root
    // becomes "btl111_001". If the root entry itself places another template, this name also
    // replaces the one cloned from there.
    json root = file;
    if (!root.contains("name")) {
        auto slash = path.rfind('/');
        root["name"] = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    // JSON type errors from get<>() arrive here as well, so callers see one exception type that
    // names the template.
    try {
        SceneNode& n = b.buildNode(root, nullptr);
        b.finish();
        return n.handle();
    } catch (const std::exception& e) {
        throw AssetFormatError(b.label_ + ": " + e.what());
    }
}

// Accepts a bare list of nodes or an object with a "nodes" list. Nodes built before a failure are
// not removed here: SceneLoader::apply() unloads them when this throws.
void SceneBuilder::buildScene(Engine& engine, const Json& file, const std::string& name) {
    SceneBuilder b(engine, &engine.activeContainer(), false, "scene \"" + name + "\"");
    const json* nodes = nullptr;
    if (file.is_array())
        nodes = &file;
    else if (file.is_object() && file.contains("nodes") && file["nodes"].is_array())
        nodes = &file["nodes"];
    if (!nodes)
        throw SceneLoadError(b.label_ + " must hold a \"nodes\" list");
    try {
        for (const auto& j : *nodes)
            b.buildNode(j, nullptr);
        b.finish();
    } catch (const SceneLoadError&) {
        throw;
    } catch (const std::exception& e) {
        throw SceneLoadError(b.label_ + ": " + e.what());
    }
}

// --- nodes ------------------------------------------------------------------------------------------------

namespace {
// Components that are not given come from `def`: with a default of (1, 1, 1), [2, 3] gives (2, 3,
// 1). A lone number sets z only, so a rotation of 90 turns about z, as 2D content needs.
glm::vec3 vec3Of(const json& v, glm::vec3 def) {
    if (v.is_array() && v.size() >= 2 && v.size() <= 3) {
        glm::vec3 out = def;
        for (std::size_t i = 0; i < v.size(); ++i)
            out[static_cast<int>(i)] = jsonFloat(v[i]);
        return out;
    }
    if (v.is_number())
        return {def.x, def.y, jsonFloat(v)};
    throw AssetFormatError("expected [x, y] or [x, y, z], got " + v.dump());
}
} // namespace

// Builds one node and everything below it. Scripts are attached before the children are visited,
// so a parent's scripts come ahead of its children's in created_. `parent` is null for a node at
// the top of the file.
SceneNode& SceneBuilder::buildNode(const Json& j, SceneNode* parent) {
    if (!j.is_object())
        throw AssetFormatError("a node must be an object, got " + j.dump());
    if (j.contains("template"))
        return placeTemplate(j, parent);
    std::string name = j.value("name", std::string("Node"));
    std::string savedWhere = where_;
    where_ = where_.empty() ? name : where_ + "/" + name;

    // Only a root is given the container; a child is linked through its parent instead.
    SceneNode& n = engine_.newNode(name, parent ? nullptr : container_);
    n.prototype_ = prototype_;
    if (parent) {
        n.parent_ = parent;
        parent->children_.push_back(n.handle());
    } else {
        fileRoots_.push_back(&n);
    }
    // Settings come first, since they write activeSelf_ directly and the state in the hierarchy
    // has to be refreshed from it before components and scripts are added.
    applyNodeSettings(n, j);
    n.refreshActiveInHierarchy(false);
    if (j.contains("components"))
        readComponents(n, j["components"]);
    if (j.contains("scripts"))
        readScripts(n, j["scripts"]);
    if (j.contains("children")) {
        if (!j["children"].is_array())
            throw AssetFormatError("\"children\" must be a list");
        for (const auto& c : j["children"])
            buildNode(c, &n);
    }
    where_ = savedWhere;
    return n;
}

// Touches only what the JSON mentions. placeTemplate() relies on this: on a clone, a key left out
// keeps the prototype's value.
void SceneBuilder::applyNodeSettings(SceneNode& n, const Json& j) {
    if (j.contains("name"))
        n.setName(j["name"].get<std::string>());
    if (j.contains("tag"))
        n.tag_ = j["tag"].get<std::string>();
    if (j.contains("layer")) {
        const auto& l = j["layer"];
        if (l.is_number_integer())
            n.layer_ = l.get<int>();
        else if (l.is_string()) {
            int idx = engine_.layerNameToIndex(l.get<std::string>());
            if (idx < 0)
                throw AssetFormatError("no layer is named \"" + l.get<std::string>() + "\"");
            n.layer_ = idx;
        }
    }
    if (j.contains("active"))
        n.activeSelf_ = j["active"].get<bool>();
    // The current position is the default, so [x, y] on a template instance keeps the z of its
    // prototype. Rotation and scale below start from fixed defaults instead.
    if (j.contains("position"))
        n.localPosition_ = vec3Of(j["position"], n.localPosition_);
    if (j.contains("rotation")) {
        glm::vec3 e = vec3Of(j["rotation"], glm::vec3(0.0f));
        n.localRotation_ = quatFromEulerDegrees(e);
    }
    if (j.contains("scale")) {
        const auto& s = j["scale"];
        // A single number scales all axes, 2 giving (2, 2, 2). It is handled before vec3Of(),
        // which would put it in z alone.
        n.localScale_ = s.is_number() ? glm::vec3(jsonFloat(s)) : vec3Of(s, glm::vec3(1.0f));
    }
    // The transform fields were written directly, so whatever was derived from them must be marked
    // stale here.
    n.markTransformDirty();
}

// Places a clone of a template and layers the entry's own data over it: settings, components,
// scripts, overrides, then extra children. Later steps see the results of earlier ones, so the
// order is part of the format.
SceneNode& SceneBuilder::placeTemplate(const Json& j, SceneNode* parent) {
    std::string path = j["template"].get<std::string>();
    std::string savedWhere = where_;
    where_ = (where_.empty() ? "" : where_ + "/") + j.value("name", path);
    NodeTemplatePtr t = engine_.resources().loadTemplate(path);
    if (!t)
        throw AssetFormatError("no node template at \"" + path + "\"");
    SceneNode* proto = t->prototype().get();
    if (!proto)
        throw AssetFormatError("node template \"" + path + "\" has no prototype");
    Node inst = engine_.cloneTree(*proto, parent, parent ? nullptr : container_, prototype_, created_);
    SceneNode& n = *inst;
    // A clone at the top of the file counts as a file root like any other, so finish() checks it
    // and paths can start from it.
    if (!parent)
        fileRoots_.push_back(&n);
    applyNodeSettings(n, j);
    n.refreshActiveInHierarchy(false);
    // Node references read from here on are looked up inside this instance first. The old context
    // is saved because a child may place a template of its own.
    SceneNode* savedContext = contextRoot_;
    contextRoot_ = &n;
    if (j.contains("components"))
        readComponents(n, j["components"]);
    if (j.contains("scripts"))
        readScripts(n, j["scripts"]);
    if (j.contains("overrides")) {
        const auto& list = j["overrides"];
        if (!list.is_array())
            throw AssetFormatError("\"overrides\" must be a list");
        for (const auto& o : list) {
            std::string p = o.value("path", std::string());
            // Without a path the override applies to the instance root. Extra children are built
            // after this loop, so a path cannot reach them.
            Node target = p.empty() ? n.handle() : n.findPath(p);
            if (!target)
                throw AssetFormatError("override path \"" + p + "\" is not in \"" + path + "\"");
            // The active state was already refreshed above, so a change now goes through
            // setActive() rather than straight into activeSelf_.
            if (o.contains("active"))
                target->setActive(o["active"].get<bool>());
            std::string cls = o.value("script", std::string());
            if (o.contains("fields")) {
                // With no "script" given, the fields go to the first script on the target;
                // otherwise the class name selects it.
                SceneScript* s = cls.empty()
                                     ? (target->scripts_.empty() ? nullptr : target->scripts_.front().get())
                                     : target->scriptByClass(cls);
                if (!s)
                    throw AssetFormatError("override: \"" + target->name() + "\" has no script " +
                                           (cls.empty() ? std::string("at all") : cls));
                applyFields(*s, o["fields"]);
            }
        }
    }
    if (j.contains("children")) {
        for (const auto& c : j["children"])
            buildNode(c, &n);
    }
    contextRoot_ = savedContext;
    where_ = savedWhere;
    return n;
}

// --- scripts ----------------------------------------------------------------------------------------------

void SceneBuilder::readScripts(SceneNode& n, const Json& list) {
    if (!list.is_array())
        throw AssetFormatError("\"scripts\" must be a list");
    // An entry is either a plain class name or an object with "class" and optional "fields" and
    // "enabled", which defaults to true.
    for (const auto& s : list) {
        std::string cls;
        const json* fields = nullptr;
        bool enabled = true;
        if (s.is_string())
            cls = s.get<std::string>();
        else if (s.is_object() && s.contains("class") && s["class"].is_string()) {
            cls = s["class"].get<std::string>();
            if (s.contains("fields"))
                fields = &s["fields"];
            enabled = s.value("enabled", true);
        } else {
            throw AssetFormatError("a script needs a \"class\"");
        }
        const ScriptClassInfo* info = ScriptRegistry::instance().find(cls);
        if (!info)
            throw AssetFormatError("no script class is registered as \"" + cls + "\"");
        if (info->isAbstract())
            throw AssetFormatError("script class \"" + cls + "\" is abstract");
        SceneScript& script = n.attachScript(info->create(), info->name(), false);
        // The enabled flag and the fields are set while the script is still asleep; finish()
        // awakens it later, with its values in place.
        script.enabled_ = enabled;
        if (fields)
            applyFields(script, *fields);
        // The order of this list is the order handed to awaken(), so appending here keeps scripts
        // in file order.
        created_.push_back(&script);
    }
}

// An unknown field is only warned about, so one outdated key does not stop the build. A script
// without class info gets that warning for each key.
void SceneBuilder::applyFields(SceneScript& s, const Json& fields) {
    if (!fields.is_object())
        throw AssetFormatError("\"fields\" must be an object");
    const ScriptClassInfo* info = s.classInfo();
    // nlohmann::json keeps object keys sorted, so fields are read in key order, not in the order
    // written. A field reader must not count on another field being set first.
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = info ? info->field(it.key()) : nullptr;
        if (!f) {
            warn("class " + s.className() + " has no field \"" + it.key() + "\"");
            continue;
        }
        // The builder passes itself as the field context, which is how a reader can load resources
        // or queue a node reference.
        f->read(s, it.value(), *this);
    }
}

// --- components
// ---------------------------------------------------------------------------------------------

void SceneBuilder::readComponents(SceneNode& n, const Json& list) {
    if (!list.is_array())
        throw AssetFormatError("\"components\" must be a list");
    for (const auto& c : list)
        readComponent(n, c);
}

void SceneBuilder::readComponent(SceneNode& n, const Json& j) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw AssetFormatError("a component needs a \"type\"");
    std::string type = j["type"].get<std::string>();
    ComponentRead read = engine_.componentTypes().find(type);
    if (!read)
        throw AssetFormatError("unknown component type \"" + type + "\"");
    // Only format errors gain the node path here. Other exceptions pass through and get just the
    // file label in buildTemplate() or buildScene().
    try {
        read(ComponentReader(n, j, *this));
    } catch (const AssetFormatError& e) {
        throw AssetFormatError("node \"" + where_ + "\": " + e.what());
    }
}

// --- references and the end of the build ----------------------------------------------------------------

namespace {
// Depth first: a node is tested before its descendants, and its whole subtree before its next
// sibling. With duplicate names the first in that order wins. Empty handles are skipped.
SceneNode* findAnyByName(const std::vector<Node>& list, std::string_view name) {
    for (const Node& h : list) {
        SceneNode* n = h.get();
        if (!n)
            continue;
        if (n->name() == name)
            return n;
        if (SceneNode* f = findAnyByName(n->children(), name))
            return f;
    }
    return nullptr;
}
} // namespace

// Tries the narrowest scope first: the enclosing template instance, the file's roots, a bare name
// anywhere in the file, then the engine's nodes. The result is empty when none matches.
Node SceneBuilder::resolvePath(const std::string& path, SceneNode* contextRoot) const {
    auto under = [&](SceneNode& root) -> Node {
        if (path.empty() || path == ".")
            return root.handle();
        if (Node n = root.findPath(path))
            return n;
        // "Root/Child" written with the root's own name first.
        auto slash = path.find('/');
        // Without a slash, substr() takes the whole path. For "Panel/Title" under a root named
        // "Panel", a child path "Panel/Title" was tried above; now "Title" is looked up below the
        // root.
        std::string first = path.substr(0, slash);
        if (first == root.name()) {
            if (slash == std::string::npos)
                return root.handle();
            return root.findPath(path.substr(slash + 1));
        }
        return {};
    };
    if (contextRoot)
        if (Node n = under(*contextRoot))
            return n;
    // A template file has exactly one root, so its paths may leave the root's name out. In a scene
    // the first part must name a root; if several share that name, a longer path is tried under
    // each.
    if (prototype_ && !fileRoots_.empty()) {
        if (Node n = under(*fileRoots_.front()))
            return n;
    } else {
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (SceneNode* r : fileRoots_)
            if (r->name() == first) {
                if (slash == std::string::npos)
                    return r->handle();
                if (Node n = r->findPath(path.substr(slash + 1)))
                    return n;
            }
    }
    if (path.find('/') == std::string::npos) {
        std::vector<Node> roots;
        for (SceneNode* r : fileRoots_)
            roots.push_back(r->handle());
        if (SceneNode* n = findAnyByName(roots, path))
            return n->handle();
    }
    // A scene may refer to nodes outside its file. A prototype may not: its reference lands in its
    // own tree or stays empty.
    if (!prototype_)
        if (Node n = engine_.findPath(path))
            return n;
    return {};
}

namespace {
// "Root/Child/Node": the names from the file's root down to the node, for messages.
std::string pathInFile(const SceneNode& n, const SceneNode& root) {
    std::string path = n.name();
    // Climbs to `root` and no further: "Title" becomes "Panel/Title", then "Menu/Panel/Title" when
    // the root is "Menu".
    for (const SceneNode* p = &n; p != &root && p->parent();) {
        p = p->parent().get();
        path = p->name() + "/" + path;
    }
    return path;
}
} // namespace

// Component types without a registered check are passed over. By now where_ no longer follows a
// node, so the error message rebuilds the path from the parents.
void SceneBuilder::checkComponents(SceneNode& n, SceneNode& root) {
    for (const auto& c : n.components())
        if (ComponentCheck check = engine_.componentTypes().findCheck(c->typeName())) {
            try {
                check(*c);
            } catch (const AssetFormatError& e) {
                throw AssetFormatError("node \"" + pathInFile(n, root) + "\": " + e.what());
            }
        }
    for (const Node& child : n.children())
        if (SceneNode* c = child.get())
            checkComponents(*c, root);
}

// Must run after the last buildNode() call. References are assigned before scripts awaken, so a
// script finds its nodes when it starts.
void SceneBuilder::finish() {
    // Values a component can only judge with its node in place (physics sizes in the world).
    for (SceneNode* r : fileRoots_)
        checkComponents(*r, *r);
    for (auto& d : deferred_) {
        Node target;
        std::string path;
        // An explicit null assigns an empty node without a warning, so a file can clear a
        // reference on purpose.
        if (d.ref.is_null()) {
            d.assign(Node());
            continue;
        }
        if (d.ref.is_string())
            path = d.ref.get<std::string>();
        else if (d.ref.is_object() && d.ref.contains("path") && d.ref["path"].is_string())
            path = d.ref["path"].get<std::string>();
        else {
            // The saved path is put back so that the warning names the place of the reference. A
            // value of the wrong type is never assigned, while a path that is not found below
            // assigns an empty node.
            where_ = d.where;
            warn("a node reference must be a path text, got " + d.ref.dump());
            continue;
        }
        target = resolvePath(path, d.contextRoot);
        if (!target) {
            where_ = d.where;
            warn("no node \"" + path + "\" for a node reference");
        }
        d.assign(target);
    }
    deferred_.clear();
    where_.clear();
    // Scripts of a prototype are never awakened and nothing in it starts playing; only its tree is
    // wanted.
    if (prototype_)
        return;
    engine_.awaken(created_);
    // Awakening has run script code in between, so each root's handle is tested before its tree is
    // played.
    for (SceneNode* r : fileRoots_)
        if (r->handle())
            engine_.playOnAwakeTree(*r);
}

} // namespace engine
