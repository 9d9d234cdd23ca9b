#include "platform/core/components.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/script_registry.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- RectTransform --------------------------------------------------------------------------------------

glm::vec2 RectTransform::sizeIn(const Rect& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 sizeDelta) {
    return parent.size() * (aMax - aMin) + sizeDelta;
}

glm::vec2 RectTransform::anchorReference(const Rect& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot) {
    return parent.min() + parent.size() * (aMin + (aMax - aMin) * pivot);
}

Rect RectTransform::rectInParent(const Rect& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                                 glm::vec2 sizeDelta, glm::vec2 anchoredPosition) {
    glm::vec2 size = sizeIn(parent, aMin, aMax, sizeDelta);
    glm::vec2 origin = anchorReference(parent, aMin, aMax, pivot) + anchoredPosition - pivot * size;
    return {origin.x, origin.y, size.x, size.y};
}

Rect RectTransform::parentRect() const {
    Node p = sceneNode().parent();
    if (p)
        if (const RectTransform* pr = p->get<RectTransform>()) return pr->rect();
    return {};
}

Rect RectTransform::rect() const {
    glm::vec2 size = sizeIn(parentRect(), anchorMin, anchorMax, sizeDelta);
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::anchoredPosition() const {
    glm::vec3 lp = sceneNode().localPosition();
    return glm::vec2(lp) - anchorReference(parentRect(), anchorMin, anchorMax, pivot);
}

void RectTransform::setAnchoredPosition(glm::vec2 p) {
    SceneNode& n = sceneNode();
    glm::vec2 xy = anchorReference(parentRect(), anchorMin, anchorMax, pivot) + p;
    n.setLocalPosition({xy.x, xy.y, n.localPosition().z});
}

namespace {
struct SavedAnchor {
    RectTransform* rt;
    glm::vec2 anchored;
};
void collectAnchors(SceneNode& n, std::vector<SavedAnchor>& out) {
    for (const Node& c : n.children())
        if (SceneNode* cn = c.get()) {
            if (RectTransform* rt = cn->get<RectTransform>()) out.push_back({rt, rt->anchoredPosition()});
            collectAnchors(*cn, out);
        }
}
} // namespace

// Children keep their anchored positions when a rectangle changes size, as UI layouts expect.
static void resizeKeepingChildren(RectTransform& rt, glm::vec2 newSizeDelta) {
    if (rt.sizeDelta == newSizeDelta) return;
    std::vector<SavedAnchor> saved;
    collectAnchors(rt.sceneNode(), saved);
    rt.sizeDelta = newSizeDelta;
    for (auto& s : saved) s.rt->setAnchoredPosition(s.anchored);
}

void RectTransform::setSize(glm::vec2 s) {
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

// --- Camera -----------------------------------------------------------------------------------------------

float Camera::aspect() const {
    if (aspectOverride && *aspectOverride > 0) return *aspectOverride;
    int w = pixelWidth(), h = pixelHeight();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}
int Camera::pixelWidth() const { return engine().screenWidth(); }
int Camera::pixelHeight() const { return engine().screenHeight(); }

glm::vec3 Camera::viewportToWorld(glm::vec3 v) const {
    const SceneNode& n = sceneNode();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    glm::vec3 local{(v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z};
    return n.position() + n.rotation() * local;
}

glm::vec3 Camera::worldToViewport(glm::vec3 w) const {
    const SceneNode& n = sceneNode();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    glm::vec3 local = glm::inverse(n.rotation()) * (w - n.position());
    return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z};
}

glm::vec3 Camera::viewportToScreen(glm::vec3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}
glm::vec3 Camera::screenToViewport(glm::vec3 s) const {
    float w = static_cast<float>(std::max(1, pixelWidth())), h = static_cast<float>(std::max(1, pixelHeight()));
    return {s.x / w, s.y / h, s.z};
}
glm::vec3 Camera::worldToScreen(glm::vec3 w) const { return viewportToScreen(worldToViewport(w)); }
glm::vec3 Camera::screenToWorld(glm::vec3 s) const { return viewportToWorld(screenToViewport(s)); }

Rect Camera::worldView() const {
    glm::vec3 p = sceneNode().position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {p.x - halfW, p.y - halfH, 2 * halfW, 2 * halfH};
}

// --- Canvas ------------------------------------------------------------------------------------------------

const Camera* Canvas::camera() const {
    if (worldCamera)
        if (const Camera* c = worldCamera->get<Camera>()) return c;
    return engine().mainCamera();
}

void Canvas::fitTo(const Camera& cam) {
    SceneNode& n = sceneNode();
    RectTransform* rt = n.get<RectTransform>();
    if (!rt) rt = &n.add<RectTransform>();
    float h = referenceResolution.y > 0 ? referenceResolution.y : 1920.0f;
    float w = h * cam.aspect();
    // A root canvas has no parent rect: its size is its size delta.
    resizeKeepingChildren(*rt, {w, h});
    float s = 2.0f * cam.orthographicSize / h;
    const SceneNode& cn = cam.sceneNode();
    glm::vec3 pos = cn.position() + cn.rotation() * glm::vec3(0, 0, planeDistance);
    if (n.localScale() != glm::vec3(s)) n.setLocalScale(glm::vec3(s));
    if (n.position() != pos) n.setPosition(pos);
    if (n.rotation() != cn.rotation()) n.setRotation(cn.rotation());
}

void Canvas::remapNodes(const NodeRemap& remap) { worldCamera = remap.map(worldCamera); }

// --- renderers -------------------------------------------------------------------------------------------------

SpriteRenderer::SpriteRenderer(const SpriteRenderer& o)
    : ComponentOf<SpriteRenderer>(o), sprite(o.sprite), color(o.color),
      material(o.material ? std::make_shared<Material>(*o.material) : nullptr), sortingLayerName(o.sortingLayerName),
      sortingOrder(o.sortingOrder), flipX(o.flipX), flipY(o.flipY), enabled(o.enabled), isVisible(false) {}

SpriteRenderer& SpriteRenderer::operator=(const SpriteRenderer& o) {
    if (this == &o) return *this;
    sprite = o.sprite;
    color = o.color;
    material = o.material ? std::make_shared<Material>(*o.material) : nullptr;
    sortingLayerName = o.sortingLayerName;
    sortingOrder = o.sortingOrder;
    flipX = o.flipX;
    flipY = o.flipY;
    enabled = o.enabled;
    return *this;
}

Bounds SpriteRenderer::bounds() const {
    const SceneNode& n = sceneNode();
    if (!sprite) return {n.position(), glm::vec3(0.0f)};
    Rect r = sprite->localRect();
    glm::vec3 c[4] = {n.transformPoint({r.xMin(), r.yMin(), 0}), n.transformPoint({r.xMax(), r.yMin(), 0}),
                      n.transformPoint({r.xMin(), r.yMax(), 0}), n.transformPoint({r.xMax(), r.yMax(), 0})};
    glm::vec3 lo = c[0], hi = c[0];
    for (const auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::fromMinMax(lo, hi);
}

Material& SpriteRenderer::editMaterial() {
    if (!material) {
        material = std::make_shared<Material>();
        material->name = "Sprites-Default";
    }
    return *material;
}

Image::Image(const Image& o)
    : ComponentOf<Image>(o), sprite(o.sprite), color(o.color),
      material(o.material ? std::make_shared<Material>(*o.material) : nullptr), raycastTarget(o.raycastTarget),
      preserveAspect(o.preserveAspect), type(o.type), fillAmount(o.fillAmount), enabled(o.enabled) {}

Image& Image::operator=(const Image& o) {
    if (this == &o) return *this;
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

void VideoPlayer::remapNodes(const NodeRemap& remap) { targetRawImage = remap.map(targetRawImage); }

// --- UI --------------------------------------------------------------------------------------------------------

static void remapCalls(std::vector<MethodCall>& calls, const NodeRemap& remap) {
    for (auto& c : calls) {
        c.target = remap.map(c.target);
        if (auto* n = std::get_if<Node>(&c.argument)) *n = remap.map(*n);
    }
}

void Button::click() {
    std::string name = sceneNode().name();
    for (const MethodCall& call : onClick) {
        try {
            engine().runCall(call);
        } catch (const std::exception& e) {
            Log::error("button \"" + name + "\": " + e.what());
        }
    }
    auto copy = listeners;
    for (auto& f : copy) {
        try {
            if (f) f();
        } catch (const std::exception& e) {
            Log::error("button \"" + name + "\": " + e.what());
        }
    }
}

void Button::remapNodes(const NodeRemap& remap) { remapCalls(onClick, remap); }

namespace {
// Cuts UTF-8 text after `limit` code points.
std::string cutCodePoints(const std::string& s, int limit) {
    if (limit <= 0) return s;
    int count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) {
            if (count == limit) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}
} // namespace

void InputField::setText(std::string value) {
    text = cutCodePoints(value, characterLimit);
    if (textComponent)
        if (Text* t = textComponent->get<Text>()) t->text = text;
}

void InputField::remapNodes(const NodeRemap& remap) {
    textComponent = remap.map(textComponent);
    placeholder = remap.map(placeholder);
    remapCalls(onEndEdit, remap);
}

Rect ScrollRect::viewportRect() const {
    Node vp = viewport ? viewport : node();
    const RectTransform* rt = vp->get<RectTransform>();
    return rt ? rt->rect() : Rect{};
}

Rect ScrollRect::contentRect() const {
    if (!content) return {};
    Node vp = viewport ? viewport : node();
    const RectTransform* rt = content->get<RectTransform>();
    if (!rt) return {};
    Rect r = rt->rect();
    glm::vec3 lo = vp->inverseTransformPoint(content->transformPoint({r.xMin(), r.yMin(), 0}));
    glm::vec3 hi = vp->inverseTransformPoint(content->transformPoint({r.xMax(), r.yMax(), 0}));
    return {std::min(lo.x, hi.x), std::min(lo.y, hi.y), std::abs(hi.x - lo.x), std::abs(hi.y - lo.y)};
}

float ScrollRect::horizontalNormalizedPosition() const {
    Rect v = viewportRect(), c = contentRect();
    float hidden = c.width - v.width;
    if (hidden <= 0) return c.x < v.x ? 1.0f : 0.0f;
    return (v.x - c.x) / hidden;
}

float ScrollRect::verticalNormalizedPosition() const {
    Rect v = viewportRect(), c = contentRect();
    float hidden = c.height - v.height;
    if (hidden <= 0) return c.y > v.y ? 1.0f : 0.0f;
    // 0 = content's bottom at the viewport's bottom, 1 = its top at the viewport's top.
    return (v.y - c.y) / hidden;
}

static void moveContent(const ScrollRect& s, glm::vec2 deltaInViewport) {
    if (!s.content) return;
    Node vp = s.viewport ? s.viewport : s.node();
    glm::vec3 inVp = vp->inverseTransformPoint(s.content->position());
    inVp += glm::vec3(deltaInViewport, 0.0f);
    s.content->setPosition(vp->transformPoint(inVp));
}

void ScrollRect::setHorizontalNormalizedPosition(float value) {
    Rect v = viewportRect(), c = contentRect();
    float hidden = c.width - v.width;
    if (hidden <= 0) return;
    float desiredMin = v.x - std::clamp(value, 0.0f, 1.0f) * hidden;
    moveContent(*this, {desiredMin - c.x, 0.0f});
}

void ScrollRect::setVerticalNormalizedPosition(float value) {
    Rect v = viewportRect(), c = contentRect();
    float hidden = c.height - v.height;
    if (hidden <= 0) return;
    float desiredMin = v.y - std::clamp(value, 0.0f, 1.0f) * hidden;
    moveContent(*this, {0.0f, desiredMin - c.y});
}

SceneNode& ScrollRect::viewportNode() const { return viewport ? *viewport : sceneNode(); }

void ViewportMarks::visit(const SceneNode& node) {
    if (const auto* s = node.get<ScrollRect>(); s && s->enabled) viewports_.push_back(&s->viewportNode());
}

bool ViewportMarks::clips(const SceneNode& node) const {
    return std::find(viewports_.begin(), viewports_.end(), &node) != viewports_.end();
}

void ScrollRect::remapNodes(const NodeRemap& remap) {
    content = remap.map(content);
    viewport = remap.map(viewport);
}

// --- audio and physics ------------------------------------------------------------------------------------------

void AudioSource::play() { engine().audio().play(*this); }
void AudioSource::stop() { engine().audio().stop(*this); }
void AudioSource::pause() { engine().audio().pause(*this); }
void AudioSource::playOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
    if (!oneShotClip) return;
    engine().audio().playOneShot(*this, *oneShotClip, volumeScale);
}
bool AudioSource::isPlaying() const { return engine().audio().isPlaying(*this); }

void Rigidbody2D::addForce(glm::vec2 force, ForceMode2D mode) { engine().physics().addForce(*this, force, mode); }

glm::vec2 CircleCollider2D::worldCenter() const { return glm::vec2(sceneNode().transformPoint({offset, 0.0f})); }
float CircleCollider2D::worldRadius() const {
    glm::vec3 s = sceneNode().lossyScale();
    return radius * std::max(std::abs(s.x), std::abs(s.y));
}

glm::vec2 BoxCollider2D::worldCenter() const { return glm::vec2(sceneNode().transformPoint({offset, 0.0f})); }
glm::vec2 BoxCollider2D::worldSize() const {
    glm::vec3 s = sceneNode().lossyScale();
    return {size.x * std::abs(s.x), size.y * std::abs(s.y)};
}

std::vector<glm::vec2> EdgeCollider2D::worldPoints() const {
    std::vector<glm::vec2> out;
    out.reserve(points.size());
    for (const glm::vec2& p : points) out.emplace_back(sceneNode().transformPoint({p + offset, 0.0f}));
    return out;
}

} // namespace engine
