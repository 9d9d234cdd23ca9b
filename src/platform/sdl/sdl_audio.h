#pragma once
// Audio sources through SDL_mixer. Each source owns at most one "main" channel (play / stop /
// is-playing, looping) and fires one-shots on free channels; chunks are decoded once per file.
// SDL_mixer has no pitch control, so a pitched sound is resampled once per (file, pitch step).
#include "platform/core/backends.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine::sdl {

class MixerAudio : public AudioBackend {
public:
    MixerAudio();
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    // False when no audio device could be opened; every call is then a quiet no-op.
    bool ok() const { return open_; }
    // Holds every channel while the application is in the background, and lets them go on.
    void pauseAll(bool paused);

    void play(AudioSource& source) override;
    void playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) override;
    void stop(AudioSource& source) override;
    bool isPlaying(const AudioSource& source) const override;
    void update(Engine& engine, float dt) override;
    void componentRemoved(Component& c) override;

    // Bytes of the decoded clips' samples, and of the memory holding them.
    std::size_t clipBytes() const;
    std::size_t clipBytesHeld() const;

private:
    Mix_Chunk* chunk(const AudioClip& clip, float pitch);
    int start(const AudioSource& source, Mix_Chunk* c, float volume, bool loop);
    static int mixerVolume(float v);

    bool open_ = false;
    std::map<std::pair<std::string, int>, Mix_Chunk*> chunks_;
    // Which source's main sound a channel plays, and which source fired each channel at all.
    std::vector<const AudioSource*> mainOwner_;
    std::vector<const AudioSource*> anyOwner_;
    std::vector<float> baseVolume_; // one-shot scale per channel, so source volume changes follow
    std::unordered_map<const AudioSource*, int> mainChannel_;
};

} // namespace engine::sdl
