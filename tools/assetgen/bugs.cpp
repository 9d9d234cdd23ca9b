/*
 * Builds the SVG markup for stag and butterfly bugs, both the frames seen from above and the card
 * portraits, and picks the drawing code for a bug by its family. A drawing is one string of shapes
 * in paint order, so later shapes cover earlier ones and hide the roots of wings, mandibles and
 * antennae. Those parts are written for the left side and passed through bothSides. Fills such as
 * url(#shell), url(#horn) and url(#wing) refer to gradients by id, so the finished picture has to
 * define those ids. bugFrame and bugFace are the entry points, and both wrap the body with
 * picture.
 */
#include "bugs.h"

#include "bug_parts.h"
#include "svg.h"

#include <cmath>
#include <sstream>

namespace assetgen {
namespace {

// Paints from the legs up to the head. The head ellipse must follow the mandibles and antennae,
// because their base points, such as (102, 74) and (98, 80), lie inside it and would otherwise
// show as loose ends.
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
    // Spans y 104 to 144, so it overlaps the top of the wing cases and hides the start of the
    // centre seam at y 142.
    o << "<rect x=\"86\" y=\"104\" width=\"84\" height=\"40\" rx=\"16\" fill=\"url(#shell)\""
      << strokeOutline(b, 4.5f) << "/>\n";
    // Mandibles: long curved pincers with an inner tooth; the frames open and close them a little.
    const float L = 30.0f + 26.0f * b.hornLen;
    // Any frame but 1 moves the tip 5 units outwards, so the mirrored pair parts by 10. Points
    // nearer the base take a smaller share and the base none, which makes the pincer swing instead
    // of slide. The tip lies at y 60 - L: hornLen 0 gives L 30 and y 30, hornLen 1 gives L 56 and
    // y 4, so there is little room above 1.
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
    // The hind wing goes first so that the fore wing overlaps it, and the markings lie on top of
    // both.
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
    // The remainder folds any pattern number onto three styles: 5 becomes 2 and gets the dots. A
    // negative remainder would land in the default too.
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
            // t runs from 0 to 1 over spots + 2 dots. With spots 2, the four dots sit at y 62,
            // 82.7, 103.3 and 124. With spots 0 there are still two, one at each end, and the
            // divisor is 1.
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
    // SVG applies a transform list from right to left: move the centre line to 0, scale, move
    // back. So x 128 stays put and a wing edge at x 50 moves to 128 - 78 * 0.62, about 79.6. The
    // group closes here so that the antennae and body keep their width in both frames.
    o << "<g" << beat << ">\n" << bothSides(wingPair(b)) << "</g>\n";
    // A smaller y means a longer antenna: in frame 1, hornLen 0 puts the knob at y 36 and hornLen
    // 1 at y 22. The other frame lowers it by 4 for a slight sway.
    const float tip = 36.0f - 14.0f * b.hornLen + (frame == 1 ? 0.0f : 4.0f);
    o << bothSides("<path d=\"M122 78 Q110 " + num(tip + 24) + " 102 " + num(tip) +
                   "\" fill=\"none\" stroke=\"" + b.outline +
                   "\" stroke-width=\"4\" stroke-linecap=\"round\"/><circle cx=\"102\" cy=\"" + num(tip) +
                   "\" r=\"5.5\" fill=\"" + b.outline + "\"/>");
    // The long body, the upper body and the head are painted in this order, each overlapping the
    // one before. Together they cover the inner wing edges near x 120 and the antenna bases at y
    // 78.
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

std::string stagFace(const BugLook& b) {
    std::ostringstream o;
    // The scaled points are offsets from (128, 96) times L, so the pincer grows without changing
    // its basic shape. hornLen 0 gives L 0.75 and a tip at (84.5, 33); hornLen 1 gives L 1 and
    // (70, 12). The two base points stay fixed, inside the face ellipse that is painted next.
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
    // The knob reaches 11 above tip, its radius 9 plus half its outline. At hornLen 1, tip is 14,
    // which leaves 3 units to the top edge. The face disc painted afterwards hides the antenna
    // bases at (108, 92).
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

} // namespace

// For stags and butterflies, any frame number other than 1 gives the second pose. Beetles take the
// default branch, as would a family added without a case here.
std::string bugFrame(const BugLook& look, int frame) {
    switch (look.family) {
    case Family::Butterfly:
        return picture(look, butterflyFrame(look, frame));
    case Family::Stag:
        return picture(look, stagFrame(look, frame));
    default:
        return picture(look, beetleFrame(look, frame));
    }
}

// Sparkles are appended here, on top of the finished face, so stagFace and butterflyFace add none.
// stagFrame and butterflyFrame append their own, which is why bugFrame does not.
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
    return picture(look, body + sparkles(look));
}

} // namespace assetgen
