#include "bugs.h"

#include "svg.h"

#include <cmath>
#include <sstream>

namespace assetgen {
namespace {

constexpr float kDeg = 0.017453292f;

// A body part and its mirror image; `part` is drawn for the left side in picture coordinates.
std::string bothSides(const std::string& part) {
    return "<g>" + part + "</g><g transform=\"translate(256 0) scale(-1 1)\">" + part + "</g>\n";
}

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

std::string sparkle(float x, float y, float r) {
    std::ostringstream o;
    const float k = r * 0.28f;
    o << "<path d=\"M" << num(x) << " " << num(y - r) << " Q" << num(x + k) << " " << num(y - k) << " "
      << num(x + r) << " " << num(y) << " Q" << num(x + k) << " " << num(y + k) << " " << num(x) << " "
      << num(y + r) << " Q" << num(x - k) << " " << num(y + k) << " " << num(x - r) << " " << num(y) << " Q"
      << num(x - k) << " " << num(y - k) << " " << num(x) << " " << num(y - r)
      << " Z\" fill=\"#ffe066\" stroke=\"#f5a623\" "
      << "stroke-width=\"1.5\"/>\n";
    return o.str();
}

// Rare bugs glitter: two sparkles from rarity 4, four from rarity 7.
std::string sparkles(const BugLook& b) {
    std::string s;
    if (b.rarity >= 4)
        s += sparkle(34, 58, 13) + sparkle(222, 206, 11);
    if (b.rarity >= 7)
        s += sparkle(220, 44, 9) + sparkle(40, 214, 10);
    return s;
}

std::string strokeOutline(const BugLook& b, float w) {
    const std::string c = b.rarity >= 7 ? "#e8b923" : b.outline;
    return " stroke=\"" + c + "\" stroke-width=\"" + num(w) + "\" stroke-linejoin=\"round\"";
}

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
    const float base[3] = {38.0f, -4.0f, -42.0f};
    const float bend[3] = {34.0f, -22.0f, -30.0f};
    std::ostringstream o;
    o << "<g fill=\"none\" stroke=\"" << b.outline << "\" stroke-width=\"9\" stroke-linecap=\"round\" "
      << "stroke-linejoin=\"round\">\n";
    for (int side = -1; side <= 1; side += 2) {
        for (int i = 0; i < 3; ++i) {
            // Left front, right middle and left back move together.
            const bool tripodA = (side < 0) == (i != 1);
            const float swing = (tripodA == (frame == 1) ? 16.0f : -16.0f);
            const float a = (base[i] + swing) * kDeg;
            const float ax = 128.0f + static_cast<float>(side) * attachX, ay = attachY[i];
            const float kx = ax + static_cast<float>(side) * femur * std::cos(a),
                        ky = ay - femur * std::sin(a);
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
    std::ostringstream o;
    const std::string fill = "fill=\"" + b.accent + "\" stroke=\"" + b.outline + "\" stroke-width=\"2\"";
    switch (b.pattern) {
    case 1: { // spots
        const float px[4] = {104, 98, 110, 92};
        const float py[4] = {-0.35f, 0.2f, 0.62f, -0.05f};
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
        o << "<path d=\"M90 " << num(cy + ry * 0.18f) << " Q108 " << num(cy + ry * 0.08f) << " 128 "
          << num(cy + ry * 0.16f) << " L128 " << num(cy + ry * 0.36f) << " Q108 " << num(cy + ry * 0.3f)
          << " 92 " << num(cy + ry * 0.4f) << " Z\" " << fill << "/>";
        break;
    case 4: // a scatter of small light dots
        for (int i = 0; i < 5; ++i) {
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

std::string beetleFrame(const BugLook& b, int frame) {
    std::ostringstream o;
    const float legY[3] = {112, 148, 180};
    o << legs(b, frame, 40, legY, 30);
    // Wing cases with the seam between them.
    o << "<ellipse cx=\"128\" cy=\"164\" rx=\"" << num(b.girth) << "\" ry=\"64\" fill=\"url(#shell)\""
      << strokeOutline(b, 4.5f) << "/>\n";
    o << bothSides(caseMarkings(b, 166, 60));
    o << "<path d=\"M128 130 L128 226\" stroke=\"" << b.outline << "\" stroke-width=\"3.5\"/>\n";
    o << "<ellipse cx=\"104\" cy=\"150\" rx=\"10\" ry=\"24\" fill=\"#ffffff\" opacity=\"0.35\" "
      << "transform=\"rotate(18 104 150)\"/>\n";
    // Horn, then the shield behind the head and the head itself.
    const float top = 52.0f - 8.0f - 34.0f * b.hornLen;
    o << "<path d=\"M111 70 Q115 " << num(top + 30) << " 122 " << num(top + 8) << " L113 " << num(top - 4)
      << " L128 " << num(top + 4) << " L143 " << num(top - 4) << " L134 " << num(top + 8) << " Q141 "
      << num(top + 30) << " 145 70 Z\" fill=\"url(#horn)\"" << strokeOutline(b, 3.5f) << "/>\n";
    o << "<ellipse cx=\"128\" cy=\"110\" rx=\"44\" ry=\"26\" fill=\"url(#shell)\"" << strokeOutline(b, 4.5f)
      << "/>\n";
    o << "<ellipse cx=\"112\" cy=\"102\" rx=\"12\" ry=\"6\" fill=\"#ffffff\" opacity=\"0.35\"/>\n";
    o << "<ellipse cx=\"128\" cy=\"80\" rx=\"30\" ry=\"23\" fill=\"" << b.shellDark << "\""
      << strokeOutline(b, 4) << "/>\n";
    o << eye(115, 78, 9, b, -1.5f) << eye(141, 78, 9, b, -1.5f);
    o << "<ellipse cx=\"107\" cy=\"92\" rx=\"5\" ry=\"3\" fill=\"#ff8fa3\" opacity=\"0.7\"/>"
      << "<ellipse cx=\"149\" cy=\"92\" rx=\"5\" ry=\"3\" fill=\"#ff8fa3\" opacity=\"0.7\"/>\n";
    o << sparkles(b);
    return o.str();
}

std::string stagFrame(const BugLook& b, int frame) {
    std::ostringstream o;
    const float legY[3] = {120, 156, 186};
    o << legs(b, frame, 38, legY, 33);
    o << "<ellipse cx=\"128\" cy=\"174\" rx=\"47\" ry=\"56\" fill=\"url(#shell)\"" << strokeOutline(b, 4.5f)
      << "/>\n";
    o << bothSides(caseMarkings(b, 176, 52));
    o << "<path d=\"M128 142 L128 228\" stroke=\"" << b.outline << "\" stroke-width=\"3.5\"/>\n";
    o << "<ellipse cx=\"108\" cy=\"162\" rx=\"9\" ry=\"20\" fill=\"#ffffff\" opacity=\"0.35\" "
      << "transform=\"rotate(16 108 162)\"/>\n";
    o << "<rect x=\"86\" y=\"104\" width=\"84\" height=\"40\" rx=\"16\" fill=\"url(#shell)\""
      << strokeOutline(b, 4.5f) << "/>\n";
    // Mandibles: long curved pincers with an inner tooth; the frames open and close them a little.
    const float L = 30.0f + 26.0f * b.hornLen;
    const float open = frame == 1 ? 0.0f : 5.0f;
    std::ostringstream m;
    m << "<path d=\"M102 74 C" << num(84 - open) << " " << num(66 - L * 0.45f) << " " << num(92 - open) << " "
      << num(64 - L) << " " << num(118 - open) << " " << num(60 - L) << " C" << num(106 - open) << " "
      << num(62 - L * 0.72f) << " " << num(103 - open * 0.5f) << " " << num(66 - L * 0.5f) << " "
      << num(108 - open * 0.3f) << " " << num(66 - L * 0.3f) << " L" << num(114 - open * 0.3f) << " "
      << num(64 - L * 0.36f) << " L" << num(110 - open * 0.2f) << " " << num(70 - L * 0.15f)
      << " C110 70 114 70 116 70 Z\" fill=\"url(#horn)\"" << strokeOutline(b, 3.5f) << "/>";
    o << bothSides(m.str());
    // Elbowed antennae.
    o << bothSides("<path d=\"M98 80 L82 70 L78 56\" fill=\"none\" stroke=\"" + b.outline +
                   "\" stroke-width=\"4\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    o << "<ellipse cx=\"128\" cy=\"86\" rx=\"38\" ry=\"22\" fill=\"" << b.shellDark << "\""
      << strokeOutline(b, 4) << "/>\n";
    o << eye(110, 84, 9, b, -1.5f) << eye(146, 84, 9, b, -1.5f);
    o << "<ellipse cx=\"101\" cy=\"98\" rx=\"5\" ry=\"3\" fill=\"#ff8fa3\" opacity=\"0.7\"/>"
      << "<ellipse cx=\"155\" cy=\"98\" rx=\"5\" ry=\"3\" fill=\"#ff8fa3\" opacity=\"0.7\"/>\n";
    o << sparkles(b);
    return o.str();
}

// One left wing pair of a butterfly with its markings.
std::string wingPair(const BugLook& b) {
    std::ostringstream o;
    const std::string edge = " stroke=\"" + b.outline + "\" stroke-width=\"4\" stroke-linejoin=\"round\"";
    if (b.tail) { // a swallowtail
        o << "<path d=\"M120 136 C92 134 54 148 50 178 C48 200 60 212 74 216 L72 246 Q82 252 88 244 L96 214 "
          << "C112 202 118 178 122 152 Z\" fill=\"url(#wing)\"" << edge << "/>";
    } else {
        o << "<path d=\"M120 136 C92 134 54 148 50 178 C48 208 78 224 98 212 C112 202 118 178 122 152 Z\" "
          << "fill=\"url(#wing)\"" << edge << "/>";
    }
    o << "<path d=\"M120 108 C96 70 58 38 32 50 C20 76 28 118 50 136 C76 148 104 142 121 132 Z\" "
      << "fill=\"url(#wing)\"" << edge << "/>";
    switch (b.pattern % 3) {
    case 0: // eye spots
        o << "<circle cx=\"68\" cy=\"92\" r=\"15\" fill=\"" << b.accent
          << "\"/><circle cx=\"68\" cy=\"92\" r=\"8\" "
          << "fill=\"" << b.outline << "\"/><circle cx=\"65\" cy=\"89\" r=\"3\" fill=\"#ffffff\"/>";
        o << "<circle cx=\"84\" cy=\"186\" r=\"10\" fill=\"" << b.accent
          << "\"/><circle cx=\"84\" cy=\"186\" "
          << "r=\"4.5\" fill=\"" << b.outline << "\"/>";
        break;
    case 1: // a bright band through both wings
        o << "<path d=\"M46 70 C70 84 96 104 110 128 C96 150 74 168 62 196\" fill=\"none\" stroke=\""
          << b.accent << "\" stroke-width=\"11\" stroke-linecap=\"round\"/>";
        break;
    default: // dots along the margins
        for (int i = 0; i < b.spots + 2; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(b.spots + 1);
            o << "<circle cx=\"" << num(40 + 6 * t) << "\" cy=\"" << num(62 + 62 * t) << "\" r=\"4\" fill=\""
              << b.accentLight << "\"/>";
        }
        o << "<circle cx=\"76\" cy=\"190\" r=\"8\" fill=\"" << b.accent << "\"/>";
        break;
    }
    o << "<ellipse cx=\"92\" cy=\"100\" rx=\"16\" ry=\"7\" fill=\"#ffffff\" opacity=\"0.3\" "
      << "transform=\"rotate(-32 92 100)\"/>";
    return o.str();
}

std::string butterflyFrame(const BugLook& b, int frame) {
    std::ostringstream o;
    // The second frame narrows the wings: seen from above, that is the wing beat.
    const std::string beat =
        frame == 1 ? "" : " transform=\"translate(128 0) scale(0.62 1) translate(-128 0)\"";
    o << "<g" << beat << ">\n" << bothSides(wingPair(b)) << "</g>\n";
    const float tip = 36.0f - 14.0f * b.hornLen + (frame == 1 ? 0.0f : 4.0f);
    o << bothSides("<path d=\"M122 78 Q110 " + num(tip + 24) + " 102 " + num(tip) +
                   "\" fill=\"none\" stroke=\"" + b.outline +
                   "\" stroke-width=\"4\" stroke-linecap=\"round\"/><circle cx=\"102\" cy=\"" + num(tip) +
                   "\" r=\"5.5\" fill=\"" + b.outline + "\"/>");
    o << "<ellipse cx=\"128\" cy=\"150\" rx=\"11\" ry=\"44\" fill=\"" << b.horn << "\""
      << strokeOutline(b, 3.5f) << "/>\n";
    for (int i = 0; i < 4; ++i) {
        o << "<path d=\"M120 " << num(136 + 14 * i) << " Q128 " << num(140 + 14 * i) << " 136 "
          << num(136 + 14 * i) << "\" fill=\"none\" stroke=\"" << b.outline
          << "\" stroke-width=\"2\" opacity=\"0.6\"/>";
    }
    o << "<ellipse cx=\"128\" cy=\"112\" rx=\"15\" ry=\"16\" fill=\"" << b.horn << "\""
      << strokeOutline(b, 3.5f) << "/>\n";
    o << "<circle cx=\"128\" cy=\"88\" r=\"18\" fill=\"" << b.horn << "\"" << strokeOutline(b, 3.5f)
      << "/>\n";
    o << eye(120, 86, 7, b, -1) << eye(136, 86, 7, b, -1);
    o << sparkles(b);
    return o.str();
}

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

std::string faceFeatures(const BugLook& b, float eyeY) {
    std::ostringstream o;
    o << eye(92, eyeY, 23, b, 3) << eye(164, eyeY, 23, b, 3);
    o << "<ellipse cx=\"68\" cy=\"" << num(eyeY + 38)
      << "\" rx=\"14\" ry=\"8\" fill=\"#ff8fa3\" opacity=\"0.6\"/>"
      << "<ellipse cx=\"188\" cy=\"" << num(eyeY + 38)
      << "\" rx=\"14\" ry=\"8\" fill=\"#ff8fa3\" opacity=\"0.6\"/>\n";
    o << mouth(b);
    return o.str();
}

std::string beetleFace(const BugLook& b) {
    std::ostringstream o;
    const float top = 20.0f - 14.0f * b.hornLen;
    // A stout horn forking into two prongs at its tip.
    o << "<path d=\"M102 100 Q110 " << num(top + 54) << " 119 " << num(top + 22) << " L96 " << num(top + 2)
      << " Q112 " << num(top + 4) << " 128 " << num(top + 16) << " Q144 " << num(top + 4) << " 160 "
      << num(top + 2) << " L137 " << num(top + 22) << " Q146 " << num(top + 54)
      << " 154 100 Z\" fill=\"url(#horn)\"" << strokeOutline(b, 5) << "/>\n";
    o << bothSides(
        "<path d=\"M58 128 L30 104\" stroke=\"" + b.outline +
        "\" stroke-width=\"6\" stroke-linecap=\"round\"/><circle cx=\"30\" cy=\"104\" r=\"6\" fill=\"" +
        b.outline + "\"/>");
    o << "<ellipse cx=\"128\" cy=\"156\" rx=\"86\" ry=\"76\" fill=\"url(#shell)\"" << strokeOutline(b, 6)
      << "/>\n";
    o << "<ellipse cx=\"96\" cy=\"108\" rx=\"24\" ry=\"11\" fill=\"#ffffff\" opacity=\"0.35\" "
      << "transform=\"rotate(-18 96 108)\"/>\n";
    o << faceFeatures(b, 146);
    return o.str();
}

std::string stagFace(const BugLook& b) {
    std::ostringstream o;
    const float L = 0.75f + 0.25f * b.hornLen;
    std::ostringstream m;
    m << "<path d=\"M100 104 C" << num(128 - 78 * L) << " " << num(96 - 14 * L) << " " << num(128 - 86 * L)
      << " " << num(96 - 62 * L) << " " << num(128 - 58 * L) << " " << num(96 - 84 * L) << " C"
      << num(128 - 60 * L) << " " << num(96 - 62 * L) << " " << num(128 - 50 * L) << " " << num(96 - 44 * L)
      << " " << num(128 - 30 * L) << " " << num(96 - 46 * L) << " L" << num(128 - 36 * L) << " "
      << num(96 - 30 * L) << " C" << num(128 - 26 * L) << " " << num(96 - 20 * L)
      << " 112 92 114 100 Z\" fill=\"url(#horn)\"" << strokeOutline(b, 5) << "/>";
    o << bothSides(m.str());
    o << "<ellipse cx=\"128\" cy=\"160\" rx=\"92\" ry=\"70\" fill=\"url(#shell)\"" << strokeOutline(b, 6)
      << "/>\n";
    o << "<ellipse cx=\"94\" cy=\"116\" rx=\"24\" ry=\"10\" fill=\"#ffffff\" opacity=\"0.35\" "
      << "transform=\"rotate(-14 94 116)\"/>\n";
    o << faceFeatures(b, 150);
    return o.str();
}

std::string butterflyFace(const BugLook& b) {
    std::ostringstream o;
    std::ostringstream wing;
    wing << "<ellipse cx=\"52\" cy=\"118\" rx=\"46\" ry=\"82\" fill=\"url(#wing)\" stroke=\"" << b.outline
         << "\" stroke-width=\"5\" transform=\"rotate(-28 52 118)\"/>"
         << "<circle cx=\"40\" cy=\"96\" r=\"14\" fill=\"" << b.accent
         << "\"/><circle cx=\"40\" cy=\"96\" r=\"6\" "
         << "fill=\"" << b.outline << "\"/>";
    o << bothSides(wing.str());
    const float tip = 26.0f - 12.0f * b.hornLen;
    o << bothSides("<path d=\"M108 92 Q96 " + num(tip + 36) + " 78 " + num(tip) +
                   "\" fill=\"none\" stroke=\"" + b.outline +
                   "\" stroke-width=\"6\" stroke-linecap=\"round\"/><circle cx=\"78\" cy=\"" + num(tip) +
                   "\" r=\"9\" fill=\"" + b.accent + "\" stroke=\"" + b.outline + "\" stroke-width=\"4\"/>");
    o << "<circle cx=\"128\" cy=\"156\" r=\"78\" fill=\"" << b.face << "\"" << strokeOutline(b, 6) << "/>\n";
    o << "<ellipse cx=\"100\" cy=\"110\" rx=\"22\" ry=\"10\" fill=\"#ffffff\" opacity=\"0.35\" "
      << "transform=\"rotate(-20 100 110)\"/>\n";
    o << faceFeatures(b, 148);
    return o.str();
}

std::string wrap(const BugLook& b, const std::string& body) {
    return svgOpen(256, 256) + gradients(b) + body + "</svg>\n";
}

} // namespace

BugLook lookFor(const std::string& stem, int rarity) {
    BugLook b;
    if (stem.rfind("btf", 0) == 0)
        b.family = Family::Butterfly;
    else if (stem.rfind("kwg", 0) == 0)
        b.family = Family::Stag;
    Rng r(stem);
    b.rarity = rarity;
    float hue, sat, light;
    switch (b.family) {
    case Family::Butterfly:
        hue = r.uniform(0, 360);
        sat = r.uniform(0.7f, 0.95f);
        light = r.uniform(0.5f, 0.62f);
        break;
    case Family::Stag:
        // Mostly the browns and blacks of real stag beetles, now and then a jewel-coloured one.
        hue = r.chance(0.65f) ? r.uniform(12, 38) : r.uniform(0, 360);
        sat = r.uniform(0.35f, 0.75f);
        light = r.uniform(0.26f, 0.4f);
        break;
    default:
        hue = r.uniform(0, 360);
        sat = r.uniform(0.45f, 0.85f);
        light = r.uniform(0.34f, 0.48f);
        break;
    }
    b.shell = hsl(hue, sat, light);
    b.shellLight = hsl(hue + 8, std::fmin(1.0f, sat + 0.1f), std::fmin(0.85f, light + 0.28f));
    b.shellDark = hsl(hue - 6, sat, light * 0.55f);
    b.outline = hsl(hue, 0.35f, 0.12f);
    const float accHue = hue + (r.chance(0.5f) ? 180.0f : r.uniform(40, 120));
    b.accent = hsl(accHue, r.uniform(0.7f, 0.95f), r.uniform(0.55f, 0.68f));
    b.accentLight = hsl(accHue, 0.8f, 0.85f);
    if (b.family == Family::Butterfly) {
        b.horn = hsl(hue + 20, 0.25f, 0.3f);  // the body
        b.face = hsl(hue + 20, 0.45f, 0.74f); // a soft, fluffy face for the portrait
    } else {
        b.horn = hsl(hue + r.uniform(-12, 12), sat * 0.8f, std::fmin(0.6f, light + 0.08f));
    }
    b.eye = r.chance(0.7f) ? std::string("#1b1b2f") : hsl(r.uniform(0, 360), 0.6f, 0.25f);
    b.pattern = r.range(0, 5);
    b.spots = r.range(1, 5);
    b.hornLen = r.uniform(0.0f, 1.0f);
    b.mouth = r.range(0, 3);
    b.tail = r.chance(0.4f);
    b.girth = r.uniform(48, 58);
    return b;
}

std::string bugFrame(const BugLook& look, int frame) {
    switch (look.family) {
    case Family::Butterfly:
        return wrap(look, butterflyFrame(look, frame));
    case Family::Stag:
        return wrap(look, stagFrame(look, frame));
    default:
        return wrap(look, beetleFrame(look, frame));
    }
}

std::string bugFace(const BugLook& look) {
    std::string body;
    switch (look.family) {
    case Family::Butterfly:
        body = butterflyFace(look);
        break;
    case Family::Stag:
        body = stagFace(look);
        break;
    default:
        body = beetleFace(look);
        break;
    }
    return wrap(look, body + sparkles(look));
}

} // namespace assetgen
