/*
 * Runs a toast panel from one countdown, which SetComment refills and Update2 drains until the
 * node deactivates.
 */
#include "framework/_ComMessage.h"

#include "platform/core/engine.h"

namespace game {

void _ComMessage::Start2() {
    g = node();
    SetAlphaAll(g, 0.f);
}

void _ComMessage::Update2() {
    if (!g || !g->activeInHierarchy())
        return;
    alf -= engine().deltaTime();
    SetAlphaAll(g, alf);
    if (alf <= 0.f)
        g->setActive(false);
}

void _ComMessage::SetComment(const std::string& com) {
    alf = 3.f;
    // A caller may get here before Start2 has filled g.
    if (!g)
        g = node();
    GO(g, {"Text"})->require<engine::Text>().text = com;
    g->setActive(true);
}

} // namespace game
