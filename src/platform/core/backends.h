#pragma once
// Hook points where the backends plug into the core: physics is stepped in the fixed step, the
// renderer is called in the draw phase, audio sources play through the audio backend. Each has a
// headless implementation in src/platform/headless so the engine runs without a window.
#include "platform/core/assets.h"
#include "platform/physics/physics_components.h"
#include "platform/core/scene_node.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace engine {

class Engine;
struct AudioSource;
struct Camera;

// One contact that began during a physics step; dispatched to both nodes' scripts after the step.
struct ContactEvent {
    Node a;
    Node b;
    bool trigger = false; // true when either collider is a trigger
};

class Physics {
public:
    virtual ~Physics() = default;
    // Advances the world by dt and appends the contacts that began to `contacts`.
    virtual void step(Engine& engine, float dt, std::vector<ContactEvent>& contacts) = 0;
    virtual void addForce(Rigidbody2D& body, glm::vec2 force, ForceMode2D mode) = 0;
    // Lifetime notices so a backend can drop what it made for a component or node.
    virtual void componentRemoved(Component& c) {}
    virtual void nodeDestroyed(SceneNode& n) {}
    // A scene was unloaded (its nodes are already gone).
    virtual void sceneUnloaded() {}
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void draw(Engine& engine) = 0;
    virtual void nodeDestroyed(SceneNode& n) {}
    // Renders `camera` once into an off-screen image of width x height and reads it back as 24-bit
    // RGB rows from the top; false when this backend cannot draw pixels.
    virtual bool renderToRgb(Engine& engine, const Camera& camera, int width, int height,
                             std::vector<std::uint8_t>& rgb) {
        return false;
    }
    // A scene is about to load (its fade-out runs): `pictures` lists the picture files it is likely
    // to draw, and may be called on any thread. A backend may decode them meanwhile, off the frame
    // thread; one without pixels ignores it.
    virtual void prepare(std::function<std::vector<std::filesystem::path>()> pictures) {}
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void play(AudioSource& source) = 0;
    virtual void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) = 0;
    virtual void stop(AudioSource& source) = 0;
    virtual void pause(AudioSource& source) { stop(source); }
    virtual bool isPlaying(const AudioSource& source) const = 0;
    // Called once per frame with the frame time (lets a backend end sounds, follow volume changes).
    virtual void update(Engine& engine, float dt) {}
    virtual void componentRemoved(Component& c) {}
};

} // namespace engine
