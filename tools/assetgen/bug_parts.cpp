/*
 * Turns a bug's look into SVG text for the parts that several drawings share. The functions return
 * fragments in a 256 by 256 picture, which callers join in painting order, so later text covers
 * earlier text. picture() then puts the gradients in front of the finished body and closes the
 * document. The fragments and the gradients are tied together by the ids "shell", "horn" and
 * "wing", and the mirroring relies on the picture's width. No state is kept between calls.
 */
#include "bug_parts.h"

#include "svg.h"

#include <cmath>
#include <sstream>

namespace assetgen {
namespace {

// Degrees to radians, for std::cos and std::sin.
constexpr float kDeg = 0.017453292f;

// The coordinates are fixed for the portrait and centred on x = 128; they do not follow the height
// of the eyes. Values other than 1 and 2 give the simple smile.
std::string mouth(const BugLook& b) {
    switch (b.mouth) {
    case 1: // open, happy
        return "<path d=\"M110 188 Q128 214 146 188 Z\" fill=\"#c2185b\" stroke=\"" + b.outline +
               "\" stroke-width=\"4.5\" stroke-linejoin=\"round\"/><path d=\"M119 199 Q128 192 137 199 Q128 "
               "207 119 199"
               " Z\" fill=\"#ff8fa3\"/>\n";
    case 2: // a small cat-like smile
        return "<path d=\"M112 190 Q120 200 128 190 Q136 200 144 190\" fill=\"none\" stroke=\"" + b.outline +
               "\" stroke-width=\"5\" stroke-linecap=\"round\"/>\n";
    default:
        return "<path d=\"M112 190 Q128 206 144 190\" fill=\"none\" stroke=\"" + b.outline +
               "\" stroke-width=\"5\" stroke-linecap=\"round\"/>\n";
    }
}

std::string sparkle(float x, float y, float r) {
    std::ostringstream o;
    // The control points lie close to the centre, so the sides curve inwards and leave four sharp
    // points. For r = 13 they are 3.64 units away on each axis.
    const float k = r * 0.28f;
    o << "<path d=\"M" << num(x) << " " << num(y - r) << " Q" << num(x + k) << " " << num(y - k) << " "
      << num(x + r) << " " << num(y) << " Q" << num(x + k) << " " << num(y + k) << " " << num(x) << " "
      << num(y + r) << " Q" << num(x - k) << " " << num(y + k) << " " << num(x - r) << " " << num(y) << " Q"
      << num(x - k) << " " << num(y - k) << " " << num(x) << " " << num(y - r)
      << " Z\" fill=\"#ffe066\" stroke=\"#f5a623\" "
      << "stroke-width=\"1.5\"/>\n";
    return o.str();
}

} // namespace

// A body part and its mirror image; `part` is drawn for the left side in picture coordinates.
std::string bothSides(const std::string& part) {
    // The transform maps x to 256 - x, so a point at 20 reappears at 236 and one on the midline at
    // 128 stays put. The text is repeated as it is, so a part must not contain an id, which would
    // then occur twice.
    return "<g>" + part + "</g><g transform=\"translate(256 0) scale(-1 1)\">" + part + "</g>\n";
}

// The ids are what url(#shell) and the like refer to, so renaming one means changing the drawings
// as well. Percentages are relative to the box of the shape being filled. The wing gradient starts
// at the right edge, which for a part drawn on the left side is the one nearest the body.
std::string gradients(const BugLook& b) {
    std::ostringstream o;
    // Coordinates in percent: the renderer fills gradients flat otherwise.
    o << "<defs>\n"
      << "<radialGradient id=\"shell\" cx=\"35%\" cy=\"28%\" r=\"80%\">"
      << "<stop offset=\"0%\" stop-color=\"" << b.shellLight << "\"/>"
      << "<stop offset=\"45%\" stop-color=\"" << b.shell << "\"/>"
      << "<stop offset=\"100%\" stop-color=\"" << b.shellDark << "\"/></radialGradient>\n"
      << "<linearGradient id=\"horn\" x1=\"0%\" y1=\"0%\" x2=\"0%\" y2=\"100%\">"
      << "<stop offset=\"0%\" stop-color=\"" << b.horn << "\"/>"
      << "<stop offset=\"100%\" stop-color=\"" << b.shellDark << "\"/></linearGradient>\n"
      << "<linearGradient id=\"wing\" x1=\"100%\" y1=\"50%\" x2=\"0%\" y2=\"50%\">"
      << "<stop offset=\"0%\" stop-color=\"" << b.shellLight << "\"/>"
      << "<stop offset=\"70%\" stop-color=\"" << b.shell << "\"/>"
      << "<stop offset=\"100%\" stop-color=\"" << b.shellDark << "\"/></linearGradient>\n"
      << "</defs>\n";
    return o.str();
}

// Rare bugs glitter: two sparkles from rarity 4, four from rarity 7.
std::string sparkles(const BugLook& b) {
    std::string s;
    // The two tests are separate, not alternatives: rarity 7 passes both and so gets the first
    // pair as well.
    if (b.rarity >= 4)
        s += sparkle(34, 58, 13) + sparkle(222, 206, 11);
    if (b.rarity >= 7)
        s += sparkle(220, 44, 9) + sparkle(40, 214, 10);
    return s;
}

std::string strokeOutline(const BugLook& b, float w) {
    // From rarity 7 the outline turns gold. Parts that use b.outline directly, such as legs and
    // eyes, stay dark. The returned text starts with a space so that it can follow another
    // attribute.
    const std::string c = b.rarity >= 7 ? "#e8b923" : b.outline;
    return " stroke=\"" + c + "\" stroke-width=\"" + num(w) + "\" stroke-linejoin=\"round\"";
}

// Draws the white, the iris and then two glints. lookY moves everything but the white, and a
// positive value looks down. The iris has a radius of 0.6 r, so it stays within the white while
// lookY is at most 0.4 r either way: 9.2 for the portrait's 23.
std::string eye(float x, float y, float r, const BugLook& b, float lookY) {
    std::ostringstream o;
    o << "<circle cx=\"" << num(x) << "\" cy=\"" << num(y) << "\" r=\"" << num(r)
      << "\" fill=\"#ffffff\" stroke=\"" << b.outline << "\" stroke-width=\"" << num(r * 0.22f) << "\"/>"
      << "<circle cx=\"" << num(x) << "\" cy=\"" << num(y + lookY) << "\" r=\"" << num(r * 0.6f)
      << "\" fill=\"" << b.eye << "\"/>"
      << "<circle cx=\"" << num(x - r * 0.25f) << "\" cy=\"" << num(y + lookY - r * 0.25f) << "\" r=\""
      << num(r * 0.24f) << "\" fill=\"#ffffff\"/>"
      << "<circle cx=\"" << num(x + r * 0.22f) << "\" cy=\"" << num(y + lookY + r * 0.22f) << "\" r=\""
      << num(r * 0.1f) << "\" fill=\"#ffffff\"/>\n";
    return o.str();
}

// Six legs seen from above. The two frames swap the tripods, as a walking insect does.
std::string legs(const BugLook& b, int frame, float attachX, const float attachY[3], float femur) {
    // Angles in degrees for the front, middle and back leg, measured from straight outwards, with
    // positive ones pointing towards the head. The bend is added at the knee.
    const float base[3] = {38.0f, -4.0f, -42.0f};
    const float bend[3] = {34.0f, -22.0f, -30.0f};
    std::ostringstream o;
    o << "<g fill=\"none\" stroke=\"" << b.outline << "\" stroke-width=\"9\" stroke-linecap=\"round\" "
      << "stroke-linejoin=\"round\">\n";
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i) {
            // Left front, right middle and left back move together.
            const bool tripodA = (side < 0) == (i != 1);
            // In frame 1 the left front leg swings forward to 38 + 16 = 54 degrees and the right
            // front leg back to 22. The other frame exchanges them.
            const float swing = (tripodA == (frame == 1) ? 16.0f : -16.0f);
            const float a = (base[i] + swing) * kDeg;
            const float ax = 128.0f + static_cast<float>(side) * attachX, ay = attachY[i];
            // The side factor mirrors x alone. The sine is subtracted because y grows downwards in
            // SVG. With femur 30, the left front leg attached at (88, 112) has its knee near
            // (70.4, 87.7) in frame 1.
            const float kx = ax + static_cast<float>(side) * femur * std::cos(a),
                        ky = ay - femur * std::sin(a);
            // The lower leg is 0.85 of the femur long. In the same example it points to 54 + 34 =
            // 88 degrees, which puts the foot near (69.5, 62.2).
            const float a2 = a + bend[i] * kDeg;
            const float fx = kx + static_cast<float>(side) * femur * 0.85f * std::cos(a2);
            const float fy = ky - femur * 0.85f * std::sin(a2);
            o << "<path d=\"M" << num(ax) << " " << num(ay) << " L" << num(kx) << " " << num(ky) << " L"
              << num(fx) << " " << num(fy) << "\"/>\n";
        }
    }
    o << "</g>\n";
    return o.str();
}

