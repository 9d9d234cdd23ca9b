/*
 * Shows the saved coin balance in the "Coins" text, at start and on each call of Reflesh.
 */
#include "scenes/mStatusBar.h"

#include "data/dData.h"
#include "platform/compose/components.h"

namespace game {

void mStatusBar::Start2() {
    Reflesh();
}

void mStatusBar::Reflesh() {
    GO(node(), {"Coins"})->require<engine::Text>().text = Kanma(db()->coin);
}

} // namespace game
