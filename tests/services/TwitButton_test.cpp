/*
 * Presses the social panel button in a scene that has neither of its panels and checks that
 * nothing is logged as an error.
 */
#include "services/TwitButton.h"

#include "support/game_fixture.h"

namespace {

using game::TwitButton;

class SocialPanels : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        loadScene("test_base_min");
    }
    TwitButton& button() {
        auto& b = eng->createNode("TweetButton")->addScript<TwitButton>();
        // Lets the script start before it is used.
        frames(1);
        return b;
    }
};

TEST_F(SocialPanels, OpeningWithoutEitherPanelDoesNothing) {
    button().SocialPanelOpen();
    for (const auto& line : log.lines())
        EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
}

} // namespace
