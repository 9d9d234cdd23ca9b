/*
 * Places the record banner at the Canvas's x and the camera's top edge, fills its text from the
 * message keyed "JISTT" plus the record number, and destroys it once delTime has been used up by
 * frame time.
 */
#include "scenes/jJissekiAlert.h"

#include "platform/compose/components.h"
#include "platform/core/engine.h"
#include "platform/core/script_registry.h"

#include <string>

namespace game {

namespace {
engine::ScriptClass<jJissekiAlert> reg("jJissekiAlert", [](auto& c) {
    c.base(typeid(Base));
    c.field("delTime", &jJissekiAlert::delTime);
});
} // namespace

void jJissekiAlert::Start2() {
    const Node canvasNode = GO("Canvas");
    const float x = canvasNode ? canvasNode->position().x : 0.f;
    self().setPosition(glm::vec3(x, CamRightTop().y, 0.f));
}

void jJissekiAlert::Update2() {
    delTime -= engine().deltaTime();
    if (delTime <= 0.f)
        self().destroy();
}

void jJissekiAlert::Alert(int jisNumb) {
    GO(self().handle(), {"Conts", "jisComment"})->require<engine::Text>().text =
        Msg("JISTT" + std::to_string(jisNumb), "");
    // Starts the countdown afresh, whatever delTime held before.
    delTime = ShowSeconds;
}

} // namespace game
