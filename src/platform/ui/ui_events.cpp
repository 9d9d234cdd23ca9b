#include "platform/ui/ui_events.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"
#include "platform/core/script_registry.h"
#include "platform/physics/physics_components.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_components.h"
#include "platform/ui/ui_graphics.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr char kBackspace = '\b';
constexpr char kSubmit = '\n';

struct UiState {
    Node pressHandler; // got pointer down; gets pointer up
    Node clickHandler; // clicked when the release lands on it again
    bool eligibleForClick = false;
    Node dragHandler; // will get (or gets) the drag hooks
    Node dragSource;  // the node the press hit, excluded from the drop ray
    bool dragging = false;
    bool held = false;
    bool caught = false; // the press stopped a gliding list: its release is no tap
    glm::vec2 pressPos{0.0f};
    glm::vec2 lastPos{0.0f};
    glm::vec2 scrollStart{0.0f}; // normalised position of a dragged scroll view at drag begin
    glm::vec2 dragTotal{0.0f};   // canvas-space pointer travel since the drag began
    glm::vec2 framedTotal{0.0f}; // dragTotal at the end of the previous frame
    glm::vec2 velocity{0.0f};    // of a dragged scroll view's content, canvas units a second, smoothed
};

// A scroll view let go while its content moved glides on and slows down, as a finger flicking a list
// expects; it stops at either end (no elastic overshoot) and when a press lands on it.
struct Fling {
    Node scroll;
    glm::vec2 velocity{0.0f}; // canvas units a second
};
// Share of its speed a gliding list keeps after one second.
constexpr float kFlingKeptPerSecond = 0.135f;
// Below this speed (canvas units a second) a glide stops, and a release starts none.
constexpr float kFlingStop = 20.0f;
// A press on a list gliding faster than this only stops it: it clicks nothing.
constexpr float kFlingCatch = 200.0f;

// Where the ray of a screen point meets the world's z = 0 plane.
glm::vec3 worldAt(const Camera* cam, glm::vec2 screen) {
    if (!cam)
        return {screen, 0.0f};
    const float camZ = cam->sceneNode().position().z;
    glm::vec3 w = cam->screenToWorld({screen.x, screen.y, -camZ});
    w.z = 0.0f;
    return w;
}

bool takesRays(const SceneNode& n) {
    if (auto* i = n.get<Image>(); i && i->enabled && i->raycastTarget)
        return true;
    if (auto* r = n.get<RawImage>(); r && r->enabled && r->raycastTarget)
        return true;
    if (auto* t = n.get<Text>(); t && t->enabled && t->raycastTarget)
        return true;
    return false;
}

bool under(const SceneNode& n, const SceneNode* ancestor) {
    return ancestor && n.isChildOf(*ancestor);
}

