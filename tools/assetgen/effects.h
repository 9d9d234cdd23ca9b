#pragma once
#include "synth.h"

#include <string>
#include <vector>

namespace assetgen {

struct EffectClip {
    std::string name; // path under "Audio/" without extension
    Buffer (*make)();
};

std::vector<EffectClip> effectClips();

} // namespace assetgen
