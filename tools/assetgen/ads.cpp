// House adverts for the little games of our own studio, shown by the local advert service in place of
// a phone advert network: three full-screen portrait pictures and two banner strips.
#include "ads.h"

#include "letters.h"
#include "svg.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {
namespace {

namespace fs = std::filesystem;

// Builds one gradient definition; shapes paint with it through url(#id), so the id must be unique
// within a picture. The percentages are relative to each filled shape's own box, so one definition
// runs its full colour range over a shape of any size.
std::string linear(const std::string& id, const std::string& from, const std::string& to,
                   bool vertical = true) {
    // Percent coordinates, or the renderer draws the gradient flat.
    return "<linearGradient id=\"" + id + "\" x1=\"0%\" y1=\"0%\" x2=\"" + (vertical ? "0%" : "100%") +
           "\" y2=\"" + (vertical ? "100%" : "0%") + "\"><stop offset=\"0%\" stop-color=\"" + from +
           "\"/><stop offset=\"100%\" stop-color=\"" + to + "\"/></linearGradient>\n";
}

// The centre sits up and to the left of the shape's middle, at 40% and 35%, so the inner colour
// reads as a highlight from the upper left and the outer colour as shade.
std::string radial(const std::string& id, const std::string& inner, const std::string& outer) {
    return "<radialGradient id=\"" + id +
           "\" cx=\"40%\" cy=\"35%\" r=\"75%\"><stop offset=\"0%\" stop-color=\"" + inner +
           "\"/><stop offset=\"100%\" stop-color=\"" + outer + "\"/></radialGradient>\n";
}

// The extra text is pasted in straight after the fill's closing quote, so it must begin with a
// space and hold whole attributes, such as the result of stroke or an opacity. The same holds for
// ellipse.
std::string circle(float x, float y, float r, const std::string& fill, const std::string& extra = "") {
    return "<circle cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" r=\"" + num(r) + "\" fill=\"" + fill + "\"" +
           extra + "/>\n";
}

std::string ellipse(float x, float y, float rx, float ry, const std::string& fill,
                    const std::string& extra = "") {
    return "<ellipse cx=\"" + num(x) + "\" cy=\"" + num(y) + "\" rx=\"" + num(rx) + "\" ry=\"" + num(ry) +
           "\" fill=\"" + fill + "\"" + extra + "/>\n";
}

// Returns bare attributes with a leading space, not an element, so that it can be joined to a
// shape's fill or to other extra attributes.
std::string stroke(const std::string& c, float w) {
    return " stroke=\"" + c + "\" stroke-width=\"" + num(w) + "\" stroke-linejoin=\"round\"";
}

// A cartoon eye looking a little to one side.
std::string eye(float x, float y, float r, float look) {
    // Painted back to front: white, pupil, glint. A look of 1 shifts the pupil right by a fifth of
    // the radius and -1 shifts it left. With r 40 and look 1 the pupil has radius 23.2 and lies 8
    // to the right, reaching 31.2, so it stays inside the white.
    return circle(x, y, r, "#ffffff", stroke("#1e2a38", r * 0.12f)) +
           circle(x + look * r * 0.2f, y, r * 0.58f, "#1e2a38") +
           circle(x + look * r * 0.2f - r * 0.2f, y - r * 0.22f, r * 0.2f, "#ffffff");
}

// A quadratic curve passes halfway to its control point, so the mouth dips 0.4 of w, not 0.8: with
// w 70 the control point is 56 below the corners and the lowest point 28 below. Here w is half the
// mouth's width.
std::string smile(float x, float y, float w, float lineWidth) {
    return "<path d=\"M" + num(x - w) + " " + num(y) + " Q" + num(x) + " " + num(y + w * 0.8f) + " " +
           num(x + w) + " " + num(y) + "\" fill=\"none\" stroke=\"#1e2a38\" stroke-width=\"" +
           num(lineWidth) + "\" stroke-linecap=\"round\"/>\n";
}

// Centred on the body at (x, y), with every offset, radius and line width multiplied by s so the
// proportions hold at any size. The picture must define a gradient with the id frog, since the
// body and the eye bumps fill from it.
std::string frog(float x, float y, float s) {
    std::string o;
    o += ellipse(x, y, 170 * s, 135 * s, "url(#frog)", stroke("#1f5f2a", 10 * s));
    o += circle(x - 80 * s, y - 120 * s, 62 * s, "url(#frog)", stroke("#1f5f2a", 10 * s));
    o += circle(x + 80 * s, y - 120 * s, 62 * s, "url(#frog)", stroke("#1f5f2a", 10 * s));
    o += eye(x - 80 * s, y - 124 * s, 40 * s, 1) + eye(x + 80 * s, y - 124 * s, 40 * s, 1);
    o += ellipse(x - 110 * s, y - 20 * s, 26 * s, 14 * s, "#ff8fa3", " opacity=\"0.7\"");
    o += ellipse(x + 110 * s, y - 20 * s, 26 * s, 14 * s, "#ff8fa3", " opacity=\"0.7\"");
    o += smile(x, y - 40 * s, 70 * s, 10 * s);
    o += ellipse(x - 100 * s, y + 120 * s, 60 * s, 26 * s, "#5cc26a", stroke("#1f5f2a", 8 * s));
    o += ellipse(x + 100 * s, y + 120 * s, 60 * s, 26 * s, "#5cc26a", stroke("#1f5f2a", 8 * s));
    o += ellipse(x - 50 * s, y - 70 * s, 40 * s, 18 * s, "#ffffff", " opacity=\"0.35\"");
    return o;
}

// The whole figure sits in a group turned by tilt degrees about (x, y); as y grows downwards, a
// negative tilt turns it anticlockwise. The picture must define the gradient beebody.
std::string bee(float x, float y, float s, float tilt) {
    std::ostringstream o;
    o << "<g transform=\"rotate(" << num(tilt) << " " << num(x) << " " << num(y) << ")\">\n";
    // Wings and sting come before the body so that it covers their inner ends. The opacity fades
    // the wing's outline along with its fill.
    o << ellipse(x - 40 * s, y - 90 * s, 70 * s, 44 * s, "#ffffff",
                 " opacity=\"0.75\"" + stroke("#6d8fb3", 6 * s));
    o << ellipse(x + 50 * s, y - 95 * s, 60 * s, 38 * s, "#ffffff",
                 " opacity=\"0.75\"" + stroke("#6d8fb3", 6 * s));
    o << "<path d=\"M" << num(x + 120 * s) << " " << num(y) << " L" << num(x + 165 * s) << " "
      << num(y + 8 * s) << " L" << num(x + 120 * s) << " " << num(y + 24 * s) << " Z\" fill=\"#3a2a10\"/>\n";
    o << ellipse(x, y, 130 * s, 90 * s, "url(#beebody)", stroke("#3a2a10", 9 * s));
    for (float dx : {-30.0f, 30.0f, 85.0f}) {
        // Half the height of the body's ellipse at this offset, so each stripe ends at the body's
        // edge. The 88 is just under the body's 90, which keeps the ends within the outline. For
        // dx 85 it gives about 66.6, for dx 30 about 85.6. The fmax keeps the root real should a
        // stripe be placed beyond 130.
        const float h = 88.0f * std::sqrt(std::fmax(0.0f, 1.0f - (dx / 130.0f) * (dx / 130.0f)));
        o << "<path d=\"M" << num(x + dx * s) << " " << num(y - h * s) << " Q" << num(x + (dx + 14) * s)
          << " " << num(y) << " " << num(x + dx * s) << " " << num(y + h * s)
          << "\" fill=\"none\" stroke=\"#3a2a10\" "
          << "stroke-width=\"" << num(22 * s) << "\"/>\n";
    }
    // The head is painted after the stripes and overlaps the body's left end; the feeler, eyes and
    // mouth then go on top of it.
    o << circle(x - 120 * s, y - 10 * s, 70 * s, "#ffd34d", stroke("#3a2a10", 9 * s));
    o << "<path d=\"M" << num(x - 150 * s) << " " << num(y - 70 * s) << " Q" << num(x - 170 * s) << " "
      << num(y - 130 * s) << " " << num(x - 200 * s) << " " << num(y - 140 * s) << "\" fill=\"none\" "
      << "stroke=\"#3a2a10\" stroke-width=\"" << num(8 * s) << "\" stroke-linecap=\"round\"/>\n";
    o << circle(x - 200 * s, y - 140 * s, 12 * s, "#3a2a10");
    o << eye(x - 140 * s, y - 20 * s, 24 * s, -1) << eye(x - 88 * s, y - 20 * s, 24 * s, -1);
    o << smile(x - 114 * s, y + 22 * s, 20 * s, 6 * s);
    o << ellipse(x - 160 * s, y + 20 * s, 14 * s, 8 * s, "#ff8fa3", " opacity=\"0.7\"");
    o << "</g>\n";
    return o.str();
}

std::string hexagon(float x, float y, float r, const std::string& fill) {
    std::string d;
    for (int i = 0; i < 6; ++i) {
        // Corners fall at 30, 90, 150 degrees and so on, turned into radians by the factor. This
        // puts a point at top and bottom and upright sides left and right, making the cell 2r tall
        // and r times the square root of 3 wide. The stacking in honeyTower relies on that shape.
        const float a = (60.0f * static_cast<float>(i) + 30.0f) * 0.017453292f;
        d += i == 0 ? "M" : "L";
        d += num(x + r * std::cos(a)) + " " + num(y + r * std::sin(a)) + " ";
    }
    return "<path d=\"" + d + "Z\" fill=\"" + fill + "\"" + stroke("#a8620a", 10) + "/>\n";
}

// The shell colour goes straight into a fill attribute, so a plain colour needs no gradient in the
// picture. The body is painted first and the shell later, hiding part of its back.
std::string snail(float x, float y, float s, const std::string& shell) {
    std::string o;
    o += "<path d=\"M" + num(x - 150 * s) + " " + num(y + 60 * s) + " Q" + num(x - 160 * s) + " " +
         num(y - 10 * s) + " " + num(x - 110 * s) + " " + num(y - 20 * s) + " L" + num(x + 120 * s) + " " +
         num(y + 30 * s) + " Q" + num(x + 160 * s) + " " + num(y + 60 * s) + " " + num(x + 120 * s) + " " +
         num(y + 70 * s) + " Z\" " + "fill=\"#f6d7a7\"" + stroke("#8a5a2b", 8 * s) + "/>\n";
    for (float dx : {-140.0f, -100.0f}) {
        o += "<path d=\"M" + num(x + dx * s) + " " + num(y - 10 * s) + " L" + num(x + (dx - 20) * s) + " " +
             num(y - 90 * s) + "\" stroke=\"#8a5a2b\" stroke-width=\"" + num(8 * s) +
             "\" stroke-linecap=\"round\"/>\n";
        o += circle(x + (dx - 20) * s, y - 95 * s, 16 * s, "#ffffff", stroke("#8a5a2b", 5 * s));
        o += circle(x + (dx - 24) * s, y - 95 * s, 8 * s, "#1e2a38");
    }
    o += circle(x + 20 * s, y - 50 * s, 95 * s, shell, stroke("#6b3d16", 9 * s));
    // The two rings have no fill, so the shell's own colour shows between them.
    o += circle(x + 20 * s, y - 50 * s, 62 * s, "none", stroke("#ffffff", 10 * s) + " opacity=\"0.6\"");
    o += circle(x + 20 * s, y - 50 * s, 30 * s, "none", stroke("#ffffff", 10 * s) + " opacity=\"0.6\"");
    o += smile(x - 130 * s, y + 30 * s, 14 * s, 5 * s);
    return o;
}

std::string button(float x, float y, float w, float h, const std::string& text, float unit) {
    std::string o;
    // Here (x, y) is the button's centre. A dark copy 14 lower goes down first, and the face
    // covers all but its bottom rim, giving the button thickness. That 14 is a fixed distance that
    // does not grow with h or unit. The corner radius of h / 2 makes the ends full half circles.
    // The face needs the gradient button.
    o += "<rect x=\"" + num(x - w / 2) + "\" y=\"" + num(y - h / 2 + 14) + "\" width=\"" + num(w) +
         "\" height=\"" + num(h) + "\" rx=\"" + num(h / 2) + "\" fill=\"#b34700\"/>\n";
    o += "<rect x=\"" + num(x - w / 2) + "\" y=\"" + num(y - h / 2) + "\" width=\"" + num(w) +
         "\" height=\"" + num(h) + "\" rx=\"" + num(h / 2) + "\" fill=\"url(#button)\"" +
         stroke("#ffffff", h * 0.06f) + "/>\n";
    Lettering l;
    l.x = x;
    l.y = y - 3 * unit;
    l.unit = unit;
    l.weight = unit * 1.3f;
    l.colour = "#ffffff";
    l.outline = "#b34700";
    l.outlineWidth = unit * 0.9f;
    o += lettering(text, l);
    return o;
}

std::string title(const std::vector<std::string>& lines, float y, float unit, const std::string& colour,
                  const std::string& outline) {
    std::string o;
    for (const auto& line : lines) {
        Lettering l;
        // The middle of the 1080 wide full-screen picture, so this helper does not suit the
        // banners.
        l.x = 540;
        l.y = y;
        l.unit = unit;
        l.weight = unit * 1.35f;
        l.colour = colour;
        l.outline = outline;
        l.outlineWidth = unit * 1.2f;
        o += lettering(line, l);
        // y is a local copy, moved down 8.5 units per line. With unit 24 the first line is at 150
        // and the second at 354.
        y += unit * 8.5f;
    }
    return o;
}

std::string tagline(const std::string& text, float y) {
    Lettering l;
    l.x = 540;
    l.y = y;
    // Shrinks long text to fit, reckoning 5.5 units per character against a width of 960, and caps
    // the size at 9. Twenty characters give 960 / 110, about 8.7; nineteen or fewer hit the cap.
    // Empty text divides by zero in floating point, which gives infinity, so the cap applies there
    // too.
    l.unit = std::fmin(9.0f, 960.0f / (static_cast<float>(text.size()) * 5.5f));
    l.weight = l.unit * 1.1f;
    l.colour = "#ffffff";
    l.outline = "#1e2a38";
    l.outlineWidth = l.unit * 0.9f;
    return lettering(text, l);
}

// The corner badge every advert carries so that players can tell it from the game. The window's
// advert overlay keeps its reward countdown clear of the full-screen pictures' badge at (40, 40) with
// unit 6 (src/platform/sdl/ads_overlay.cpp): move it there too if it moves here.
std::string adBadge(float x, float y, float unit) {
    // Unlike button, (x, y) is the top left corner of the box, which is 14 by 10 units; the
    // lettering is placed at half its width. At (40, 40) with unit 6 the box covers 40 to 124
    // across and 40 to 100 down.
    Lettering l;
    l.x = x + 7 * unit;
    l.y = y + 2 * unit;
    l.unit = unit;
    l.weight = unit * 1.2f;
    l.colour = "#1e2a38";
    return "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(14 * unit) + "\" height=\"" +
           num(10 * unit) + "\" rx=\"" + num(2 * unit) + "\" fill=\"#ffd34d\"/>\n" + lettering("AD", l);
}

std::string fullscreenOpen(const std::string& skyTop, const std::string& skyBottom,
                           const std::string& extraDefs) {
    // Leaves the svg element open: the caller adds its shapes and then the closing tag. Gradients
    // a drawing needs beyond sky and button come in through extraDefs, which must not reuse those
    // two ids. The sky is the first shape, so everything added later lies over it.
    return svgOpen(1080, 1920) + "<defs>\n" + linear("sky", skyTop, skyBottom) +
           linear("button", "#ffb347", "#ff6a00") + extraDefs + "</defs>\n" +
           "<rect x=\"0\" y=\"0\" width=\"1080\" height=\"1920\" fill=\"url(#sky)\"/>\n";
}

std::string puzzlePond() {
    std::string o = fullscreenOpen(
        "#7fd8ff", "#d9f7ff", radial("pond", "#6fc3ff", "#1f6fb8") + radial("frog", "#9be37a", "#3f9f4a"));
    o += circle(900, 330, 120, "#fff6b0", " opacity=\"0.8\"");
    o += ellipse(540, 1010, 500, 330, "url(#pond)", stroke("#16538a", 14));
    // Lily pads: flat discs seen at a slant, each with its notch.
    const float pads[][3] = {{190, 820, 90}, {890, 840, 95}, {150, 1060, 70}, {930, 1070, 72}};
    for (const auto& p : pads) {
        // c and sn are the cosine and sine of 15 degrees. The path runs from the centre to the rim
        // 15 degrees above the horizontal, takes the long way round through the large arc flag,
        // and returns from 15 degrees below, leaving a 30 degree notch on the right. For the first
        // pad the rim points are about (277, 806) and (277, 834).
        const float rx = p[2], ry = p[2] * 0.6f, c = 0.966f, sn = 0.259f;
        o += "<path d=\"M" + num(p[0]) + " " + num(p[1]) + " L" + num(p[0] + rx * c) + " " +
             num(p[1] - ry * sn) + " A" + num(rx) + " " + num(ry) + " 0 1 0 " + num(p[0] + rx * c) + " " +
             num(p[1] + ry * sn) + " Z\" fill=\"#58b85a\"" + stroke("#2e7a35", 8) + "/>\n";
    }
    o += frog(540, 900, 1.1f);
    const char* gems[] = {"#ff5a7a", "#ffd34d", "#6fdc6f", "#6fb6ff", "#c58bff"};
    for (int i = 0; i < 5; ++i) {
        // Tile centres run from 250 to 830, symmetric about 540. A spacing of 145 with tiles 116
        // wide leaves gaps of 29.
        const float x = 250.0f + 145.0f * static_cast<float>(i);
        o += "<rect x=\"" + num(x - 58) + "\" y=\"1160\" width=\"116\" height=\"116\" rx=\"26\" fill=\"" +
             gems[i] + "\"" + stroke("#ffffff", 8) + "/>\n";
        o += ellipse(x - 20, 1192, 22, 12, "#ffffff", " opacity=\"0.55\"");
    }
    o += title({"PUZZLE", "POND"}, 150, 24, "#ffffff", "#16538a");
    o += tagline("MATCH THE LILY PADS!", 1420);
    o += button(540, 1640, 600, 170, "PLAY FREE", 10);
    o += adBadge(40, 40, 6);
    return o + "</svg>\n";
}

std::string snailRace() {
    // No extra gradients are passed, because snail paints in flat colours.
    std::string o = fullscreenOpen("#a6e3ff", "#8fd36b", "");
    o += ellipse(540, 1900, 900, 420, "#5fae45");
    for (int lane = 0; lane < 3; ++lane) {
        // Lane tops are 760, 1000 and 1240; each lane is 180 tall, leaving 60 of background
        // between them. The second loop repeats this formula to place the snails, so the two must
        // change together.
        const float y = 760.0f + 240.0f * static_cast<float>(lane);
        o += "<rect x=\"0\" y=\"" + num(y) + "\" width=\"1080\" height=\"180\" fill=\"#e8c48f\"" +
             stroke("#b98a4e", 6) + "/>\n";
        // Six squares of 30 fill the lane's height of 180 exactly. The second column tests the
        // opposite remainder, which produces the chequered pattern.
        for (int k = 0; k < 6; ++k) {
            o += "<rect x=\"940\" y=\"" + num(y + 30.0f * static_cast<float>(k)) +
                 "\" width=\"30\" height=\"30\" fill=\"" + ((k % 2 == 0) ? "#1e2a38" : "#ffffff") + "\"/>\n";
            o += "<rect x=\"970\" y=\"" + num(y + 30.0f * static_cast<float>(k)) +
                 "\" width=\"30\" height=\"30\" fill=\"" + ((k % 2 == 1) ? "#1e2a38" : "#ffffff") + "\"/>\n";
        }
    }
    const float xs[] = {640, 420, 760};
    const char* shells[] = {"#ff7ab8", "#7aa8ff", "#ffcf4d"};
    for (int lane = 0; lane < 3; ++lane) {
        const float y = 760.0f + 240.0f * static_cast<float>(lane) + 110.0f;
        for (int k = 0; k < 3; ++k) {
            // Speed lines start 260 left of the snail's centre, clear of its body, and each lower
            // one starts 50 further left.
            const float lx = xs[lane] - 260.0f - 50.0f * static_cast<float>(k);
            o += "<path d=\"M" + num(lx) + " " + num(y - 70.0f + 40.0f * static_cast<float>(k)) + " L" +
                 num(lx - 120) + " " + num(y - 70.0f + 40.0f * static_cast<float>(k)) +
                 "\" stroke=\"#ffffff\" stroke-width=\"10\" " +
                 "stroke-linecap=\"round\" opacity=\"0.8\"/>\n";
        }
        o += snail(xs[lane], y, 0.8f, shells[lane]);
    }
    o += title({"SNAIL", "RACE"}, 150, 26, "#ffe066", "#8a3b12");
    o += tagline("SLOW AND STEADY WINS!", 1500);
    o += button(540, 1700, 600, 170, "PLAY FREE", 10);
    o += adBadge(40, 40, 6);
    return o + "</svg>\n";
}

std::string honeyTower() {
    std::string o =
        fullscreenOpen("#ffe9a8", "#ffb85c",
                       linear("honey", "#ffd34d", "#f29b00") + linear("beebody", "#ffe066", "#f5b300"));
    // Circles of radius 110 set 150 apart overlap, and alternate ones sit 40 higher, so they merge
    // into one bumpy cloud bank along the bottom.
    for (int i = 0; i < 7; ++i) {
        o += circle(120.0f + 150.0f * static_cast<float>(i), 1850.0f - 40.0f * static_cast<float>(i % 2), 110,
                    "#ffffff", " opacity=\"0.35\"");
    }
    // w is the width of a hexagon of radius r, about 142, so neighbours in a row share an edge.
    // Rows are 1.5 r apart, or 123, which lets the points of one row nest between those of the
    // next.
    const float r = 82.0f, w = r * 1.732f;
    for (int row = 0; row < 4; ++row) {
        const int count = 4 - row;
        const float y = 1370.0f - static_cast<float>(row) * r * 1.5f;
        for (int k = 0; k < count; ++k) {
            // Centres each row on 540. The bottom row of four starts 1.5 w to the left, at about
            // 327; the next, of three, starts one w to the left, at about 398, midway between the
            // two cells below.
            const float x = 540.0f + (static_cast<float>(k) - static_cast<float>(count - 1) / 2.0f) * w;
            o += hexagon(x, y, r, "url(#honey)");
            o += ellipse(x - 22, y - 26, 22, 12, "#ffffff", " opacity=\"0.45\"");
        }
    }
    // The dotted flight trail ends at (820, 720), within the bee's body, so it has to be drawn
    // before the bee for its end to be hidden.
    o += "<path d=\"M300 980 Q420 820 600 860 Q760 900 820 720\" fill=\"none\" stroke=\"#8a5a2b\" "
         "stroke-width=\"10\" stroke-linecap=\"round\" stroke-dasharray=\"8 30\"/>\n";
    o += bee(760, 640, 1.1f, -12);
    o += title({"HONEY", "TOWER"}, 150, 26, "#ffffff", "#a8620a");
    o += tagline("STACK IT UP TO THE SKY!", 1520);
    o += button(540, 1710, 600, 170, "PLAY FREE", 10);
    o += adBadge(40, 40, 6);
    return o + "</svg>\n";
}

std::string banner(const std::string& name, const std::string& top, const std::string& bottom,
                   const std::string& icon, const std::string& outline) {
    // Defines the gradients of both the frog and the bee, so either icon can be passed in without
    // the caller supplying definitions. The icon must be complete markup that already fits the 320
    // by 50 strip.
    std::string o = svgOpen(320, 50) + "<defs>\n" + linear("sky", top, bottom) +
                    linear("button", "#ffb347", "#ff6a00") + radial("frog", "#9be37a", "#3f9f4a") +
                    linear("beebody", "#ffe066", "#f5b300") + "</defs>\n";
    o += "<rect x=\"0\" y=\"0\" width=\"320\" height=\"50\" fill=\"url(#sky)\"/>\n";
    o += icon;
    Lettering l;
    l.x = 150;
    l.y = 16;
    l.unit = 3;
    l.weight = 3.4f;
    l.colour = "#ffffff";
    l.outline = outline;
    l.outlineWidth = 2.6f;
    o += lettering(name, l);
    o += "<rect x=\"254\" y=\"12\" width=\"58\" height=\"26\" rx=\"13\" fill=\"url(#button)\" "
         "stroke=\"#ffffff\" "
         "stroke-width=\"2\"/>\n";
    Lettering p;
    // The middle of the button rectangle, 254 + 29. The y below follows the same rule as button,
    // three units above the centre: 25 - 3 * 2 = 19.
    p.x = 283;
    p.y = 19;
    p.unit = 2;
    p.weight = 2.4f;
    p.colour = "#ffffff";
    o += lettering("PLAY", p);
    o += adBadge(2, 2, 0.9f);
    return o + "</svg>\n";
}

void write(const fs::path& file, const std::string& text) {
    // Binary mode keeps line ends the same on every platform, and an existing file is replaced. If
    // the open fails, the stream stays failed through the output, so the check below catches that
    // case as well.
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

// Creates missing parent directories too, and accepts a directory that already exists. A failure
// throws and stops the run, leaving the files written so far in place.
void writeAds(const fs::path& dir) {
    fs::create_directories(dir);
    write(dir / "puzzle_pond.svg", puzzlePond());
    write(dir / "snail_race.svg", snailRace());
    write(dir / "honey_tower.svg", honeyTower());
    // The frog is drawn at the origin in full size and shrunk by the group, which scales its
    // outlines too. Its body, 340 wide, becomes 34, and after the shift it spans roughly 11 to 45
    // of the strip's height of 50.
    write(dir / "puzzle_pond_banner.svg",
          banner("PUZZLE POND", "#7fd8ff", "#3a9be0",
                 "<g transform=\"translate(26 30) scale(0.1)\">" + frog(0, 0, 1) + "</g>\n", "#16538a"));
    write(dir / "honey_tower_banner.svg",
          banner("HONEY TOWER", "#ffd34d", "#f29b00",
                 "<g transform=\"translate(34 27) scale(0.1)\">" + bee(0, 0, 1, -10) + "</g>\n", "#a8620a"));
    // Each id matches the name of a picture written above, and the picture path carries an Ads/
    // prefix and no file extension. Adding or renaming an advert means changing both its write
    // call and its entry here.
    write(dir / "ads.json", R"([
  {"id": "puzzle_pond", "kind": "fullscreen", "picture": "Ads/puzzle_pond", "title": "Puzzle Pond"},
  {"id": "snail_race", "kind": "fullscreen", "picture": "Ads/snail_race", "title": "Snail Race"},
  {"id": "honey_tower", "kind": "fullscreen", "picture": "Ads/honey_tower", "title": "Honey Tower"},
  {"id": "puzzle_pond_banner", "kind": "banner", "picture": "Ads/puzzle_pond_banner", "title": "Puzzle Pond"},
  {"id": "honey_tower_banner", "kind": "banner", "picture": "Ads/honey_tower_banner", "title": "Honey Tower"}
]
)");
}

} // namespace assetgen
