/*
 * Implements a tree of nodes in which a node points to its parent directly and to its children
 * through handles, while only the root records the container that the whole tree belongs to. World
 * matrices are computed on demand: a placement setter marks the subtree stale, and the next read
 * climbs through the parents for what it needs. Activity goes the other way, pushed down from a
 * node to its descendants, with script hooks fired through the engine. Edits that alter the
 * picture raise a change count shared with the engine. Destroying a node or removing a script only
 * queues the work there.
 */
#include "platform/core/scene_node.h"

#include "platform/core/engine_internal.h"
#include "platform/core/script_registry.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include <algorithm>
#include <cmath>
#include <cxxabi.h>
#include <utility>

namespace engine {

SceneNode& Node::checked() const {
    if (!life_)
        throw MissingNodeError("a null node handle was used");
    // The life record outlives the node for as long as a handle holds it, so the name in this
    // message can still be read after the node is gone.
    if (!life_->node)
        throw MissingNodeError("node \"" + life_->lastName + "\" was used after it was destroyed");
    return *life_->node;
}

// addComponent fills in owner_, so node() and engine(), which both go through here, work only from
// then on and not in a component's constructor.
SceneNode& Component::sceneNode() const {
    if (!owner_)
        throw MissingNodeError("a component that is not attached to a node was used");
    return *owner_;
}
Node Component::node() const {
    return sceneNode().handle();
}
Engine& Component::engine() const {
    return sceneNode().engine();
}

// --- euler helpers --------------------------------------------------------------------------------

glm::quat quatFromEulerDegrees(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    // The rightmost factor acts first: a vector is turned about z, then x, then y.
    // eulerDegreesFromQuat relies on this order, so change the two together.
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

static float wrapDegrees(float a) {
    a = std::fmod(a, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here, while 725 has
    // already become 5.
    if (a < 0)
        a += 360.0f;
    if (a >= 360.0f - 1e-4f)
        a = 0.0f; // keep 359.99998 from showing for a full turn
    return a;
}

// Reads the angles back from the matrix of the y * x * z product, where row 1, column 2 is
// -sin(x). The result is one of several equal triples, not always the one that was set: (120, 0,
// 0) comes back as (60, 180, 180), because asin yields only -90 to 90.
glm::vec3 eulerDegreesFromQuat(glm::quat q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    auto R = [&](int row, int col) { return m[col][row]; };
    // Rounding can push the entry slightly past 1, for which asin would give NaN.
    float sx = std::clamp(-R(1, 2), -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(R(0, 2), R(2, 2));
        z = std::atan2(R(1, 0), R(1, 1));
    } else {
        // With x at 90 or -90 degrees, y and z turn about the same axis and only their combination
        // can be recovered. All of it goes to y: (90, 50, 20) reads back as (90, 30, 0).
        y = std::atan2(-R(2, 0), R(0, 0));
        z = 0.0f;
    }
    glm::vec3 d = glm::degrees(glm::vec3(x, y, z));
    return {wrapDegrees(d.x), wrapDegrees(d.y), wrapDegrees(d.z)};
}

// --- construction -------------------------------------------------------------------------------------

SceneNode::SceneNode(Engine& engine, std::string name)
    : engine_(&engine), changes_(&engine.drawChanges()), life_(std::make_shared<detail::NodeLife>()),
      name_(std::move(name)) {
    // Handles made from life_ resolve from here on. The node has no parent or container yet, so it
    // stays inactive in the hierarchy until it is placed and refreshed.
    life_->node = this;
    life_->lastName = name_;
    changed();
}

SceneNode::~SceneNode() {
    // Handles may outlive the node; clearing the shared pointer makes all of them read as null at
    // once.
    if (life_)
        life_->node = nullptr;
}

void SceneNode::setName(std::string name) {
    // The old name is kept because the engine is told of both names, the new one through the node
    // itself.
    std::string old = std::exchange(name_, std::move(name));
    life_->lastName = name_;
    if (life_->node)
        engine_->nodeRenamed(*this, old);
}

std::string SceneNode::scriptClassName(const std::type_info& t) {
    // The registered name wins, so that a script added by type is found under the same name as one
    // added by class name.
    if (const ScriptClassInfo* info = ScriptRegistry::instance().find(std::type_index(t)))
        return info->name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : t.name();
    // __cxa_demangle allocates its result with malloc and leaves it to the caller to free; free
    // accepts the null of a failed call.
    std::free(demangled);
    return out;
}

const std::string& SceneNode::containerName() const {
    static const std::string none;
    const SceneNode* r = this;
    while (r->parent_)
        r = r->parent_;
    return r->container_ ? r->container_->name : none;
}

// --- activity ------------------------------------------------------------------------------------------

void SceneNode::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    changed();
    refreshActiveInHierarchy(true);
}

// Works from the parent's stored flag, so the parent must be up to date first; the recursion keeps
// that order by settling a node before its children. A root counts as having an active parent when
// it is in a container that does not hold templates.
void SceneNode::refreshActiveInHierarchy(bool notify) {
    bool parentActive;
    if (parent_) {
        parentActive = parent_->activeInHierarchy_;
    } else {
        parentActive = container_ && container_->kind != SceneContainer::Kind::Templates;
    }
    bool now = activeSelf_ && parentActive && !prototype_;
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        if (notify)
            engine_->notifyActiveChanged(*this, now);
    }
    // Children are walked by index: an enable hook may add children, which refresh themselves.
    for (std::size_t i = 0; i < children_.size(); ++i)
        if (SceneNode* c = children_[i].get())
            c->refreshActiveInHierarchy(notify);
}

// --- hierarchy -----------------------------------------------------------------------------------------

Node SceneNode::parent() const {
    return parent_ ? parent_->handle() : Node();
}

Node SceneNode::child(int index) const {
    if (index < 0 || index >= childCount())
        throw MissingNodeError("node \"" + name_ + "\" has no child at index " + std::to_string(index));
    return children_[static_cast<std::size_t>(index)];
}

Node SceneNode::findChild(std::string_view name) const {
    for (const Node& c : children_)
        if (SceneNode* n = c.get(); n && n->name_ == name)
            return c;
    return {};
}

// Empty parts are skipped, so "/Panel//Button/" finds the same node as "Panel/Button", and an
// empty path gives this node itself. When several siblings share a name, the first one is
// followed, with no return to try the others.
Node SceneNode::findPath(std::string_view path) const {
    Node cur = handle();
    std::size_t pos = 0;
    while (pos <= path.size()) {
        std::size_t slash = path.find('/', pos);
        std::string_view part =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        if (!part.empty()) {
            cur = cur->findChild(part);
            if (!cur)
                return {};
        }
        if (slash == std::string_view::npos)
            break;
        pos = slash + 1;
    }
    return cur;
}

int SceneNode::siblingIndex() const {
    const std::vector<Node>* list =
        parent_ ? &parent_->children_ : (container_ ? &container_->roots : nullptr);
    if (!list)
        return 0;
    for (std::size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == this)
            return static_cast<int>(i);
    return 0;
}

// The index counts positions after the node has been taken out. In [A, B, C], moving A to 1 leaves
// [B, C] and then gives [B, A, C]. Values out of range go to the nearest end, which
// setAsLastSibling uses by passing a huge index.
void SceneNode::setSiblingIndex(int index) {
    std::vector<Node>* list = parent_ ? &parent_->children_ : (container_ ? &container_->roots : nullptr);
    if (!list)
        return;
    auto it = std::find_if(list->begin(), list->end(), [this](const Node& n) { return n.get() == this; });
    if (it == list->end())
        return;
    // Copied before the erase, which would otherwise leave nothing to insert again.
    Node self = *it;
    list->erase(it);
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, self);
    changed();
}

