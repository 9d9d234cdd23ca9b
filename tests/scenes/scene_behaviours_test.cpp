// The small behaviour scripts that the shipped scenes carry on their own nodes, each run in its scene:
// the node has the script and, over the frames, does what it is there for.
#include "behaviours/BackScroll.h"
#include "behaviours/CameraControl.h"
#include "behaviours/_Brink.h"
#include "behaviours/_CameraSwip.h"
#include "behaviours/_Kaiwa.h"
#include "behaviours/_fadeIn.h"
#include "behaviours/toMove.h"

#include "scenes/scenes_fixture.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class SceneBehaviours : public scenetest::MenuSceneTest {
public:
    // A case's set-up drives input and frames of its own.
    using MenuSceneTest::eng;
    using MenuSceneTest::frames;
};

struct Case {
    const char* scene;
    const char* node;
    std::function<bool(const engine::Node&)> carries;
    // Watches the node over `frames` frames of 1/30 s (after `before` has run) and judges what it saw.
    std::function<void(SceneBehaviours&, const engine::Node&)> before;
    std::function<void(const std::vector<glm::vec4>&)> judge;
    std::function<glm::vec4(const engine::Node&)> probe;
    int frames;
};

template <class T> bool has(const engine::Node& n) {
    return n->script<T>() != nullptr;
}

