/*
 * Exercises the registry that lets data name script classes, set their fields and call their
 * methods by string. registerFieldScripts() describes two classes, one derived from the other; the
 * Registry tests then read JSON into a Fields object through a FieldContext and call its methods
 * with arguments of other types. Those tests share ScriptRegistry::instance(), whereas each
 * RegistryAdd test makes a registry of its own, so its repeats and name clashes stay out of the
 * shared one.
 */
#include "engine_fixture.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

using namespace engine;
using ::testing::ElementsAre;

namespace {

// JSON gives a mode by its number: 2 is read as Fly.
enum class Mode { Idle = 0, Run = 1, Fly = 2 };

// Described under its own name, so that its field and its method have to be found on a Fields
// object by way of the base link.
class FieldBase : public SceneScript {
public:
    std::string baseText = "default";
    void Hello() { ++hellos; }
    int hellos = 0;
};

class Fields : public FieldBase {
public:
    bool flag = false;
    int count = 0;
    std::int64_t big = 0;
    float ratio = 0;
    double precise = 0;
    std::string text;
    glm::vec2 v2{0.0f};
    glm::vec3 v3{0.0f};
    Color tint;
    Mode mode = Mode::Idle;
    std::vector<int> numbers;
    std::vector<bool> switches;
    std::vector<glm::vec3> points;
    std::string custom;
    // The start values differ from every result the tests expect, so a method that was not called
    // cannot pass for one that was.
    int lastInt = -1;
    float lastFloat = -1;
    std::string lastText = "unset";
    Node lastNode;
    void TakeInt(int v) { lastInt = v; }
    void TakeFloat(float v) { lastFloat = v; }
    void TakeText(const std::string& v) { lastText = v; }
    void TakeNode(Node n) { lastNode = n; }
    // Returns a value where the other methods return nothing. callMethod() still just reports true
    // for it.
    int Answer() const { return 42; }
};

// Runs before each Registry test. When several of them share a process, add() meets classes it
// already knows and leaves them as they were, a rule the "Twice" test below checks.
void registerFieldScripts() {
    ScriptRegistry& registry = ScriptRegistry::instance();
    registry.add<FieldBase>("TestFieldBase", [](ScriptClassBuilder<FieldBase>& c) {
        c.field("baseText", &FieldBase::baseText);
        c.method("Hello", &FieldBase::Hello);
    });
    registry.add<Fields>("TestFields", [](ScriptClassBuilder<Fields>& c) {
        // Links to the description of FieldBase by its C++ type. Through it "baseText" and "Hello"
        // work on a Fields object without being listed here again.
        c.base(typeid(FieldBase));
        c.field("flag", &Fields::flag)
            .field("count", &Fields::count)
            .field("big", &Fields::big)
            .field("ratio", &Fields::ratio)
            .field("precise", &Fields::precise)
            .field("text", &Fields::text)
            .field("v2", &Fields::v2)
            .field("v3", &Fields::v3)
            .field("tint", &Fields::tint)
            .field("mode", &Fields::mode)
            .field("numbers", &Fields::numbers)
            .field("switches", &Fields::switches)
            .field("points", &Fields::points)
            .field("custom", [](Fields& f, const Json& j, FieldContext&) {
                // A reader function instead of a member pointer does its own conversion. The
                // brackets it adds prove that it ran and not a plain string read.
                f.custom = "<" + j.get<std::string>() + ">";
            });
        c.method("TakeInt", &Fields::TakeInt)
            .method("TakeFloat", &Fields::TakeFloat)
            .method("TakeText", &Fields::TakeText)
            .method("TakeNode", &Fields::TakeNode)
            .method("Answer", &Fields::Answer);
    });
}

// Reads fields without a scene: node references resolve to null, warnings are kept.
class PlainContext : public FieldContext {
public:
    // Holds only a reference, so the store must outlive the context; here the engine's store does.
    explicit PlainContext(ResourceStore& r) : res(r) {}
    // The node is handed over through a callback, so a context may answer later. This one answers
    // at once, with a null handle.
    void resolveNode(const Json&, std::function<void(Node)> assign) override { assign(Node()); }
    ResourceStore& resources() override { return res; }
    void warn(const std::string& m) override { warnings.push_back(m); }
    ResourceStore& res;
    std::vector<std::string> warnings;
};

class Registry : public testsupport::EngineTest {
protected:
    void SetUp() override { registerFieldScripts(); }
};

} // namespace