// UI targets under a world point, top-most first; `skip` (and its subtree) takes no rays.
Node raycast(Engine& engine, glm::vec2 screen, const SceneNode* skip) {
    const Camera* cam = engine.mainCamera();
    if (!cam)
        return {};
    const float camZ = cam->sceneNode().position().z;
    struct CanvasItem {
        int layer, order;
        float depth;
        std::size_t seq;
        SceneNode* node;
    };
    std::vector<CanvasItem> canvases;
    std::vector<Node> roots = engine.sceneRoots();
    for (const Node& r : engine.persistentRoots())
        roots.push_back(r);
    std::vector<SceneNode*> stack;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (SceneNode* n = it->get())
            stack.push_back(n);
    while (!stack.empty()) {
        SceneNode* n = stack.back();
        stack.pop_back();
        if (!n->activeSelf())
            continue;
        if (auto* cv = n->get<Canvas>(); cv && cv->enabled) {
            canvases.push_back({engine.sortingLayerIndex(cv->sortingLayerName), cv->sortingOrder,
                                n->position().z - camZ, canvases.size(), n});
            continue; // UI inside is walked per canvas below
        }
        const auto& ch = n->children();
        for (auto it = ch.rbegin(); it != ch.rend(); ++it)
            if (SceneNode* c = it->get())
                stack.push_back(c);
    }
    // Drawn last is on top: walk canvases from the top down.
    std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasItem& a, const CanvasItem& b) {
        if (a.layer != b.layer)
            return a.layer > b.layer;
        if (a.order != b.order)
            return a.order > b.order;
        if (a.depth != b.depth)
            return a.depth < b.depth;
        return a.seq > b.seq;
    });
    for (const CanvasItem& c : canvases) {
        const glm::vec3 world = cam->screenToWorld({screen.x, screen.y, c.node->position().z - camZ});
        auto inside = [&](const SceneNode& n, const RectTransform& rt) {
            const glm::vec3 local = n.inverseTransformPoint({world.x, world.y, n.position().z});
            return rt.rect().contains({local.x, local.y});
        };
        // Hierarchy (draw) order. What a scroll view's viewport clips away takes no rays there, so
        // the rows scrolled out of a list cannot be pressed through the panels around it.
        std::vector<SceneNode*> order;
        std::vector<SceneNode*> walk{c.node};
        ViewportMarks viewports;
        while (!walk.empty()) {
            SceneNode* n = walk.back();
            walk.pop_back();
            if (!n->activeSelf())
                continue;
            if (skip && n == skip)
                continue;
            order.push_back(n);
            viewports.visit(*n);
            if (viewports.clips(*n))
                if (const auto* rt = n->get<RectTransform>(); rt && !inside(*n, *rt))
                    continue;
            const auto& ch = n->children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it)
                if (SceneNode* cn = it->get())
                    walk.push_back(cn);
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            SceneNode* n = *it;
            const auto* rt = n->get<RectTransform>();
            if (rt && takesRays(*n) && inside(*n, *rt))
                return n->handle();
        }
    }
    // Then colliders in the world (the nearest to the camera wins).
    const glm::vec3 w = worldAt(cam, screen);
    Node best;
    float bestZ = 0;
    for (const Node& h : engine.allNodes()) {
        SceneNode* n = h.get();
        if (!n || n->isTemplatePrototype() || !n->activeInHierarchy() || under(*n, skip))
            continue;
        for (auto* col : n->getAll<CircleCollider2D>()) {
            if (!col->enabled)
                continue;
            const glm::vec2 d = glm::vec2(w) - col->worldCenter();
            const float r = col->worldRadius();
            if (glm::dot(d, d) > r * r)
                continue;
            const float z = n->position().z;
            if (!best || z < bestZ) {
                best = h;
                bestZ = z;
            }
        }
    }
    return best;
}

Node bubble(Node from, ui::Hook hook) {
    for (SceneNode* n = from.get(); n; n = n->parent().get())
        if (ui::nodeHandles(*n, hook))
            return n->handle();
    return {};
}

template <class F> void tell(Engine& engine, const Node& target, const char* where, F&& f) {
    SceneNode* n = target.get();
    if (!n || !n->activeInHierarchy())
        return;
    for (SceneScript* s : n->scripts()) {
        if (!s->isActiveAndEnabled() || s->destroyed())
            continue;
        guarded(engine, s, where, [&] { f(*s); });
    }
}

void setPressed(const Node& n, bool pressed) {
    if (SceneNode* sn = n.get())
        if (auto* b = sn->get<Button>())
            b->pressed = pressed && b->interactable;
}

ScrollRect* scrollOf(const Node& n) {
    SceneNode* sn = n.get();
    if (!sn)
        return nullptr;
    auto* s = sn->get<ScrollRect>();
    return s && s->enabled ? s : nullptr;
}

// Canvas units per screen pixel around the scroll view (its viewport's local space).
glm::vec2 toViewportDelta(const Camera* cam, const ScrollRect& sr, glm::vec2 from, glm::vec2 to) {
    SceneNode& vp = sr.viewport ? *sr.viewport : sr.sceneNode();
    if (!cam)
        return to - from;
    const float depth = vp.position().z - cam->sceneNode().position().z;
    const glm::vec3 a = vp.inverseTransformPoint(cam->screenToWorld({from.x, from.y, depth}));
    const glm::vec3 b = vp.inverseTransformPoint(cam->screenToWorld({to.x, to.y, depth}));
    return glm::vec2(b - a);
}

