/*
 * Turns play requests into decoded chunks on mixer channels and tracks, per channel, which source
 * started the sound. play and playOneShot both fetch a chunk from the cache and hand it to start,
 * which records the owner; play then also claims the channel as the source's main one. update has
 * to run regularly: it releases finished channels and reapplies volumes. The owner tables hold
 * plain pointers, so componentRemoved must run before a source's memory goes.
 */
#include "platform/sdl/sdl_audio.h"

#include "platform/core/audio_source.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace engine::sdl {
namespace {
// Also the length of the per-channel tables, so a channel number below this is a valid index. With
// all 32 busy, a new sound is dropped.
constexpr int kChannels = 32;
}

MixerAudio::MixerAudio() {
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_Log("audio: %s", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_Log("audio: %s", Mix_GetError());
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    // The tables are filled only once the device is open. Until then they are empty, which is why
    // methods that index them test open_ first.
    mainOwner_.assign(kChannels, nullptr);
    anyOwner_.assign(kChannels, nullptr);
    baseVolume_.assign(kChannels, 1.0f);
}

MixerAudio::~MixerAudio() {
    if (!open_)
        return;
    // Silence comes first, so that no channel is still reading samples when they are freed.
    Mix_HaltChannel(-1);
    for (auto& [k, c] : chunks_)
        if (c)
            Mix_FreeChunk(c);
    Mix_CloseAudio();
    Mix_Quit();
}

// Clamps after the factors are multiplied: source volume 0.8 with scale 2 gives 1.6, played as
// full volume, while 0.25 gives 32 of 128.
int MixerAudio::mixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

Mix_Chunk* MixerAudio::chunk(const AudioClip& clip, float pitch) {
    // Pitch steps of 5 % are close enough for effects and keep the cache small.
    const int step = std::clamp(static_cast<int>(std::lround(pitch * 20.0f)), 2, 60);
    // The step, not the raw pitch, is the key: pitch 1.13 gives 22.6, rounded to 23, and plays at
    // 1.15. The clamp limits pitch to 0.1 through 3.
    const auto key = std::make_pair(clip.file.string(), step);
    if (auto it = chunks_.find(key); it != chunks_.end())
        return it->second;
    Mix_Chunk* c = nullptr;
    if (step == 20) {
        c = Mix_LoadWAV(clip.file.string().c_str());
        if (!c)
            SDL_Log("clip %s: %s", clip.path.c_str(), Mix_GetError());
        // SDL_mixer leaves a converted clip in its conversion buffer, several times the size of the
        // samples (a 22 kHz mono clip made 44 kHz stereo held about four times what it plays): keep just
        // the samples.
        if (c && c->allocated && c->alen > 0)
            if (auto* fit = static_cast<Uint8*>(SDL_realloc(c->abuf, c->alen)))
                c->abuf = fit;
    } else if (Mix_Chunk* base = chunk(clip, 1.0f)) {
        // The unpitched chunk is already in the device's format, so only the rate has to change.
        int freq = 0, channels = 0;
        Uint16 format = 0;
        Mix_QuerySpec(&freq, &format, &channels);
        // Playing the samples as if recorded at freq * pitch speeds them up by pitch.
        SDL_AudioCVT cvt;
        // At 44100 Hz, pitch 1.5 is step 30: the samples are declared as 66150 Hz, and converting
        // them back leaves two thirds as many.
        const int from = static_cast<int>(std::lround(freq * step / 20.0));
        if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), from, format,
                              static_cast<Uint8>(channels), freq) >= 0) {
            cvt.len = static_cast<int>(base->alen);
            // SDL converts in place and may need len_mult times the input size on the way.
            std::vector<Uint8> buf(static_cast<size_t>(cvt.len) * std::max(1, cvt.len_mult));
            std::memcpy(buf.data(), base->abuf, base->alen);
            cvt.buf = buf.data();
            if (SDL_ConvertAudio(&cvt) == 0) {
                auto* data = static_cast<Uint8*>(SDL_malloc(cvt.len_cvt));
                std::memcpy(data, buf.data(), cvt.len_cvt);
                c = Mix_QuickLoad_RAW(data, static_cast<Uint32>(cvt.len_cvt));
                if (c)
                    c->allocated = 1; // Mix_FreeChunk frees the samples too
            }
        }
    }
    // A failure is cached as null too, so a bad file is tried and logged once per step; code
    // walking the cache has to allow for null.
    chunks_.emplace(key, c);
    return c;
}

