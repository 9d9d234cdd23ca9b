#pragma once
// Hook points where the parts above the core plug into it: physics is stepped in the fixed step,
// the renderer is called in the draw phase, audio sources play through the audio backend, the UI
// lays out canvases and dispatches the pointer in the input phase, and device services update
// there too. An engine starts with the No* stand-ins below (nothing moves, draws or sounds, no UI);
// whoever composes it (src/platform/compose) installs Box2D physics, the UI, the services and a
// backend (headless or SDL).
#include "platform/core/assets.h"
#include "platform/core/scene_node.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

namespace engine {

class Engine;
struct AudioSource;
struct Camera;
struct Rigidbody2D;
enum class ForceMode2D; // physics/physics_components.h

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
    // The body's touches begin again at the next step: one it moves into (its velocity, with the
    // forces added for that step, heads toward the other) is reported as begun; one it moves out of
    // is not, until the two have come apart and touch again.
    virtual void freshTouches(Rigidbody2D& body) {}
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
    // Before the first scene's first frame, after prepare() was told of it: waits until its pictures
    // are decoded and makes them ready to draw, so that frame does not decode them itself.
    virtual void finishPrepare() {}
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

// The canvases and pointer events (src/platform/ui). In the input phase the canvases are laid out
// first and the pointer is dispatched after the device services, so a pointer an advert took never
// reaches the game.
class UiSystem {
public:
    virtual ~UiSystem() = default;
    virtual void layout(Engine& engine) = 0;
    virtual void dispatchPointer(Engine& engine) = 0;
    // The topmost node under a screen point that takes pointer events, or null.
    virtual Node pointerTarget(Engine& engine, glm::vec2 screen) = 0;
};

// A device service that updates once in each frame's input phase (adverts, notifications, video),
// in the order the services were given to the engine.
class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void update(Engine& engine, float dt) = 0;
    // Once, as the engine shuts down after every script was told it goes: what the service still
    // has under way that must outlive the process (a file being written) is done when it returns.
    virtual void finish(Engine&) {}
};

// The stand-ins of an engine that was given no backend of that kind.
class NoPhysics : public Physics {
public:
    void step(Engine&, float, std::vector<ContactEvent>&) override {}
    void addForce(Rigidbody2D&, glm::vec2, ForceMode2D) override {}
};

class NoRenderer : public Renderer {
public:
    void draw(Engine&) override {}
};

class NoAudio : public AudioBackend {
public:
    void play(AudioSource&) override {}
    void playOneShot(AudioSource&, const AudioClip&, float) override {}
    void stop(AudioSource&) override {}
    bool isPlaying(const AudioSource&) const override { return false; }
};

} // namespace engine
