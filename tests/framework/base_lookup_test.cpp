// The three cached GO lookups of Base and when each trusts what it kept.
#include "base_probe.h"
#include "support/game_fixture.h"

using basetest::Probe;
using engine::Node;

namespace {

class BaseLookup : public testsupport::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        basetest::registerProbe();
        loadScene("test_base_min");
        probe = &addProbe("Probe");
        frames(1);
    }
    Probe& addProbe(const std::string& name) { return eng->createNode(name)->addScript<Probe>(); }
    Node child(Node parent, const std::string& name) { return eng->createNode(name, parent); }

    Probe* probe = nullptr;
};

TEST_F(BaseLookup, ByNameAMissStaysAMissForThatScriptOnly) {
    EXPECT_FALSE(probe->GO("Bonus"));
    Node bonus = eng->createNode("Bonus");
    EXPECT_FALSE(probe->GO("Bonus"));
    EXPECT_EQ(addProbe("Late").GO("Bonus"), bonus);
}

TEST_F(BaseLookup, ByNameADestroyedNodeAnswersMissingEvenWhenANewOneExists) {
    Node coin = eng->createNode("Coin");
    EXPECT_EQ(probe->GO("Coin"), coin);
    coin->destroy();
    frames(1);
    eng->createNode("Coin");
    EXPECT_FALSE(probe->GO("Coin"));
}

TEST_F(BaseLookup, ByPathAMissSearchesTheNextNameInTheWholeScene) {
    Node panel = eng->createNode("Panel");
    Node leaf = child(panel, "Leaf");
    leaf->setActive(false); // children are taken active or not
    EXPECT_EQ(probe->GO(std::vector<std::string>{"Panel", "Leaf"}), leaf);
    EXPECT_FALSE(probe->GO(std::vector<std::string>{"Panel", "Nothing"}));

    Node lonely = eng->createNode("Lonely");
    // "Nobody" misses, so "Lonely" is looked up scene-wide instead of as a child.
    EXPECT_EQ(probe->GO(std::vector<std::string>{"Nobody", "Lonely"}), lonely);
}

TEST_F(BaseLookup, ByPathADeadCachedNodeIsLookedUpAgain) {
    Node holder = eng->createNode("Holder");
    Node first = child(holder, "Item");
    const std::vector<std::string> path{"Holder", "Item"};
    EXPECT_EQ(probe->GO(path), first);
    first->destroy();
    frames(1);
    Node second = child(holder, "Item");
    EXPECT_EQ(probe->GO(path), second);
}

TEST_F(BaseLookup, UnderANodeAMissingChildFailsAndADestroyedOneStaysCached) {
    Node panel = eng->createNode("Panel");
    EXPECT_THROW(probe->GO(panel, {"Text"}), engine::MissingNodeError);
    // Nothing was stored by the failure.
    Node text = child(panel, "Text");
    EXPECT_EQ(probe->GO(panel, {"Text"}), text);

    Node deep = child(child(panel, "Row"), "Label");
    EXPECT_EQ(probe->GO(panel, {"Row", "Label"}), deep);
    deep->destroy();
    frames(1);
    child(panel->findChild("Row"), "Label");
    // The cached answer is returned without a check: the destroyed node, reading as missing.
    Node again = probe->GO(panel, {"Row", "Label"});
    EXPECT_FALSE(again);
    EXPECT_EQ(again, deep);

    // Each node under which a path was asked has its own cache.
    Node other = eng->createNode("Other");
    EXPECT_THROW(probe->GO(other, {"Text"}), engine::MissingNodeError);
}

} // namespace
