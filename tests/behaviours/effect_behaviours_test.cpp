// The effect and blink scripts: boxes, swirl, panel fit, fuse, blinkers and particles.
#include "behaviour_fixture.h"

#include "behaviours/_BomBomb.h"
#include "behaviours/_Brink.h"
#include "behaviours/_BrinkAlp2.h"
#include "behaviours/_BrinkAlpha.h"
#include "behaviours/_Hajikeru.h"
#include "behaviours/_Honoo.h"
#include "behaviours/_Nagareru.h"
#include "behaviours/_fadeIn.h"
#include "behaviours/efBox1.h"
#include "behaviours/efBox1Main.h"
#include "behaviours/efToujou.h"

#include "platform/core/audio_source.h"
#include "platform/core/device.h"
#include "platform/ui/rect_transform.h"

#include <gmock/gmock.h>

using engine::Color;
using engine::Node;
using ::testing::ElementsAre;

namespace {

class Effects : public behaviourtest::BehaviourTest {
protected:
    // Finds live nodes whose name begins with the prefix, so copies with something added to the
    // name count too. Template prototypes are left out, or each count would be too high.
    std::vector<Node> copiesOf(const std::string& prefix) const {
        std::vector<Node> out;
        for (const Node& n : eng->allNodes())
            if (n && !n->isTemplatePrototype() && n->name().rfind(prefix, 0) == 0)
                out.push_back(n);
        return out;
    }
    static float alphaOf(const Node& n) { return n->require<engine::SpriteRenderer>().color.a; }
};

// The tolerance absorbs rounding that builds up when a script adds or multiplies a small step on
// every frame.
MATCHER_P(Near, v, "") {
    return std::abs(arg - v) < 1e-4f;
}

TEST_F(Effects, FusePulsesFasterAndGoesOffOnceAtTwoSeconds) {
    auto& bomb = make<game::_BomBomb>("Bomb");
    bomb.self().setLocalScale({2, 2, 1});
    bomb.self().add<engine::AudioSource>().playOnAwake = false;
    int fired = 0;
    std::vector<float> firedAt;
    bomb._BombCallBack = [&] {
        firedAt.push_back(static_cast<float>(eng->time()));
        ++fired;
    };
    const double t0 = eng->time();

    struct Step {
        float at;
        float scale;
    };
    std::vector<Step> steps;
    float pitch = 1.f;
    // The loop runs 3 s, a full second past the 2 s fuse, so a second firing would be caught.
    for (int k = 0; k < 300; ++k) {
        frames(1, 0.01f);
        auto& src = bomb.self().require<engine::AudioSource>();
        // A change of pitch marks a blink, and the scale is read in the same frame, so each entry
        // pairs a blink's time with the size it set.
        if (src.pitch != pitch) {
            pitch = src.pitch;
            steps.push_back({static_cast<float>(eng->time() - t0), bomb.self().localScale().x});
        }
    }
    ASSERT_GE(steps.size(), 4u);
    // Each step comes in the first frame past its period (0.3 s, then 0.8 times the last one).
    const float period[] = {0.3f, 0.24f, 0.192f, 0.1536f};
    const float wantScale[] = {2.f, 2.2f, 2.f, 2.2f};
    float prev = 0.f;
    for (int k = 0; k < 4; ++k) {
        const float gap = steps[k].at - prev;
        // A blink can come only at a frame's end, so a gap may exceed its period by up to one
        // frame: 0.3 s may be seen as anything up to about 0.31 s. The lower bound leaves room for
        // rounding alone.
        EXPECT_GT(gap, period[k] - 1e-4f) << "step " << k;
        EXPECT_LE(gap, period[k] + 0.0101f) << "step " << k;
        EXPECT_NEAR(steps[k].scale, wantScale[k], 1e-5f) << "step " << k;
        prev = steps[k].at;
    }
    // The blink sets z to 0 although the node began with 1.
    EXPECT_EQ(bomb.self().localScale().z, 0.f);
    EXPECT_NEAR(pitch, 1.f + 0.1f * static_cast<float>(steps.size()), 1e-3f) << "one pitch step per blink";
    EXPECT_EQ(fired, 1);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_NEAR(firedAt[0] - static_cast<float>(t0), 2.f, 0.0101f);
    // Past 1.5 s the period is below a frame: it blinks every frame.
    const auto lastTwo = steps.end() - 2;
    EXPECT_NEAR((lastTwo + 1)->at - lastTwo->at, 0.01f, 1e-3f);
}

TEST_F(Effects, GreyPulseSwingsBetweenItsBounds) {
    // The grey moves by 0.05 a step and turns at 0.5 and 0.6. From 0.55 it goes down first.
    struct Case {
        float start;
        std::vector<float> want;
    } cases[] = {
        {0.55f, {0.5f, 0.55f, 0.6f, 0.55f, 0.5f, 0.55f}},
        {1.0f, {0.6f, 0.55f, 0.5f, 0.55f, 0.6f, 0.55f}}, // white is pulled to 0.6 at the first step
    };
    for (const Case& c : cases) {
        Node n = spriteNode("Grey", Color(c.start, c.start, c.start, 0.3f));
        n->addScript<game::_Brink>();
        std::vector<float> seen;
        for (std::size_t k = 0; k < c.want.size(); ++k) {
            frames(1, 0.11f); // past the 0.1 s period in every frame
            seen.push_back(n->require<engine::SpriteRenderer>().color.r);
        }
        for (std::size_t k = 0; k < c.want.size(); ++k)
            EXPECT_NEAR(seen[k], c.want[k], 1e-4f) << c.start << " #" << k;
        // The node started with alpha 0.3, so the pulse overwrites alpha as well as the grey.
        EXPECT_EQ(n->require<engine::SpriteRenderer>().color.a, 1.f);
        n->destroy();
    }
}

TEST_F(Effects, BlinkersTurnAtTheirEnds) {
    Node endless = spriteNode("Endless");
    auto& b2 = endless->addScript<game::_BrinkAlp2>();
    // The endless blinker moves by 1 per second, or 0.125 a frame, so it reaches this maximum at
    // the fourth frame and turns.
    b2.MaxAlp = 0.5f;
    Node idle = spriteNode("Idle");
    idle->addScript<game::_BrinkAlpha>();
    Node flash = spriteNode("Flash");
    auto& one = flash->addScript<game::_BrinkAlpha>();
    frames(1, 0.125f);
    one.OnStart();
    // The endless blinker is sampled from the frame already run, which gives it ten values against
    // nine for the flash, which starts only with OnStart.
    std::vector<float> e{alphaOf(endless)}, f;
    for (int k = 0; k < 9; ++k) {
        frames(1, 0.125f);
        e.push_back(alphaOf(endless));
        f.push_back(alphaOf(flash));
        EXPECT_EQ(alphaOf(idle), 0.f) << "no flash without OnStart";
    }
    EXPECT_THAT(e, ElementsAre(Near(0.125f), Near(0.25f), Near(0.375f), Near(0.5f), Near(0.375f), Near(0.25f),
                               Near(0.125f), Near(0.f), Near(0.125f), Near(0.25f)));
    // The flash moves by 0.25 a frame, twice as fast as the endless one. It turns at 1 but not at
    // 0.
    EXPECT_THAT(f, ElementsAre(Near(0.25f), Near(0.5f), Near(0.75f), Near(1.f), Near(0.75f), Near(0.5f),
                               Near(0.25f), Near(0.f), Near(-0.25f)))
        << "the flash falls without a floor";
}

TEST_F(Effects, PanelShrinksUntilItFitsItsParent) {
    Node parent = eng->createNode("Frame", find("Canvas"));
    parent->add<engine::RectTransform>().sizeDelta = {100, 100};
    auto& fade = make<game::_fadeIn>(
        "Panel", [](game::_fadeIn& s) { s._TimeCountVal = 0.05f; }, parent);
    fade.self().add<engine::RectTransform>().sizeDelta = {200, 200};
    std::vector<float> scales;
    for (int k = 0; k < 9; ++k) {
        frames(1, 0.1f); // one period per frame
        scales.push_back(fade.self().localScale().x);
    }
    // Six steps of 0.9 give 0.531441, and the three repeats after it show that the shrinking has
    // stopped for good and not just paused for a frame.
    EXPECT_THAT(scales, ElementsAre(Near(0.9f), Near(0.81f), Near(0.729f), Near(0.6561f), Near(0.59049f),
                                    Near(0.531441f), Near(0.531441f), Near(0.531441f), Near(0.531441f)));
}

TEST_F(Effects, BurstFliesUpOrAnywhereAndPointsAcrossItsFlight) {
    struct Case {
        bool up, circle;
    } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const Case& c : cases) {
        for (std::uint64_t seed : {1u, 7u, 42u}) {
            // Seeding before the script is made gives each run the same random flight, so a
            // failure can be repeated from the seed in its message.
            device().seed(seed);
            auto& p = make<game::_Hajikeru>("Spark", [&](game::_Hajikeru& s) {
                s.up = c.up;
                s.circle = c.circle;
            });
            auto& body = p.self().add<engine::Rigidbody2D>();
            frames(1, 0.02f); // start and one fixed step: the force is in the velocity now
            EXPECT_EQ(body.gravityScale, 0.f);
            // Velocity after one step is force x 0.02 / mass, so an upward force of 200 shows as 4
            // and dividing by 0.02 gives 200 back.
            const glm::vec2 v = body.velocity / 0.02f; // force over mass 1 and one step
            if (c.up) {
                EXPECT_NEAR(v.y, 200.f, 1e-2f);
            }
            EXPECT_GE(v.x, -200.f - 1e-2f);
            EXPECT_LE(v.x, 199.f + 1e-2f);
            const float rot = zDegrees(p.self().localRotation());
            if (c.up || c.circle) {
                // The rotation is the flight angle plus 90 degrees: a spark flying straight up, at
                // 90, is turned to 180.
                float d = rot - (glm::degrees(std::atan2(v.y, v.x)) + 90.f);
                // Angles that differ by a full turn are the same, so the difference is brought
                // into -180 to 180 before it is compared with 0.
                d = std::remainder(d, 360.f);
                EXPECT_NEAR(d, 0.f, 0.05f) << "seed " << seed;
            } else {
                EXPECT_EQ(rot, 0.f) << "a plain burst keeps its rotation";
            }
            p.self().destroy();
            frames(1, 0.02f);
        }
    }

