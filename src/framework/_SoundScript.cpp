#include "framework/_SoundScript.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace game {

void _SoundScript::Start2() {
    for (int k = 0; k < AudioSize; ++k) {
        auto& src = self().add<engine::AudioSource>();
        // Pool sources only ever play one-shots: an empty source must not start anything by itself.
        src.playOnAwake = false;
        aLst.push_back(&src);
    }
    RefVolume();
}

void _SoundScript::RefVolume() {
    const float vol = static_cast<float>(_AudioStatus());
    for (auto* src : aLst)
        src->volume = vol;
}

engine::AudioSource* _SoundScript::GetAudio() {
    Log("---------------");
    for (std::size_t k = 0; k < aLst.size(); ++k) {
        const bool playing = aLst[k]->isPlaying();
        Log(std::to_string(k) + " " + (playing ? "True" : "False"));
        if (!playing)
            return aLst[k];
    }
    return nullptr;
}

engine::AudioSource* _SoundScript::_SoundOn(const std::string& src) {
    engine::AudioSource* source = GetAudio();
    if (!source)
        return nullptr;
    try {
        auto it = audTbl.find(src);
        if (it == audTbl.end()) {
            it = audTbl.emplace(src, engine().resources().loadAudioClip("Audio/" + src)).first;
            // Said once, at the load that failed: the miss stays cached and later calls stay quiet.
            if (!it->second)
                engine::Log::warning("no clip \"Audio/" + src + "\"");
        }
        // A missing clip still takes its idle source and plays nothing.
        if (it->second)
            source->playOneShot(it->second, 1.0f);
        return source;
    } catch (const std::exception& e) {
        Log(e.what());
        return nullptr;
    }
}

void _SoundScript::_SoundOn(const AudioClip& aud) {
    engine::AudioSource* source = GetAudio();
    if (!source)
        return;
    try {
        if (aud)
            source->playOneShot(aud, 1.0f);
    } catch (const std::exception& e) {
        Log(e.what());
    }
}

} // namespace game