void SceneNode::setAsLastSibling() {
    setSiblingIndex(1 << 30);
}
void SceneNode::setAsFirstSibling() {
    setSiblingIndex(0);
}

Node SceneNode::root() const {
    const SceneNode* r = this;
    while (r->parent_)
        r = r->parent_;
    return r->handle();
}

bool SceneNode::isChildOf(const SceneNode& ancestor) const {
    for (const SceneNode* p = this; p; p = p->parent_)
        if (p == &ancestor)
            return true;
    return false;
}

void SceneNode::setParent(Node newParent, bool worldPositionStays) {
    SceneNode* np = newParent.get();
    if (newParent && !np)
        newParent.checked(); // throws for a destroyed parent
    // A node with neither parent nor container passes this test even for a null parent, so that it
    // gets placed in a container below.
    if (np == parent_ && (np || container_))
        return;
    // isChildOf also answers true for the node itself, so this refuses self-parenting too. A cycle
    // would make every climb through parent_ endless.
    if (np && np->isChildOf(*this))
        throw std::invalid_argument("node \"" + name_ + "\" cannot become a child of its own descendant");

    // Taken before the tree changes, since these are derived from the parent and would give other
    // values once the node is linked elsewhere.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();

    // The scene a node belongs to is its root's: keep it when it becomes a root again.
    SceneContainer* home = nullptr;
    {
        const SceneNode* r = this;
        while (r->parent_)
            r = r->parent_;
        home = r->container_;
    }
    Node self = handle();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
    } else if (container_) {
        auto& sib = container_->roots;
        sib.erase(std::remove(sib.begin(), sib.end(), self), sib.end());
    }
    parent_ = np;
    if (np) {
        container_ = nullptr;
        np->children_.push_back(self);
    } else {
        container_ = home ? home : &engine_->activeContainer();
        container_->roots.push_back(self);
    }
    // Needed even when the local values stay the same: the cached matrices of the whole subtree
    // were built on the old parent.
    markTransformDirty();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = np ? np->lossyScale() : glm::vec3(1.0f);
        // Undoes the parent's scale on each axis: a world scale of 6 under a parent scale of 2
        // needs a local 3. Under a zero parent scale no local value would do, so the world value
        // is stored as it is.
        auto safeDiv = [](float a, float b) { return b == 0.0f ? a : a / b; };
        setLocalScale({safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)});
    }
    // Comes last because it can run script hooks, which then see the node linked and placed.
    refreshActiveInHierarchy(true);
}