void dragScroll(const Camera* cam, ScrollRect& sr, UiState& st, glm::vec2 pos) {
    st.dragTotal = toViewportDelta(cam, sr, st.pressPos, pos);
    const Rect view = sr.viewportRect(), content = sr.contentRect();
    // Moving the content by d uncovers the other side: positions fall as the content follows the
    // pointer, and stop at the ends (no elastic overshoot).
    if (sr.horizontal && content.width > view.width) {
        const float excess = content.width - view.width;
        sr.setHorizontalNormalizedPosition(
            std::clamp(st.scrollStart.x - st.dragTotal.x / excess, 0.0f, 1.0f));
    }
    if (sr.vertical && content.height > view.height) {
        const float excess = content.height - view.height;
        sr.setVerticalNormalizedPosition(std::clamp(st.scrollStart.y - st.dragTotal.y / excess, 0.0f, 1.0f));
    }
}

// Moves a gliding list on by one frame and slows it; false once it has stopped.
bool glide(Fling& f, float dt) {
    SceneNode* n = f.scroll.get();
    ScrollRect* sr = n && n->activeInHierarchy() ? scrollOf(f.scroll) : nullptr;
    if (!sr || !(dt > 0.0f))
        return sr != nullptr;
    const Rect view = sr->viewportRect(), content = sr->contentRect();
    auto axis = [&](bool on, float contentSize, float viewSize, float& v, float now, auto set) {
        if (!on || contentSize <= viewSize || v == 0.0f) {
            v = 0.0f;
            return;
        }
        const float to = now - v * dt / (contentSize - viewSize);
        set(std::clamp(to, 0.0f, 1.0f));
        if (to <= 0.0f || to >= 1.0f)
            v = 0.0f; // reached an end
    };
    axis(sr->horizontal, content.width, view.width, f.velocity.x, sr->horizontalNormalizedPosition(),
         [&](float p) { sr->setHorizontalNormalizedPosition(p); });
    axis(sr->vertical, content.height, view.height, f.velocity.y, sr->verticalNormalizedPosition(),
         [&](float p) { sr->setVerticalNormalizedPosition(p); });
    f.velocity *= std::pow(kFlingKeptPerSecond, dt);
    return glm::length(f.velocity) >= kFlingStop;
}

std::size_t codePoints(const std::string& s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xc0) != 0x80; }));
}

void endEdit(Engine& engine, InputField& f) {
    f.focused = false;
    for (MethodCall call : f.onEndEdit) {
        if (std::holds_alternative<std::monostate>(call.argument))
            call.argument = f.text;
        try {
            engine.runCall(call);
        } catch (const std::exception& e) {
            Log::error(std::string("input field end edit: ") + e.what());
        }
    }
    for (auto& l : f.endEditListeners) {
        try {
            l(f.text);
        } catch (const std::exception& e) {
            Log::error(std::string("input field end edit: ") + e.what());
        }
    }
}

InputField* focusedField(Engine& engine) {
    for (const Node& h : engine.allNodes()) {
        SceneNode* n = h.get();
        if (!n || n->isTemplatePrototype())
            continue;
        if (auto* f = n->get<InputField>(); f && f->focused)
            return f;
    }
    return nullptr;
}

void applyTyping(Engine& engine, const std::string& typed) {
    if (typed.empty())
        return;
    InputField* f = focusedField(engine);
    if (!f)
        return;
    if (!f->sceneNode().activeInHierarchy() || !f->interactable || !f->enabled) {
        f->focused = false;
        return;
    }
    std::string text = f->text;
    for (size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i];
        if (c == kBackspace) {
            while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xc0) == 0x80)
                text.pop_back();
            if (!text.empty())
                text.pop_back();
        } else if (c == kSubmit) {
            f->setText(text);
            endEdit(engine, *f);
            return;
        } else if (static_cast<unsigned char>(c) >= 0x20) {
            // Whole characters only: a limit never splits a multi-byte one.
            size_t len = 1;
            const unsigned char u = static_cast<unsigned char>(c);
            if (u >= 0xf0)
                len = 4;
            else if (u >= 0xe0)
                len = 3;
            else if (u >= 0xc0)
                len = 2;
            if (f->characterLimit > 0 && codePoints(text) >= static_cast<size_t>(f->characterLimit)) {
                i += len - 1;
                continue;
            }
            text.append(typed, i, len);
            i += len - 1;
        }
    }
    f->setText(text);
}

} // namespace

