#pragma once
// Backends of the headless engine: physics by a small integrator without contacts, a renderer that
// only counts frames, and audio that records every play so tests can read the sounds played.
#include "platform/core/backends.h"
#include "platform/physics/physics_components.h"

#include <map>
#include <string>
#include <vector>

namespace engine {

// Moves dynamic bodies by their velocity and gravity; reports no contacts.
class SimplePhysics : public Physics {
public:
    glm::vec2 gravity{0.0f, -9.81f};
    void step(Engine& engine, float dt, std::vector<ContactEvent>& contacts) override;
    void addForce(Rigidbody2D& body, glm::vec2 force, ForceMode2D mode) override;
    void componentRemoved(Component& c) override;

private:
    std::map<const Rigidbody2D*, glm::vec2> pendingForces_;
};

class NullRenderer : public Renderer {
public:
    void draw(Engine& engine) override { ++frames_; }
    int framesDrawn() const { return frames_; }
    // Without pixels of its own, a capture holds the camera's background colour all over, so
    // code that takes screenshots runs headless.
    bool renderToRgb(Engine& engine, const Camera& camera, int width, int height,
                     std::vector<std::uint8_t>& rgb) override;

private:
    int frames_ = 0;
};

struct PlayedSound {
    std::string clipPath; // resource path of the clip
    std::string clipName;
    std::string nodeName;
    float volume = 1.0f; // the source's volume times the one-shot scale
    float pitch = 1.0f;
    bool oneShot = false;
    bool loop = false;
};

class HeadlessAudio : public AudioBackend {
public:
    void play(AudioSource& source) override;
    void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void stop(AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void update(Engine& engine, float dt) override;
    void componentRemoved(Component& c) override;

    const std::vector<PlayedSound>& played() const { return played_; }
    void clear() { played_.clear(); }

private:
    std::vector<PlayedSound> played_;
    // Sources playing and the time left (negative = until stopped).
    std::map<const AudioSource*, float> playing_;
};

} // namespace engine
