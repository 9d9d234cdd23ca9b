#include "behaviours/OneFlash.h"

#include "platform/core/engine.h"

namespace game {

void OneFlash::Start2() {
    SetAlpha(node(), 0.f);
}

// The alpha keeps falling below 0: an invisible flash costs nothing and Set() starts it again.
// Once below 0 the image is out of sight and is not written again, so the screen behind it can
// rest instead of being built anew at every frame for a picture nobody sees.
void OneFlash::Update2() {
    if (!spent) {
        SetAlpha(node(), alf);
        spent = alf < 0.f;
    }
    alf -= engine().deltaTime();
}

void OneFlash::Set(float a) {
    alf = a;
    spent = false;
}

} // namespace game