// --- placement -----------------------------------------------------------------------------------------

void SceneNode::markTransformDirty() {
    changed();
    worldDirty_ = true;
    for (const Node& c : children_)
        if (SceneNode* n = c.get())
            n->markTransformDirty();
}

// A setter given the value a node already has changes nothing, not even the drawing's count: a
// script that places a node at each frame where it already is leaves an idle screen idle.
void SceneNode::setLocalPosition(glm::vec3 p) {
    if (p == localPosition_)
        return;
    localPosition_ = p;
    markTransformDirty();
}
void SceneNode::setLocalRotation(glm::quat q) {
    // Normalized before the comparison, so a scaled copy of the current rotation counts as no
    // change. The negated quaternion, though the same rotation, does count as one.
    q = glm::normalize(q);
    if (q == localRotation_)
        return;
    localRotation_ = q;
    markTransformDirty();
}
void SceneNode::setLocalScale(glm::vec3 s) {
    if (s == localScale_)
        return;
    localScale_ = s;
    markTransformDirty();
}
glm::vec3 SceneNode::localEulerAngles() const {
    return eulerDegreesFromQuat(localRotation_);
}
void SceneNode::setLocalEulerAngles(glm::vec3 d) {
    setLocalRotation(quatFromEulerDegrees(d));
}

// Scale applies first, then rotation, then translation: with scale 2 and position 5 on x, a local
// 1 maps to 7. Bringing a node up to date also does so for its ancestors, so a fresh matrix never
// rests on a stale one.
glm::mat4 SceneNode::localToWorldMatrix() const {
    if (worldDirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return localToWorld_;
}
glm::mat4 SceneNode::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 SceneNode::position() const {
    return glm::vec3(localToWorldMatrix()[3]);
}
void SceneNode::setPosition(glm::vec3 p) {
    // Stored values are relative to the parent. Under an unrotated parent at x = 10 with scale 2,
    // a world x of 14 is stored as 2.
    setLocalPosition(parent_ ? glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f)) : p);
}
glm::quat SceneNode::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}
void SceneNode::setRotation(glm::quat q) {
    // Solves parent rotation * local = q for the local part, hence the inverse on the left.
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
glm::vec3 SceneNode::eulerAngles() const {
    return eulerDegreesFromQuat(rotation());
}
void SceneNode::setEulerAngles(glm::vec3 d) {
    setRotation(quatFromEulerDegrees(d));
}
// A plain product per axis that takes no account of rotations between the levels.
glm::vec3 SceneNode::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

glm::vec3 SceneNode::transformPoint(glm::vec3 p) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 SceneNode::inverseTransformPoint(glm::vec3 p) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1.0f));
}
glm::vec3 SceneNode::transformDirection(glm::vec3 d) const {
    // Position and scale are left out, so a direction keeps its length.
    return rotation() * d;
}

