#include "behaviours/Destroy.h"

#include "platform/core/script_registry.h"

namespace game {

namespace {
engine::ScriptClass<Destroy> reg("Destroy", [](auto& c) {
    c.template base<Base>();
    c.field("Time", &Destroy::Time);
    c.field("FrameOutDest", &Destroy::FrameOutDest);
    c.method("Dest", &Destroy::Dest);
});
} // namespace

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
