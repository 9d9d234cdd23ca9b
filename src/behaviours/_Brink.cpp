#include "behaviours/_Brink.h"

#include "platform/core/engine.h"

namespace game {

void _Brink::Start2() {}

void _Brink::Update2() {
    tmt += engine().deltaTime();
    if (!(tmt > tm))
        return;
    const Color c = ColorAdd(node(), _clrf);
    // A lighter node is pulled down to the top of the pulse at the first step.
    if (c.r > 0.6f)
        ColorSet(node(), Color(0.6f, 0.6f, 0.6f, 1.f));
    if (c.r <= 0.5f && _clrf < 0.f)
        _clrf = -_clrf;
    if (c.r >= 0.6f && _clrf > 0.f)
        _clrf = -_clrf;
    tmt = 0.f;
}

} // namespace game
