// The effect clips. Each recipe is short and recognisable on a phone speaker: the tap is a high blip,
// the refusal a low double buzz, coins the two-note chime players know from arcade games.
#include "effects.h"

#include <cmath>

namespace assetgen {
namespace {

Voice tone(Wave w, std::function<float(float)> f, std::function<float(float)> a, float dur, float lp = 0.0f) {
    return Voice{w, std::move(f), std::move(a), dur, lp};
}

Buffer pichu() {
    Buffer b(0.12f);
    b.add(tone(Wave::Sine, glide(1300, 2100, 0.035f), expDecay(0.003f, 0.035f), 0.12f), 0);
    b.add(tone(Wave::Triangle, glide(2600, 4200, 0.035f), expDecay(0.003f, 0.02f), 0.1f), 0);
    return b;
}

Buffer bu() {
    Buffer b(0.38f);
    for (float at : {0.0f, 0.19f}) {
        b.add(tone(Wave::Square, constant(118), adsr(0.005f, 0.03f, 0.8f, 0.13f, 0.03f), 0.17f, 900), at);
        b.add(tone(Wave::Saw, constant(121), adsr(0.005f, 0.03f, 0.6f, 0.13f, 0.03f), 0.17f, 700), at);
    }
    return b;
}

Buffer fue() {
    // A referee's pea whistle: two close tones beating, a fast trill and some breath.
    Buffer b(0.85f);
    auto trill = [](float t) {
        const float env =
            t < 0.03f ? t / 0.03f : (t > 0.7f ? std::max(0.0f, 1.0f - (t - 0.7f) / 0.12f) : 1.0f);
        return env * (0.75f + 0.25f * std::sin(6.2832f * 28.0f * t));
    };
    b.add(tone(
              Wave::Sine, [](float t) { return 2350.0f + 40.0f * std::sin(6.2832f * 28.0f * t); }, trill,
              0.85f),
          0);
    b.add(tone(
              Wave::Sine, [](float t) { return 2520.0f + 40.0f * std::sin(6.2832f * 28.0f * t); },
              [trill](float t) { return 0.5f * trill(t); }, 0.85f),
          0);
    b.add(tone(
              Wave::Noise, constant(0), [trill](float t) { return 0.12f * trill(t); }, 0.85f, 5000),
          0);
    return b;
}

Buffer coin2() {
    Buffer b(0.5f);
    b.add(tone(Wave::Square, constant(987.77f), adsr(0.002f, 0.01f, 0.9f, 0.07f, 0.01f), 0.08f, 6000), 0);
    b.add(tone(Wave::Square, constant(1318.5f), expDecay(0.002f, 0.14f), 0.42f, 6000), 0.075f);
    return b;
}

Buffer kyrin() {
    // Rising sparkle: a bell arpeggio with a shimmering top.
    Buffer b(1.0f);
    const int notes[] = {88, 92, 95, 100, 104};
    for (int i = 0; i < 5; ++i) {
        const float f = midiHz(notes[i]);
        b.add(tone(Wave::Sine, constant(f), expDecay(0.002f, 0.22f), 0.7f), 0.055f * static_cast<float>(i));
        b.add(tone(Wave::Sine, constant(f * 2.76f), expDecay(0.001f, 0.06f), 0.3f),
              0.055f * static_cast<float>(i));
    }
    b.add(tone(
              Wave::Noise, constant(0), [](float t) { return 0.05f * std::exp(-t / 0.3f); }, 0.8f, 9000),
          0.2f);
    return b;
}

Buffer hit() {
    // An egg shell cracking: a dry crack, then a hollow pop.
    Buffer b(0.28f);
    b.add(tone(Wave::Noise, constant(0), expDecay(0.001f, 0.012f), 0.06f, 7000), 0);
    b.add(tone(Wave::Noise, constant(0), expDecay(0.001f, 0.01f), 0.05f, 5000), 0.035f);
    b.add(tone(Wave::Sine, glide(700, 220, 0.12f), expDecay(0.004f, 0.07f), 0.24f), 0.03f);
    return b;
}

Buffer monyu() {
    // Soft and squishy: a wobbling low tone that bends up and back.
    Buffer b(0.32f);
    auto f = [](float t) {
        const float bend = t < 0.12f ? 260.0f + 1500.0f * t : 440.0f - 500.0f * (t - 0.12f);
        return bend * (1.0f + 0.12f * std::sin(6.2832f * 16.0f * t));
    };
    b.add(tone(Wave::Sine, f, adsr(0.02f, 0.05f, 0.8f, 0.24f, 0.07f), 0.32f), 0);
    b.add(tone(
              Wave::Triangle, [f](float t) { return 2.0f * f(t); }, adsr(0.02f, 0.05f, 0.3f, 0.22f, 0.06f),
              0.3f, 2000),
          0);
    return b;
}

Buffer ono() {
    // The critical hit: a heavy crunch with a falling boom underneath.
    Buffer b(0.6f);
    b.add(tone(Wave::Noise, constant(0), expDecay(0.001f, 0.07f), 0.4f, 3500), 0);
    b.add(tone(Wave::Sine, glide(220, 45, 0.3f), expDecay(0.003f, 0.18f), 0.6f), 0);
    b.add(tone(Wave::Square, glide(440, 90, 0.15f), expDecay(0.002f, 0.05f), 0.2f, 2500), 0);
    b.saturate(2.5f);
    return b;
}

Buffer kyurururu() {
    // Power-up: a warbling sweep upwards.
    Buffer b(0.72f);
    auto f = [](float t) {
        return 380.0f * std::pow(4.5f, t / 0.65f) * (1.0f + 0.1f * std::sin(6.2832f * 30.0f * t));
    };
    b.add(tone(Wave::Triangle, f, adsr(0.01f, 0.05f, 0.85f, 0.6f, 0.1f), 0.72f), 0);
    b.add(tone(
              Wave::Pulse25, [f](float t) { return f(t) * 1.005f; }, adsr(0.01f, 0.05f, 0.25f, 0.6f, 0.1f),
              0.72f, 4000),
          0);
    return b;
}

Buffer doko() {
    // A plain hit: a short thud with a knock on top.
    Buffer b(0.2f);
    b.add(tone(Wave::Sine, glide(170, 55, 0.1f), expDecay(0.002f, 0.06f), 0.2f), 0);
    b.add(tone(Wave::Noise, constant(0), expDecay(0.0005f, 0.006f), 0.04f, 4000), 0);
    b.saturate(1.8f);
    return b;
}

Buffer ite() {
    // "Ouch": a yelp that falls away.
    Buffer b(0.46f);
    b.add(tone(Wave::Square, constant(880), adsr(0.004f, 0.02f, 0.8f, 0.08f, 0.02f), 0.1f, 3000), 0);
    auto f = [](float t) {
        return 760.0f * std::pow(0.35f, t / 0.3f) * (1.0f + 0.04f * std::sin(6.2832f * 12.0f * t));
    };
    b.add(tone(Wave::Square, f, adsr(0.004f, 0.05f, 0.7f, 0.26f, 0.06f), 0.33f, 2500), 0.12f);
    return b;
}

Buffer gameover() {
    // Four sad steps down and a long, trembling last note.
    Buffer b(2.4f);
    const int notes[] = {72, 71, 70, 69};
    const float lens[] = {0.32f, 0.32f, 0.32f, 1.2f};
    float at = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float f = midiHz(notes[i]);
        const float gate = lens[i] * 0.9f;
        auto freq = [f, i](float t) {
            return i == 3 ? f * (1.0f + 0.012f * std::sin(6.2832f * 5.5f * t)) : f;
        };
        b.add(tone(Wave::Triangle, freq, adsr(0.01f, 0.06f, 0.7f, gate, 0.12f), lens[i] + 0.13f), at);
        b.add(tone(Wave::Square, freq, adsr(0.01f, 0.06f, 0.25f, gate, 0.12f), lens[i] + 0.13f, 1500), at);
        b.add(tone(Wave::Triangle, constant(f / 2.0f), adsr(0.01f, 0.1f, 0.5f, gate, 0.12f), lens[i] + 0.13f),
              at);
        at += lens[i];
    }
    return b;
}

Buffer lvlup() {
    // A quick rising fanfare ending on a bright major chord.
    Buffer b(1.4f);
    const int run[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) {
        b.add(tone(Wave::Pulse25, constant(midiHz(run[i])), adsr(0.003f, 0.03f, 0.7f, 0.07f, 0.02f), 0.1f,
                   5000),
              0.085f * static_cast<float>(i));
    }
    for (int n : {84, 88, 91}) {
        b.add(tone(Wave::Pulse25, constant(midiHz(n)), adsr(0.005f, 0.1f, 0.6f, 0.6f, 0.3f), 0.95f, 5000),
              0.36f);
        b.add(tone(Wave::Triangle, constant(midiHz(n - 12)), adsr(0.005f, 0.1f, 0.6f, 0.6f, 0.3f), 0.95f),
              0.36f);
    }
    return b;
}

} // namespace

std::vector<EffectClip> effectClips() {
    return {
        {"pichu", pichu},         {"bu", bu},         {"fue", fue},     {"coin2", coin2},
        {"kyrin", kyrin},         {"hit", hit},       {"monyu", monyu}, {"ono", ono},
        {"kyurururu", kyurururu}, {"com/doko", doko}, {"com/ite", ite}, {"com/gameover", gameover},
        {"com/lvlup", lvlup},
    };
}

} // namespace assetgen