    // Full size until 0.4 s, shrinking at 6 per second, gone at 0.6 s.
    auto& p = make<game::_Hajikeru>("Spark");
    p.self().setLocalScale({2, 2, 2});
    // The handle turns false when the node goes, which is how the wait below notices the removal.
    Node n = p.node();
    frames(20, 0.02f);
    EXPECT_EQ(n->localScale(), glm::vec3(2, 2, 2));
    frames(5, 0.02f);
    EXPECT_LT(n->localScale().x, 2.f);
    // 25 frames, or 0.5 s, have run by now, so about 5 more should reach 0.6 s.
    const int more = stepUntil([&] { return !n; }, 0.02f, 100);
    EXPECT_NEAR(25 + more, 30, 1) << "gone at 0.6 s";
}

TEST_F(Effects, BoxPopsPastItsHeightThenSettles) {
    // The long delTime keeps the box alive through the 2.7 s measured here, and the short period
    // gives one growth step in each 0.1 s frame.
    auto& box = make<game::efBox1>("Box", [](game::efBox1& s) {
        s._TimeCountVal = 0.05f;
        s.delTime = 100.f;
    });
    box.self().setLocalScale({1, 2, 1});
    box.self().setPosition({1, 0, 0});
    std::vector<float> h;
    for (int k = 0; k < 27; ++k) {
        frames(1, 0.1f); // one period per frame
        h.push_back(box.self().localScale().y);
    }
    EXPECT_NEAR(h[0], 2.f * 0.1f * 1.1f, 1e-5f) << "starts at a tenth of its height";
    EXPECT_LT(h[23], 2.f);
    // After 24 steps the height is 0.2 x 1.1^24, about 1.97 and still under 2; the 25th gives
    // about 2.17. From there the box shrinks by a tenth a step, to about 1.95 and 1.76.
    EXPECT_NEAR(h[24], 2.f * 0.1f * std::pow(1.1f, 25.f), 1e-3f) << "the 25th step passes the start height";
    EXPECT_NEAR(h[25], h[24] * 0.9f, 1e-4f);
    EXPECT_NEAR(h[26], h[25] * 0.9f, 1e-4f);
    EXPECT_EQ(box.self().localScale().x, 1.f);
    EXPECT_NEAR(box.self().position().y, 27 * 0.1f * 2.f, 1e-3f) << "rises at upSpeed";

    auto& shortLived = make<game::efBox1>("Short");
    // With its default delTime the box must outlast 0.9 s and be gone by 1.1 s.
    Node n = shortLived.node();
    frames(9, 0.1f);
    EXPECT_TRUE(n);
    frames(2, 0.1f);
    EXPECT_FALSE(n) << "gone after delTime";
}

