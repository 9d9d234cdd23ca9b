/*
 * Works out where UI nodes lie, runs the behaviour of buttons, input fields and scroll areas, and
 * fills these components from scene JSON. A rectangle is computed on demand from the parent's
 * rectangle, the anchors, the pivot and the size delta, while a node's place is kept as its local
 * position; a resize therefore has to save and restore the anchored positions below it.
 * Canvas::fitTo() sets the root size from the camera, and stretched rectangles under it follow.
 * Scroll positions are not stored either, but read from how the content lies in the viewport.
 */
#include "platform/ui/ui_components.h"

#include "platform/core/camera.h"
#include "platform/core/component_types.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_graphics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

// --- RectTransform --------------------------------------------------------------------------------------

glm::vec2 RectTransform::sizeIn(const Rect& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 sizeDelta) {
    // The anchors take a share of the parent and sizeDelta is added to it. With anchors 0 and 1 in
    // a parent 1080 wide, a delta of -40 gives 1040; with equal anchors the size is the delta
    // alone.
    return parent.size() * (aMax - aMin) + sizeDelta;
}

glm::vec2 RectTransform::anchorReference(const Rect& parent, glm::vec2 aMin, glm::vec2 aMax,
                                         glm::vec2 pivot) {
    // The point that an anchored position of 0 refers to: the pivot's share of the way between the
    // two anchors. In a parent reaching from -540 to 540, anchors 0 and 1 with pivot 0.5 give 0,
    // and both anchors at 1 give 540.
    return parent.min() + parent.size() * (aMin + (aMax - aMin) * pivot);
}

