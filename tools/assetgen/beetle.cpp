// Beetles of every build: the horned beetle that is the game's mascot, plain beetles and chafers,
// ladybirds, fireflies, longhorns and weevils.
#include "bug_parts.h"
#include "svg.h"

#include <sstream>
#include <tuple>

namespace assetgen {
namespace {

// Measurements on the 256-unit picture, whose midline is x = 128. Names ending in Y are absolute
// heights, legX and eyeDx are distances from the midline, and the Rx and Ry values are radii.
// buildOf() fills the fields by position, so their order has to match its lists.
struct Build {
    float legY[3];
    float legX, femur;
    float caseY, caseRx, caseRy; // the wing cases
    float shieldY, shieldRx, shieldRy;
    float headY, headRx, headRy;
    float eyeDx, eyeR;
};

// Horned and plain beetles share the default build, the one where b.girth sets the width of the
// wing cases. The other builds have a fixed width.
Build buildOf(const BugLook& b) {
    switch (b.shape) {
    case Shape::Ladybird:
        return {{124, 150, 176}, 44, 24, 160, 62, 60, 104, 36, 18, 86, 22, 15, 9, 7};
    case Shape::Firefly:
        return {{112, 140, 168}, 30, 26, 156, 36, 62, 98, 32, 20, 76, 20, 15, 9, 7};
    case Shape::Longhorn:
        return {{118, 150, 182}, 34, 30, 168, 40, 62, 104, 30, 20, 82, 24, 18, 10, 8};
    case Shape::Weevil:
        return {{122, 152, 180}, 40, 28, 166, 50, 58, 112, 32, 22, 90, 22, 17, 11, 7};
    default:
        return {{112, 148, 180}, 40, 30, 164, b.girth, 64, 110, 44, 26, 80, 30, 23, 13, 9};
    }
}

// Without fill="none" SVG would fill the area enclosed by an open path with black.
std::string line(const std::string& d, const std::string& colour, float width) {
    return "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" + num(width) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>";
}

// Antennae drawn for the left side, by build.
std::string antennae(const BugLook& b, const Build& k, int frame) {
    // Frame 1 is the rest pose; any other frame moves the free ends by 4 units.
    const float wave = frame == 1 ? 0.0f : 4.0f;
    // A feeler starting at this height begins inside the head ellipse, which beetleFrame() paints
    // later and so hides the root.
    const float hy = k.headY - k.headRy * 0.6f;
    switch (b.shape) {
    case Shape::Longhorn: {
        // Long banded feelers sweeping out and back along the body.
        std::string d = "M";
        // The wave is subtracted near the top of the curve and added further down, so the feeler
        // flexes instead of sliding sideways as a whole.
        d += num(128 - k.headRx * 0.5f) + " " + num(hy) + " C" + num(86 - wave) + " 20 " + num(26 - wave) +
             " 30 " + num(22 + wave) + " 120 S" + num(30 + wave) + " 200 " + num(20 + wave) + " 236";
        return line(d, b.outline, 7) + "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + b.accentLight +
               "\" stroke-width=\"3.5\" stroke-dasharray=\"9 9\"/>";
    }
    case Shape::Firefly:
        return line("M120 " + num(hy) + " Q104 40 " + num(94 - wave) + " 24", b.outline, 4);
    case Shape::Weevil: // elbowed, from the middle of the snout
        // The points are fixed because the snout is: beetleFrame() paints it from x = 120 to 136,
        // over the start of the feeler at x = 123.
        return line("M123 58 L108 52 L" + num(100 - wave) + " 38", b.outline, 4) + "<circle cx=\"" +
               num(100 - wave) + "\" cy=\"38\" r=\"5\" fill=\"" + b.outline + "\"/>";
    case Shape::Horned:
        return "";
    default: { // short, clubbed
        std::string d = "M";
        // For a ladybird hy is 86 - 15 * 0.6 = 77, so the feeler ends at y = 59 and its club is
        // centred at y = 56.
        d += num(128 - k.headRx * 0.45f) + " " + num(hy) + " L" + num(104 - wave) + " " + num(hy - 18);
        return line(d, b.outline, 4) + "<ellipse cx=\"" + num(102 - wave) + "\" cy=\"" + num(hy - 21) +
               "\" rx=\"5\" ry=\"7\" fill=\"" + b.outline + "\"/>";
    }
    }
}

std::string horn(const BugLook& b) {
    // A smaller y is higher up: hornLen 0 puts top at 44 and hornLen 1 puts it at 10. The root
    // stays at y = 70, where the head is painted over it.
    const float top = 52.0f - 8.0f - 34.0f * b.hornLen;
    std::ostringstream o;
    o << "<path d=\"M111 70 Q115 " << num(top + 30) << " 122 " << num(top + 8) << " L113 " << num(top - 4)
      << " L128 " << num(top + 4) << " L143 " << num(top - 4) << " L134 " << num(top + 8) << " Q141 "
      << num(top + 30) << " 145 70 Z\" fill=\"url(#horn)\"" << strokeOutline(b, 3.5f) << "/>\n";
    return o.str();
}

std::string fireflyGlow(float x, float y, float r) {
    // The widest and faintest circle comes first, since later shapes cover earlier ones.
    return "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r * 2.4f) +
           "\" fill=\"#f4ff8a\" opacity=\"0.18\"/><circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" +
           num(r * 1.6f) + "\" fill=\"#f4ff8a\" opacity=\"0.35\"/><circle cx=\"" + num(x) + "\" cy=\"" +
           num(y) + "\" r=\"" + num(r) + "\" fill=\"#f8ffb0\" stroke=\"#c8d84a\" stroke-width=\"3\"/>\n";
}

} // namespace

// Paints the beetle from above, back to front, so the order of the steps decides what hides what.
// The result is a fragment that refers to the gradients "shell" and "horn", so it needs a document
// that defines them, as picture() does.
std::string beetleFrame(const BugLook& b, int frame) {
    const Build k = buildOf(b);
    std::ostringstream o;
    o << bothSides(antennae(b, k, frame));
    o << legs(b, frame, k.legX, k.legY, k.femur);
    // Painted before the wing cases so that they overlap the lantern. Its centre is at 156 + 62 +
    // 6 = 224, six units below the tail.
    if (b.shape == Shape::Firefly) {
        // The lantern at the tail blinks between the frames.
        o << fireflyGlow(128, k.caseY + k.caseRy + 6, frame == 1 ? 16.0f : 12.0f);
    }
    o << "<ellipse cx=\"128\" cy=\"" << num(k.caseY) << "\" rx=\"" << num(k.caseRx) << "\" ry=\""
      << num(k.caseRy) << "\" fill=\"url(#shell)\"" << strokeOutline(b, 4.5f) << "/>\n";
    // The smaller radius keeps the markings clear of the thick outline: on the default build they
    // are laid out over 106 to 226, inside cases that span 100 to 228.
    o << bothSides(caseMarkings(b, k.caseY + 2, k.caseRy - 4));
    // The seam between the cases comes after the markings, so it also divides a band that crosses
    // both. Its upper end is hidden by the shield.
    o << "<path d=\"M128 " << num(k.shieldY + k.shieldRy * 0.6f) << " L128 " << num(k.caseY + k.caseRy - 2)
      << "\" stroke=\"" << b.outline << "\" stroke-width=\"3.5\"/>\n";
    // The gloss is on the left case alone, not mirrored, to agree with the shell gradient, which
    // is lit from the upper left.
    o << "<ellipse cx=\"" << num(128 - k.caseRx * 0.45f) << "\" cy=\"" << num(k.caseY - k.caseRy * 0.22f)
      << "\" rx=\"10\" ry=\"" << num(k.caseRy * 0.37f)
      << "\" fill=\"#ffffff\" opacity=\"0.35\" transform=\"rotate(18 " << num(128 - k.caseRx * 0.45f) << " "
      << num(k.caseY - k.caseRy * 0.22f) << ")\"/>\n";
    // Horn and snout go in before the shield and head, which cover their lower ends.
    if (b.shape == Shape::Horned)
        o << horn(b);
    if (b.shape == Shape::Weevil) {
        // The snout ends at 40 + 90 - 36 = 94, just below the centre of the head.
        o << "<rect x=\"120\" y=\"40\" width=\"16\" height=\"" << num(k.headY - 36)
          << "\" rx=\"8\" fill=\"url(#horn)\"" << strokeOutline(b, 3.5f) << "/>\n";
    }
    // The shield behind the head: black and white on a ladybird, bright on a firefly.
    std::string shieldFill = "url(#shell)";
    if (b.shape == Shape::Ladybird)
        shieldFill = "#1b1b1f";
    if (b.shape == Shape::Firefly)
        shieldFill = b.accent;
    o << "<ellipse cx=\"128\" cy=\"" << num(k.shieldY) << "\" rx=\"" << num(k.shieldRx) << "\" ry=\""
      << num(k.shieldRy) << "\" fill=\"" << shieldFill << "\"" << strokeOutline(b, 4.5f) << "/>\n";
    if (b.shape == Shape::Ladybird) {
        o << bothSides("<ellipse cx=\"109\" cy=\"" + num(k.shieldY) +
                       "\" rx=\"8\" ry=\"6\" fill=\"#f4f4ee\"/>");
    } else if (b.shape == Shape::Firefly) {
        o << "<ellipse cx=\"128\" cy=\"" << num(k.shieldY) << "\" rx=\"9\" ry=\"" << num(k.shieldRy * 0.6f)
          << "\" fill=\"" << b.outline << "\"/>\n";
    } else {
        o << "<ellipse cx=\"" << num(128 - k.shieldRx * 0.36f) << "\" cy=\""
          << num(k.shieldY - k.shieldRy * 0.3f) << "\" rx=\"" << num(k.shieldRx * 0.27f)
          << "\" ry=\"6\" fill=\"#ffffff\" opacity=\"0.35\"/>\n";
    }
    const std::string headFill = b.shape == Shape::Ladybird ? std::string("#1b1b1f") : b.shellDark;
    o << "<ellipse cx=\"128\" cy=\"" << num(k.headY) << "\" rx=\"" << num(k.headRx) << "\" ry=\""
      << num(k.headRy) << "\" fill=\"" << headFill << "\"" << strokeOutline(b, 4) << "/>\n";
    // The eyes are placed one by one: bothSides() would flip the glint of the right eye to the
    // other side. A negative last argument makes them look up, towards the front.
    o << eye(128 - k.eyeDx, k.headY - 2, k.eyeR, b, -1.5f)
      << eye(128 + k.eyeDx, k.headY - 2, k.eyeR, b, -1.5f);
    const float cheekY = k.headY + k.headRy * 0.5f;
    o << bothSides("<ellipse cx=\"" + num(128 - k.eyeDx - k.eyeR * 0.9f) + "\" cy=\"" + num(cheekY) +
                   "\" rx=\"5\" ry=\"3\" fill=\"#ff8fa3\" opacity=\"0.7\"/>");
    o << sparkles(b);
    return o.str();
}

// Portrait from the front. Whatever the first switch draws lies behind the big face ellipse, which
// hides the roots of horns and feelers; later steps lie on top of it.
std::string beetleFace(const BugLook& b) {
    std::ostringstream o;
    float eyeY = 146;
    switch (b.shape) {
    case Shape::Horned: {
        // The horn grows by just 14 units here because there is little room above the face: at
        // hornLen 1 top is 6 and the prongs end at y = 8.
        const float top = 20.0f - 14.0f * b.hornLen;
        // A stout horn forking into two prongs at its tip.
        o << "<path d=\"M102 100 Q110 " << num(top + 54) << " 119 " << num(top + 22) << " L96 "
          << num(top + 2) << " Q112 " << num(top + 4) << " 128 " << num(top + 16) << " Q144 " << num(top + 4)
          << " 160 " << num(top + 2) << " L137 " << num(top + 22) << " Q146 " << num(top + 54)
          << " 154 100 Z\" fill=\"url(#horn)\"" << strokeOutline(b, 5) << "/>\n";
        o << bothSides(line("M58 128 L30 104", b.outline, 6) +
                       "<circle cx=\"30\" cy=\"104\" r=\"6\" fill=\"" + b.outline + "\"/>");
        break;
    }
    case Shape::Longhorn: {
        // The S command mirrors the previous control point, which keeps the long curve smooth
        // where its two parts join.
        const std::string d = "M100 96 C70 10 14 16 12 110 S24 210 10 250";
        o << bothSides(line(d, b.outline, 9) + "<path d=\"" + d + "\" fill=\"none\" stroke=\"" +
                       b.accentLight + "\" stroke-width=\"4.5\" stroke-dasharray=\"12 12\"/>");
        break;
    }
    case Shape::Firefly:
        o << bothSides(line("M104 96 Q92 50 70 22", b.outline, 5));
        o << "<ellipse cx=\"128\" cy=\"104\" rx=\"84\" ry=\"40\" fill=\"" << b.accent << "\""
          << strokeOutline(b, 6) << "/>\n";
        o << fireflyGlow(34, 210, 9) << fireflyGlow(224, 190, 7) << fireflyGlow(210, 40, 6);
        break;
    case Shape::Weevil:
        // Eyes 14 units higher than the default leave room for the snout, which starts at y = 150.
        eyeY = 132;
        break;
    default:
        o << bothSides(line("M98 98 L76 50", b.outline, 6) +
                       "<ellipse cx=\"74\" cy=\"44\" rx=\"9\" ry=\"12\" fill=\"" + b.outline + "\"/>");
        break;
    }
    o << "<ellipse cx=\"128\" cy=\"156\" rx=\"86\" ry=\"76\" fill=\"url(#shell)\"" << strokeOutline(b, 6)
      << "/>\n";
    if (b.shape == Shape::Ladybird) {
        // The first entry names std::tuple so that the type of the list can be deduced; the others
        // convert to it. These spots do not depend on b.spots.
        for (const auto& [x, y, r] : {std::tuple{128.0f, 98.0f, 15.0f},
                                      {74.0f, 120.0f, 13.0f},
                                      {182.0f, 120.0f, 13.0f},
                                      {58.0f, 176.0f, 11.0f},
                                      {198.0f, 176.0f, 11.0f}}) {
            o << "<circle cx=\"" << num(x) << "\" cy=\"" << num(y) << "\" r=\"" << num(r) << "\" fill=\""
              << b.accent << "\"/>";
        }
        o << "\n";
    }
    o << "<ellipse cx=\"96\" cy=\"108\" rx=\"24\" ry=\"11\" fill=\"#ffffff\" opacity=\"0.35\" "
      << "transform=\"rotate(-18 96 108)\"/>\n";
    if (b.shape == Shape::Weevil) {
        // The long snout hangs between the cheeks, with the feelers halfway down it.
        o << bothSides(line("M120 186 L92 176 L80 150", b.outline, 6) +
                       "<circle cx=\"80\" cy=\"148\" r=\"7\" fill=\"" + b.outline + "\"/>");
        // The mouth is left out because the snout would cover it; a small one is drawn near the
        // snout's tip instead. The snout comes after the feelers to hide their roots.
        o << faceFeatures(b, eyeY, false);
        o << "<rect x=\"112\" y=\"150\" width=\"32\" height=\"92\" rx=\"16\" fill=\"url(#horn)\""
          << strokeOutline(b, 5) << "/>\n";
        o << "<path d=\"M118 230 Q128 238 138 230\" fill=\"none\" stroke=\"" << b.outline
          << "\" stroke-width=\"4\" stroke-linecap=\"round\"/>\n";
    } else {
        o << faceFeatures(b, eyeY);
    }
    return o.str();
}

} // namespace assetgen
