// Pointer events: hit tests against UI graphics (topmost canvas first, later siblings over earlier
// ones) and then 2D colliders in the world; press, release, click, drag and drop hooks.
#include "components.h"
#include "engine_internal.h"

#include <algorithm>
#include <functional>

namespace engine {

namespace {
constexpr float kDragThreshold = 10.0f; // pixels before a press becomes a drag

// A disabled graphic does not end the search; another graphic on the same node can still take the
// pointer.
bool takesPointer(const SceneNode& n) {
    for (const auto& c : n.components()) {
        if (auto* i = dynamic_cast<const Image*>(c.get())) {
            if (i->enabled && i->raycastTarget) return true;
        } else if (auto* t = dynamic_cast<const Text*>(c.get())) {
            if (t->enabled && t->raycastTarget) return true;
        } else if (auto* r = dynamic_cast<const RawImage*>(c.get())) {
            if (r->enabled && r->raycastTarget) return true;
        }
    }
    return false;
}

// The point is brought into the node's own space, so the rect test holds for moved, turned and
// scaled nodes. A node without a RectTransform is not hit.
bool hitsRect(const SceneNode& n, glm::vec3 world) {
    const RectTransform* rt = n.get<RectTransform>();
    if (!rt) return false;
    glm::vec3 local = n.inverseTransformPoint(world);
    return rt->rect().contains(glm::vec2(local));
}

// Last drawn first: children in reverse order before their parent.
SceneNode* topmostIn(SceneNode& n, glm::vec3 world) {
    // An inactive node takes its whole subtree out of the test.
    if (!n.activeInHierarchy()) return nullptr;
    const auto& kids = n.children();
    for (std::size_t i = kids.size(); i-- > 0;)
        if (SceneNode* c = kids[i].get())
            if (SceneNode* hit = topmostIn(*c, world)) return hit;
    // The node's own rect is tested after its children and does not limit them: a child that
    // sticks out of its parent can still be hit, and a parent without a graphic still passes the
    // pointer to its children.
    if (takesPointer(n) && hitsRect(n, world)) return &n;
    return nullptr;
}

bool hasLiveScripts(const SceneNode& n) {
    for (SceneScript* s : n.scripts())
        if (s->isActiveAndEnabled() && !s->destroyed()) return true;
    return false;
}

// The node that handles an event: the hit node or its nearest ancestor with a script.
SceneNode* handlerOf(SceneNode* n) {
    for (; n; n = n->parent().get())
        if (hasLiveScripts(*n)) return n;
    return nullptr;
}

// Unlike handlerOf, this also stops at a Button without scripts. The Button's state is not asked
// here, so a disabled one still ends the climb and keeps the click from a scripted ancestor.
SceneNode* clickHandlerOf(SceneNode* n) {
    for (; n; n = n->parent().get())
        if (n->get<Button>() || hasLiveScripts(*n)) return n;
    return nullptr;
}
} // namespace

// Canvases come first, and world colliders are tried only when no canvas has a hit. Without a main
// camera there is no world point to test, and the answer is an empty node.
Node Engine::pointerTarget(glm::vec2 screen) const {
    Camera* cam = mainCamera();
    if (!cam) return {};
    glm::vec3 world = cam->screenToWorld({screen, 0.0f});
    world.z = 0.0f;

    std::vector<std::pair<const Canvas*, SceneNode*>> canvases;
    for (const auto& up : impl_->nodes) {
        SceneNode* n = up.get();
        if (!n->handle() || n->components().empty() || !n->activeInHierarchy()) continue;
        if (const Canvas* c = n->get<Canvas>(); c && c->enabled) {
            // Only the outermost canvas of a tree.
            bool nested = false;
            for (Node p = n->parent(); p; p = p->parent())
                if (p->get<Canvas>()) nested = true;
            // A nested canvas is reached through the tree walk of its outermost one, in sibling
            // order; its own sorting values play no part here.
            if (!nested) canvases.emplace_back(c, n);
        }
    }
    // Higher layer first, then higher order: layer index 1 with order 0 comes before layer index 0
    // with order 50. The stable sort leaves full ties in node order.
    std::stable_sort(canvases.begin(), canvases.end(), [&](const auto& a, const auto& b) {
        int la = sortingLayerIndex(a.first->sortingLayerName), lb = sortingLayerIndex(b.first->sortingLayerName);
        if (la != lb) return la > lb;
        return a.first->sortingOrder > b.first->sortingOrder;
    });
    for (auto& [canvas, node] : canvases)
        if (SceneNode* hit = topmostIn(*node, world)) return hit->handle();

    for (const auto& up : impl_->nodes) {
        SceneNode* n = up.get();
        if (!n->handle() || n->components().empty() || !n->activeInHierarchy() || n->isTemplatePrototype()) continue;
        for (CircleCollider2D* c : n->getAll<CircleCollider2D>()) {
            if (!c->enabled) continue;
            glm::vec2 d = glm::vec2(world) - c->worldCenter();
            float r = c->worldRadius();
            // Comparing squares spares the root, and the rim counts as inside: an offset of (3, 4)
            // against radius 5 gives 25 <= 25, a hit. The first such node in list order wins.
            if (d.x * d.x + d.y * d.y <= r * r) return n->handle();
        }
    }
    return {};
}

// Replays the frame's samples in order, so a press and release within one frame both take effect.
// The gesture's state lives in impl_ and carries over to later frames.
void Engine::dispatchPointer() {
    Impl& w = *impl_;
    if (input_.frameSamples().empty()) return;
    Camera* cam = mainCamera();
    auto worldOf = [&](glm::vec2 s) {
        if (!cam) return glm::vec3(s, 0.0f);
        glm::vec3 p = cam->screenToWorld({s, 0.0f});
        p.z = 0.0f;
        return p;
    };
    auto send = [&](SceneNode* n, const char* where, const PointerEvent& e, auto hook) {
        if (!n) return;
        for (SceneScript* s : n->scripts()) {
            // Asked again before each script, since an earlier hook may have disabled or destroyed
            // a later one.
            if (!s->isActiveAndEnabled() || s->destroyed()) continue;
            guarded(*this, s, where, [&] { hook(*s, e); });
        }
    };
    for (const PointerSample& smp : input_.frameSamples()) {
        if (smp.button != 0) continue;
        PointerEvent e;
        e.position = smp.screen;
        e.worldPosition = worldOf(smp.screen);
        e.button = smp.button;
        switch (smp.phase) {
        case PointerPhase::Down: {
            // The node found here owns the gesture until release: drag and up hooks go to its
            // handler even after the pointer has left it.
            w.pressed = pointerTarget(smp.screen);
            w.pressPos = w.lastPos = smp.screen;
            w.dragStarted = false;
            w.dragging = {};
            e.pressPosition = smp.screen;
            e.pointerPress = w.pressed;
            send(handlerOf(w.pressed.get()), "onPointerDown", e,
                 [](SceneScript& s, const PointerEvent& ev) { s.onPointerDown(ev); });
            break;
        }
        case PointerPhase::Move: {
            if (!input_.buttonHeld(0) && !w.pressed) break;
            e.pressPosition = w.pressPos;
            e.pointerPress = w.pressed;
            e.delta = smp.screen - w.lastPos;
            // Measured from the press, not from the last sample, so slow movement adds up. A press
            // at (100, 100) and a move to (106, 108) are exactly 10 apart and start the drag.
            if (w.pressed && !w.dragStarted && glm::length(smp.screen - w.pressPos) >= kDragThreshold) {
                w.dragStarted = true;
                SceneNode* h = handlerOf(w.pressed.get());
                // Without a handler the drag still counts as started: no hook runs, but the
                // release will not be a click.
                w.dragging = h ? h->handle() : Node();
                e.pointerDrag = w.dragging;
                send(w.dragging.get(), "onBeginDrag", e,
                     [](SceneScript& s, const PointerEvent& ev) { s.onBeginDrag(ev); });
            }
            // The sample that starts a drag sends onBeginDrag and then onDrag.
            if (w.dragStarted) {
                e.pointerDrag = w.dragging;
                send(w.dragging.get(), "onDrag", e, [](SceneScript& s, const PointerEvent& ev) { s.onDrag(ev); });
            }
            w.lastPos = smp.screen;
            break;
        }
        case PointerPhase::Up: {
            e.pressPosition = w.pressPos;
            e.pointerPress = w.pressed;
            e.delta = smp.screen - w.lastPos;
            send(handlerOf(w.pressed.get()), "onPointerUp", e,
                 [](SceneScript& s, const PointerEvent& ev) { s.onPointerUp(ev); });
            // Looked up after onPointerUp has run, so whatever that hook shows or hides already
            // counts for the drop or click.
            Node under = pointerTarget(smp.screen);
            if (w.dragStarted) {
                e.pointerDrag = w.dragging;
                send(w.dragging.get(), "onEndDrag", e, [](SceneScript& s, const PointerEvent& ev) { s.onEndDrag(ev); });
                send(handlerOf(under.get()), "onDrop", e, [](SceneScript& s, const PointerEvent& ev) { s.onDrop(ev); });
            } else if (w.pressed) {
                SceneNode* pressHandler = clickHandlerOf(w.pressed.get());
                SceneNode* upHandler = clickHandlerOf(under.get());
                // Handlers are compared, not the nodes hit: pressing a button's label and
                // releasing over its background is still a click, as both climb to the same
                // Button.
                if (pressHandler && pressHandler == upHandler) {
                    if (Button* b = pressHandler->get<Button>(); b && b->enabled && b->interactable) b->click();
                    send(pressHandler, "onPointerClick", e,
                         [](SceneScript& s, const PointerEvent& ev) { s.onPointerClick(ev); });
                }
            }
            w.pressed = {};
            w.dragging = {};
            w.dragStarted = false;
            w.lastPos = smp.screen;
            break;
        }
        }
    }
}

} // namespace engine
