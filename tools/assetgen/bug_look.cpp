// How a bug looks: random but fixed by its image name, then nudged by the words of its English name so
// that a "Seven-spot Ladybird" is red with black spots and a "Giraffe Stag Beetle" has long jaws.
#include "bugs.h"
#include "svg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <initializer_list>

namespace assetgen {
namespace {

std::string lower(std::string s) {
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes outside ASCII.
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Matches parts of words, not whole words: "blue" is also found in "bluebottle". The hint
// functions therefore test the narrower names first. The name has to be in lower case already, as
// the word lists are.
bool hasAny(const std::string& name, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        if (name.find(w) != std::string::npos)
            return true;
    }
    return false;
}

// The colours a look is built from, before they become SVG colour texts.
struct Paint {
    // Hues are in degrees and are not wrapped in this code: an accent opposite a shell hue of 300
    // is stored as 480. Saturation and lightness run from 0 to 1.
    float hue, sat, light;
    float accHue, accSat, accLight;
    // The accent flags replace the accent hue with a fixed dark or light colour, and black wins if
    // both are set. "named" records that a rule chose the shell, which stops colourWords() and
    // turns on the jitter in lookFor().
    bool blackAccent = false, whiteAccent = false, rainbow = false, named = false;

    void shell(float h, float s, float l) {
        hue = h;
        sat = s;
        light = l;
        named = true;
    }
    // Clears both flags, as they would otherwise override the hue given here. A rule that wants a
    // black or white accent has to set its flag after this call. It leaves "named" alone, since
    // that is about the shell.
    void accent(float h, float s = 0.85f, float l = 0.6f) {
        accHue = h;
        accSat = s;
        accLight = l;
        blackAccent = whiteAccent = false;
    }
};

// The first matching branch decides the shape, so the order matters: a name with both "elephant"
// and "weevil" gives a weevil, because the horned names are tested later. Whatever a branch leaves
// unset keeps its random value from lookFor().
void beetleHints(const std::string& n, BugLook& b, Paint& p) {
    const bool horned = hasAny(n, {"rhinoceros", "hercules", "atlas", "caucasus", "elephant", "goliath",
                                   "actaeon", "neptune", "satan", "centaurus"});
    if (hasAny(n, {"ladybird", "lady beetle"})) {
        b.shape = Shape::Ladybird;
        p.shell(n.find("asian") != std::string::npos ? 22.0f : 2.0f, 0.85f, 0.5f);
        p.blackAccent = true;
        b.pattern = 1;
        // caseMarkings() draws this many on one case and the mirror image doubles them, so the
        // beetle shows six.
        b.spots = 3;
    } else if (n.find("firefly") != std::string::npos) {
        b.shape = Shape::Firefly;
        p.shell(30, 0.15f, 0.2f);
        p.accent(n.find("heike") != std::string::npos ? 12.0f : 352.0f, 0.8f, 0.62f);
        b.pattern = 0;
    } else if (hasAny(n, {"longicorn", "longhorn", "capricorn"})) {
        b.shape = Shape::Longhorn;
        if (n.find("rosalia") != std::string::npos) {
            p.shell(200, 0.55f, 0.66f);
            p.blackAccent = true;
            b.pattern = 1;
        } else if (n.find("white-spotted") != std::string::npos) {
            p.shell(220, 0.12f, 0.16f);
            p.whiteAccent = true;
            b.pattern = 1;
            b.spots = 4;
        } else if (n.find("white-striped") != std::string::npos) {
            p.shell(30, 0.15f, 0.3f);
            p.whiteAccent = true;
            b.pattern = 2;
        } else {
            // With pattern 0 the cases are plain, but the random accent still shows in the light
            // bands of the feelers.
            p.shell(25, 0.45f, 0.26f);
            b.pattern = 0;
        }
    } else if (n.find("weevil") != std::string::npos) {
        // The shell is left open, so a colour word in the name can still choose it in
        // colourWords().
        b.shape = Shape::Weevil;
    } else if (horned) {
        b.shape = Shape::Horned;
        if (b.rarity < 5)
            b.pattern = 0; // plain and glossy like the real ones
        if (hasAny(n, {"hercules", "caucasus", "atlas", "neptune", "satan", "five-horned"})) {
            // Squeezes the random length into the upper quarter of its range: 0.4 becomes 0.75 +
            // 0.1 = 0.85. A "small" name then shortens that to 0.255.
            b.hornLen = 0.75f + 0.25f * b.hornLen;
        }
        if (hasAny(n, {"small", "coconut"}))
            b.hornLen *= 0.3f;
        if (hasAny(n, {"elephant", "actaeon", "goliath"}))
            b.girth = 58;
        if (n.find("hercules") != std::string::npos) {
            p.shell(48, 0.55f, 0.55f);
            p.blackAccent = true; // the dark blotches on its yellow wing cases
            // Comes after the rarity test above, so these blotches appear at every rarity. The
            // number of spots stays random.
            b.pattern = 1;
        } else if (n.find("satan") != std::string::npos)
            p.shell(30, 0.2f, 0.18f);
        else if (n.find("goliath") != std::string::npos) {
            p.shell(40, 0.12f, 0.84f);
            p.blackAccent = true;
            b.pattern = 2;
        } else if (hasAny(n, {"atlas", "caucasus"}))
            p.shell(90, 0.25f, 0.2f);
        else if (hasAny(n, {"japanese rhinoceros", "neptune"}))
            p.shell(18, 0.6f, 0.26f);
        else if (n.find("elephant") != std::string::npos)
            p.shell(28, 0.45f, 0.35f);
    } else {
        // Names that match nothing below keep the random pattern and leave the shell to
        // colourWords().
        b.shape = Shape::Plain;
        if (n.find("jewel") != std::string::npos) {
            p.shell(150, 0.85f, 0.4f);
            p.accent(320);
            b.pattern = 2;
        } else if (n.find("flower chafer") != std::string::npos) {
            p.shell(95, 0.5f, 0.35f);
            b.pattern = 4;
        } else if (hasAny(n, {"scarab", "dor beetle"})) {
            p.shell(230, 0.3f, 0.2f);
            b.pattern = 0;
        } else if (n.find("tiger") != std::string::npos) {
            p.shell(150, 0.7f, 0.35f);
            p.accent(45, 0.6f, 0.8f);
            b.pattern = 1;
        } else if (hasAny(n, {"burying", "bombardier"})) {
            p.shell(230, 0.25f, 0.16f);
            p.accent(25, 0.9f, 0.55f);
            b.pattern = 3;
        } else if (hasAny(n, {"diving", "scavenger"})) {
            p.shell(80, 0.3f, 0.22f);
            b.pattern = 0;
        } else if (n.find("click") != std::string::npos) {
            p.shell(25, 0.3f, 0.32f);
        } else if (n.find("snail-eating") != std::string::npos) {
            p.shell(270, 0.3f, 0.22f);
        }
    }
}

void butterflyHints(const std::string& n, BugLook& b, Paint& p) {
    // This overwrites the random tail, so a butterfly with an English name has tails just when one
    // of these words is in it, whichever colour branch follows.
    b.tail = hasAny(n, {"swallowtail", "mormon", "windmill", "bluebottle", "ulysses", "common rose",
                        "birdwing", "gifu", "chinese peacock"});
    // Specific names come before the general words inside them: "admiral" and "bluebottle" before
    // "blue", and "chinese peacock" before "peacock". Moving a general branch up would take over
    // those species.
    if (n.find("admiral") != std::string::npos) {
        p.shell(220, 0.15f, 0.16f);
        b.pattern = 1;
        if (n.find("red") != std::string::npos)
            p.accent(5, 0.85f, 0.5f);
        else if (n.find("blue") != std::string::npos)
            p.accent(200, 0.8f, 0.6f);
        else
            p.whiteAccent = true;
    } else if (hasAny(n, {"apollo"})) {
        p.shell(50, 0.1f, 0.9f);
        p.accent(0, 0.85f, 0.5f);
        b.pattern = 0;
    } else if (hasAny(n, {"paper kite", "cabbage white"})) {
        p.shell(60, 0.12f, 0.92f);
        p.blackAccent = true;
        b.pattern = 2;
    } else if (n.find("birdwing") != std::string::npos) {
        p.shell(150, 0.2f, 0.16f);
        p.accent(48, 0.9f, 0.55f);
        b.pattern = 1;
    } else if (hasAny(n, {"bluebottle", "chinese peacock", "alpine black"})) {
        p.shell(200, 0.3f, 0.18f);
        p.accent(175, 0.8f, 0.55f);
        b.pattern = 1;
    } else if (hasAny(n, {"mormon", "windmill", "common rose", "sailer", "constable"})) {
        p.shell(220, 0.15f, 0.16f);
        if (hasAny(n, {"windmill", "rose"}))
            p.accent(350, 0.8f, 0.55f);
        else
            p.whiteAccent = true;
        b.pattern = n.find("rose") != std::string::npos ? 2 : 1;
    } else if (hasAny(n, {"swallowtail", "yellow", "brimstone"})) {
        p.shell(50, 0.9f, 0.6f);
        // accent() clears the black flag, so it is called just for the names that do not want
        // black.
        p.blackAccent = n.find("swallowtail") != std::string::npos;
        if (!p.blackAccent)
            p.accent(28);
        b.pattern = 1;
    } else if (hasAny(n, {"morpho", "ulysses", "blue", "azure"})) {
        // Pattern and accent are not set here and stay random, which keeps the many blue species
        // apart.
        p.shell(208, 0.9f, 0.58f);
    } else if (n.find("emperor") != std::string::npos) {
        p.shell(272, 0.6f, 0.5f);
        p.whiteAccent = true;
        b.pattern = 1;
    } else if (n.find("peacock") != std::string::npos) {
        p.shell(355, 0.7f, 0.45f);
        p.accent(220, 0.8f, 0.6f);
        b.pattern = 0;
    } else if (n.find("oakleaf") != std::string::npos) {
        p.shell(230, 0.45f, 0.3f);
        p.accent(28, 0.95f, 0.55f);
        b.pattern = 1;
    } else if (hasAny(n, {"monarch", "tiger", "painted lady", "fritillary", "copper", "comma", "map"})) {
        // A "tiger" gets a redder hue of 15 and a white accent; the rest of the group gets 28 and
        // black.
        p.shell(n.find("tiger") != std::string::npos ? 15.0f : 28.0f, 0.9f, 0.52f);
        p.blackAccent = n.find("tiger") == std::string::npos;
        if (!p.blackAccent)
            p.whiteAccent = true;
        b.pattern = 2;
    } else if (hasAny(n, {"brown", "dryad", "circe"})) {
        p.shell(25, 0.45f, 0.35f);
        p.accent(45, 0.7f, 0.8f);
        b.pattern = 0;
    } else if (n.find("hairstreak") != std::string::npos) {
        p.shell(110, 0.7f, 0.5f);
    }
}

// Sets pattern, then jaw length, then colour. The colour step uses the jaw length, so it has to
// stay last.
void stagHints(const std::string& n, BugLook& b, Paint& p) {
    // Real stag beetles are glossy and plain; only the rare ones keep fancy markings.
    if (n.find("striped") != std::string::npos)
        b.pattern = 2;
    else if (b.rarity < 5)
        b.pattern = 0;
    // The random length runs from 0 to 1, so 1.1 is beyond what chance can give. Long-jawed names
    // are moved to 0.8 to 1.0 and short-jawed ones to 0.05 to 0.25. The long list is tested first,
    // so a name with both "giant" and "flat" gets long jaws.
    if (n.find("giraffe") != std::string::npos)
        b.hornLen = 1.1f;
    else if (hasAny(n, {"metallifer", "elaphus", "antaeus", "grant", "ogre", "giant", "saw-toothed", "forked",
                        "deer", "spade-horned", "palawan"}))
        b.hornLen = 0.8f + 0.2f * b.hornLen;
    else if (hasAny(n, {"small", "dwarf", "bean", "round-winged", "flat", "smooth", "striped"}))
        b.hornLen = 0.05f + 0.2f * b.hornLen;
    // Each way through this chain sets a shell or the rainbow, so colourWords() returns at once
    // for a stag beetle with an English name. In the last case longer jaws give a lighter, more
    // orange brown: the hue is 16 at length 0.05 and 37 at 1.1.
    if (n.find("rainbow") != std::string::npos)
        p.rainbow = true;
    else if (hasAny(n, {"golden", "gold "}))
        p.shell(48, 0.85f, 0.5f);
    else if (n.find("metallifer") != std::string::npos)
        p.shell(60, 0.5f, 0.35f);
    else if (hasAny(n, {"red", "rusty"}))
        p.shell(8, 0.7f, 0.36f);
    else if (n.find("azure") != std::string::npos)
        p.shell(205, 0.6f, 0.45f);
    else if (!p.named)
        p.shell(15.0f + 20.0f * b.hornLen, 0.5f, 0.24f); // the dark browns of real stag beetles
}

// Plain colour words for whatever the species rules left open.
void colourWords(const std::string& n, Paint& p) {
    if (p.named || p.rainbow)
        return;
    struct Word {
        const char* word;
        float hue, sat, light;
    };
    static const Word words[] = {
        {"green", 120, 0.7f, 0.4f},   {"blue", 212, 0.8f, 0.5f},    {"azure", 200, 0.8f, 0.55f},
        {"purple", 275, 0.6f, 0.45f}, {"red", 2, 0.75f, 0.45f},     {"rusty", 18, 0.6f, 0.38f},
        {"copper", 22, 0.75f, 0.45f}, {"orange", 28, 0.9f, 0.52f},  {"gold", 46, 0.85f, 0.5f},
        {"yellow", 52, 0.9f, 0.55f},  {"black", 220, 0.12f, 0.16f}, {"white", 50, 0.1f, 0.88f},
        {"brown", 28, 0.5f, 0.3f},
    };
    // The order of the table decides, not the order of words in the name: "blue-green" becomes
    // green. "golden" is caught by "gold".
    for (const auto& w : words) {
        if (n.find(w.word) != std::string::npos) {
            p.shell(w.hue, w.sat, w.light);
            return;
        }
    }
    // Reached when no colour word matched, so a plain colour in the name wins over "rainbow".
    if (n.find("rainbow") != std::string::npos)
        p.rainbow = true;
}

} // namespace

// Builds the look in three stages: random values seeded by the stem, then hints from the name that
// overwrite some of them, then the colour texts. The texts have to come last because they are
// derived from the final hue, saturation and lightness.
BugLook lookFor(const std::string& stem, int rarity, const std::string& englishName) {
    BugLook b;
    // rfind with position 0 tests for a prefix. Any other stem keeps the default family of
    // BugLook.
    if (stem.rfind("btf", 0) == 0)
        b.family = Family::Butterfly;
    else if (stem.rfind("kwg", 0) == 0)
        b.family = Family::Stag;
    // The same stem replays the same sequence of draws. Adding, removing or reordering a draw
    // below changes every value drawn after it, and with that the look of existing bugs.
    Rng r(stem);
    b.rarity = rarity;
    Paint p{};
    switch (b.family) {
    case Family::Butterfly:
        p.hue = r.uniform(0, 360);
        p.sat = r.uniform(0.7f, 0.95f);
        p.light = r.uniform(0.5f, 0.62f);
        break;
    case Family::Stag:
        // Mostly the browns and blacks of real stag beetles, now and then a jewel-coloured one.
        p.hue = r.chance(0.65f) ? r.uniform(12, 38) : r.uniform(0, 360);
        p.sat = r.uniform(0.35f, 0.75f);
        p.light = r.uniform(0.26f, 0.4f);
        break;
    default:
        p.hue = r.uniform(0, 360);
        p.sat = r.uniform(0.45f, 0.85f);
        p.light = r.uniform(0.34f, 0.48f);
        break;
    }
    // Half of the accents sit opposite the shell on the colour wheel, the others 40 to 120 degrees
    // further on.
    p.accHue = p.hue + (r.chance(0.5f) ? 180.0f : r.uniform(40, 120));
    p.accSat = r.uniform(0.7f, 0.95f);
    p.accLight = r.uniform(0.55f, 0.68f);
    const float hornHue = r.uniform(-12, 12);
    b.eye = r.chance(0.7f) ? std::string("#1b1b2f") : hsl(r.uniform(0, 360), 0.6f, 0.25f);
    // caseMarkings() has markings for 1 to 4; any other value leaves the wing cases plain.
    b.pattern = r.range(0, 5);
    b.spots = r.range(1, 5);
    b.hornLen = r.uniform(0.0f, 1.0f);
    b.mouth = r.range(0, 3);
    b.tail = r.chance(0.4f);
    b.girth = r.uniform(48, 58);
    // Drawn even when no rule uses them, and before the hints run, so that the name cannot shift
    // the random sequence.
    const float hueJitter = r.uniform(-8, 8), lightJitter = r.uniform(-0.05f, 0.05f);

    // Without an English name the random look stands as it is.
    if (!englishName.empty()) {
        const std::string n = lower(englishName);
        switch (b.family) {
        case Family::Beetle:
            beetleHints(n, b, p);
            break;
        case Family::Butterfly:
            butterflyHints(n, b, p);
            break;
        case Family::Stag:
            stagHints(n, b, p);
            break;
        }
        // Runs after the family rules because it gives way to a shell they have chosen.
        colourWords(n, p);
    }

    if (p.named) {
        // Island forms of one species share its colours; a little jitter still tells them apart.
        p.hue += hueJitter;
        // The limits keep outline and highlight visible at the extremes: 0.16 - 0.05 = 0.11 is
        // raised to 0.12, and 0.92 + 0.03 is cut to 0.92.
        p.light = std::clamp(p.light + lightJitter, 0.12f, 0.92f);
    }
    const float h = p.hue, s = p.sat, l = p.light;
    // Highlight and shadow follow from this colour: a lightness of 0.4 gives 0.68 for the
    // highlight, which is capped at 0.9, and 0.22 for the shadow.
    b.shell = hsl(h, s, l);
    // A rainbow shell runs through the hues from its highlight to its shadow.
    b.shellLight = p.rainbow ? hsl(h + 110, 0.9f, 0.6f)
                             : hsl(h + 8, std::fmin(1.0f, s + 0.1f), std::fmin(0.9f, l + 0.28f));
    b.shellDark = p.rainbow ? hsl(h - 90, 0.9f, 0.3f) : hsl(h - 6, s, l * 0.55f);
    // The outline takes the hue of the shell but a fixed low lightness, so it stays dark around
    // pale bugs too.
    b.outline = hsl(h, 0.35f, 0.12f);
    if (p.blackAccent) {
        b.accent = "#1b1b1f";
        b.accentLight = "#3a3a40";
    } else if (p.whiteAccent) {
        b.accent = "#f4f4ee";
        b.accentLight = "#ffffff";
    } else {
        b.accent = hsl(p.accHue, p.accSat, p.accLight);
        b.accentLight = hsl(p.accHue, 0.8f, 0.85f);
    }
    if (b.family == Family::Butterfly) {
        b.horn = hsl(h + 20, 0.25f, 0.3f);  // the body
        b.face = hsl(h + 20, 0.45f, 0.74f); // a soft, fluffy face for the portrait
    } else {
        // The cap keeps horns from fading into pale shells: at a shell lightness of 0.84 the horn
        // would reach 0.92 but is held at 0.6.
        b.horn = hsl(h + hornHue, s * 0.8f, std::fmin(0.6f, l + 0.08f));
    }
    if (b.shape == Shape::Ladybird)
        b.horn = "#1b1b1f"; // the black head and shield
    return b;
}

} // namespace assetgen
