/*
 * Hangs a record banner on screen and counts it down to destruction; Alert must run before the
 * first Update2, because delTime starts at 0 and would end it at once.
 */
#include "records/jJissekiAlert.h"

#include "platform/compose/components.h"
#include "platform/core/engine.h"

#include <string>

namespace game {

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
    // Set, not added: a second call while the banner shows restarts the full 3 seconds.
    delTime = ShowSeconds;
}

} // namespace game
