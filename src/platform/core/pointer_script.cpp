/*
 * Parses a text of timed pointer events and replays it into the engine's input. The parser checks
 * the whole text up front and throws on the first bad line, so the player gets events already
 * sorted by frame. The player keeps an index of the next event and moves it forward only, feeding
 * each event once.
 */
#include "platform/core/pointer_script.h"

#include "platform/core/engine.h"

#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string>

namespace engine {

namespace {

// The views point into the given line, so they are valid only while its text lives. Treating '\r'
// as a blank lets files with CRLF line ends parse.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        std::size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r')
            ++j;
        if (j > i)
            out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

[[noreturn]] void bad(std::size_t lineNo, const std::string& what) {
    throw std::invalid_argument("line " + std::to_string(lineNo) + ": " + what);
}

float pixel(std::string_view w, std::size_t lineNo) {
    // std::stof would read the locale's decimal mark; the file is the same everywhere.
    float v = 0;
    auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
    // The whole word must be consumed, so "12px" is refused. from_chars also accepts "inf" and
    // "nan", hence the isfinite check.
    if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
        bad(lineNo, "\"" + std::string(w) + "\" is not a pixel position");
    return v;
}

} // namespace

std::vector<ScriptedPointer> parsePointerScript(std::string_view text) {
    std::vector<ScriptedPointer> out;
    std::size_t lineNo = 0;
    std::uint64_t lastFrame = 0;
    while (!text.empty()) {
        ++lineNo;
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        // A last line without a newline leaves the text empty, which ends the loop.
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        if (const std::size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const auto w = words(line);
        if (w.empty())
            continue;
        if (w.size() != 4)
            bad(lineNo, "expected FRAME press|move|release X Y");
        ScriptedPointer e;
        auto [end, ec] = std::from_chars(w[0].data(), w[0].data() + w[0].size(), e.frame);
        // The frame is unsigned, so "-1" fails to parse, while 0 parses and is refused here.
        if (ec != std::errc() || end != w[0].data() + w[0].size() || e.frame == 0)
            bad(lineNo, "\"" + std::string(w[0]) + "\" is not a frame number (1 or more)");
        // Equal frames pass, so one frame can hold several events.
        if (e.frame < lastFrame)
            bad(lineNo,
                "frame " + std::to_string(e.frame) + " comes after frame " + std::to_string(lastFrame));
        lastFrame = e.frame;
        if (w[1] == "press")
            e.phase = PointerPhase::Down;
        else if (w[1] == "move")
            e.phase = PointerPhase::Move;
        else if (w[1] == "release")
            e.phase = PointerPhase::Up;
        else
            bad(lineNo, "unknown event \"" + std::string(w[1]) + "\" (press, move or release)");
        e.window = {pixel(w[2], lineNo), pixel(w[3], lineNo)};
        out.push_back(e);
    }
    return out;
}

void PointerScriptPlayer::feed(Engine& engine, std::uint64_t frame) {
    const float height = static_cast<float>(engine.screenHeight());
    // Using <= delivers events of skipped frames late instead of letting them block the queue.
    while (next_ < events_.size() && events_[next_].frame <= frame) {
        const ScriptedPointer& e = events_[next_++];
        // Flips y to count from the bottom: on a screen 1920 high, window y 1500 becomes 420.
        engine.input().push({e.phase, {e.window.x, height - e.window.y}, 0});
    }
}

} // namespace engine
