#pragma once

#include "framework/Base.h"

#include <string>
#include <unordered_map>
#include <vector>

namespace game {

// The scene's sound-effect player on the node "_SoundControl": a fixed pool of audio sources that
// play short clips once each. A play that finds every source busy is dropped, never queued, so a
// burst of effects can never pile up behind the frame.
class _SoundScript : public Base {
public:
    int AudioSize = 10;

    void Start2() override;
    void Update2() override {}

    // Every pooled source takes the stored sound switch as its volume.
    void RefVolume();
    // The first pooled source that is not playing, or null.
    engine::AudioSource* GetAudio();
    // Plays "Audio/" + src once on an idle source; the source, or null when nothing was played.
    engine::AudioSource* _SoundOn(const std::string& src);
    void _SoundOn(const AudioClip& aud);

    const std::vector<engine::AudioSource*>& pool() const { return aLst; }

private:
    std::vector<engine::AudioSource*> aLst;
    // This player's own clip cache; a name that loaded nothing stays cached as missing for the scene.
    std::unordered_map<std::string, AudioClip> audTbl;
};

} // namespace game