int MixerAudio::start(const AudioSource& source, Mix_Chunk* c, float volume, bool loop) {
    const int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 || ch >= kChannels)
        return -1;
    // A channel keeps the volume of its previous sound, so it is set anew on each start.
    Mix_Volume(ch, mixerVolume(source.mute ? 0.0f : source.volume * volume));
    anyOwner_[ch] = &source;
    mainOwner_[ch] = nullptr;
    baseVolume_[ch] = volume;
    return ch;
}

void MixerAudio::play(AudioSource& source) {
    if (!open_ || !source.clip)
        return;
    // Stopping comes before the lookup, so the source falls silent even if its new clip can't be
    // loaded or no channel is free.
    stop(source);
    Mix_Chunk* c = chunk(*source.clip, source.pitch);
    if (!c)
        return;
    const int ch = start(source, c, 1.0f, source.loop);
    if (ch < 0)
        return;
    // start has just cleared the main owner, treating the sound as a one-shot; these two lines
    // make it the main sound.
    mainOwner_[ch] = &source;
    mainChannel_[&source] = ch;
}

void MixerAudio::playOneShot(AudioSource& source, const AudioClip& clip, float volumeScale) {
    if (!open_)
        return;
    if (Mix_Chunk* c = chunk(clip, source.pitch))
        start(source, c, volumeScale, false);
}

void MixerAudio::stop(AudioSource& source) {
    if (!open_)
        return;
    // Stopping a source silences its one-shots too.
    for (int ch = 0; ch < kChannels; ++ch)
        if (anyOwner_[ch] == &source && mainOwner_[ch] != &source) {
            Mix_HaltChannel(ch);
            anyOwner_[ch] = nullptr;
        }
    auto it = mainChannel_.find(&source);
    if (it == mainChannel_.end())
        return;
    // The channel may have finished and been reused by another source before update ran; halting
    // it unchecked would cut off that sound.
    if (mainOwner_[it->second] == &source) {
        Mix_HaltChannel(it->second);
        mainOwner_[it->second] = nullptr;
    }
    mainChannel_.erase(it);
}

bool MixerAudio::isPlaying(const AudioSource& source) const {
    if (!open_)
        return false;
    // One-shots count: a source stays busy until everything it fired has finished.
    for (int ch = 0; ch < kChannels; ++ch)
        if (anyOwner_[ch] == &source && Mix_Playing(ch))
            return true;
    return false;
}

void MixerAudio::update(Engine&, float) {
    if (!open_)
        return;
    for (int ch = 0; ch < kChannels; ++ch) {
        const AudioSource* s = anyOwner_[ch];
        if (!s)
            continue;
        // Until this runs, a finished channel still names its old owner, so isPlaying asks the
        // mixer as well.
        if (!Mix_Playing(ch)) {
            anyOwner_[ch] = nullptr;
            if (mainOwner_[ch])
                mainChannel_.erase(mainOwner_[ch]);
            mainOwner_[ch] = nullptr;
            continue;
        }
        Mix_Volume(ch, mixerVolume(s->mute ? 0.0f : s->volume * baseVolume_[ch]));
    }
}

std::size_t MixerAudio::clipBytes() const {
    std::size_t n = 0;
    for (const auto& [k, c] : chunks_)
        n += c ? c->alen : 0;
    return n;
}

// Counts what the allocator set aside for each block, which can exceed the samples' length;
// without glibc it equals clipBytes.
std::size_t MixerAudio::clipBytesHeld() const {
#ifdef __GLIBC__
    std::size_t n = 0;
    for (const auto& [k, c] : chunks_)
        n += c ? malloc_usable_size(c->abuf) : 0;
    return n;
#else
    return clipBytes();
#endif
}

// A paused channel still counts as playing to the mixer, so update keeps its owner and the sound
// can resume.
void MixerAudio::pauseAll(bool paused) {
    if (!open_)
        return;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

void MixerAudio::componentRemoved(Component& c) {
    if (!open_)
        return;
    auto* s = dynamic_cast<AudioSource*>(&c);
    if (!s)
        return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (anyOwner_[ch] == s) {
            // A one-shot outlives its source (a tap sound on a button that closes its panel).
            if (mainOwner_[ch] == s)
                Mix_HaltChannel(ch);
            // Forgetting the pointer keeps update from reading a destroyed source; a surviving
            // one-shot plays out at its last volume.
            anyOwner_[ch] = nullptr;
            mainOwner_[ch] = nullptr;
        }
    mainChannel_.erase(s);
}

} // namespace engine::sdl