// Markings on the wing cases of beetles and stag beetles, drawn for the left case.
std::string caseMarkings(const BugLook& b, float cy, float ry) {
    // Heights are fractions of ry around cy, so the markings stretch with the case, while the x
    // positions are fixed. The caller adds the right half with bothSides().
    std::ostringstream o;
    const std::string fill = "fill=\"" + b.accent + "\" stroke=\"" + b.outline + "\" stroke-width=\"2\"";
    switch (b.pattern) {
    case 1: { // spots
        const float px[4] = {104, 98, 110, 92};
        const float py[4] = {-0.35f, 0.2f, 0.62f, -0.05f};
        // The limit of 4 guards the two arrays, since b.spots can be larger. The radii are 11, 8,
        // 7 and 6.
        for (int i = 0; i < b.spots && i < 4; ++i) {
            o << "<circle cx=\"" << num(px[i]) << "\" cy=\"" << num(cy + py[i] * ry) << "\" r=\""
              << num(i == 0 ? 11.0f : 9.0f - static_cast<float>(i)) << "\" " << fill << "/>";
        }
        break;
    }
    case 2: // a stripe along the case
        o << "<path d=\"M106 " << num(cy - ry * 0.62f) << " Q92 " << num(cy) << " 108 " << num(cy + ry * 0.8f)
          << "\" fill=\"none\" stroke=\"" << b.accent << "\" stroke-width=\"8\" stroke-linecap=\"round\"/>";
        break;
    case 3: // a band across both cases
        // The band runs up to x = 128, so that it meets its mirror image at the seam.
        o << "<path d=\"M90 " << num(cy + ry * 0.18f) << " Q108 " << num(cy + ry * 0.08f) << " 128 "
          << num(cy + ry * 0.16f) << " L128 " << num(cy + ry * 0.36f) << " Q108 " << num(cy + ry * 0.3f)
          << " 92 " << num(cy + ry * 0.4f) << " Z\" " << fill << "/>";
        break;
    case 4: // a scatter of small light dots
        for (int i = 0; i < 5; ++i) {
            // The dots zigzag down the case: x takes the values 96, 103, 110, 99 and 106.
            const float x = 96.0f + 7.0f * static_cast<float>(i % 3) + 3.0f * static_cast<float>(i / 3);
            const float y = cy - ry * 0.45f + ry * 0.28f * static_cast<float>(i);
            o << "<circle cx=\"" << num(x) << "\" cy=\"" << num(y) << "\" r=\"4\" fill=\"" << b.accentLight
              << "\"/>";
        }
        break;
    default:
        break;
    }
    return o.str();
}

// Cheeks follow eyeY but the mouth does not: at 146 they sit at 184, level with the mouth. A
// caller that moves the eyes a lot has to check the gap or draw its own mouth, as the weevil
// portrait does.
std::string faceFeatures(const BugLook& b, float eyeY, bool withMouth) {
    std::ostringstream o;
    o << eye(92, eyeY, 23, b, 3) << eye(164, eyeY, 23, b, 3);
    o << "<ellipse cx=\"68\" cy=\"" << num(eyeY + 38)
      << "\" rx=\"14\" ry=\"8\" fill=\"#ff8fa3\" opacity=\"0.6\"/>"
      << "<ellipse cx=\"188\" cy=\"" << num(eyeY + 38)
      << "\" rx=\"14\" ry=\"8\" fill=\"#ff8fa3\" opacity=\"0.6\"/>\n";
    if (withMouth)
        o << mouth(b);
    return o.str();
}

std::string picture(const BugLook& b, const std::string& body) {
    // The size has to match the 256 in bothSides(), or mirrored halves would no longer meet in the
    // middle.
    return svgOpen(256, 256) + gradients(b) + body + "</svg>\n";
}

} // namespace assetgen
