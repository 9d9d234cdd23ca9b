/*
 * Hands this node first and the dragged node second to _DropCallBack, if set.
 */
#include "behaviours/_DDDrop.h"

namespace game {

void _DDDrop::onDrop(const engine::PointerEvent& e) {
    if (_DropCallBack)
        _DropCallBack(node(), e.pointerDrag);
}

} // namespace game
