/*
 * Copies the target's world position each update; an unset trg also removes the node.
 */
#include "behaviours/_Position.h"

namespace game {

void _Position::update() {
    if (!trg) {
        self().destroy();
        return;
    }
    self().setPosition(trg->position());
}

} // namespace game