Rect RectTransform::rectInParent(const Rect& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                                 glm::vec2 sizeDelta, glm::vec2 anchoredPosition) {
    glm::vec2 size = sizeIn(parent, aMin, aMax, sizeDelta);
    // The anchored position places the pivot, so the pivot's share of the size is taken off to
    // reach the lower-left corner: pivot 0.5 at 0 with size 100 starts at -50.
    glm::vec2 origin = anchorReference(parent, aMin, aMax, pivot) + anchoredPosition - pivot * size;
    return {origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::parentRect() const {
    Node p = sceneNode().parent();
    // Just the direct parent counts: a plain node in between ends the chain, and the child's size
    // is then its size delta.
    if (p)
        if (const RectTransform* pr = p->get<RectTransform>())
            return pr->rect();
    return {};
}

Rect RectTransform::rect() const {
    // parentRect() calls rect() on the parent, so this climbs the chain of UI parents on each
    // call. Local positions play no part in it, which means that moving a node never changes a
    // size.
    glm::vec2 size = sizeIn(parentRect(), anchorMin, anchorMax, sizeDelta);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::anchoredPosition() const {
    glm::vec3 lp = sceneNode().localPosition();
    // The parent's rect has the parent's pivot at its origin, the same space the local position is
    // in, so the two can be subtracted directly.
    return glm::vec2(lp) - anchorReference(parentRect(), anchorMin, anchorMax, pivot);
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    SceneNode& n = sceneNode();
    glm::vec2 xy = anchorReference(parentRect(), anchorMin, anchorMax, pivot) + p;
    // Only x and y come from the anchors; the node keeps its depth.
    n.setLocalPosition({xy.x, xy.y, n.localPosition().z});
}

namespace {
// Holds a raw pointer, so it is good only while the tree stays as it is; it lives for one resize.
struct SavedAnchor {
    RectTransform* rt;
    glm::vec2 anchored;
};
void collectAnchors(SceneNode& n, std::vector<SavedAnchor>& out) {
    for (const Node& c : n.children())
        if (SceneNode* cn = c.get()) {
            // The whole subtree is gathered, not just the direct children: a stretched child
            // changes size with its parent and so moves the anchor references of its own children.
            if (RectTransform* rt = cn->get<RectTransform>())
                out.push_back({rt, rt->anchoredPosition()});
            collectAnchors(*cn, out);
        }
}
} // namespace

// Children keep their anchored positions when a rectangle changes size, as UI layouts expect.
static void resizeKeepingChildren(RectTransform& rt, glm::vec2 newSizeDelta) {
    if (rt.sizeDelta == newSizeDelta)
        return;
    std::vector<SavedAnchor> saved;
    // This must come before the new size is set, since anchoredPosition() is derived from the
    // current one. Example: a child anchored to the right edge of a centred parent 200 wide, at
    // local x 90, has anchored x -10; at width 300 the edge moves from 100 to 150, and restoring
    // -10 puts the child at 140.
    collectAnchors(rt.sceneNode(), saved);
    rt.sizeDelta = newSizeDelta;
    rt.engine().drawChanges().changed(); // the canvas's own layout pass reads quietly
    for (auto& s : saved)
        s.rt->setAnchoredPosition(s.anchored);
}

void RectTransform::setSize(glm::vec2 s) {
    // The part of the size that comes from the anchors is taken off, so that sizeIn() adds it
    // back: a fully stretched node in a parent 1080 wide gets a delta of -80 for a width of 1000.
    glm::vec2 stretch = parentRect().size() * (anchorMax - anchorMin);
    resizeKeepingChildren(*this, s - stretch);
}

void RectTransform::worldCorners(glm::vec3 out[4]) const {
    Rect r = rect();
    const SceneNode& n = sceneNode();
    out[0] = n.transformPoint({r.xMin(), r.yMin(), 0});
    out[1] = n.transformPoint({r.xMin(), r.yMax(), 0});
    out[2] = n.transformPoint({r.xMax(), r.yMax(), 0});
    out[3] = n.transformPoint({r.xMax(), r.yMin(), 0});
}

// --- Canvas ------------------------------------------------------------------------------------------------

const Camera* Canvas::camera() const {
    // A worldCamera node without a Camera component is treated like a null one and falls through
    // to the main camera.
    if (worldCamera)
        if (const Camera* c = worldCamera->get<Camera>())
            return c;
    return engine().mainCamera();
}

void Canvas::fitTo(const Camera& cam) {
    SceneNode& n = sceneNode();
    RectTransform* rt = n.get<RectTransform>();
    if (!rt)
        rt = &n.add<RectTransform>();
    // A reference height of zero or less would break the division for the scale below, so 1920
    // stands in for it. The reference width is not used here, as the width follows the camera's
    // aspect.
    float h = referenceResolution.y > 0 ? referenceResolution.y : 1920.0f;
    float w = h * cam.aspect();
    // A root canvas has no parent rect: its size is its size delta.
    resizeKeepingChildren(*rt, {w, h});
    // The view is twice orthographicSize high in world units, and the canvas's h units have to
    // span it: with size 5 and h 1920 the scale is 10 / 1920, about 0.0052.
    float s = 2.0f * cam.orthographicSize / h;
    const SceneNode& cn = cam.sceneNode();
    // The offset is turned with the camera, so the canvas stays planeDistance along the camera's
    // own z axis whichever way it faces.
    glm::vec3 pos = cn.position() + cn.rotation() * glm::vec3(0, 0, planeDistance);
    // Values that already match are not written again, so refitting an unchanged view leaves the
    // transform alone.
    if (n.localScale() != glm::vec3(s))
        n.setLocalScale(glm::vec3(s));
    if (n.position() != pos)
        n.setPosition(pos);
    if (n.rotation() != cn.rotation())
        n.setRotation(cn.rotation());
}

void Canvas::remapNodes(const NodeRemap& remap) {
    worldCamera = remap.map(worldCamera);
}

// --- graphics ----------------------------------------------------------------------------------------------

Image::Image(const Image& o)
    : ComponentOf<Image>(o), sprite(o.sprite), color(o.color),
      material(o.material ? std::make_shared<Material>(*o.material) : nullptr),
      raycastTarget(o.raycastTarget), preserveAspect(o.preserveAspect), type(o.type),
      fillAmount(o.fillAmount), enabled(o.enabled) {}

// The material is cloned rather than shared, as in the copy constructor, so that changing one
// image's material does not alter the other's. Fields are listed by hand: a new one has to be
// added in both places, or copies lose it.
Image& Image::operator=(const Image& o) {
    if (this == &o)
        return *this;
    sprite = o.sprite;
    color = o.color;
    material = o.material ? std::make_shared<Material>(*o.material) : nullptr;
    raycastTarget = o.raycastTarget;
    preserveAspect = o.preserveAspect;
    type = o.type;
    fillAmount = o.fillAmount;
    enabled = o.enabled;
    return *this;
}

// --- UI
// --------------------------------------------------------------------------------------------------------

static void remapCalls(std::vector<MethodCall>& calls, const NodeRemap& remap) {
    for (auto& c : calls) {
        // Both the target and an argument that is itself a node are mapped; otherwise a copied
        // button would still act on nodes of the original tree.
        c.target = remap.map(c.target);
        if (auto* n = std::get_if<Node>(&c.argument))
            *n = remap.map(*n);
    }
}

void Button::click() {
    // The name is kept as a copy for the log messages below, so reporting a failure does not have
    // to go back to the node.
    std::string name = sceneNode().name();
    // Calls set up in the scene run before the listeners added by code. Each has its own try
    // block, so one that throws is logged and the rest still run.
    for (const MethodCall& call : onClick) {
        try {
            engine().runCall(call);
        } catch (const std::exception& e) {
            Log::error("button \"" + name + "\": " + e.what());
        }
    }
    // A listener may add or remove listeners while it runs; walking a copy keeps the loop valid,
    // and such changes take effect at the next click.
    auto copy = listeners;
    for (auto& f : copy) {
        try {
            if (f)
                f();
        } catch (const std::exception& e) {
            Log::error("button \"" + name + "\": " + e.what());
        }
    }
}

void Button::remapNodes(const NodeRemap& remap) {
    remapCalls(onClick, remap);
}

namespace {
// Cuts UTF-8 text after `limit` code points.
std::string cutCodePoints(const std::string& s, int limit) {
    // Zero or a negative limit means no limit.
    if (limit <= 0)
        return s;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) {
            if (count == limit)
                return s.substr(0, i);
            ++count;
        }
    }
    return s;
}
} // namespace

void InputField::setText(std::string value) {
    // The cut text is what is stored and shown, so the field and its Text component agree
    // afterwards.
    text = cutCodePoints(value, characterLimit);
    if (textComponent)
        if (Text* t = textComponent->get<Text>())
            t->text = text;
}

void InputField::remapNodes(const NodeRemap& remap) {
    textComponent = remap.map(textComponent);
    placeholder = remap.map(placeholder);
    remapCalls(onEndEdit, remap);
}

Rect ScrollRect::viewportRect() const {
    Node vp = viewport ? viewport : node();
    // Without a viewport node the scroll rect's own node is the window; without a rectangle on it
    // the result is empty.
    const RectTransform* rt = vp->get<RectTransform>();
    return rt ? rt->rect() : Rect{};
}

Rect ScrollRect::contentRect() const {
    if (!content)
        return {};
    Node vp = viewport ? viewport : node();
    const RectTransform* rt = content->get<RectTransform>();
    if (!rt)
        return {};
    Rect r = rt->rect();
    // Content is measured in the viewport's space, going through world space, so the two can be
    // compared whatever their scales or parents. Taking the minimum and the absolute difference
    // keeps the size positive if an axis is mirrored. Two opposite corners describe the box as
    // long as the content is not rotated against the viewport.
    glm::vec3 lo = vp->inverseTransformPoint(content->transformPoint({r.xMin(), r.yMin(), 0}));
    glm::vec3 hi = vp->inverseTransformPoint(content->transformPoint({r.xMax(), r.yMax(), 0}));
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

float ScrollRect::horizontalNormalizedPosition() const {
    Rect v = viewportRect(), c = contentRect();
    // The hidden width is the scroll range. A viewport from -100 with width 200 and content from
    // -150 with width 300 hide 100, and the position is (-100 + 150) / 100 = 0.5. The result is
    // not clamped, so content pulled past an edge reads below 0 or above 1.
    float hidden = c.width - v.width;
    if (hidden <= 0)
        return c.x < v.x ? 1.0f : 0.0f;
    return (v.x - c.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect v = viewportRect(), c = contentRect();
    float hidden = c.height - v.height;
    // Content that fits has no range to divide by; the answer only tells whether its bottom lies
    // above the viewport's bottom.
    if (hidden <= 0)
        return c.y > v.y ? 1.0f : 0.0f;
    // 0 = content's bottom at the viewport's bottom, 1 = its top at the viewport's top.
    return (v.y - c.y) / hidden;
}

static void moveContent(const ScrollRect& s, glm::vec2 deltaInViewport) {
    if (!s.content)
        return;
    Node vp = s.viewport ? s.viewport : s.node();
    // The shift is applied in viewport units but written as a world position, so the content need
    // not be a direct child of the viewport.
    glm::vec3 inVp = vp->inverseTransformPoint(s.content->position());
    inVp += glm::vec3(deltaInViewport, 0.0f);
    s.content->setPosition(vp->transformPoint(inVp));
}

void ScrollRect::setHorizontalNormalizedPosition(float value) {
    Rect v = viewportRect(), c = contentRect();
    float hidden = c.width - v.width;
    if (hidden <= 0)
        return;
    // Inverse of the getter: with the viewport at -100, 100 hidden and a value of 0.25, the
    // content's left edge belongs at -125. Only the difference from its present edge is applied,
    // which makes the content's pivot irrelevant.
    float desiredMin = v.x - std::clamp(value, 0.0f, 1.0f) * hidden;
    moveContent(*this, {desiredMin - c.x, 0.0f});
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
    Rect v = viewportRect(), c = contentRect();
    float hidden = c.height - v.height;
    if (hidden <= 0)
        return;
    // A value of 1 shows the top: with a viewport from -400 to 400 and content 1200 high, 400 is
    // hidden, the bottom goes to -800 and the top ends at 400.
    float desiredMin = v.y - std::clamp(value, 0.0f, 1.0f) * hidden;
    moveContent(*this, {0.0f, desiredMin - c.y});
}

SceneNode& ScrollRect::viewportNode() const {
    return viewport ? *viewport : sceneNode();
}

void ViewportMarks::visit(const SceneNode& node) {
    // The address of the viewport is noted, not that of the scroll rect, and a disabled scroll
    // rect adds none. clips() compares addresses, so a scroll rect has to be visited before its
    // viewport is asked about.
    if (const auto* s = node.get<ScrollRect>(); s && s->enabled)
        viewports_.push_back(&s->viewportNode());
}

bool ViewportMarks::clips(const SceneNode& node) const {
    return std::find(viewports_.begin(), viewports_.end(), &node) != viewports_.end();
}

void ScrollRect::remapNodes(const NodeRemap& remap) {
    content = remap.map(content);
    viewport = remap.map(viewport);
}

// --- the types scene files name ----------------------------------------------------------------------------

namespace {
TextAnchor anchorOf(const std::string& s) {
    // The index is cast straight to TextAnchor, so this list must keep the order of the
    // enumerators.
    static const char* names[] = {"UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
                                  "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight"};
    for (int i = 0; i < 9; ++i)
        if (s == names[i])
            return static_cast<TextAnchor>(i);
    throw AssetFormatError("unknown text alignment \"" + s + "\"");
}

Image::Type imageTypeOf(const std::string& s) {
    if (s == "Simple")
        return Image::Type::Simple;
    if (s == "Sliced")
        return Image::Type::Sliced;
    if (s == "Tiled")
        return Image::Type::Tiled;
    if (s == "Filled")
        return Image::Type::Filled;
    throw AssetFormatError("unknown image type \"" + s + "\"");
}

glm::vec2 vec2Of(const Json& v) {
    if (v.is_array() && v.size() == 2)
        return {v[0].get<float>(), v[1].get<float>()};
    throw AssetFormatError("expected [x, y], got " + v.dump());
}

// A UI graphic needs a rectangle to fill.
void needRect(SceneNode& n) {
    // An existing rectangle is kept, so anchors and sizes already read for the node survive.
    if (!n.get<RectTransform>())
        n.add<RectTransform>();
}
} // namespace

void registerUiComponents(ComponentTypes& types) {
    types.add(RectTransform::kTypeName, [](const ComponentReader& r) {
        auto& rt = r.obtain<RectTransform>();
        r.read("anchorMin", rt.anchorMin);
        r.read("anchorMax", rt.anchorMax);
        r.read("pivot", rt.pivot);
        r.read("sizeDelta", rt.sizeDelta);
        // A UI node's place is its anchored position (0, 0 unless given): it wins over "position".
        const Json* anchored = r.value("anchoredPosition");
        // This comes last because the anchors and pivot read above enter into the local position.
        // The parent's rectangle does too, so it should have its size by now.
        rt.setAnchoredPosition(anchored ? vec2Of(*anchored) : glm::vec2(0.0f));
    });
    types.add(Canvas::kTypeName, [](const ComponentReader& r) {
        auto& c = r.obtain<Canvas>();
        auto& rt = r.obtain<RectTransform>();
        r.read("sortingLayer", c.sortingLayerName);
        r.read("sortingLayerName", c.sortingLayerName);
        r.read("sortingOrder", c.sortingOrder);
        r.read("referenceResolution", c.referenceResolution);
        r.read("planeDistance", c.planeDistance);
        r.read("enabled", c.enabled);
        // The callback writes through a reference to the component, which must therefore stay at
        // the same address until the reference is resolved.
        r.reference("worldCamera", [&c](Node t) { c.worldCamera = std::move(t); });
        // The canvas's own size follows the camera (see Canvas::fitTo); until then, the reference.
        rt.sizeDelta = c.referenceResolution;
    });
    types.add(Image::kTypeName, [](const ComponentReader& r) {
        auto& im = r.obtain<Image>();
        needRect(r.node());
        r.read("sprite", im.sprite);
        r.read("color", im.color);
        r.material(im.material);
        r.read("raycastTarget", im.raycastTarget);
        r.read("preserveAspect", im.preserveAspect);
        if (const Json* t = r.value("imageType"))
            im.type = imageTypeOf(t->get<std::string>());
        r.read("fillAmount", im.fillAmount);
        r.read("enabled", im.enabled);
    });
    types.add(RawImage::kTypeName, [](const ComponentReader& r) {
        auto& im = r.obtain<RawImage>();
        needRect(r.node());
        r.read("texture", im.texture);
        r.read("color", im.color);
        // The order is x, y, width, height; at() throws if the array has fewer than four entries.
        if (const Json* u = r.value("uvRect"))
            im.uvRect = {u->at(0).get<float>(), u->at(1).get<float>(), u->at(2).get<float>(),
                         u->at(3).get<float>()};
        r.read("raycastTarget", im.raycastTarget);
        r.read("enabled", im.enabled);
    });
    types.add(Text::kTypeName, [](const ComponentReader& r) {
        auto& t = r.obtain<Text>();
        needRect(r.node());
        r.read("text", t.text);
        if (const Json* font = r.value("font")) {
            t.fontPath = font->get<std::string>();
            // A font that fails to load gives a warning instead of stopping the scene: the path is
            // kept and the remaining fields are still read. An unknown alignment, by contrast,
            // throws.
            try {
                t.font = r.context().resources().loadFont(t.fontPath);
            } catch (const std::exception& e) {
                r.context().warn(e.what());
            }
        }
        r.read("fontSize", t.fontSize);
        r.read("color", t.color);
        if (const Json* a = r.value("alignment"))
            t.alignment = anchorOf(a->get<std::string>());
        r.read("bestFit", t.bestFit);
        r.read("minSize", t.minSize);
        r.read("maxSize", t.maxSize);
        r.read("lineSpacing", t.lineSpacing);
        r.read("outlineColor", t.outlineColor);
        r.read("outlineWidth", t.outlineWidth);
        r.read("richText", t.richText);
        r.read("raycastTarget", t.raycastTarget);
        r.read("enabled", t.enabled);
    });
    types.add(InputField::kTypeName, [](const ComponentReader& r) {
        auto& f = r.node().add<InputField>();
        r.read("text", f.text);
        r.read("characterLimit", f.characterLimit);
        r.read("interactable", f.interactable);
        r.read("enabled", f.enabled);
        r.reference("textComponent", [&f](Node t) { f.textComponent = std::move(t); });
        r.reference("placeholder", [&f](Node t) { f.placeholder = std::move(t); });
        r.calls("onEndEdit", f.onEndEdit);
    });
    types.add(Button::kTypeName, [](const ComponentReader& r) {
        auto& b = r.node().add<Button>();
        r.read("interactable", b.interactable);
        r.read("enabled", b.enabled);
        r.calls("onClick", b.onClick);
    });
    types.add(ScrollRect::kTypeName, [](const ComponentReader& r) {
        auto& s = r.node().add<ScrollRect>();
        r.read("horizontal", s.horizontal);
        r.read("vertical", s.vertical);
        r.read("enabled", s.enabled);
        r.reference("content", [&s](Node t) { s.content = std::move(t); });
        // If this is left null, the scroll rect's own node serves as the viewport.
        r.reference("viewport", [&s](Node t) { s.viewport = std::move(t); });
    });
}

} // namespace engine
