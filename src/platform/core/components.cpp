/*
 * Implements the behaviour of the camera, sprite and audio components on top of their node and the
 * engine. The camera converts between world, viewport (0 to 1 across the view) and screen pixels;
 * the screen conversions are chained through the viewport ones, so both depend on the same aspect
 * and orthographic size. The sprite renderer copies its material deeply, so no two renderers share
 * one through copying. The audio source keeps no playback logic here and passes each request, with
 * itself, to the engine's audio.
 */
#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/sprite_renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- Camera -----------------------------------------------------------------------------------------------

float Camera::aspect() const {
    // An override of zero or less counts as none. A 1080 x 1920 screen gives 0.5625, and a screen
    // without height gives 1 rather than a division by zero.
    if (aspectOverride && *aspectOverride > 0)
        return *aspectOverride;
    int w = pixelWidth(), h = pixelHeight();
    return h > 0 ? static_cast<float>(w) / static_cast<float>(h) : 1.0f;
}
int Camera::pixelWidth() const {
    return engine().screenWidth();
}
int Camera::pixelHeight() const {
    return engine().screenHeight();
}

glm::vec3 Camera::viewportToWorld(glm::vec3 v) const {
    const SceneNode& n = sceneNode();
    // The orthographic size is half the view's height. With size 5 and aspect 0.5625 the half
    // width is 2.8125, so viewport (1, 0.5) lies 2.8125 to the right of the centre. The node's
    // scale plays no part.
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    glm::vec3 local{(v.x - 0.5f) * 2.0f * halfW, (v.y - 0.5f) * 2.0f * halfH, v.z};
    return n.position() + n.rotation() * local;
}

glm::vec3 Camera::worldToViewport(glm::vec3 w) const {
    const SceneNode& n = sceneNode();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    // Undoes viewportToWorld step by step: take off the position, turn back the rotation, then
    // divide by the full extents. The orthographic size must not be zero.
    glm::vec3 local = glm::inverse(n.rotation()) * (w - n.position());
    return {local.x / (2.0f * halfW) + 0.5f, local.y / (2.0f * halfH) + 0.5f, local.z};
}

glm::vec3 Camera::viewportToScreen(glm::vec3 v) const {
    return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}
glm::vec3 Camera::screenToViewport(glm::vec3 s) const {
    // At least 1, so that an empty screen doesn't divide by zero.
    float w = static_cast<float>(std::max(1, pixelWidth())),
          h = static_cast<float>(std::max(1, pixelHeight()));
    return {s.x / w, s.y / h, s.z};
}
glm::vec3 Camera::worldToScreen(glm::vec3 w) const {
    return viewportToScreen(worldToViewport(w));
}
glm::vec3 Camera::screenToWorld(glm::vec3 s) const {
    return viewportToWorld(screenToViewport(s));
}

// The view as an upright rectangle about the node's position; rotation is not taken into account,
// unlike in viewportToWorld.
Rect Camera::worldView() const {
    glm::vec3 p = sceneNode().position();
    float halfH = orthographicSize, halfW = orthographicSize * aspect();
    return {p.x - halfW, p.y - halfH, 2 * halfW, 2 * halfH};
}

// --- sprites
// ---------------------------------------------------------------------------------------------------

SpriteRenderer::SpriteRenderer(const SpriteRenderer& o)
    : ComponentOf<SpriteRenderer>(o), sprite(o.sprite), color(o.color),
      material(o.material ? std::make_shared<Material>(*o.material) : nullptr),
      sortingLayerName(o.sortingLayerName), sortingOrder(o.sortingOrder), flipX(o.flipX), flipY(o.flipY),
      enabled(o.enabled), isVisible(false) {}

// Takes over the settings but leaves isVisible alone, as that is this renderer's own state; the
// copy constructor starts it at false.
SpriteRenderer& SpriteRenderer::operator=(const SpriteRenderer& o) {
    if (this == &o)
        return *this;
    sprite = o.sprite;
    color = o.color;
    // A fresh copy, so editMaterial() on one renderer doesn't change the other.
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
    // Without a sprite the box has no size and sits at the node's position.
    if (!sprite)
        return {n.position(), glm::vec3(0.0f)};
    Rect r = sprite->localRect();
    glm::vec3 c[4] = {n.transformPoint({r.xMin(), r.yMin(), 0}), n.transformPoint({r.xMax(), r.yMin(), 0}),
                      n.transformPoint({r.xMin(), r.yMax(), 0}), n.transformPoint({r.xMax(), r.yMax(), 0})};
    // All four corners are needed because the node may be rotated: a 2 x 1 sprite turned by 90
    // degrees has a box 1 wide and 2 high.
    glm::vec3 lo = c[0], hi = c[0];
    for (const auto& p : c) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::fromMinMax(lo, hi);
}

Material& SpriteRenderer::editMaterial() {
    // Made on first use, so a renderer whose material is never edited can keep a null one. Calling
    // this is therefore a change to the renderer, even if the caller only reads the result.
    if (!material) {
        material = std::make_shared<Material>();
        material->name = "Sprites-Default";
    }
    return *material;
}

// --- audio
// ------------------------------------------------------------------------------------------------------

void AudioSource::play() {
    engine().audio().play(*this);
}
void AudioSource::stop() {
    engine().audio().stop(*this);
}
void AudioSource::pause() {
    engine().audio().pause(*this);
}
void AudioSource::playOneShot(const AudioClipPtr& oneShotClip, float volumeScale) {
    // A null clip is ignored, since the engine's audio takes the clip by dereference.
    if (!oneShotClip)
        return;
    engine().audio().playOneShot(*this, *oneShotClip, volumeScale);
}
bool AudioSource::isPlaying() const {
    return engine().audio().isPlaying(*this);
}

} // namespace engine