TEST_F(Registry, FieldsOfEveryKindAreSetFromJson) {
    Node n = eng->createNode("n");
    auto& f = n->addScript<Fields>();
    const ScriptClassInfo& info = ScriptRegistry::instance().require("TestFields");
    PlainContext ctx(eng->resources());
    // Some values do not match their field exactly: 3.6 goes into an int and becomes 4, "v3" has
    // no y and gets 0 there, and the second point has only two numbers, so its z becomes 0. "big"
    // does not fit in 32 bits, so a detour through int would spoil it.
    nlohmann::json j = R"({"flag": true, "count": 3.6, "big": 12345678901, "ratio": 0.25, "precise": 1e-9,
        "text": "main", "v2": [1, 2], "v3": {"x": 1, "z": 3}, "tint": "#ff800080", "mode": 2,
        "numbers": [1, 2, 3], "switches": [true, false], "points": [[1, 2, 3], [4, 5]],
        "custom": "x", "baseText": "from base"})"_json;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* field = info.field(it.key());
        // Has to stop the test, since the next line goes through the pointer. The key is printed
        // to tell which field is not registered.
        ASSERT_NE(field, nullptr) << it.key();
        field->read(f, it.value(), ctx);
    }
    EXPECT_TRUE(f.flag);
    EXPECT_EQ(f.count, 4) << "whole numbers are rounded";
    EXPECT_EQ(f.big, 12345678901);
    EXPECT_FLOAT_EQ(f.ratio, 0.25f);
    EXPECT_DOUBLE_EQ(f.precise, 1e-9);
    EXPECT_EQ(f.text, "main");
    EXPECT_EQ(f.v2, glm::vec2(1, 2));
    EXPECT_EQ(f.v3, glm::vec3(1, 0, 3));
    // The digits of "#ff800080" are read as red ff, green 80, blue 00 and alpha 80. Hex 80 is 128,
    // so green and alpha are both 128 / 255, about 0.502.
    EXPECT_NEAR(f.tint.g, 128 / 255.0, 1e-6);
    EXPECT_NEAR(f.tint.a, 128 / 255.0, 1e-6);
    EXPECT_EQ(f.mode, Mode::Fly);
    EXPECT_THAT(f.numbers, ElementsAre(1, 2, 3));
    EXPECT_THAT(f.switches, ElementsAre(true, false));
    EXPECT_THAT(f.points, ElementsAre(glm::vec3(1, 2, 3), glm::vec3(4, 5, 0)));
    EXPECT_EQ(f.custom, "<x>");
    EXPECT_EQ(f.baseText, "from base");
    EXPECT_TRUE(ctx.warnings.empty());

    // A value of the wrong kind leaves the field alone with a warning.
    info.field("count")->read(f, nlohmann::json("many"), ctx);
    // A lone number is no vector: v2 keeps (1, 2) and is not filled with 7.
    info.field("v2")->read(f, nlohmann::json(7), ctx);
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.v2, glm::vec2(1, 2));
    // One warning for each of the two refused values, and none from the reads before them.
    EXPECT_EQ(ctx.warnings.size(), 2u);
    EXPECT_EQ(info.field("nothing"), nullptr);
}

