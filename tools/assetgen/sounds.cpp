/*
 * Renders each effect clip, levels it and writes it as a WAV file, then writes both music loops as
 * rendered.
 */
#include "sounds.h"

#include "effects.h"
#include "music.h"
#include "wav.h"

namespace assetgen {

void writeSounds(const std::filesystem::path& outDir) {
    const auto audio = outDir / "Audio";
    for (const auto& clip : effectClips()) {
        Buffer b = clip.make();
        b.normalise(0.85f);
        b.fadeEdges(0.002f);
        writeWav(audio / (clip.name + ".wav"), b.samples());
    }
    // No edge fade here: it would dip the sound at the loop point.
    writeWav(audio / "bgm" / "menu.wav", menuMusic().samples());
    writeWav(audio / "bgm" / "battle.wav", battleMusic().samples());
}

} // namespace assetgen