TEST_F(Effects, EmitterSpreadsBoxesInItsColourAndSortingThenGoes) {
    Node em = spriteNode("Emitter", Color(1, 0, 0, 1));
    // Colour and sorting are set before the first frame, so boxes from the very first one on can
    // take them over.
    auto& sr = em->require<engine::SpriteRenderer>();
    sr.sortingLayerName = "ui";
    sr.sortingOrder = 3;
    em->setPosition({2, 1, 0});
    auto& s = em->addScript<game::efBox1Main>();
    s.Scale = 2.f;
    s._TimeCountVal = 0.05f;
    frames(1, 0.1f);
    EXPECT_EQ(em->localScale(), glm::vec3(2, 2, 2));
    frames(3, 0.1f);
    const auto boxes = copiesOf("boxr1");
    ASSERT_EQ(boxes.size(), 4u) << "one box per period";
    for (const Node& b : boxes) {
        const auto& bsr = b->require<engine::SpriteRenderer>();
        EXPECT_EQ(bsr.color, Color(1, 0, 0, 1));
        EXPECT_EQ(bsr.sortingLayerName, "ui");
        EXPECT_EQ(bsr.sortingOrder, 3);
        // Boxes may appear up to 0.4 to either side of the emitter, which stands at x = 2.
        EXPECT_GE(b->position().x, 2.f - 0.4f - 1e-5f);
        EXPECT_LE(b->position().x, 2.f + 0.4f + 1e-5f);
    }
    frames(2, 0.1f);
    EXPECT_FALSE(em) << "removed 0.5 s after its start";
}

