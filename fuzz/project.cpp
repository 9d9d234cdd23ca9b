// project.json, the layers, sorting layers and layer collision rules: any file either builds an
// engine or is refused with AssetFormatError, and the rules read keep their shape (32 layers, a name
// finds its first layer, collision is symmetric, at least one sorting layer).
#include "fuzz_support.h"
#include "platform/core/engine.h"
#include "platform/core/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path root = [] {
        fuzz::quietLog();
        return fuzz::scratchDir() / "project";
    }();
    fuzz::writeFile(root / "project.json", fuzz::bytesOf(data, size));
    engine::EngineConfig config;
    config.assetRoots = {root};
    config.workerThreads = 1;
    std::unique_ptr<engine::Engine> eng;
    try {
        eng = std::make_unique<engine::Engine>(config);
    } catch (const engine::AssetFormatError&) {
        return 0;
    }
    FUZZ_CHECK(!eng->sortingLayers().empty(), "no sorting layer");
    for (int a = 0; a < 32; ++a) {
        const std::string name = eng->layerIndexToName(a);
        if (!name.empty()) {
            const int found = eng->layerNameToIndex(name);
            FUZZ_CHECK(found >= 0 && found <= a && eng->layerIndexToName(found) == name, name);
        }
        for (int b = 0; b < 32; ++b)
            FUZZ_CHECK(eng->layersCollide(a, b) == eng->layersCollide(b, a),
                       std::to_string(a) + " and " + std::to_string(b));
    }
    return 0;
}
