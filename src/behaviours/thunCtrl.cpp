#include "behaviours/thunCtrl.h"

#include "behaviours/_Animation.h"

namespace game {

void thunCtrl::start() {
    engine::Node child = self().findChild("thund1_4");
    if (!child)
        return;
    auto* anim = child->script<_Animation>();
    if (!anim)
        return;
    engine::Node thunder = node();
    // The child's node goes with its parent; the callback is read when the animation ends, so one
    // set after start is used too.
    anim->_wcLastCallBack = [this, thunder] {
        if (!thunder)
            return;
        if (_wcthunCtrlCallBack)
            _wcthunCtrlCallBack(thunder);
        thunder->destroy();
    };
}

} // namespace game
