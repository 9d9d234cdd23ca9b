#pragma once
// Procedural bug pictures: two animation frames seen from above (head up, since the game turns a
// fighter's up axis toward where it flies) and a front-facing portrait for cards.
#include <string>

namespace assetgen {

enum class Family { Beetle, Butterfly, Stag };
// Beetles come in several builds; the English name of a bug picks one, else it is a horned beetle.
enum class Shape { Horned, Plain, Ladybird, Firefly, Longhorn, Weevil };

struct BugLook {
    Family family = Family::Beetle;
    Shape shape = Shape::Horned;
    std::string shell, shellLight, shellDark, outline;
    std::string accent, accentLight;
    std::string horn;  // horn or mandibles
    std::string eye;   // pupil colour
    std::string face;  // portrait face of a butterfly
    int pattern = 0;   // marking style of the shell or wings
    int spots = 0;     // markings per side
    float hornLen = 0; // 0..1, the size of the horn, mandibles or antennae
    int mouth = 0;     // portrait expression
    int rarity = 1;
    bool tail = false; // swallowtail hind wings
    float girth = 54;  // half width of a beetle's wing cases
};

// Family by the stem's prefix ("btl", "btf", "kwg"); colours and markings from the whole stem, so the
// same image name always gives the same bug. Words of the English name ("Ladybird", "Blue",
// "Swallowtail", "Giraffe", ...) then steer build, colour and markings towards the real insect.
BugLook lookFor(const std::string& stem, int rarity, const std::string& englishName = "");

std::string bugFrame(const BugLook& look, int frame); // frame 1 or 2
std::string bugFace(const BugLook& look);

} // namespace assetgen
