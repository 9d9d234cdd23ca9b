/*
 * Turns the words of the command line into one Options value, or throws on the first word that
 * does not fit. A single pass from left to right fills the fields, and an option that takes a
 * value uses up the word after it. Rules that tie options together are checked only after the
 * pass, so the order in which options are given does not matter to them. No file or folder is
 * looked at here; names and paths are stored as written.
 */
#include "app_options.h"

#include <cmath>
#include <stdexcept>

namespace app {

const char* usage() {
    return "usage: bugsling [options]\n"
           "  --headless            run without a window (needs --scene and --frames)\n"
           "  --scene NAME          scene to start with (assets/scenes/NAME.scene.json); default: the title\n"
           "  --frames N            run N frames, then exit (headless)\n"
           "  --dt SECONDS          frame time of each headless frame (default 0.016667)\n"
           "  --data-dir DIR        settings and log folder (default $XDG_DATA_HOME/bugsling)\n"
           "  --lang CODE           device language, e.g. ja, en, ko (default: from the locale)\n"
           "  --seed N              seed of the random numbers\n"
           "  --assets DIR          read assets from DIR instead of the built-in folders (repeatable:\n"
           "                        the first folder that has a file wins)\n"
           "  --set KEY=VALUE       store a text setting before the first frame (repeatable)\n"
           "  --capture FILE.png    headless: draw the last frame and write it as PNG\n"
           "  --input FILE          headless: feed the timed pointer events of FILE, one a line:\n"
           "                          FRAME press|move|release X Y   (frames from 1; window pixels\n"
           "                          from the top-left of the 1080 x 1920 screen; '#' comments)\n"
           "                        the same FILE, --seed and --dt play the same game again\n"
           "  --clock STAMP         headless: the local clock starts at STAMP (yyyyMMddHHmmss) and\n"
           "                        moves on with the frames, so a replay does not depend on the day\n"
           "  --sync-workers        headless: network requests and other worker jobs run at once on\n"
           "                        the frame thread, so their answers reach a replay at the same frame\n"
           "  --help                show this help\n";
}

namespace {
// std::stoll stops quietly at the first character it cannot use, so the count of characters read
// is compared with the whole length: "12x" reads 2 of 3 and is refused.
long long wholeNumber(const std::string& opt, const std::string& v, long long min) {
    std::size_t used = 0;
    long long n = 0;
    try {
        n = std::stoll(v, &used);
    } catch (const std::exception&) {
        // Text without a number and a number too big for long long both end up here. Zero differs
        // from the length of any non-empty text, and empty text has its own test below.
        used = 0;
    }
    if (used != v.size() || v.empty() || n < min)
        throw std::invalid_argument(opt + " needs a whole number of at least " + std::to_string(min) +
                                    ", got \"" + v + "\"");
    return n;
}
} // namespace

Options parseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves the loop's own index on, so the value is not read as an option afterwards. The
        // next word is taken whatever it looks like: "--scene --headless" names a scene
        // "--headless".
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--help" || a == "-h")
            o.help = true;
        else if (a == "--headless")
            o.headless = true;
        else if (a == "--scene")
            o.scene = value();
        else if (a == "--frames")
            o.frames = wholeNumber(a, value(), 0);
        else if (a == "--dt") {
            const std::string& v = value();
            std::size_t used = 0;
            float dt = -1;
            try {
                dt = std::stof(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // std::stof also reads "nan" and "inf". NaN would pass both range comparisons, as each
            // is false for it, so isfinite has to be asked as well.
            if (used != v.size() || !std::isfinite(dt) || dt <= 0 || dt > 10)
                throw std::invalid_argument("--dt needs a number of seconds above 0 and at most 10, got \"" +
                                            v + "\"");
            o.dt = dt;
        } else if (a == "--data-dir")
            o.dataDir = value();
        else if (a == "--lang")
            o.lang = value();
        else if (a == "--seed")
            o.seed = static_cast<unsigned long long>(wholeNumber(a, value(), 0));
        else if (a == "--assets")
            o.assets.emplace_back(value());
        else if (a == "--capture")
            o.capture = value();
        else if (a == "--input")
            o.input = value();
        else if (a == "--sync-workers")
            o.syncWorkers = true;
        else if (a == "--clock") {
            const std::string& v = value();
            bool digits = v.size() == 14;
            for (char c : v)
                digits = digits && c >= '0' && c <= '9';
            // Reads two digits at an offset: month at 4, day at 6, hour at 8, minute at 10, second
            // at 12. It gives 0 once digits is false, so std::stoi and substr never meet text that
            // is too short or not a number.
            auto part = [&](std::size_t at) { return digits ? std::stoi(v.substr(at, 2)) : 0; };
            digits = digits && part(4) >= 1 && part(4) <= 12 && part(6) >= 1 && part(6) <= 31 &&
                     part(8) < 24 && part(10) < 60 && part(12) < 60;
            if (!digits)
                throw std::invalid_argument("--clock needs a time yyyyMMddHHmmss, got \"" + v + "\"");
            o.clock = v;
        } else if (a == "--set") {
            const std::string& v = value();
            auto eq = v.find('=');
            // The first '=' splits the text: "a=b=c" stores "b=c" under "a", and "a=" stores an
            // empty value. Only an empty key is refused.
            if (eq == std::string::npos || eq == 0)
                throw std::invalid_argument("--set needs KEY=VALUE, got \"" + v + "\"");
            o.settings.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else
            throw std::invalid_argument("unknown option \"" + a + "\" (see --help)");
    }
    // Help leaves before the combination checks, so "--headless --help" works without a scene. A
    // bad word anywhere in the line still throws first.
    if (o.help)
        return o;
    if (o.headless) {
        if (o.scene.empty())
            throw std::invalid_argument("--headless needs --scene NAME");
        // Tests whether the option was given, not its value: "--frames 0" passes.
        if (!o.frames)
            throw std::invalid_argument("--headless needs --frames N");
    } else if (o.capture) {
        throw std::invalid_argument("--capture needs --headless");
    } else if (o.input) {
        throw std::invalid_argument("--input needs --headless");
    } else if (o.clock) {
        throw std::invalid_argument("--clock needs --headless");
    } else if (o.syncWorkers) {
        throw std::invalid_argument("--sync-workers needs --headless");
    }
    return o;
}

} // namespace app