TEST_F(Registry, MethodsByNameConvertTheirArgument) {
    Node n = eng->createNode("n");
    auto& f = n->addScript<Fields>();
    EXPECT_EQ(f.className(), "TestFields");
    struct Case {
        const char* method;
        MethodArg arg;
    };
    // All but the node need converting to the parameter's type: the text "12" becomes the int 12,
    // the int 3 becomes 3.0f, and 2.5f becomes the text "2.5" with no trailing zeros.
    const Case cases[] = {
        {"TakeInt", MethodArg(std::string("12"))},
        {"TakeFloat", MethodArg(3)},
        {"TakeText", MethodArg(2.5f)},
        {"TakeNode", MethodArg(n)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(eng->callMethod(f, c.method, c.arg)) << c.method;
    EXPECT_EQ(f.lastInt, 12);
    EXPECT_FLOAT_EQ(f.lastFloat, 3.0f);
    EXPECT_EQ(f.lastText, "2.5");
    EXPECT_EQ(f.lastNode, n);
    // The method takes an argument but gets none, and is called all the same. lastInt held 12
    // until now, so the 0 shows that the call took place.
    EXPECT_TRUE(eng->callMethod(f, "TakeInt", {}));
    EXPECT_EQ(f.lastInt, 0) << "no argument gives the type's zero";
    EXPECT_TRUE(eng->callMethod(f, "Answer"));
    EXPECT_TRUE(f.callMethod("Hello")) << "a method registered for the base class";
    EXPECT_EQ(f.hellos, 1);
    // An unknown method is reported by the return value, not by an exception as an unknown class
    // is.
    EXPECT_FALSE(f.callMethod("Missing"));
}

TEST_F(Registry, ScriptsAreMadeByClassName) {
    Node n = eng->createNode("n");
    SceneScript& s = n->addScript("TestFields");
    // addScript() by name hands back the common base class, so the cast is what shows that a real
    // Fields object was made.
    EXPECT_NE(dynamic_cast<Fields*>(&s), nullptr);
    EXPECT_EQ(s.className(), "TestFields");
    EXPECT_EQ(n->scriptByClass("TestFields"), &s);
    EXPECT_THROW(ScriptRegistry::instance().require("NotAClass"), ScriptRegistryError);
    // The entry can be found by C++ type as well as by name, and both ways lead to the same
    // description.
    EXPECT_EQ(ScriptRegistry::instance().find(std::type_index(typeid(Fields)))->name(), "TestFields");
}

namespace {

// The game registers its classes for each engine it builds: a second registration of the same class
// must leave the first one as it was, while a name taken by another class is still a fault to report.
TEST(RegistryAdd, TheSameClassAgainChangesNothingAnotherClassUnderItsNameIsADuplicate) {
    ScriptRegistry registry;
    int described = 0;
    // Counts its own runs, which shows whether the second add() describes the class again.
    auto describe = [&](ScriptClassBuilder<Fields>& c) {
        ++described;
        c.field("flag", &Fields::flag);
    };
    registry.add<Fields>("Twice", describe);
    const ScriptClassInfo* first = registry.find("Twice");
    registry.add<Fields>("Twice", describe);
    EXPECT_EQ(described, 1);
    // The same address as before, so a pointer obtained before the repeat still leads to the
    // current entry.
    EXPECT_EQ(registry.find("Twice"), first);
    EXPECT_TRUE(registry.duplicates().empty());

    // A different class under a taken name does not throw. The first owner stays, the newcomer
    // cannot be found by its type either, and the clash shows only in duplicates(), which the
    // caller has to look at.
    registry.add<FieldBase>("Twice");
    EXPECT_EQ(registry.find("Twice"), first);
    EXPECT_EQ(registry.find(std::type_index(typeid(FieldBase))), nullptr);
    EXPECT_THAT(registry.duplicates(), ElementsAre("Twice"));
}

// A folder above a class's own names the methods it defines there; extending is as safe to repeat as
// adding, and a class never registered is an error, not a class made up on the spot.
TEST(RegistryAdd, ExtendingGivesARegisteredClassMoreMethodsOnce) {
    ScriptRegistry registry;
    registry.add<Fields>("Extended", [](ScriptClassBuilder<Fields>& c) { c.field("flag", &Fields::flag); });
    // Brings one method that is new and one field that add() has already described.
    auto more = [](ScriptClassBuilder<Fields>& c) {
        c.method("TakeInt", &Fields::TakeInt);
        c.field("flag", &Fields::flag);
    };
    registry.extend<Fields>(more);
    registry.extend<Fields>(more);
    const ScriptClassInfo& info = *registry.find("Extended");
    ASSERT_NE(info.method("TakeInt"), nullptr);
    EXPECT_EQ(info.method("TakeInt")->arity, 1);
    // "flag" has been described three times by now, once by add() and twice by extend(), and must
    // still be listed once.
    EXPECT_EQ(info.allFields().size(), 1u);
    // Only Fields is known to this registry, so there is no entry for FieldBase to extend.
    EXPECT_THROW(registry.extend<FieldBase>([](auto&) {}), ScriptRegistryError);
}

} // namespace
