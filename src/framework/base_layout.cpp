// Fitting sprites and UI rectangles to the screen, view corners, sizes, placement, life bars and
// scroll views. "Width" and "height" of a UI rectangle are its size delta, except for the scroll
// position of ScrollToCoreWidth, which measures drawn rectangles.
#include "framework/Base.h"

#include <algorithm>
#include <charconv>

#include "platform/core/device.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

namespace {

// Shortest text that reads back as the same float, for the layout log lines.
std::string floatText(float v) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
}

engine::Camera& mainCamera(engine::Engine& eng) {
    engine::Camera* cam = eng.mainCamera();
    if (!cam)
        throw engine::MissingComponentError("no main camera in the scene");
    return *cam;
}

// Half the sprite's own size in its local units, before any node scale.
glm::vec2 spriteExtents(const engine::SpriteRenderer& sr) {
    return sr.sprite ? sr.sprite->extents() : glm::vec2(0.f);
}

const engine::SpriteRenderer& spriteOf(const engine::Node& gm) {
    const auto& sr = gm->require<engine::SpriteRenderer>();
    if (!sr.sprite)
        throw engine::MissingComponentError("\"" + gm->name() + "\" has no sprite");
    return sr;
}

// The view's width over the sprite, in scale units: (2o / H) * W / (2 ex), in this order.
float fillScaleX(engine::Engine& eng, const engine::Camera& cam, glm::vec2 ext) {
    const float o = cam.orthographicSize;
    const float W = static_cast<float>(eng.screenWidth());
    const float H = static_cast<float>(eng.screenHeight());
    return 2.f * o / H * W / (2.f * ext.x);
}

float fillScaleY(const engine::Camera& cam, glm::vec2 ext) {
    return 2.f * cam.orthographicSize / (2.f * ext.y);
}

void moveToCamera(const engine::Camera& cam, engine::SceneNode& n) {
    const glm::vec3 c = cam.sceneNode().position();
    n.setPosition(glm::vec3(c.x, c.y, 0.f));
}

float canvasHeightOf(const engine::SceneNode& canvasNode) {
    return canvasNode.require<engine::RectTransform>().rect().height;
}

} // namespace

// --- filling the view ----------------------------------------------------------------------------------

void Base::FillScreen(Node gm) {
    engine::Camera& cam = mainCamera(engine());
    const glm::vec2 ext = spriteExtents(spriteOf(gm));
    // z goes to 0, not 1: the game's backgrounds never need depth scale.
    gm->setLocalScale(glm::vec3(fillScaleX(engine(), cam, ext), fillScaleY(cam, ext), 0.f));
    moveToCamera(cam, *gm);
}

void Base::FillScreen(Node gm, int Size) {
    engine::Camera& cam = mainCamera(engine());
    const glm::vec2 ext = spriteExtents(spriteOf(gm));
    const float k = static_cast<float>(Size);
    gm->setLocalScale(glm::vec3(fillScaleX(engine(), cam, ext) * k, fillScaleY(cam, ext) * k, 0.f));
    moveToCamera(cam, *gm);
}

void Base::FillScreen(const std::string& target) {
    FillScreen(engine().find(target));
}

void Base::FillScreenWidth(Node gm) {
    engine::Camera& cam = mainCamera(engine());
    const glm::vec2 ext = spriteExtents(spriteOf(gm));
    const glm::vec3 s = gm->localScale();
    gm->setLocalScale(glm::vec3(fillScaleX(engine(), cam, ext) * 1.3f, s.y, 0.f));
    moveToCamera(cam, *gm);
}

void Base::FillScreenHeight(Node gm) {
    engine::Camera& cam = mainCamera(engine());
    const glm::vec2 ext = spriteExtents(spriteOf(gm));
    const glm::vec3 s = gm->localScale();
    gm->setLocalScale(glm::vec3(s.x, fillScaleY(cam, ext), 0.f));
    moveToCamera(cam, *gm);
}

void Base::FillScreenDochi(Node gm) {
    engine::Camera& cam = mainCamera(engine());
    const glm::vec3 drawn = spriteOf(gm).bounds().size();
    const float screenH = 2.f * cam.orthographicSize;
    const float screenW = screenH * cam.aspect();
    engine::Log::info("Sprite Width: " + floatText(drawn.x));
    engine::Log::info("Sprite Height: " + floatText(drawn.y));
    engine::Log::info("Screen Width: " + floatText(screenW));
    engine::Log::info("Screen Height: " + floatText(screenH));
    // The limiting side touches the view; the aspect is kept.
    const float ratio = std::max(drawn.y / screenH, drawn.x / screenW);
    if (ratio > 0.f)
        gm->setLocalScale(gm->localScale() / ratio);
    moveToCamera(cam, *gm);
}

// --- view corners --------------------------------------------------------------------------------------