namespace ui {

bool scriptHandles(const SceneScript& script, Hook hook) {
    const ScriptClassInfo* info = script.classInfo();
    if (!info)
        return true;
    return (info->pointerHooks() >> static_cast<unsigned>(hook)) & 1u;
}

bool nodeHandles(const SceneNode& node, Hook hook) {
    switch (hook) {
    case Hook::Down:
    case Hook::Up:
    case Hook::Click:
        if (node.get<Button>() || node.get<InputField>())
            return true;
        break;
    case Hook::BeginDrag:
    case Hook::Drag:
    case Hook::EndDrag:
        if (auto* s = node.get<ScrollRect>(); s && s->enabled)
            return true;
        break;
    case Hook::Drop:
        break;
    }
    const bool dragHook = hook == Hook::BeginDrag || hook == Hook::Drag || hook == Hook::EndDrag;
    for (SceneScript* s : node.scripts()) {
        if (s->destroyed())
            continue;
        // A script with any of the drag hooks takes the whole drag.
        if (dragHook ? scriptHandles(*s, Hook::BeginDrag) || scriptHandles(*s, Hook::Drag) ||
                           scriptHandles(*s, Hook::EndDrag)
                     : scriptHandles(*s, hook))
            return true;
    }
    return false;
}

void typeText(Engine& engine, std::string_view utf8) {
    std::string clean;
    for (char c : utf8)
        if (c != kBackspace && c != kSubmit)
            clean += c;
    engine.input().typeText(clean);
}

void typeKey(Engine& engine, EditKey key) {
    engine.input().typeText(std::string(1, key == EditKey::Backspace ? kBackspace : kSubmit));
}

} // namespace ui

