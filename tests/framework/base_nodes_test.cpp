// Templates, tree walkers, activation by tag, sprites, colours and layers of Base.
#include "base_probe.h"
#include "support/game_fixture.h"
#include "support/temp_dir.h"
#include "support/test_assets.h"

#include <gmock/gmock.h>

#include <fstream>

using basetest::Probe;
using engine::Color;
using engine::Node;
using ::testing::ElementsAre;

namespace {

// Exercises the helpers of Base on small node trees built by hand, after a scene has loaded and
// one probe has lived through a frame. Most tests call the helper on that probe and read the
// result straight from the nodes. Further probes are added where it matters whether something is
// remembered by one script or by the whole process. Files written to the scratch folder during a
// test become assets, which makes remembered misses visible.
class BaseNodes : public testsupport::GameTest {
protected:
    // A writable root in front, so a test can put an asset where an earlier lookup found nothing.
    engine::EngineConfig config() override { return testsupport::testEngineConfig(scratch.path()); }
    void SetUp() override {
        GameTest::SetUp();
        basetest::registerProbe();
        loadScene("test_base_min");
        probe = &addProbe("Probe");
        frames(1);
    }
    Probe& addProbe(const std::string& name) {
        Node n = eng->createNode(name);
        return n->addScript<Probe>();
    }
    // Siblings are expected in the order of these calls, which the walker tests rely on.
    Node child(Node parent, const std::string& name) {
        Node n = eng->createNode(name);
        n->setParent(parent, false);
        return n;
    }
    static std::vector<std::string> names(const std::vector<Node>& nodes) {
        std::vector<std::string> out;
        for (const Node& n : nodes)
            out.push_back(n->name());
        return out;
    }

