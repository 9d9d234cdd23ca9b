// Scene files (scenes/NAME.scene.json) with the game's scripts, components and physics: any file
// either builds a scene or is refused with SceneLoadError, and a built scene runs its first frames
// (start pass, fixed steps with physics, frame hooks) without a fault.
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/errors.h"
#include "platform/core/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = fuzz::gameEngine();
    fuzz::writeFile(fuzz::scratchDir() / "scenes" / "fuzz.scene.json", fuzz::bytesOf(data, size));
    fuzz::resetGameState();
    try {
        eng.scenes().load("fuzz");
    } catch (const engine::SceneLoadError&) {
        return 0;
    }
    for (int k = 0; k < 4; ++k)
        eng.step(0.03f);
    return 0;
}
