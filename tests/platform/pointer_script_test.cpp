// The timed pointer events of a headless run: the file's lines, its mistakes, and when and where the
// events reach the engine's input.
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/pointer_script.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace engine {
namespace {

// Follows pointer events from script text to the engine's input. The parser turns lines into
// events with a frame, a phase and a window position, or throws std::invalid_argument naming the
// line. A player then feeds the events to the engine just before the step of their frame, and the
// input is read after that step.
TEST(PointerScript, ReadsFramesEventsAndWindowPixels) {
    const auto ev = parsePointerScript("# a shot\n"
                                       "30 press 540 1398\r\n"
                                       "\n"
                                       "  31\tmove 600.5 1600   # pulled down\n"
                                       "31 release 620 1798");
    // Five lines give three events: the comment and the empty line give none. The check stops the
    // test here because the lines below index into the result.
    ASSERT_EQ(ev.size(), 3u);
    EXPECT_EQ(ev[0].frame, 30u);
    EXPECT_EQ(ev[0].phase, PointerPhase::Down);
    EXPECT_EQ(ev[1].phase, PointerPhase::Move);
    EXPECT_EQ(ev[1].window, glm::vec2(600.5f, 1600.f));
    EXPECT_EQ(ev[2].frame, 31u) << "several events may share a frame";
    EXPECT_EQ(ev[2].phase, PointerPhase::Up);
}

TEST(PointerScript, BadLinesNameTheirLine) {
    struct Case {
        const char* text;
        const char* reason;
    };
    const Case cases[] = {
        {"10 press 1 2\n5 move 1 2", "line 2: frame 5 comes after frame 10"},
        {"0 press 1 2", "line 1: \"0\" is not a frame number"},
        {"-3 press 1 2", "line 1: \"-3\" is not a frame number"},
        {"7 tap 1 2", "line 1: unknown event \"tap\""},
        {"7 press 1", "line 1: expected FRAME press|move|release X Y"},
        {"\n7 press 1 2 3", "line 2: expected FRAME"},
        {"7 press 1,5 2", "line 1: \"1,5\" is not a pixel position"},
        {"7 press nan 2", "line 1: \"nan\" is not a pixel position"},
    };
    for (const Case& c : cases) {
        try {
            parsePointerScript(c.text);
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::invalid_argument& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.reason)) << c.text;
        }
    }
}

TEST(PointerScript, EventsReachTheInputOfTheirFrameWithYTurnedUp) {
    Log::setStderrEnabled(false);
    {
        Engine eng;
        engine::composeEngine(eng);
        // The height decides the turned y: window y 1500 becomes 1920 - 1500 = 420, and 20 becomes
        // 1900.
        eng.device().setScreenSize(1080, 1920);
        PointerScriptPlayer player(parsePointerScript("2 press 100 1900\n2 move 100 1500\n4 release 300 20"));
        std::vector<std::string> seen;
        for (std::uint64_t f = 1; f <= 5; ++f) {
            // Must come before the step, so that the events of frame f are in the input read after
            // it.
            player.feed(eng, f);
            eng.step(0.02f);
            const InputState& in = eng.input();
            std::string s = std::to_string(f) + ":";
            if (in.buttonDown())
                s += "down ";
            if (in.buttonUp())
                s += "up ";
            if (in.buttonHeld())
                s += "held ";
            s += std::to_string(static_cast<int>(in.pointerPosition().x)) + "," +
                 std::to_string(static_cast<int>(in.pointerPosition().y));
            seen.push_back(s);
        }
        // Frame 2 gets the press and the move together: the button reads as down, at the move's
        // position. Frame 3 has no events, so only held remains. Frame 4 shows up without held,
        // and frame 5 keeps the last position.
        EXPECT_EQ(seen, (std::vector<std::string>{"1:0,0", "2:down held 100,420", "3:held 100,420",
                                                  "4:up 300,1900", "5:300,1900"}));
        EXPECT_TRUE(player.done());
        // The frame of the last event, not the last one fed, which was 5.
        EXPECT_EQ(player.lastFrame(), 4u);
    }
    Log::setStderrEnabled(true);
}

} // namespace
} // namespace engine
