#pragma once
// Small additive synthesiser for the game's effect clips and music loops. Everything is computed from
// fixed recipes with a seeded noise source, so a build always produces the same bytes.
#include <cstdint>
#include <functional>
#include <vector>

namespace assetgen {

enum class Wave { Sine, Triangle, Square, Pulse25, Saw, Noise };

// One voice: a waveform whose frequency and amplitude follow functions of the time since its start.
struct Voice {
    Wave wave = Wave::Sine;
    std::function<float(float)> freq; // Hz at time t
    std::function<float(float)> amp;  // gain at time t (the envelope)
    float duration = 0.1f;            // seconds rendered
    float lowpass = 0.0f;             // 0 = off, else one-pole cut-off in Hz
};

class Buffer {
public:
    explicit Buffer(float seconds, bool circular = false);

    // Mixes a voice in at `start` seconds. In a circular buffer the tail wraps to the beginning,
    // which is what makes a music loop seamless.
    void add(const Voice& v, float start);
    void normalise(float peak);
    // Soft saturation for punchy hits; drive > 1 squashes the peaks.
    void saturate(float drive);
    // Short fades at both ends so one-shot clips start and stop without a click.
    void fadeEdges(float seconds);

    const std::vector<float>& samples() const { return s_; }
    std::size_t size() const { return s_.size(); }

private:
    std::vector<float> s_;
    bool circular_;
    std::uint32_t noise_ = 0x9e3779b9u;
};

// Envelope helpers (times in seconds).
std::function<float(float)> adsr(float attack, float decay, float sustain, float gate, float release);
std::function<float(float)> expDecay(float attack, float tau);
std::function<float(float)> constant(float v);
// Exponential glide from f0 to f1 over `time`, then holding f1.
std::function<float(float)> glide(float f0, float f1, float time);

float midiHz(int note);

} // namespace assetgen
