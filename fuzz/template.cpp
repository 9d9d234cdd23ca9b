// Node templates (PATH.node.json) with the game's scripts, components and physics: any file either
// builds a template or is refused with AssetFormatError, and a built template placed in a scene, at
// its root and under its canvas, runs its first frames without a fault.
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/errors.h"
#include "platform/core/node_template.h"
#include "platform/core/scene_loader.h"

namespace {

constexpr const char* kScene = R"({"nodes": [
  {"name": "Main Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "sortingLayer": "ui"}]}
]})";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Engine& eng = fuzz::gameEngine();
    fuzz::enterScene("fuzz_template", kScene);
    fuzz::writeFile(fuzz::scratchDir() / "fuzz" / "t.node.json", fuzz::bytesOf(data, size));
    // The last input's template is forgotten.
    eng.resources().clearCache();
    fuzz::resetGameState();
    engine::NodeTemplatePtr t;
    try {
        t = eng.resources().loadTemplate("fuzz/t");
    } catch (const engine::AssetFormatError&) {
        return 0;
    }
    FUZZ_CHECK(t, "a template file that is there is not found");
    engine::Node placed[] = {eng.instantiate(t), eng.instantiate(t, eng.find("Canvas"))};
    for (int k = 0; k < 4; ++k)
        eng.step(0.03f);
    for (engine::Node& n : placed)
        if (n)
            n->destroy();
    eng.step(0.02f);
    return 0;
}