glm::vec3 Base::CamLeftBottom() {
    camLeftBottom = _mainCamera->viewportToWorld(glm::vec3(0.f, 0.f, 0.f));
    return camLeftBottom;
}

glm::vec3 Base::CamRightTop() {
    // z 1: one unit in front of the camera, as the corner anchors expect.
    camRightTop = _mainCamera->viewportToWorld(glm::vec3(1.f, 1.f, 1.f));
    return camRightTop;
}

// --- UI heights ----------------------------------------------------------------------------------------

void Base::SetDisplaySize(Node gm) {
    auto& rt = gm->require<engine::RectTransform>();
    const float newH = canvasHeightOf(*GO("Canvas"));
    const float oldH = rt.sizeDelta.y;
    rt.sizeDelta.y = newH;
    // Half the change down: with a centred pivot the top edge stays where it was.
    const glm::vec3 p = gm->localPosition();
    gm->setLocalPosition(glm::vec3(p.x, p.y - (newH - oldH) / 2.f, 0.f));
}

void Base::SetDisplaySize(Node gm, float brt) {
    if (brt == 0.f)
        return; // no height to divide into: the node stays as it is
    auto& rt = gm->require<engine::RectTransform>();
    const float newH = canvasHeightOf(*GO("Canvas")) / brt;
    const float oldH = rt.sizeDelta.y;
    rt.sizeDelta.y = newH;
    engine::Log::info("fy3>-" + floatText(newH - oldH));
    const glm::vec3 p = gm->localPosition();
    gm->setLocalPosition(glm::vec3(p.x, p.y - (newH - oldH) / 2.f, 0.f));
}

float Base::GetHeightCanvasRate(float rt) const {
    return canvasHeightOf(canvas->sceneNode()) * rt;
}

void Base::SetHeightCanvasRate(Node g, float rt) {
    g->require<engine::RectTransform>().sizeDelta.y = GetHeightCanvasRate(rt);
}

// --- sizes ---------------------------------------------------------------------------------------------

glm::vec3 Base::Size(Node gm) const {
    if (auto* rt = gm->get<engine::RectTransform>())
        return glm::vec3(rt->sizeDelta, 0.f);
    const glm::vec3 drawn = gm->require<engine::SpriteRenderer>().bounds().size();
    return glm::vec3(drawn.x, drawn.y, 0.f);
}

glm::vec3 Base::Size2(Node gm) const {
    if (auto* rt = gm->get<engine::RectTransform>())
        return glm::vec3(rt->sizeDelta, 0.f);
    const glm::vec2 ext = spriteExtents(gm->require<engine::SpriteRenderer>());
    return glm::vec3(2.f * ext.x, 2.f * ext.y, 0.f);
}

glm::vec3 Base::ObjSize(Node gm) const {
    if (auto* rt = gm->get<engine::RectTransform>())
        return glm::vec3(rt->sizeDelta, 0.f);
    // The drawn size already holds the node's scale; the game multiplies by it once more and its
    // layouts are tuned to that.
    const glm::vec3 drawn = gm->require<engine::SpriteRenderer>().bounds().size();
    const glm::vec3 s = gm->localScale();
    return glm::vec3(drawn.x * s.x, drawn.y * s.y, 0.f);
}

// --- sprite corners ------------------------------------------------------------------------------------

namespace {

glm::vec3 spriteCorner(const engine::Node& gm, float sx, float sy) {
    const auto& sr = gm->require<engine::SpriteRenderer>();
    const glm::vec2 ext = spriteExtents(sr);
    return sr.sceneNode().transformPoint(glm::vec3(sx * ext.x, sy * ext.y, 0.f));
}

} // namespace

glm::vec3 Base::GetSpriteTopLeftPosition(Node gm) const {
    return spriteCorner(gm, -1.f, 1.f);
}
glm::vec3 Base::GetSpriteTopRightPosition(Node gm) const {
    return spriteCorner(gm, 1.f, 1.f);
}
glm::vec3 Base::GetSpriteBottomLeftPosition(Node gm) const {
    return spriteCorner(gm, -1.f, -1.f);
}
glm::vec3 Base::GetSpriteBottomRightPosition(Node gm) const {
    return spriteCorner(gm, 1.f, -1.f);
}

void Base::SpritePos(Node gm) {
    if (!gm || !gm->get<engine::SpriteRenderer>())
        return;
    SpriteLeftTop = GetSpriteTopLeftPosition(gm);
    const glm::vec3 size = ObjSize(gm);
    SpriteRightBottom = glm::vec3(SpriteLeftTop.x + size.x, SpriteLeftTop.y - size.y, 0.f);
}

// --- view tests and random points ----------------------------------------------------------------------