TEST_F(Effects, SwirlChildrenKeepTheirOrientationOnScreen) {
    // A period of 100 s keeps the restart out of the way until the end of the test, where it is
    // shortened on purpose.
    auto& sw = make<game::efToujou>("Swirl", [](game::efToujou& s) { s._TimeCountVal = 100.f; });
    Node kid = eng->createNode("Kid", sw.node());
    frames(1, 0.05f);
    EXPECT_NEAR(zDegrees(kid->rotation()), 27.f, 1e-2f) << "before 0.3 s the children turn with it";
    frames(6, 0.05f); // past 0.3 s
    const float held = zDegrees(kid->rotation());
    const float scale = kid->localScale().x;
    frames(3, 0.05f);
    // The parent goes on turning during these three frames, so an unchanged world rotation means
    // the child is turned back by the same amount.
    EXPECT_NEAR(zDegrees(kid->rotation()), held, 1e-2f);
    EXPECT_NEAR(kid->localScale().x, scale * 0.343f, 1e-4f) << "0.7 per frame";
    // Ten frames have run, 1 + 6 + 3, so the swirl has grown from 0.1 to 1.1.
    EXPECT_NEAR(sw.self().localScale().x, 0.1f + 2.f * 0.05f * 10, 1e-4f);

    sw._TimeCountVal = 0.05f;
    frames(1, 0.1f);
    // Without the restart this frame would have grown it to 1.3.
    EXPECT_NEAR(sw.self().localScale().x, 0.1f, 1e-6f) << "the period starts it small again";
}