TEST_F(SceneBehaviours, EachScriptDoesItsJobWhereTheSceneCarriesIt) {
    const std::vector<Case> cases = {
        // The bug list's backdrop holds still: the list is read at rest, and a screen where nothing
        // moves is not drawn again.
        {"charList",
         "jimen2",
         [](const engine::Node& n) { return !has<game::BackScroll>(n); },
         {},
         [](const std::vector<glm::vec4>& seen) {
             for (const auto& s : seen)
                 EXPECT_EQ(s.x, seen.front().x);
         },
         [](const engine::Node& n) {
             const auto& r = n->require<engine::SpriteRenderer>();
             return glm::vec4(r.material ? r.material->textureOffset.x : -1.f, 0, 0, 0);
         },
         90},
        // A title butterfly flies across the sky from off the left edge to off the right, again and again.
        {"title",
         "bug4",
         has<game::toMove>,
         {},
         [](const std::vector<glm::vec4>& seen) {
             int jumpsBack = 0;
             for (std::size_t k = 1; k < seen.size(); ++k)
                 jumpsBack += seen[k].x < seen[k - 1].x - 1.f;
             EXPECT_GE(jumpsBack, 1);
             const auto [lo, hi] = std::minmax_element(
                 seen.begin(), seen.end(), [](const glm::vec4& a, const glm::vec4& b) { return a.x < b.x; });
             EXPECT_GT(hi->x - lo->x, 5.f) << "from one side of the view to the other";
         },
         [](const engine::Node& n) { return glm::vec4(n->position(), 0); },
         150},
        // The preparation scene's hint card zooms in and comes to rest at its frame's size.
        {"junbi",
         "card",
         has<game::_fadeIn>,
         {},
         [](const std::vector<glm::vec4>& seen) {
             EXPECT_GT(seen.front().x, 1.2f);
             EXPECT_NEAR(seen.back().x, 1.f, 1e-3f);
         },
         [](const engine::Node& n) { return glm::vec4(n->localScale(), 0); },
         30},
        // The game-over panel pulses between two darker shades.
        {"SampleScene", "gameover", has<game::_Brink>,
         [](SceneBehaviours&, const engine::Node& n) { n->setActive(true); },
         [](const std::vector<glm::vec4>& seen) {
             std::vector<float> r;
             for (std::size_t k = seen.size() / 2; k < seen.size(); ++k)
                 r.push_back(seen[k].x);
             const auto [lo, hi] = std::minmax_element(r.begin(), r.end());
             EXPECT_NEAR(*lo, 0.5f, 0.03f);
             EXPECT_NEAR(*hi, 0.6f, 0.03f);
         },
         [](const engine::Node& n) {
             const engine::Color c = n->require<engine::Image>().color;
             return glm::vec4(c.r, c.g, c.b, c.a);
         },
         60},
        // The preparation scene's camera knows its view (ortho size 5: 10 high, as wide as the window
        // makes it) and lists the ground pieces under "bilobject", measured again as the seconds pass.
        {"junbi",
         "Main Camera",
         has<game::CameraControl>,
         {},
         [](const std::vector<glm::vec4>& seen) {
             for (const auto& s : seen) {
                 EXPECT_NEAR(s.y, 10.f, 1e-3f);
                 EXPECT_GT(s.x, 1.f);
                 EXPECT_EQ(s.z, 3.f) << "the ground and a piece either side";
                 EXPECT_EQ(s.w, 1.f) << "jimen2 in the middle";
             }
         },
         [](const engine::Node& n) {
             const auto& cc = *n->script<game::CameraControl>();
             const auto& l = cc.billboards();
             return glm::vec4(cc.viewSize().x, cc.viewSize().y, float(l.size()),
                              l.size() == 3 && l[1]->name() == "jimen2" ? 1.f : 0.f);
         },
         40},
        // A sideways drag on the hint screen pans its camera against the drag, half the pixels times
        // the frame time, over the lawn that goes on either side, and it stays put once the finger is lifted.
        {"junbi", "Main Camera", has<game::_CameraSwip>,
         [](SceneBehaviours& t, const engine::Node&) {
             t.eng->input().pointerDown({300, 300});
             t.frames(1, 1.f / 30.f);
             t.eng->input().pointerMove({200, 300});
             t.frames(1, 1.f / 30.f);
             t.eng->input().pointerUp({200, 300});
         },
         [](const std::vector<glm::vec4>& seen) {
             for (const auto& s : seen) {
                 EXPECT_NEAR(s.x, 100.f * (1.f / 30.f) * 0.5f, 1e-4f);
                 EXPECT_NEAR(s.y, 0.f, 1e-4f);
             }
         },
         [](const engine::Node& n) { return glm::vec4(n->position(), 0); }, 10},
        // The battle's first-turn help holds its one message, the text its label shows, and answers
        // whoever listens for the end of the conversation.
        {"SampleScene", "helpText", has<game::_Kaiwa>,
         [](SceneBehaviours&, const engine::Node& n) {
             auto& k = *n->script<game::_Kaiwa>();
             ASSERT_EQ(k.MSG_KEY, std::vector<std::string>{"_BHELP1"});
             const engine::Node label = n->findChild(k.MSG_KEY[0]);
             ASSERT_TRUE(label);
             EXPECT_EQ(label->require<engine::Text>().text, "Pull your bug down, then let go!");
             int called = 0;
             k._kaiwaCallBack = [&called] { ++called; };
             EXPECT_TRUE(k.callMethod("KaiwaCallBack"));
             EXPECT_EQ(called, 1);
             k._kaiwaCallBack = nullptr;
         },
         [](const std::vector<glm::vec4>&) {}, [](const engine::Node&) { return glm::vec4(0); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " / " + c.node);
        loadScene(c.scene);
        frames(1, 1.f / 30.f);
        // The shown one where the scene has several of the name (one hint card of six), else the hidden one.
        engine::Node n;
        for (const engine::Node& m : eng->allNodes())
            if (m && m->name() == c.node && !m->isTemplatePrototype() && (!n || m->activeInHierarchy()))
                n = m;
        ASSERT_TRUE(n);
        ASSERT_TRUE(c.carries(n));
        if (c.before)
            c.before(*this, n);
        std::vector<glm::vec4> seen;
        for (int k = 0; k < c.frames; ++k) {
            frames(1, 1.f / 30.f);
            seen.push_back(c.probe(n));
        }
        c.judge(seen);
    }
}

} // namespace
