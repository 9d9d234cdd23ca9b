#include "behaviours/Destroy.h"

namespace game {

void Destroy::Start2() {
    if (!FrameOutDest)
        invoke("Dest", Time);
}

// Not yet reported visible counts as out of view: an off-screen node goes in its first frame.
void Destroy::Update2() {
    if (FrameOutDest && !ifCameraIn())
        self().destroy();
}

void Destroy::Dest() {
    self().destroy();
}

} // namespace game
