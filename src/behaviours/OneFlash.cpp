#include "behaviours/OneFlash.h"

#include "platform/core/engine.h"

namespace game {

void OneFlash::Start2() {
    SetAlpha(node(), 0.f);
}

// The alpha keeps falling below 0: an invisible flash costs nothing and Set() starts it again.
void OneFlash::Update2() {
    SetAlpha(node(), alf);
    alf -= engine().deltaTime();
}

void OneFlash::Set(float a) {
    alf = a;
}

} // namespace game
