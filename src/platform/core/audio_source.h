#pragma once
// A sound emitter on a node. Playing goes through the engine's audio backend; the headless backend
// records what was played so tests can read it.
#include "platform/core/assets.h"
#include "platform/core/component.h"

namespace engine {

struct AudioSource : ComponentOf<AudioSource> {
    static constexpr const char* kTypeName = "AudioSource";

    AudioClipPtr clip;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    bool enabled = true;

    void play();
    void stop();
    void pause();
    void playOneShot(const AudioClipPtr& oneShotClip, float volumeScale = 1.0f);
    bool isPlaying() const;
};

} // namespace engine