void Base::WindowOutDestry() {
    const glm::vec3 p = self().position();
    const glm::vec3 s = Size(node());
    const glm::vec3 lb = CamLeftBottom();
    const glm::vec3 rt = CamRightTop();
    // Strict: a node exactly one unit out stays.
    const bool out = rt.y < (p.y - s.y / 2.f) - 1.f || rt.x < (p.x - s.x / 2.f) - 1.f ||
                     lb.y > (p.y + s.y / 2.f) + 1.f || lb.x > (p.x + s.x / 2.f) + 1.f;
    if (out)
        self().destroy();
}

bool Base::ifCameraIn(glm::vec3 ps) {
    try {
        const glm::vec3 lb = CamLeftBottom();
        const glm::vec3 rt = CamRightTop();
        return lb.x <= ps.x && ps.x <= rt.x && lb.y <= ps.y && ps.y <= rt.y;
    } catch (...) {
        return false;
    }
}

glm::vec2 Base::RandomCanvasPosition() {
    engine::Camera& cam = mainCamera(engine());
    const glm::vec3 a = cam.viewportToWorld(glm::vec3(0.f, 0.f, 0.f));
    const glm::vec3 b = cam.viewportToWorld(glm::vec3(1.f, 1.f, 0.f));
    engine::Device& dev = engine().device();
    const float x = dev.range(a.x, b.x); // x is drawn first
    const float y = dev.range(a.y, b.y);
    return glm::vec2(x, y);
}

glm::vec3 Base::RanVec(Node gm, float r) {
    const glm::vec3 lp = gm->localPosition();
    engine::Device& dev = engine().device();
    const float x = lp.x + dev.range(-r, r); // x is drawn first
    const float y = lp.y + dev.range(-r, r);
    return glm::vec3(x, y, 0.f);
}

// --- placing nodes -------------------------------------------------------------------------------------

void Base::SetPosi(Node g) {
    const glm::vec3 p = g->position();
    self().setPosition(glm::vec3(p.x, p.y, 0.f));
}

void Base::SetPosiTrg(Node trg) {
    const glm::vec3 p = self().position();
    trg->setPosition(glm::vec3(p.x, p.y, 0.f));
}

void Base::SetPosi(const std::string& trg1, const std::string& trg2) {
    Node from = engine().find(trg1);
    Node to = engine().find(trg2);
    const glm::vec3 p = from->position();
    to->setPosition(glm::vec3(p.x, p.y, 0.f));
}

glm::vec3 Base::GetPosi(Node g) const {
    try {
        const glm::vec3 p = g->position();
        return glm::vec3(p.x, p.y, 0.f);
    } catch (...) {
        return glm::vec3(0.f);
    }
}

// --- bars and scroll views -----------------------------------------------------------------------------

void Base::LifeBar(Node bar, float lif, float lifbs) {
    auto it = _liftb.find(bar);
    if (it == _liftb.end()) {
        const glm::vec3 s = bar->localScale();
        it = _liftb.emplace(bar, glm::vec2(s.x, s.y)).first;
    }
    if (lifbs == 0.f)
        return; // no full value to divide by: the bar stays as it is
    bar->setLocalScale(glm::vec3(lif / lifbs * it->second.x, it->second.y, 0.f));
}

void Base::ScrollViewContentsPosiSet(Node ScrollView, Node Contents, int index) {
    try {
        const float a = ScrollView->require<engine::RectTransform>().sizeDelta.y;
        const float b = Contents->require<engine::RectTransform>().sizeDelta.y;
        if (b <= a)
            return; // everything fits
        const int n = Contents->childCount();
        if (n == 0)
            return; // no rows to scroll to
        const float v =
            1.f - ((static_cast<float>(index) + 0.5f) / static_cast<float>(n) - 0.5f * a / b) / (1.f - a / b);
        ScrollView->require<engine::ScrollRect>().setVerticalNormalizedPosition(std::clamp(v, 0.f, 1.f));
    } catch (...) {
    }
}

float Base::ScrollToCoreWidth(engine::ScrollRect* scrollRect, Node go, float align) {
    if (!scrollRect)
        return 0.f;
    const float a = scrollRect->contentRect().width;
    const float b = scrollRect->viewportRect().width;
    if (a < b)
        return 0.f;
    engine::Log::info("contentW>=" + floatText(a));
    if (a == b)
        return 0.f; // nothing to scroll: the position stays
    const float c = GetPosX(go);
    const float w = go->require<engine::RectTransform>().rect().width;
    const float v = std::clamp((a + c + w * align - b * align) / (a - b), 0.f, 1.f);
    scrollRect->setHorizontalNormalizedPosition(v);
    return v;
}

float Base::GetPosX(Node transform) const {
    const auto& rt = transform->require<engine::RectTransform>();
    return transform->localPosition().x + rt.rect().xMin();
}

} // namespace game
