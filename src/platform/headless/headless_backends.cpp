/*
 * Simulates enough motion, sound and drawing for game code to run without devices. Continuous
 * forces wait in a map until a step reaches their body, while impulses change its velocity at
 * once. Sounds are logged and also tracked by time left, which update() counts down. Both maps are
 * keyed by component address, so componentRemoved() must drop an entry before that address can be
 * used again.
 */
#include "platform/headless/headless_backends.h"

#include "platform/core/audio_source.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/physics/physics_components.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SimplePhysics::step(Engine& engine, float dt, std::vector<ContactEvent>& contacts) {
    for (const Node& h : engine.allNodes()) {
        SceneNode& n = *h;
        if (!n.activeInHierarchy() || n.isTemplatePrototype())
            continue;
        for (Rigidbody2D* rb : n.getAll<Rigidbody2D>()) {
            if (!rb->simulated || rb->bodyType == BodyType::Static)
                continue;
            if (auto it = pendingForces_.find(rb); it != pendingForces_.end()) {
                // The summed force acts for one step: force 10 on mass 2 with dt 0.02 adds 0.1 to
                // the velocity. The entry is erased even when it could not be applied, so it does
                // not act later.
                if (rb->bodyType == BodyType::Dynamic && rb->mass > 0)
                    rb->velocity += it->second / rb->mass * dt;
                pendingForces_.erase(it);
            }
            if (rb->bodyType == BodyType::Dynamic) {
                // Velocity changes before position, so gravity moves a resting body in this same
                // step.
                rb->velocity += gravity * rb->gravityScale * dt;
                // The factor stays between 0 and 1, so strong drag slows a body without reversing
                // it: drag 2 with dt 0.5 halves the velocity.
                if (rb->drag > 0)
                    rb->velocity *= 1.0f / (1.0f + dt * rb->drag);
            }
            glm::vec3 p = n.position();
            n.setPosition({p.x + rb->velocity.x * dt, p.y + rb->velocity.y * dt, p.z});
            if (!rb->freezeRotation && rb->angularVelocity != 0.0f) {
                glm::vec3 e = n.eulerAngles();
                n.setEulerAngles({e.x, e.y, e.z + rb->angularVelocity * dt});
            }
        }
    }
}

void SimplePhysics::addForce(Rigidbody2D& body, glm::vec2 force, ForceMode2D mode) {
    if (body.bodyType != BodyType::Dynamic)
        return;
    if (mode == ForceMode2D::Impulse) {
        if (body.mass > 0)
            body.velocity += force / body.mass;
    } else {
        pendingForces_[&body] += force;
    }
}

void SimplePhysics::componentRemoved(Component& c) {
    if (auto* rb = dynamic_cast<Rigidbody2D*>(&c))
        pendingForces_.erase(rb);
}

void HeadlessAudio::play(AudioSource& source) {
    if (!source.clip)
        return;
    played_.push_back({source.clip->path, source.clip->name, source.sceneNode().name(), source.volume,
                       source.pitch, false, source.loop});
    // Pitch shortens the time: 3 seconds at pitch 1.5 last 2. The floor of 0.01 keeps a zero or
    // negative pitch from dividing by zero or yielding a negative time, which would mean playing
    // until stopped.
    float left =
        source.loop || source.clip->length <= 0 ? -1.0f : source.clip->length / std::max(0.01f, source.pitch);
    // A clip of unknown length plays for the frame it was started in.
    if (!source.loop && source.clip->length <= 0)
        left = 0.0f;
    playing_[&source] = left;
}

void HeadlessAudio::playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    played_.push_back({clip.path, clip.name, source.sceneNode().name(), source.volume * volumeScale,
                       source.pitch, true, false});
    // A one-shot keeps its source busy until it has finished, as pooled players expect.
    const float left = clip.length <= 0 ? 0.0f : clip.length / std::max(0.01f, source.pitch);
    // Overlapping sounds keep the longest time: with 1.0 left, a one-shot of 0.4 changes nothing.
    // A negative entry stays as it is.
    auto it = playing_.find(&source);
    if (it == playing_.end())
        playing_[&source] = left;
    else if (it->second >= 0 && it->second < left)
        it->second = left;
}

void HeadlessAudio::stop(AudioSource& source) {
    playing_.erase(&source);
}

bool HeadlessAudio::isPlaying(const AudioSource& source) const {
    return playing_.count(&source) > 0;
}

void HeadlessAudio::update(Engine& engine, float dt) {
    for (auto it = playing_.begin(); it != playing_.end();) {
        if (it->second < 0) {
            ++it;
            continue;
        }
        it->second -= dt;
        // An entry of 0 is reported as playing until this update removes it.
        if (it->second <= 0)
            it = playing_.erase(it);
        else
            ++it;
    }
}

void HeadlessAudio::componentRemoved(Component& c) {
    if (auto* a = dynamic_cast<AudioSource*>(&c))
        playing_.erase(a);
}

bool NullRenderer::renderToRgb(Engine&, const Camera& camera, int width, int height,
                               std::vector<std::uint8_t>& rgb) {
    if (width <= 0 || height <= 0)
        return false;
    auto channel = [](float v) {
        // Clamped first, so the rounded value fits a byte: 0.5 becomes 127.5, then 128.
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    };
    const std::uint8_t px[3] = {channel(camera.backgroundColor.r), channel(camera.backgroundColor.g),
                                channel(camera.backgroundColor.b)};
    // The cast comes before the products, so they are not computed in int, where a large image
    // could overflow.
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3)
        std::copy(px, px + 3, rgb.begin() + static_cast<long>(i));
    return true;
}

} // namespace engine