namespace {

class PointerDispatch final : public UiSystem {
public:
    void layout(Engine& engine) override;
    void dispatchPointer(Engine& engine) override;
    Node pointerTarget(Engine& engine, glm::vec2 screen) override { return raycast(engine, screen, nullptr); }

private:
    UiState st_;
    Fling fling_;
};

void PointerDispatch::layout(Engine& engine) {
    const std::vector<SceneNode*>& canvases = engine.nodesGiven(Canvas::kTypeName);
    for (std::size_t i = 0; i < canvases.size(); ++i) {
        SceneNode* n = canvases[i];
        if (!n->handle() || !n->activeInHierarchy())
            continue;
        if (Canvas* c = n->get<Canvas>(); c && c->enabled && !n->parent())
            if (const Camera* cam = c->camera())
                c->fitTo(*cam);
    }
}

void PointerDispatch::dispatchPointer(Engine& engine) {
    UiState& st = st_;
    const Camera* cam = engine.mainCamera();

    auto event = [&](glm::vec2 pos) {
        PointerEvent e;
        e.position = pos;
        e.pressPosition = st.pressPos;
        e.delta = pos - st.lastPos;
        e.worldPosition = worldAt(cam, pos);
        e.pointerPress = st.pressHandler;
        e.pointerDrag = st.dragging ? st.dragHandler : Node();
        return e;
    };

    const float dt = engine.deltaTime();
    if (fling_.scroll && !glide(fling_, dt))
        fling_ = Fling{};

    for (const PointerSample& s : engine.input().frameSamples()) {
        if (s.button != 0)
            continue;
        const glm::vec2 pos = s.screen;
        switch (s.phase) {
        case PointerPhase::Down: {
            setPressed(st.clickHandler, false); // a release an advert took
            Node hit = pointerTarget(engine, pos);
            // A finger that lands on a gliding list stops it, and on a fast one that is all it does.
            bool caught = false;
            if (fling_.scroll && hit && under(*hit, fling_.scroll.get())) {
                caught = glm::length(fling_.velocity) > kFlingCatch;
                fling_ = Fling{};
            }
            st = UiState{};
            st.held = true;
            st.caught = caught;
            st.pressPos = st.lastPos = pos;
            st.dragSource = hit;
            st.pressHandler = bubble(hit, ui::Hook::Down);
            st.clickHandler = bubble(hit, ui::Hook::Click);
            st.eligibleForClick = static_cast<bool>(st.clickHandler) && !caught;
            st.dragHandler = bubble(hit, ui::Hook::BeginDrag);
            setPressed(st.clickHandler, true);
            // A press anywhere but on the field being edited ends its editing.
            if (InputField* f = focusedField(engine)) {
                SceneNode* c = st.clickHandler.get();
                if (!c || c->get<InputField>() != f)
                    endEdit(engine, *f);
            }
            const PointerEvent e = event(pos);
            tell(engine, st.pressHandler, "onPointerDown", [&](SceneScript& sc) { sc.onPointerDown(e); });
            break;
        }
        case PointerPhase::Move: {
            if (!st.held) {
                st.lastPos = pos;
                break;
            }
            if (st.dragHandler && !st.dragging && glm::length(pos - st.pressPos) >= ui::kDragThreshold) {
                st.dragging = true;
                if (ScrollRect* sr = scrollOf(st.dragHandler))
                    st.scrollStart = sr->normalizedPosition();
                const PointerEvent e = event(pos);
                tell(engine, st.dragHandler, "onBeginDrag", [&](SceneScript& sc) { sc.onBeginDrag(e); });
                // A press that turns into a drag never clicks, whoever takes the drag: a finger that
                // scrolls a list of buttons must not press the one it started on. A drag taken by
                // another node than the pressed one ends the press at once (its pointer up tells
                // the release is no click).
                if (st.pressHandler && st.pressHandler != st.dragHandler) {
                    tell(engine, st.pressHandler, "onPointerUp", [&](SceneScript& sc) { sc.onPointerUp(e); });
                    st.pressHandler = {};
                }
                setPressed(st.clickHandler, false);
                st.eligibleForClick = false;
            }
            if (st.dragging) {
                const PointerEvent e = event(pos);
                if (ScrollRect* sr = scrollOf(st.dragHandler))
                    dragScroll(cam, *sr, st, pos);
                tell(engine, st.dragHandler, "onDrag", [&](SceneScript& sc) { sc.onDrag(e); });
            }
            st.lastPos = pos;
            break;
        }
        case PointerPhase::Up: {
            if (!st.held)
                break;
            PointerEvent e = event(pos);
            const Node hit = pointerTarget(engine, pos);
            e.eligibleForClick = !st.dragging && !st.caught && st.pressHandler &&
                                 bubble(hit, ui::Hook::Down) == st.pressHandler;
            setPressed(st.clickHandler, false);
            tell(engine, st.pressHandler, "onPointerUp", [&](SceneScript& sc) { sc.onPointerUp(e); });
            if (st.eligibleForClick && bubble(hit, ui::Hook::Click) == st.clickHandler) {
                SceneNode* c = st.clickHandler.get();
                if (c && c->activeInHierarchy()) {
                    if (auto* b = c->get<Button>(); b && b->enabled && b->interactable)
                        b->click();
                    if (auto* f = c->get<InputField>(); f && f->enabled && f->interactable) {
                        for (const Node& h : engine.allNodes())
                            if (SceneNode* o = h.get(); o && !o->isTemplatePrototype())
                                if (auto* of = o->get<InputField>())
                                    of->focused = false;
                        f->focused = true;
                    }
                    tell(engine, st.clickHandler, "onPointerClick",
                         [&](SceneScript& sc) { sc.onPointerClick(e); });
                }
            }
            if (st.dragging) {
                SceneNode* dragged = st.dragSource.get();
                if (SceneNode* d = st.dragHandler.get())
                    dragged = d;
                // The dragged node follows the pointer; the drop goes to what lies beneath it.
                Node target = bubble(raycast(engine, pos, dragged), ui::Hook::Drop);
                tell(engine, target, "onDrop", [&](SceneScript& sc) { sc.onDrop(e); });
                tell(engine, st.dragHandler, "onEndDrag", [&](SceneScript& sc) { sc.onEndDrag(e); });
                if (scrollOf(st.dragHandler) && glm::length(st.velocity) >= kFlingStop)
                    fling_ = Fling{st.dragHandler, st.velocity};
            }
            st = UiState{};
            st.lastPos = pos;
            break;
        }
        }
    }
    // The speed of a dragged list, smoothed over the last few frames, for the glide at its release.
    if (st.dragging && scrollOf(st.dragHandler) && dt > 0.0f) {
        const glm::vec2 now = (st.dragTotal - st.framedTotal) / dt;
        st.velocity += (now - st.velocity) * std::min(1.0f, dt * 10.0f);
        st.framedTotal = st.dragTotal;
    }
    applyTyping(engine, engine.input().takeTyped());
}

} // namespace

namespace ui {
std::unique_ptr<UiSystem> makeUiSystem() {
    return std::make_unique<PointerDispatch>();
}
} // namespace ui

} // namespace engine