// --- components ----------------------------------------------------------------------------------------

void SceneNode::throwMissingComponent(const char* typeName) const {
    throw MissingComponentError("node \"" + name_ + "\" has no " + typeName);
}

Component& SceneNode::addComponent(std::unique_ptr<Component> c) {
    // Set before componentAdded runs, so the engine can already reach the node through the
    // component.
    c->owner_ = this;
    changed();
    components_.push_back(std::move(c));
    engine_->componentAdded(*this, *components_.back());
    return *components_.back();
}

void SceneNode::removeComponent(const Component* c) {
    auto it =
        std::find_if(components_.begin(), components_.end(), [c](const auto& p) { return p.get() == c; });
    if (it == components_.end())
        return;
    // Kept alive until the method returns, so physics and audio can still drop their records of it
    // although the node no longer lists it.
    std::unique_ptr<Component> gone = std::move(*it);
    components_.erase(it);
    changed();
    engine_->physics().componentRemoved(*gone);
    engine_->audio().componentRemoved(*gone);
}

// --- scripts -------------------------------------------------------------------------------------------

SceneScript& SceneNode::addScript(std::string_view className) {
    const ScriptClassInfo& info = ScriptRegistry::instance().require(className);
    return attachScript(info.create(), info.name());
}

SceneScript& SceneNode::attachScript(std::unique_ptr<SceneScript> s, std::string_view className,
                                     bool awaken) {
    SceneScript& ref = *s;
    ref.node_ = this;
    ref.className_ = std::string(className);
    ref.classInfo_ = ScriptRegistry::instance().find(className);
    // The registered hook mask fits only the exact class. A subclass may define further hooks, so
    // otherwise the mask set earlier, or the default of all three, stays.
    if (ref.classInfo_ && ref.classInfo_->type() == std::type_index(typeid(ref)))
        ref.frameHooks_ = ref.classInfo_->frameHooks();
    scripts_.push_back(std::move(s));
    changed(); // the node waits for the script's start before it shows
    // Scripts on a prototype are stored but neither registered nor awakened.
    if (!prototype_)
        engine_->registerScript(ref);
    if (awaken && !prototype_) {
        ref.awake_ = true;
        if (ref.enabled_ && activeInHierarchy_) {
            // Set before the hook runs: if onEnable disables its own script, setEnabled then sees
            // the flag and fires the matching onDisable.
            ref.enableNotified_ = true;
            guarded(*engine_, &ref, "onEnable", [&] { ref.onEnable(); });
        }
    }
    return ref;
}

// Returns a copy of the list, so callers can add scripts while walking it. The pointers remain
// owned by the node.
std::vector<SceneScript*> SceneNode::scripts() const {
    std::vector<SceneScript*> out;
    out.reserve(scripts_.size());
    for (const auto& s : scripts_)
        out.push_back(s.get());
    return out;
}

bool SceneNode::awaitingStart() const {
    for (const auto& s : scripts_)
        if (s->enabled() && !s->started() && !s->destroyed())
            return true;
    return false;
}

SceneScript* SceneNode::scriptByClass(std::string_view className) const {
    // Compares the stored class name exactly, so a script of a derived class is not found under
    // its base's name.
    for (const auto& s : scripts_)
        if (s->className() == className)
            return s.get();
    return nullptr;
}

void SceneNode::removeScript(SceneScript* s) {
    if (!s || s->node_ != this || s->destroyQueued_)
        return;
    engine_->queueRemoveScript(*s);
}

// --- lifetime ------------------------------------------------------------------------------------------

void SceneNode::dontDestroyOnLoad() {
    SceneNode* r = this;
    while (r->parent_)
        r = r->parent_;
    // Prototypes stay in their template container.
    if (r->prototype_)
        return;
    engine_->moveToPersistent(*r);
}

void SceneNode::destroy() {
    if (destroyQueued_ || prototype_)
        return;
    // Together with the check above, this queues a node only once however often destroy() is
    // called.
    destroyQueued_ = true;
    engine_->queueDestroy(*this);
}

} // namespace engine
