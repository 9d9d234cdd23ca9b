/*
 * Follows a video player that shows a packed still: how the still's path comes from the address,
 * and how preparing ends. prepare leaves the player unprepared; the next engine step marks it
 * prepared, puts the still on the RawImage of the same node and calls the handlers subscribed for
 * that node.
 */
#include "platform/compose/engine_setup.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/render_components.h"
#include "platform/services/video_service.h"

#include <gtest/gtest.h>

namespace {

using engine::VideoPlayer;
using engine::VideoService;

TEST(VideoStill, TheStillIsNamedAfterTheAddressFileWithoutItsExtension) {
    struct Case {
        const char* url;
        const char* still; // nullptr: none
    } cases[] = {
        {"https://127.0.0.1:8443/VantuBanner/pocketgarden.mp4", "Video/pocketgarden"},
        {"http://site/Pellomar/VantuBanner/beetle.derby.mp4?v=2#t=1", "Video/beetle.derby"},
        {"beetlederby", "Video/beetlederby"},
        {"https://site/dir/", nullptr},
        {"https://site/..", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        // Query and fragment go first, then the directories, then the last extension only:
        // "beetle.derby.mp4?v=2#t=1" gives "Video/beetle.derby". A name without a dot is kept
        // whole, while an empty last segment or ".." gives no path.
        auto got = VideoService::stillPathFor(c.url);
        if (c.still)
            EXPECT_EQ(got, std::optional<std::string>(c.still)) << c.url;
        else
            EXPECT_FALSE(got) << c.url << " -> " << *got;
    }
}

class VideoServiceTest : public ::testing::Test {
protected:
    VideoServiceTest() { engine::Log::setStderrEnabled(false); }
    ~VideoServiceTest() override { engine::Log::setStderrEnabled(true); }

    engine::Node player(const std::string& url) {
        engine::Node n = eng.createNode("_vantuimg");
        n->add<engine::RawImage>();
        n->add<VideoPlayer>().url = url;
        return n;
    }

    // Declared before eng, which is bound to the object it owns; members are initialised in this
    // order.
    std::unique_ptr<engine::Engine> owned = engine::makeEngine();
    engine::Engine& eng = *owned;
};

TEST_F(VideoServiceTest, PreparingFinishesInTheNextFrameWithTheStillAndTellsEachHandlerOnce) {
    engine::Node n = player("https://127.0.0.1:1/VantuBanner/pocketgarden.mp4");
    VideoService& videos = eng.videos();
    int calls = 0, other = 0;
    // Declared before the subscription because the handler captures it by reference and reads it
    // only when called, after onPrepared has returned the id.
    VideoService::SubscriptionId self = 0;
    self = videos.onPrepared(n, [&](VideoPlayer& vp) {
        ++calls;
        videos.unsubscribe(self); // as a player's user does from inside the event
        vp.play();
    });
    // This player has a handler but is never prepared, so a call to it would mean that events
    // reach the wrong node.
    engine::Node elsewhere = player("https://x/beetlederby.mp4");
    videos.onPrepared(elsewhere, [&](VideoPlayer&) { ++other; });

    videos.prepare(n);
    EXPECT_FALSE(n->get<VideoPlayer>()->prepared);
    eng.step(0.1f);
    EXPECT_TRUE(n->get<VideoPlayer>()->prepared);
    // Playing comes from vp.play() in the handler, so it also shows that the handler could go on
    // after unsubscribing itself.
    EXPECT_TRUE(n->get<VideoPlayer>()->playing);
    ASSERT_TRUE(n->get<engine::RawImage>()->texture);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(other, 0);

    // Preparing again must not reach the removed handler, so the count stays at 1.
    videos.prepare(n);
    eng.step(0.1f);
    EXPECT_EQ(calls, 1);
}

TEST_F(VideoServiceTest, AnAddressWithoutAPackedStillPreparesWithNothingDrawn) {
    engine::Node n = player("https://example.org/unknown.mp4");
    bool told = false;
    eng.videos().onPrepared(n, [&](VideoPlayer&) { told = true; });
    eng.videos().prepare(n);
    eng.step(0.1f);
    EXPECT_TRUE(told);
    // A missing still must not hold back the event, or whoever waits for it would wait forever.
    EXPECT_FALSE(n->get<engine::RawImage>()->texture);
}

} // namespace
