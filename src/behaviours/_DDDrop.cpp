#include "behaviours/_DDDrop.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<_DDDrop> reg("_DDDrop");
} // namespace

void _DDDrop::onDrop(const engine::PointerEvent& e) {
    if (_DropCallBack)
        _DropCallBack(node(), e.pointerDrag);
}

} // namespace game