    // Serves as an asset root through config(), so a file late/face.png below it answers to the
    // asset path "late/face".
    testsupport::TempDir scratch{"bugsling-base-nodes"};
    Probe* probe = nullptr;
};

TEST_F(BaseNodes, TreeWalkersVisitInTheirOwnOrders) {
    Node a = eng->createNode("A");
    Node b = child(a, "B");
    child(b, "C");
    child(a, "D");
    // Depth first, without the root: C, the child of B, comes before B's sibling D.
    EXPECT_THAT(names(probe->GetAllChild(a)), ElementsAre("B", "C", "D"));
    // The same walk with the root added at the end, not at the front.
    EXPECT_THAT(names(probe->GetMyChild(a)), ElementsAre("B", "C", "D", "A"));
    // Direct children only, so C is left out.
    EXPECT_THAT(names(probe->GetMyChildOnly(a)), ElementsAre("B", "D"));

    // This form adds to the caller's list and keeps what it holds: A stays in front and C, the one
    // node below B, follows.
    std::vector<Node> appended{a};
    probe->GetAllChild(b, appended);
    EXPECT_THAT(names(appended), ElementsAre("A", "C"));

    Node leaf = eng->createNode("Leaf");
    EXPECT_TRUE(probe->GetAllChild(leaf).empty());
    // A node without children still yields itself here, whereas an empty handle yields nothing.
    EXPECT_THAT(names(probe->GetMyChild(leaf)), ElementsAre("Leaf"));
    EXPECT_TRUE(probe->GetMyChild(Node{}).empty());
}

TEST_F(BaseNodes, CopyPlacesInstancesAtTheWorldOriginOrTheGivenPoint) {
    Node holder = eng->createNode("Holder");
    // Away from the origin on every axis, so a copy placed at local zero would show up at (3, 4,
    // 2) and not at the world origin.
    holder->setPosition({3, 4, 2});

    Node atRoot = probe->Copy("test/base_tree");
    EXPECT_FALSE(atRoot->parent());
    EXPECT_EQ(atRoot->position(), glm::vec3(0.f));
    EXPECT_EQ(atRoot->rotation(), glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(atRoot->findChild("Leaf"));

    Node under = probe->Copy("test/base_tree", holder);
    EXPECT_EQ(under->parent(), holder);
    EXPECT_EQ(under->position(), glm::vec3(0.f));

    Node placed = probe->Copy("test/base_tree", holder, glm::vec3(2, 3, 7));
    EXPECT_EQ(placed->parent(), holder);
    // The point is in world space and its z is dropped: 7 becomes 0, and the holder's own z of 2
    // does not show either.
    EXPECT_EQ(placed->position(), glm::vec3(2, 3, 0));
}

TEST_F(BaseNodes, CopyOfANonePathStaysNoneForTheScriptWhileAnotherKindFailsEveryTime) {
    // A missing template throws instead of returning an empty node, and this first call is also
    // what stores the miss.
    EXPECT_THROW(probe->Copy("late/Bug"), engine::MissingNodeError);

    // The template appears afterwards: this script cached the miss, a fresh one loads it.
    std::filesystem::create_directories(scratch / "late");
    std::ofstream(scratch / "late" / "Bug.node.json") << R"({"name": "Bug"})";
    EXPECT_THROW(probe->Copy("late/Bug"), engine::MissingNodeError);
    Probe& fresh = addProbe("Fresh");
    EXPECT_TRUE(fresh.Copy("late/Bug"));

    // A sprite is not a template; the failure is never cached, so it stays a type error.
    EXPECT_THROW(probe->Copy("test/base_unit"), engine::AssetTypeError);
    EXPECT_THROW(probe->Copy("test/base_unit"), engine::AssetTypeError);
}

TEST_F(BaseNodes, GetPrefabGivesTheTemplateItselfOrNone) {
    engine::NodeTemplatePtr t = eng->resources().loadTemplate("test/base_tree");
    // A template passed in wins over the path; the path matters only when the template is null.
    EXPECT_EQ(game::Base::GetPrefab(t, "anything"), t);
    // Unlike Copy, an unknown path gives null here and does not throw.
    EXPECT_EQ(game::Base::GetPrefab(nullptr, "no_such_template"), nullptr);
}

TEST_F(BaseNodes, ParticleStartMakesCountCopiesAtThePoint) {
    EXPECT_TRUE(probe->ParticleStart("test/base_tree", 0, glm::vec3(1, 1, 1)).empty());

    Node at = eng->createNode("At");
    // The z of 1 is deliberate: ParticleStart keeps it, while Copy with a point sets z to 0.
    at->setPosition({-2, 6, 1});
    std::vector<Node> made = probe->ParticleStart("test/base_tree", 3, at);
    ASSERT_EQ(made.size(), 3u);
    EXPECT_NE(made[0], made[1]);
    for (const Node& n : made)
        EXPECT_EQ(n->position(), glm::vec3(-2, 6, 1));

    // The second form parents its copies to the node and leaves them at local zero, so they sit on
    // it wherever it is.
    std::vector<Node> inside = probe->ParticleStart2("test/base_tree", 2, at);
    ASSERT_EQ(inside.size(), 2u);
    for (const Node& n : inside) {
        EXPECT_EQ(n->parent(), at);
        EXPECT_EQ(n->localPosition(), glm::vec3(0.f));
    }
}

TEST_F(BaseNodes, DeleteChildTakesTheDirectChildrenAndIgnoresAMissingNode) {
    Node box = eng->createNode("Box");
    Node c1 = child(box, "C1");
    Node grand = child(c1, "G");
    child(box, "C2");
    // An unknown name and an empty handle are both accepted without effect, so callers need no
    // check of their own.
    probe->DeleteChild("NoSuchBox");
    probe->DeleteChild(Node{});
    probe->DeleteChild("Box");
    // The result is read after a frame, by which time the destroyed nodes are gone.
    frames(1);
    EXPECT_TRUE(box);
    EXPECT_EQ(box->childCount(), 0);
    // The grandchild goes with its parent, although only direct children are picked; a handle to a
    // destroyed node tests false.
    EXPECT_FALSE(grand);
}

TEST_F(BaseNodes, Active4TRemembersTheNodesOfItsFirstCall) {
    Node e1 = eng->createNode("egg1");
    Node e2 = eng->createNode("egg2");
    Node asleep = eng->createNode("egg3");
    for (const Node& n : {e1, e2, asleep})
        n->setTag("egg");
    // Switched off before the first call, so the lookup by tag does not pick it up.
    asleep->setActive(false);

    // This call fixes the list for the tag in this script; later calls reuse it and do not search
    // again.
    probe->Active4T("egg", false);
    EXPECT_FALSE(e1->activeSelf());
    EXPECT_FALSE(e2->activeSelf());

    Node late = eng->createNode("egg4");
    late->setTag("egg");
    late->setActive(false);
    probe->Active4T("egg", true);
    // Found again although inactive; the node tagged since and the one asleep at the first call stay off.
    EXPECT_TRUE(e1->activeSelf());
    EXPECT_TRUE(e2->activeSelf());
    EXPECT_FALSE(late->activeSelf());
    EXPECT_FALSE(asleep->activeSelf());

    // The remembered list now holds a dead handle. The next call has to step over it and still
    // reach e1.
    e2->destroy();
    frames(1);
    EXPECT_NO_THROW(probe->Active4T("egg", false));
    EXPECT_FALSE(e1->activeSelf());
}

TEST_F(BaseNodes, SlicesAndSingleSpritesShareOneProcessWideCache) {
    // The cache key is the path, an underscore and the slice name, here
    // "test/base_sheet_base_sheet_1". A single sprite uses its bare path as the key, so the two
    // forms can meet on one entry.
    engine::SpritePtr slice = probe->LoadSprite("test/base_sheet", "base_sheet_1");
    ASSERT_TRUE(slice);
    EXPECT_EQ(slice->name, "base_sheet_1");
    // No file is named so, but the key of the slice answers.
    EXPECT_EQ(probe->LoadSprite("test/base_sheet_base_sheet_1"), slice);
    // The other way round: the miss of the single path answers the slice form too.
    EXPECT_EQ(probe->LoadSprite("test/base_sheet_base_sheet_2"), nullptr);
    // The slice does exist in the sheet, but the lookup before it stored a miss under the same
    // key. Swapping the two calls would change the result.
    EXPECT_EQ(probe->LoadSprite("test/base_sheet", "base_sheet_2"), nullptr);
    // Slice names are case-sensitive; another script shares the cache.
    EXPECT_EQ(probe->LoadSprite("test/base_sheet", "BASE_SHEET_0"), nullptr);
    EXPECT_EQ(addProbe("Other").LoadSprite("test/base_sheet", "base_sheet_1"), slice);

    std::vector<std::string> sliceNames;
    // Lists base_sheet_2 in spite of the stored miss, so splitting a sheet does not depend on that
    // entry.
    for (const auto& s : probe->SplitSprite("test/base_sheet"))
        sliceNames.push_back(s->name);
    EXPECT_THAT(sliceNames, ElementsAre("base_sheet_0", "base_sheet_1", "base_sheet_2"));
}

TEST_F(BaseNodes, AMissingSpriteStaysMissingForTheProcess) {
    // Stores the miss. The file is written only afterwards, and a new script still gets none,
    // whereas a missed template is remembered only by the script that asked.
    EXPECT_EQ(probe->LoadSprite("late/face"), nullptr);
    std::filesystem::create_directories(scratch / "late");
    std::ofstream(scratch / "late" / "face.png", std::ios::binary) << testsupport::pngHeader(10, 10);
    EXPECT_EQ(addProbe("Other").LoadSprite("late/face"), nullptr);
    // A template is no sprite: none as well, never an error.
    EXPECT_EQ(probe->LoadSprite("test/base_tree"), nullptr);
    EXPECT_EQ(probe->LoadSprite("test/base_tree", "Leaf"), nullptr);
}

// One row: the text and alpha handed to toColor, the colour expected back, and whether the text
// must be reported as unknown.
struct ColorCase {
    const char* text;
    float alpha;
    Color want;
    bool warns;
};

TEST_F(BaseNodes, ToColorReadsHtmlColoursAndAlwaysTakesTheGivenAlpha) {
    // Short hex doubles its digits, so "#0F0" reads as 00FF00. Five digits fit no form, so
    // "#12345" falls back to black, still with the given alpha of 0.7.
    const ColorCase cases[] = {
        {"#FF0000", 0.5f, {1, 0, 0, 0.5f}, false}, {"#ffffff", 1.f, {1, 1, 1, 1}, false},
        {"#0000FF80", 1.f, {0, 0, 1, 1}, false}, // the alpha of the text is ignored
        {"#0F0", 0.25f, {0, 1, 0, 0.25f}, false},  {"yellow", 1.f, {1, 1, 0, 1}, false},
        {"#12345", 0.7f, {0, 0, 0, 0.7f}, true},   {"beetle", 1.f, {0, 0, 0, 1}, true},
    };
    for (const ColorCase& c : cases) {
        // The log is shared by all rows, so it is emptied to tie a warning to the row that caused
        // it.
        log.clear();
        EXPECT_EQ(probe->toColor(c.text, c.alpha), c.want) << c.text;
        EXPECT_EQ(log.contains(engine::LogLevel::Warning, std::string("Unknown color code... ") + c.text),
                  c.warns)
            << c.text;
    }
}

TEST_F(BaseNodes, ColourHelpersActOnTheFirstColourableComponentOnly) {
    Node both = eng->createNode("Both");
    both->add<engine::Image>();
    both->add<engine::Text>().color = Color(0.2f, 0.2f, 0.2f, 1);
    probe->SetColor(both, "#AEAEAE", 0.5f);
    // Hex AE is 10 * 16 + 14 = 174. The Image is taken first, and the Text on the same node keeps
    // its grey.
    EXPECT_EQ(both->get<engine::Image>()->color, Color(174 / 255.f, 174 / 255.f, 174 / 255.f, 0.5f));
    EXPECT_EQ(both->get<engine::Text>()->color, Color(0.2f, 0.2f, 0.2f, 1));

    Node raw = eng->createNode("Raw");
    raw->add<engine::RawImage>();
    probe->SetColor(raw, "#FF0000", 1.f);
    EXPECT_EQ(raw->get<engine::RawImage>()->color, Color(1, 0, 0, 1));
    // A RawImage is reached by SetColor alone: SetAlpha leaves it as it was, and GetColor answers
    // clear as if nothing colourable were there.
    probe->SetAlpha(raw, 0.f);
    EXPECT_EQ(raw->get<engine::RawImage>()->color, Color(1, 0, 0, 1));
    EXPECT_EQ(probe->GetColor(raw), Color::clear());

    Node sprite = eng->createNode("Sprite");
    sprite->add<engine::SpriteRenderer>();
    probe->SetAlpha(sprite, 1.7f); // stored as given, never clamped
    EXPECT_EQ(probe->GetColor(sprite), Color(1, 1, 1, 1.7f));
    probe->SetAlpha(sprite, -0.5f);
    EXPECT_EQ(probe->GetColor(sprite).a, -0.5f);

    // The flag picks the first colour when true and the second when false. Alpha goes back to 1
    // either way, replacing the -0.5 left from above.
    probe->ChangeColor(sprite, "#FF0000", "#FFFFFF", false);
    EXPECT_EQ(probe->GetColor(sprite), Color(1, 1, 1, 1));
    probe->ChangeColor(sprite, "#FF0000", "#FFFFFF", true);
    EXPECT_EQ(probe->GetColor(sprite), Color(1, 0, 0, 1));
}

TEST_F(BaseNodes, TheAllFormsReachEveryNodeOfTheTreeAndParseOncePerColouredNode) {
    Node a = eng->createNode("A");
    a->add<engine::Image>();
    Node b = child(a, "B");
    b->add<engine::SpriteRenderer>();
    Node c = child(b, "C"); // nothing colourable
    Node d = child(a, "D");
    d->add<engine::Text>();

    probe->SetColorAll(a, "#0000FF", 0.5f);
    for (const Node& n : {a, b, d})
        EXPECT_EQ(probe->GetColor(n), Color(0, 0, 1, 0.5f)) << n->name();

    // Only alpha changes; the blue set before has to survive on all three nodes.
    probe->SetAlphaAll(a, 0.25f);
    for (const Node& n : {a, b, d})
        EXPECT_EQ(probe->GetColor(n), Color(0, 0, 1, 0.25f)) << n->name();
    EXPECT_EQ(probe->GetColor(c), Color::clear());

    log.clear();
    probe->SetColorAll(a, "mud", 1.f);
    int warnings = 0;
    for (const auto& line : log.lines())
        if (line.text == "Unknown color code... mud")
            ++warnings;
    // A, B and D each parse the text and warn once. C has nothing to colour, so it never gets as
    // far as parsing.
    EXPECT_EQ(warnings, 3);
}

TEST_F(BaseNodes, SortingAndLayersReachTheWholeTree) {
    Node a = eng->createNode("A");
    a->add<engine::SpriteRenderer>().sortingOrder = 4;
    Node b = child(a, "B");
    b->add<engine::SpriteRenderer>();
    // Has no renderer: the sorting calls must pass over it, while the layer belongs to the node
    // itself and must reach it.
    Node plain = child(b, "Plain");

    // No layer name and an order of 0 both mean "leave alone", so this call changes nothing.
    probe->SetSortingAll(a, std::nullopt, 0);
    EXPECT_EQ(a->get<engine::SpriteRenderer>()->sortingOrder, 4);
    EXPECT_EQ(a->get<engine::SpriteRenderer>()->sortingLayerName, "Default");

    probe->SetSortingAll(a, std::string("ui"), 0); // an order of 0 is never written
    probe->SetSortingAll(a, std::nullopt, 7);
    for (const Node& n : {a, b}) {
        EXPECT_EQ(n->get<engine::SpriteRenderer>()->sortingLayerName, "ui");
        EXPECT_EQ(n->get<engine::SpriteRenderer>()->sortingOrder, 7);
    }

    const int enemy = probe->LayerNameToLayer("enemy");
    EXPECT_EQ(enemy, 9);
    probe->Setレイヤー(a, enemy);
    for (const Node& n : {a, b, plain})
        EXPECT_EQ(n->layer(), enemy);
    // One bit per layer number: player is 8 and enemy is 9, giving 256 + 512 = 768.
    EXPECT_EQ(probe->GetLayerMast({"player", "enemy"}), (1 << 8) | (1 << 9));
}

} // namespace