TEST_F(Effects, FlameFlickersRisesFadesAndGoes) {
    Node fl = spriteNode("Flame");
    fl->addScript<game::_Honoo>();
    std::vector<float> alpha, width;
    int k = 0;
    // The cap of 40 frames ends the loop if the flame is not removed; the check on k then fails
    // instead of the test hanging.
    while (fl && k < 40) {
        frames(1, 0.125f);
        ++k;
        if (fl) {
            alpha.push_back(alphaOf(fl));
            width.push_back(fl->localScale().x);
        }
    }
    EXPECT_EQ(k, 17) << "alpha 2 falling by 1 per second: gone once below 0";
    EXPECT_NEAR(alpha[0], 2.f, 1e-5f);
    // The last of 16 samples is 2 - 15 x 0.125 = 0.125, and the 17th frame removes the node before
    // it can be sampled.
    EXPECT_NEAR(alpha[15], 0.125f, 1e-5f);
    // The width is a base size times a flicker factor. The first frame's factor is 1.125, so
    // dividing by it recovers the base, which lies between 0.5 and 1.
    const float base = width[0] / 1.125f;
    EXPECT_GE(base, 0.5f - 1e-5f);
    EXPECT_LE(base, 1.f + 1e-5f);
    for (float w : width) {
        EXPECT_GE(w / base, 0.375f - 1e-4f);
        EXPECT_LE(w / base, 1.125f + 1e-4f);
    }
}

TEST_F(Effects, SpinningShotLeavesATrailShrinksAndGoes) {
    // The shot's sound is expected on this node and not on the shot, so it needs an audio source
    // before the shot starts.
    Node main = eng->createNode("Main");
    main->add<engine::AudioSource>().playOnAwake = false;
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = "atk";
    clip->path = "Audio/atk";
    auto& shot = make<game::_Nagareru>("Shot", [&](game::_Nagareru& s) { s.audAtck = clip; });
    auto& body = shot.self().add<engine::Rigidbody2D>();
    shot.self().setLocalScale({2, 2, 2});
    Node n = shot.node();
    frames(1, 0.02f);
    EXPECT_EQ(copiesOf("box2").size(), 1u) << "one trail node per frame";
    EXPECT_NEAR(body.velocity.x, 2.f, 1e-4f) << "100 over one fixed step";
    int plays = 0;
    // Both clip and node must match, so the same sound played from elsewhere would not count.
    for (const auto& p : audio().played())
        if (p.clipName == "atk" && p.nodeName == "Main")
            ++plays;
    EXPECT_EQ(plays, 1);

    frames(23, 0.02f); // 0.48 s
    EXPECT_EQ(n->localScale(), glm::vec3(2, 2, 2));
    // 29 frames, or 0.58 s, have run after these, and the shot is already shrinking. About 21 more
    // bring it to its end at 1 s.
    frames(5, 0.02f);
    EXPECT_LT(n->localScale().x, 2.f);
    const int more = stepUntil([&] { return !n; }, 0.02f, 100);
    EXPECT_NEAR(29 + more, 50, 1);
}

} // namespace
