#include "engine_fixture.h"

#include <gmock/gmock.h>

using namespace engine;
using testsupport::journal;
using ::testing::ElementsAre;

namespace {

// Records each hook of the frame with its label.
class Recorder : public SceneScript {
public:
    std::string label = "r";
    void log(const std::string& hook) { journal().push_back(label + "." + hook); }
    void start() override { log("start"); }
    void update() override { log("update"); }
    void lateUpdate() override { log("late"); }
    void fixedUpdate() override { log("fixed"); }
    void onEnable() override { log("enable"); }
    void onDisable() override { log("disable"); }
    void onDestroy() override { log("destroy"); }
    void onBecameVisible() override { log("visible"); }
    void onBecameInvisible() override { log("invisible"); }
    void Ping() { log("Ping"); }
    void Say(std::string what) { log("Say:" + what); }
};
ScriptClass<Recorder> regRecorder("TestRecorder", [](ScriptClassBuilder<Recorder>& c) {
    c.field("label", &Recorder::label);
    c.method("Ping", &Recorder::Ping);
    c.method("Say", &Recorder::Say);
});

class FrameOrder : public testsupport::EngineTest {
protected:
    void SetUp() override { journal().clear(); }
};

} // namespace

TEST_F(FrameOrder, OneFrameRunsTheHooksInTheDocumentedOrder) {
    Node n = eng->createNode("n");
    auto& r = n->addScript<Recorder>();
    r.invoke("Ping", 0.0f);
    r.startRoutine([&] {
        r.log("routine");
        return false;
    });
    journal().clear(); // the routine's first step ran at once
    eng->step(0.02f);
    EXPECT_THAT(journal(), ElementsAre("r.start", "r.fixed", "r.update", "r.Ping", "r.routine", "r.late"));
}
