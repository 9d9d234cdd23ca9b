/*
 * Builds small node trees and checks them through their handles: identity, components, placement,
 * order of children, activity and scripts. Most changes can be read back at once; destroy() and
 * removeScript() wait for the end of the frame, so those tests call eng->step() before looking
 * again. Hooks scripts write to the shared journal, and the tests clear it after setting a tree
 * up, so only the lines of the change under test are compared.
 */
#include "engine_fixture.h"

#include <gmock/gmock.h>

#include <unordered_map>

using namespace engine;
using ::testing::ElementsAre;
using testsupport::journal;

namespace {

class Hooks : public SceneScript {
public:
    // Set after addScript() has returned, so a hook that ran during the call would log without a
    // name. The activity test clears the journal once its labels are set.
    std::string label;
    void onEnable() override { journal().push_back(label + ".enable"); }
    void onDisable() override { journal().push_back(label + ".disable"); }
};

class Nodes : public testsupport::EngineTest {
protected:
    void SetUp() override { journal().clear(); }
};

// Positions pass through float rotations and scales and seldom come out exact, so each part may be
// off by 1e-4.
void expectNear(glm::vec3 a, glm::vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

} // namespace

TEST_F(Nodes, HandlesAreIdentityKeysAndNullAfterDestruction) {
    Node a = eng->createNode("a");
    Node a2 = a;
    Node b = eng->createNode("b");
    std::unordered_map<Node, int> byNode{{a, 1}, {b, 2}};
    // Found through a copy of the handle: copies must hash and compare alike.
    EXPECT_EQ(byNode.at(a2), 1);
    EXPECT_NE(a, b);
    EXPECT_FALSE(Node());
    EXPECT_EQ(Node(), nullptr);
    a->destroy();
    EXPECT_TRUE(a) << "destruction waits for the end of the frame";
    eng->step(0.1f);
    // a2 goes null although destroy() was called through a, because both handles stand for the
    // same node.
    EXPECT_FALSE(a2);
    EXPECT_EQ(a, a2) << "a destroyed node keeps its identity in maps";
    // The hash must not change when the node dies, or the map could no longer find the entry.
    EXPECT_EQ(byNode.count(a), 1u);
    EXPECT_EQ(a.get(), nullptr);
    // Using a dead handle throws. Code that expects a node to be gone can test the handle or get()
    // first.
    EXPECT_THROW(a->setActive(true), MissingNodeError);
}

TEST_F(Nodes, MissingComponentsAreNullOrAClearError) {
    Node n = eng->createNode("Panel");
    EXPECT_EQ(n->get<Image>(), nullptr);
    try {
        n->require<Image>();
        FAIL();
    } catch (const MissingComponentError& e) {
        EXPECT_STREQ(e.what(), "node \"Panel\" has no Image");
    }
    // A second component of the same class does not replace the first. Both are kept in the order
    // they were added, and get() answers with the first.
    n->add<AudioSource>().volume = 0.2f;
    n->add<AudioSource>().volume = 0.4f;
    auto all = n->getAll<AudioSource>();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_FLOAT_EQ(all[1]->volume, 0.4f);
    EXPECT_EQ(n->get<AudioSource>(), all[0]);
    // Takes effect at once, unlike removeScript(): the second source is now the one get() finds.
    n->removeComponent(all[0]);
    EXPECT_EQ(n->get<AudioSource>(), all[1]);
}

TEST_F(Nodes, WorldAndLocalPlacement) {
    Node p = eng->createNode("p");
    p->setPosition({10, 0, 0});
    p->setEulerAngles({0, 0, 90});
    p->setLocalScale({2, 2, 1});
    Node c = eng->createNode("c", p);
    c->setLocalPosition({1, 0, 0});
    // The local (1, 0, 0) is scaled by 2 to (2, 0, 0), turned 90 degrees about z to (0, 2, 0),
    // then shifted by the parent's (10, 0, 0).
    expectNear(c->position(), {10, 2, 0});
    EXPECT_NEAR(c->eulerAngles().z, 90, 1e-3);
    c->setPosition({10, 0, 0});
    expectNear(c->localPosition(), {0, 0, 0});
    // Reparenting keeps the world placement unless asked not to.
    c->setPosition({12, 4, 0});
    // An empty handle as the parent makes c a root. Its own scale was 1 under a parent scaled by
    // 2, so it has to take on (2, 2, 1) to keep its size.
    c->setParent({}, true);
    expectNear(c->position(), {12, 4, 0});
    expectNear(c->lossyScale(), {2, 2, 1});
    // With false the local numbers are kept as they are and now count in p's space, so c jumps in
    // the world, from (12, 4, 0) to (2, 24, 0).
    c->setParent(p, false);
    expectNear(c->localPosition(), {12, 4, 0});
    // c is a child of p at this point, so the call would close a loop in the tree.
    EXPECT_THROW(p->setParent(c), std::invalid_argument);
    // Euler angles read back in [0, 360).
    Node r = eng->createNode("r");
    r->setEulerAngles({0, 0, -30});
    EXPECT_NEAR(r->eulerAngles().z, 330, 1e-3);
    r->setLocalEulerAngles({20, 40, 60});
    expectNear(r->localEulerAngles(), {20, 40, 60});
}

TEST_F(Nodes, ChildrenInOrderAndLookupByName) {
    Node root = eng->createNode("root");
    Node a = eng->createNode("a", root);
    Node b = eng->createNode("b", root);
    Node bb = eng->createNode("bb", b);
    EXPECT_THAT(root->children(), ElementsAre(a, b));
    EXPECT_EQ(root->findChild("b"), b);
    EXPECT_EQ(root->findChild("bb"), nullptr) << "direct children only";
    EXPECT_EQ(root->findPath("b/bb"), bb);
    EXPECT_EQ(root->findPath("b/x"), nullptr);
    // The two children have the indexes 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(root->child(2), MissingNodeError);
    b->setAsFirstSibling();
    EXPECT_THAT(root->children(), ElementsAre(b, a));
    EXPECT_EQ(a->siblingIndex(), 1);
    EXPECT_EQ(bb->root(), root);
}

TEST_F(Nodes, ActivityChangesFireEnableAndDisableDownTheTree) {
    Node p = eng->createNode("p");
    Node c = eng->createNode("c", p);
    c->addScript<Hooks>().label = "c";
    auto& ph = p->addScript<Hooks>();
    ph.label = "p";
    journal().clear();
    // c keeps its own flag but is no longer active in the hierarchy, so both scripts are disabled,
    // the parent's first.
    p->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    // c is already off through its parent, so changing its own flag fires nothing. It does keep c
    // off when p comes back, which is why only "p.enable" follows.
    c->setActive(false);
    p->setActive(true);
    EXPECT_THAT(journal(), ElementsAre("p.disable", "c.disable", "p.enable"));
    journal().clear();
    c->setActive(true);
    ph.setEnabled(false);
    // Repeated without a change of state, so it must not log a second "p.disable".
    ph.setEnabled(false);
    EXPECT_THAT(journal(), ElementsAre("c.enable", "p.disable"));
    // A disabled script gets no enable hook when its node comes back.
    journal().clear();
    p->setActive(false);
    p->setActive(true);
    EXPECT_THAT(journal(), ElementsAre("c.disable", "c.enable"));
}

TEST_F(Nodes, ScriptsByClassAndRemoval) {
    Node n = eng->createNode("n");
    auto& h = n->addScript<Hooks>();
    h.label = "h";
    EXPECT_EQ(n->script<Hooks>(), &h);
    // A lookup by a base class finds the derived script as well.
    EXPECT_EQ(n->script<SceneScript>(), &h);
    EXPECT_EQ(n->scripts().size(), 1u);
    EXPECT_THROW(n->addScript("NoSuchClass"), ScriptRegistryError);
    journal().clear();
    n->removeScript(&h);
    EXPECT_EQ(n->scripts().size(), 1u) << "removal waits for the end of the frame";
    eng->step(0.1f);
    // Removing a script disables it first, so its disable hook can still let go of what the enable
    // hook set up.
    EXPECT_THAT(journal(), ElementsAre("h.disable"));
    EXPECT_TRUE(n->scripts().empty());
    EXPECT_TRUE(n);
}
