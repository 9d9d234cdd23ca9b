/*
 * Builds sounds by adding voices into a buffer of float samples. Buffer::add() steps through a
 * voice sample by sample, asking its frequency and gain functions, usually made by the helpers at
 * the end, for values at that time. Sums may exceed 1, so levelling belongs after the last voice.
 */
#include "synth.h"

#include "wav.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// Phase is a fraction of one cycle, from 0 up to 1. Noise ignores it and advances the caller's
// state instead, which must not be zero, since xorshift would then stay at zero.
float waveAt(Wave w, float phase, std::uint32_t& noise) {
    switch (w) {
    case Wave::Sine:
        return std::sin(kTwoPi * phase);
    case Wave::Triangle:
        return 4.0f * std::fabs(phase - 0.5f) - 1.0f;
    case Wave::Square:
        return phase < 0.5f ? 0.7f : -0.7f;
    case Wave::Pulse25:
        return phase < 0.25f ? 0.7f : -0.7f;
    case Wave::Saw:
        return 2.0f * phase - 1.0f;
    case Wave::Noise:
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        return static_cast<float>(noise) / 2147483648.0f - 1.0f;
    }
    return 0.0f;
}

} // namespace

Buffer::Buffer(float seconds, bool circular)
    : s_(static_cast<std::size_t>(std::lround(seconds * kSampleRate)), 0.0f), circular_(circular) {}

// The amp function must be set, while freq may be empty, which is enough for noise. The noise
// state lives in the buffer, so the order in which noise voices are added changes their samples.
void Buffer::add(const Voice& v, float start) {
    const long n = std::lround(v.duration * kSampleRate);
    const long first = std::lround(start * kSampleRate);
    const long size = static_cast<long>(s_.size());
    if (size == 0)
        return;
    double phase = 0.0;
    float lp = 0.0f;
    // With alpha at 1 the filter below passes each sample unchanged.
    const float alpha = v.lowpass > 0.0f ? 1.0f - std::exp(-kTwoPi * v.lowpass / kSampleRate) : 1.0f;
    for (long i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        float x = waveAt(v.wave, static_cast<float>(phase), noise_) * v.amp(t);
        lp += alpha * (x - lp);
        x = lp;
        phase += (v.freq ? v.freq(t) : 0.0f) / kSampleRate;
        phase -= std::floor(phase);
        long at = first + i;
        if (circular_) {
            at %= size;
        } else if (at >= size) {
            break;
        }
        s_[static_cast<std::size_t>(at)] += x;
    }
}

void Buffer::normalise(float peak) {
    float m = 0.0f;
    for (float x : s_)
        m = std::max(m, std::fabs(x));
    // Silence has no peak to scale by.
    if (m <= 0.0f)
        return;
    for (float& x : s_)
        x *= peak / m;
}

// Dividing by tanh(drive) keeps an input of 1 at 1, so drive must not be 0.
void Buffer::saturate(float drive) {
    const float norm = std::tanh(drive);
    for (float& x : s_)
        x = std::tanh(drive * x) / norm;
}

void Buffer::fadeEdges(float seconds) {
    // Capped at half the buffer so the two ramps never overlap.
    const auto n = std::min(s_.size() / 2, static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < n; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(n);
        s_[i] *= g;
        s_[s_.size() - 1 - i] *= g;
    }
}

std::function<float(float)> adsr(float attack, float decay, float sustain, float gate, float release) {
    return [=](float t) {
        float level;
        if (t < attack) {
            level = t / attack;
        } else if (t < attack + decay) {
            level = 1.0f - (1.0f - sustain) * (t - attack) / decay;
        } else {
            level = sustain;
        }
        // Release scales whatever level the stage has reached: sustain 0.5, gate 0.2 and release
        // 0.1 give 0.25 at t = 0.25.
        if (t > gate)
            level *= std::max(0.0f, 1.0f - (t - gate) / release);
        return level;
    };
}

std::function<float(float)> expDecay(float attack, float tau) {
    return [=](float t) { return t < attack ? t / attack : std::exp(-(t - attack) / tau); };
}

std::function<float(float)> constant(float v) {
    return [=](float) { return v; };
}

std::function<float(float)> glide(float f0, float f1, float time) {
    // Equal times give equal ratios: 220 to 880 passes 440 halfway. Both ends must be nonzero and
    // of the same sign.
    return [=](float t) { return t >= time ? f1 : f0 * std::pow(f1 / f0, t / time); };
}

float midiHz(int note) {
    return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f);
}

} // namespace assetgen
