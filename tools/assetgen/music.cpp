/*
 * Composes the menu and battle tunes from note tables and renders them with the synthesizer. Each
 * tune fills a Tune and hands it to render, which sizes one buffer from the number of chord bars,
 * adds lead, harmony and drums to it, and sets the level last. The three renderers share no clock:
 * each works out its start times from secondsPerBeat and four beats to the bar. The melody, chords
 * and bass of a tune therefore have to cover the same number of bars.
 */
#include "music.h"

#include <cmath>
#include <utility>
#include <vector>

namespace assetgen {
namespace {

constexpr int R = -1; // a rest in a melody line

// Mix levels: the tune on top, the chords and drums underneath it.
std::function<float(float)> scaled(std::function<float(float)> env, float gain) {
    // The returned function owns env, so it can outlive this call.
    return [env = std::move(env), gain](float t) { return gain * env(t); };
}

struct Tune {
    float secondsPerBeat;
    int transpose;                             // of the lead, in semitones
    // The lengths should add up to four beats per chord bar; both tunes here have 32 beats for
    // eight bars.
    std::vector<std::pair<int, float>> melody; // (note or rest, beats), back to back
    std::vector<std::vector<int>> chords;      // one triad per bar
    // Needs a line for every entry in chords, as both are read with the same index, and each line
    // needs a note because its size divides the bar.
    std::vector<std::vector<int>> bass;        // one line per bar, notes of equal length
    bool driving;                              // battle drums: busier kick and hats
};

void renderLead(Buffer& b, const Tune& t) {
    float beat = 0.0f;
    for (auto [note, len] : t.melody) {
        // The rest is tested before transposing, since R plus a transpose would no longer equal R.
        if (note != R) {
            const float f = midiHz(note + t.transpose);
            // The note is held for 85% of its slot so that repeated notes stay apart. Half a beat
            // at 0.5 s per beat gives a gate of 0.2125 s, and the voice runs 0.07 s longer to
            // leave room for the release.
            const float gate = len * t.secondsPerBeat * 0.85f;
            // Vibrato of 0.6% at 5.5 Hz sets in 0.15 s after the start, so the attack is on pitch
            // and very short notes stay steady.
            auto vib = [f](float x) {
                return f * (1.0f + (x > 0.15f ? 0.006f * std::sin(6.2832f * 5.5f * x) : 0.0f));
            };
            b.add(Voice{Wave::Pulse25, vib, adsr(0.006f, 0.08f, 0.55f, gate, 0.06f), gate + 0.07f, 3500},
                  beat * t.secondsPerBeat);
            // A quiet bell an octave up gives the line some sparkle.
            b.add(Voice{Wave::Sine, [f](float) { return 2.0f * f; },
                        [](float x) { return 0.22f * std::exp(-x / 0.12f); }, 0.4f},
                  beat * t.secondsPerBeat);
        }
        // Rests advance the time as well, otherwise everything after them would come early.
        beat += len;
    }
}

void renderHarmony(Buffer& b, const Tune& t) {
    const float bar = 4.0f * t.secondsPerBeat;
    for (std::size_t i = 0; i < t.chords.size(); ++i) {
        const float at = bar * static_cast<float>(i);
        // Off-beat chord stabs: the bounce of the tune.
        for (int off = 0; off < 4; ++off) {
            for (int n : t.chords[i]) {
                b.add(Voice{Wave::Square, [f = midiHz(n)](float) { return f; },
                            scaled(adsr(0.004f, 0.05f, 0.3f, 0.09f, 0.04f), 0.22f), 0.14f, 1800},
                      at + (static_cast<float>(off) + 0.5f) * t.secondsPerBeat);
            }
        }
        const auto& line = t.bass[i];
        // The notes of a line share the bar equally: four at 0.5 s per beat last 0.5 s each, eight
        // at 0.4 s per beat last 0.2 s each.
        const float step = bar / static_cast<float>(line.size());
        for (std::size_t k = 0; k < line.size(); ++k) {
            const float f = midiHz(line[k]);
            b.add(Voice{Wave::Triangle, [f](float) { return f; },
                        scaled(adsr(0.004f, 0.06f, 0.8f, step * 0.8f, 0.04f), 0.6f), step * 0.8f + 0.05f,
                        1200},
                  at + step * static_cast<float>(k));
        }
    }
}

void renderDrums(Buffer& b, const Tune& t) {
    const int beats = static_cast<int>(t.chords.size()) * 4;
    const float spb = t.secondsPerBeat;
    auto kick = [&](float at) {
        b.add(Voice{Wave::Sine, glide(160, 48, 0.09f), scaled(expDecay(0.002f, 0.1f), 0.7f), 0.25f}, at);
    };
    auto snare = [&](float at) {
        b.add(
            Voice{Wave::Noise, constant(0), [](float x) { return 0.3f * std::exp(-x / 0.06f); }, 0.2f, 6000},
            at);
        b.add(Voice{Wave::Triangle, glide(240, 170, 0.05f), scaled(expDecay(0.002f, 0.04f), 0.4f), 0.12f},
              at);
    };
    auto hat = [&](float at, float gain) {
        b.add(
            Voice{Wave::Noise, constant(0), [gain](float x) { return gain * std::exp(-x / 0.018f); }, 0.06f},
            at);
    };
    for (int i = 0; i < beats; ++i) {
        const float at = static_cast<float>(i) * spb;
        if (i % 2 == 0)
            kick(at);
        else
            snare(at);
        if (t.driving && i % 4 == 2)
            kick(at + 0.5f * spb);
        hat(at + 0.5f * spb, 0.16f);
        if (t.driving) {
            hat(at + 0.25f * spb, 0.07f);
            hat(at + 0.75f * spb, 0.07f);
        }
    }
}

Buffer render(const Tune& t) {
    // The length follows from the chords alone, so a longer melody would not extend the buffer.
    Buffer b(4.0f * t.secondsPerBeat * static_cast<float>(t.chords.size()), true);
    renderLead(b, t);
    renderHarmony(b, t);
    renderDrums(b, t);
    // Has to follow all three layers: the gains used in them set only the balance between the
    // parts, and this sets the final level.
    b.normalise(0.8f);
    return b;
}

// Note numbers: C4 = 60.
enum : int {
    // An octave is 12 apart, as in A4 = 69 and A5 = 81. The enum is unscoped, so the names convert
    // to the int that the tables hold.
    A2 = 45,
    E3 = 52,
    F2 = 41,
    G2 = 43,
    C3 = 48,
    D3 = 50,
    G3 = 55,
    A4 = 69,
    C5 = 72,
    D5 = 74,
    E5 = 76,
    F5 = 77,
    G5 = 79,
    A5 = 81,
    B5 = 83,
    C6 = 84,
    D6 = 86,
    E6 = 88,
    F6 = 89
};

} // namespace

Buffer menuMusic() {
    Tune t;
    t.secondsPerBeat = 0.5f; // 120 bpm: eight bars make 16 s
    // The lead sounds an octave below the notes written here: E5, 76, is played as 64. The bell in
    // renderLead, at twice the frequency, then rings at the written pitch.
    t.transpose = -12;
    t.melody = {
        {E5, .5f}, {G5, .5f}, {C6, 1},   {B5, .5f}, {A5, .5f}, {G5, 1},   {A5, .5f}, {C6, .5f},
        {E6, 1},   {D6, .5f}, {C6, .5f}, {A5, 1},   {F5, .5f}, {A5, .5f}, {C6, .5f}, {A5, .5f},
        {G5, .5f}, {F5, .5f}, {A5, 1},   {G5, 1},   {B5, .5f}, {D6, .5f}, {G5, 1},   {R, 1},
        {E5, .5f}, {G5, .5f}, {C6, 1},   {D6, .5f}, {E6, .5f}, {C6, 1},   {A5, .5f}, {B5, .5f},
        {C6, .5f}, {E6, .5f}, {D6, 1},   {C6, 1},   {A5, .5f}, {C6, .5f}, {F6, 1},   {E6, .5f},
        {D6, .5f}, {C6, 1},   {D6, .5f}, {C6, .5f}, {B5, .5f}, {A5, .5f}, {G5, 1},   {R, 1},
    };
    // The triads are inverted so that neighbours stay close: from Am to F only 64 moves, to 65.
    // These names are chords, while those with an octave digit are single notes.
    const std::vector<int> C{60, 64, 67}, Am{57, 60, 64}, F{57, 60, 65}, G{55, 59, 62};
    t.chords = {C, Am, F, G, C, Am, F, G};
    // Each line alternates the root with the fifth 7 semitones above it, such as 48 and 55 for C.
    const std::vector<int> bC{C3, G3, C3, G3}, bAm{A2, E3, A2, E3}, bF{F2, C3, F2, C3}, bG{G2, D3, G2, D3};
    t.bass = {bC, bAm, bF, bG, bC, bAm, bF, bG};
    t.driving = false;
    return render(t);
}

Buffer battleMusic() {
    Tune t;
    t.secondsPerBeat = 0.4f; // 150 bpm: eight bars make 12.8 s
    t.melody = {
        {A4, .5f},  {C5, .5f},  {E5, .5f}, {A5, .5f}, {G5, .5f}, {E5, .5f}, {C5, .5f}, {E5, .5f},
        {F5, .75f}, {E5, .25f}, {F5, .5f}, {A5, .5f}, {C6, 1},   {A5, 1},   {G5, .5f}, {E5, .5f},
        {C5, .5f},  {E5, .5f},  {G5, .5f}, {C6, .5f}, {B5, .5f}, {G5, .5f}, {D5, .5f}, {G5, .5f},
        {B5, 1},    {A5, .5f},  {B5, .5f}, {D6, 1},   {E6, .5f}, {D6, .5f}, {C6, .5f}, {A5, .5f},
        {C6, .5f},  {A5, .5f},  {E5, .5f}, {A5, .5f}, {F5, .5f}, {A5, .5f}, {C6, .5f}, {F6, .5f},
        {E6, 1},    {C6, 1},    {E6, .5f}, {D6, .5f}, {C6, .5f}, {G5, .5f}, {E5, .5f}, {G5, .5f},
        {C6, 1},    {B5, .5f},  {A5, .5f}, {G5, .5f}, {B5, .5f}, {D6, 1},   {E6, 1},
    };
    t.transpose = 0;
    const std::vector<int> Am{57, 60, 64}, F{57, 60, 65}, C{55, 60, 64}, G{55, 59, 62};
    t.chords = {Am, F, C, G, Am, F, C, G};
    // Fills a bar with eight notes that jump between the root and its octave: A2 gives 45, 57, 45,
    // 57 and so on. That is twice as many bass notes per bar as in the menu tune.
    auto eighths = [](int root) {
        std::vector<int> v;
        for (int i = 0; i < 8; ++i)
            v.push_back(i % 2 == 0 ? root : root + 12);
        return v;
    };
    t.bass = {eighths(A2), eighths(F2), eighths(C3), eighths(G2),
              eighths(A2), eighths(F2), eighths(C3), eighths(G2)};
    t.driving = true;
    return render(t);
}

} // namespace assetgen
