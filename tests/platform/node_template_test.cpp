/*
 * Checks how node templates are loaded, copied and overridden, with the TestEnemy script as the
 * sample. The fixture registers the scripts before a test loads anything. Loading by name yields
 * one shared prototype that stays inactive, and instantiating it yields separate live nodes. The
 * tests compare the copies with the prototype and with each other, so that neither values nor
 * references are shared by mistake.
 */
#include "engine_fixture.h"

#include <gmock/gmock.h>

using namespace engine;
using ::testing::ElementsAre;
using testsupport::TestEnemy;

namespace {

class Templates : public testsupport::EngineTest {
protected:
    void SetUp() override { testsupport::registerFixtureScripts(); }
};

} // namespace

TEST_F(Templates, APrototypeIsListedInactiveAndItsScriptsNeverStart) {
    auto t = eng->resources().loadTemplate("scenes/test_enemy");
    ASSERT_TRUE(t);
    EXPECT_EQ(t, eng->resources().loadTemplate("scenes/test_enemy")) << "one prototype per engine";
    Node proto = t->prototype();
    ASSERT_TRUE(proto);
    EXPECT_EQ(proto->name(), "Enemy");
    EXPECT_TRUE(proto->isTemplatePrototype());
    EXPECT_FALSE(proto->activeInHierarchy());
    auto* e = proto->script<TestEnemy>();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->life, 10);
    // Three frames would be ample for a live script to start; in the first frame after
    // instantiation a copy's script does.
    frames(3);
    EXPECT_FALSE(e->started());
    EXPECT_FALSE(e->started2);
}

TEST_F(Templates, InstancesCopyComponentsAndFieldsAndPointInsideTheCopy) {
    Node parent = eng->createNode("Field");
    parent->setPosition({1, 1, 0});
    // The parent is moved and turned so that world and local values differ. The position passed to
    // instantiate reads back as (3, 2), not shifted by the parent's (1, 1), and the 30 degrees are
    // not inherited.
    parent->setEulerAngles({0, 0, 30});
    auto t = eng->resources().loadTemplate("scenes/test_enemy");
    Node a = eng->instantiate(t, parent, glm::vec3(3, 2, 0));
    Node b = eng->instantiate(t);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->parent(), parent);
    EXPECT_NEAR(a->position().x, 3, 1e-5);
    EXPECT_NEAR(a->position().y, 2, 1e-5);
    EXPECT_NEAR(a->eulerAngles().z, 0, 1e-3) << "instances get the identity rotation";
    EXPECT_EQ(b->position(), glm::vec3(0.0f));
    EXPECT_EQ(a->tag(), "enemy");
    EXPECT_EQ(a->layer(), eng->layerNameToIndex("enemy"));
    EXPECT_EQ(a->require<Rigidbody2D>().mass, 2);
    EXPECT_EQ(a->require<SpriteRenderer>().sortingOrder, 3);
    auto& ea = a->requireScript<TestEnemy>();
    auto& eb = b->requireScript<TestEnemy>();
    EXPECT_EQ(ea.life, 10);
    EXPECT_FLOAT_EQ(ea.speed, 1.5f);
    EXPECT_EQ(ea.NScene, "main");
    EXPECT_EQ(ea.hop, 2) << "a field registered on the base class";
    EXPECT_THAT(ea.names, ElementsAre("a", "b"));
    // References to nodes inside the template are pointed at the matching nodes of the copy;
    // otherwise both copies would share the prototype's Bar.
    EXPECT_EQ(ea.bar, a->findChild("Bar"));
    EXPECT_EQ(ea.self, a);
    EXPECT_EQ(eb.bar, b->findChild("Bar"));
    EXPECT_NE(ea.bar, eb.bar);
    // Changing one copy leaves the template and the other copy alone.
    a->require<Rigidbody2D>().mass = 5;
    EXPECT_EQ(b->require<Rigidbody2D>().mass, 2);
    EXPECT_EQ(t->prototype()->require<Rigidbody2D>().mass, 2);
    frames(1);
    EXPECT_TRUE(ea.started2);
}

TEST_F(Templates, ASceneMayPlaceATemplateAndOverrideItsFields) {
    eng->scenes().load("test_templates");
    Node field = eng->find("Field");
    ASSERT_TRUE(field);
    ASSERT_EQ(field->childCount(), 2);
    // The scene places the same template twice, first with overrides and then plain, so the second
    // shows that the overrides stayed with the first.
    Node boss = field->child(0), plain = field->child(1);
    EXPECT_EQ(boss->name(), "Boss");
    EXPECT_EQ(plain->name(), "Enemy");
    EXPECT_EQ(boss->position(), glm::vec3(2, 1, 0));
    auto& bs = boss->requireScript<TestEnemy>();
    auto& ps = plain->requireScript<TestEnemy>();
    EXPECT_EQ(bs.life, 99);
    EXPECT_EQ(ps.life, 10);
    EXPECT_EQ(bs.target, eng->find("Goal")) << "a reference to a scene node outside the template";
    EXPECT_FALSE(ps.target);
    EXPECT_EQ(bs.bar, boss->findChild("Bar"));
}

TEST_F(Templates, AMissingTemplateIsNoneAndInstantiatingNoneFails) {
    EXPECT_EQ(eng->resources().loadTemplate("scenes/no_such_template"), nullptr);
    // Three different outcomes: an unknown name gives null, instantiating null throws
    // MissingNodeError, and naming a scene file as a template throws AssetTypeError.
    EXPECT_THROW(eng->instantiate(NodeTemplatePtr()), MissingNodeError);
    EXPECT_THROW(eng->resources().loadTemplate("scenes/test_empty.scene.json"), AssetTypeError);
}

TEST_F(Templates, ALiveNodeCanBeCopiedWithItsRegisteredFields) {
    auto t = eng->resources().loadTemplate("scenes/test_enemy");
    Node a = eng->instantiate(t, {}, glm::vec3(1, 0, 0));
    // Moves the value away from the template's 10, so a 3 in the copy can only come from the live
    // node.
    a->requireScript<TestEnemy>().life = 3;
    Node copy = eng->instantiate(a);
    EXPECT_EQ(copy->requireScript<TestEnemy>().life, 3);
    EXPECT_EQ(copy->requireScript<TestEnemy>().bar, copy->findChild("Bar"));
    // No position is passed, so the copy keeps the one of its source.
    EXPECT_EQ(copy->position(), glm::vec3(1, 0, 0));
}
